/*
 * Builds a clickable frame holding one label with the picture. The frame's entered and left
 * signals switch the label between centred and top-left alignment, which drawsCentred reads back.
 */
#include "diary/ui/picturepanel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kMargin = 4; // room for the centred picture to move into
}

PicturePanel::PicturePanel(const QString &panelName, const QString &imageName, const QPixmap &picture,
                           const QString &hint, QWidget *parent)
    : ClickableFrame(parent)
    , m_image(new QLabel(this))
{
    setObjectName(panelName);
    setToolTip(hint);
    setAccessibleName(hint);
    m_image->setObjectName(imageName);
    m_image->setPixmap(picture);
    m_image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // deviceIndependentSize divides by the pixmap's device pixel ratio: a 72 by 72 pixmap at ratio
    // 2 gives 36 by 36, so the panel is 40 by 40, and centring moves the picture 2 pixels each
    // way.
    setFixedSize(picture.deviceIndependentSize().toSize() + QSize(kMargin, kMargin));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_image);
    connect(this, &ClickableFrame::entered, m_image, [this] { m_image->setAlignment(Qt::AlignCenter); });
    connect(this, &ClickableFrame::left, m_image, [this] { m_image->setAlignment(Qt::AlignLeft | Qt::AlignTop); });
}

bool PicturePanel::drawsCentred() const
{
    return m_image->alignment() == Qt::AlignCenter;
}
