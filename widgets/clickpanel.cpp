/*
 * Builds a panel that acts as a button, with an icon and a caption on a ClickableFrame. It stores
 * its background and text colours so pages can read its look back as state.
 */
#include "widgets/clickpanel.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

ClickPanel::ClickPanel(const QString &objectName, const QString &caption, const QIcon &icon, QWidget *parent)
    : ClickableFrame(parent)
    , m_icon(new QLabel(this))
    , m_caption(new QLabel(caption, this))
{
    setObjectName(objectName);
    // Without this, the Window colour that setLook puts in the palette would not be painted as the
    // background.
    setAutoFillBackground(true);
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
    // Kept apart from the palette, so background() and textColor() return exactly what was set.
    m_background = background;
    m_text = text;
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    setPalette(p);
    // The caption label gets the palette as well, so its text takes the new text colour.
    m_caption->setPalette(p);
}

QString ClickPanel::caption() const
{
    return m_caption->text();
}

void ClickPanel::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
    // The trimmed caption serves as the accessible name, as in the constructor.
    setAccessibleName(caption.trimmed());
}
