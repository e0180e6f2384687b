#include "diary/ui/picturepanel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
constexpr int kMargin = 4; // room for the centred picture to move into
}

PicturePanel::PicturePanel(const QString &panelName, const QString &imageName, const QPixmap &picture,
                           const QString &hint, QWidget *parent)
    : QFrame(parent)
    , m_image(new QLabel(this))
{
    setObjectName(panelName);
    setToolTip(hint);
    setAccessibleName(hint);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    m_image->setObjectName(imageName);
    m_image->setPixmap(picture);
    m_image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QSize size = picture.deviceIndependentSize().toSize() + QSize(kMargin, kMargin);
    setFixedSize(size);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_image);
}

bool PicturePanel::drawsCentred() const
{
    return m_image->alignment() == Qt::AlignCenter;
}

void PicturePanel::enterEvent(QEnterEvent *event)
{
    m_image->setAlignment(Qt::AlignCenter);
    QFrame::enterEvent(event);
}

void PicturePanel::leaveEvent(QEvent *event)
{
    m_image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFrame::leaveEvent(event);
}

void PicturePanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QFrame::mouseReleaseEvent(event);
}

void PicturePanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}
