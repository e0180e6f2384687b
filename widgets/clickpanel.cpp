#include "widgets/clickpanel.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

ClickPanel::ClickPanel(const QString &objectName, const QString &caption, const QIcon &icon, QWidget *parent)
    : QFrame(parent)
    , m_icon(new QLabel(this))
    , m_caption(new QLabel(caption, this))
{
    setObjectName(objectName);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(caption.trimmed());
    m_icon->setObjectName(QStringLiteral("I") + objectName);
    m_icon->setPixmap(icon.pixmap(16, 16));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 8, 3);
    layout->setSpacing(4);
    layout->addWidget(m_icon);
    layout->addWidget(m_caption);
    m_caption->setVisible(!caption.isEmpty()); // an icon-only panel
    setLook(Qt::white, Qt::black);
}

void ClickPanel::setLook(const QColor &background, const QColor &text)
{
    m_background = background;
    m_text = text;
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    setPalette(p);
    m_caption->setPalette(p);
}

QString ClickPanel::caption() const
{
    return m_caption->text();
}

void ClickPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QFrame::mouseReleaseEvent(event);
}

void ClickPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

void ClickPanel::enterEvent(QEnterEvent *event)
{
    Q_EMIT entered();
    QFrame::enterEvent(event);
}

void ClickPanel::leaveEvent(QEvent *event)
{
    Q_EMIT left();
    QFrame::leaveEvent(event);
}
