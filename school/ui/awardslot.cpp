#include "school/ui/awardslot.h"

#include "school/awards.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The background of a filled slot; an empty slot is white.
const QColor kFilled(255, 243, 214);
const QString kHint = QStringLiteral("双击添加或替换奖状，右键删除");

// A certificate drawn in the slot's size: a red frame, a seal and the word 奖状.
QImage drawCertificate(const QColor &paper, const QColor &ink, const QString &word)
{
    QImage image(kAwardSlotSize, QImage::Format_RGB32);
    image.fill(paper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 2));
    // Two frames, both in ink: a 2-pixel one inset by 2 and a 1-pixel one inset by 5.
    p.drawRect(QRectF(2, 2, image.width() - 4, image.height() - 4));
    p.setPen(QPen(ink, 1));
    p.drawRect(QRectF(5, 5, image.width() - 10, image.height() - 10));
    QFont font;
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, word);
    return image;
}
} // namespace

AwardSlot::AwardSlot(int number, QWidget *parent)
    : QFrame(parent)
    , m_number(number)
    , m_picture(new QLabel(this))
    , m_caption(new QLabel(this))
{
    // Slot 1 is named RzPanel199 and slot 5 RzPanel203.
    setObjectName(QStringLiteral("RzPanel%1").arg(198 + number));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(kHint);
    setAccessibleName(QStringLiteral("奖状%1").arg(number));
    m_picture->setObjectName(QStringLiteral("jiangzhuang%1").arg(number));
    m_picture->setFixedSize(kAwardSlotSize);
    m_picture->setToolTip(kHint);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setMinimumHeight(m_caption->fontMetrics().height());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->setSpacing(2);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addWidget(m_caption);
    // The picture's place is kept while it is hidden, so the bar does not jump.
    QSizePolicy keep = m_picture->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_picture->setSizePolicy(keep);
    // 24 pixels wider than the picture, leaving room for the frame and the layout margins of 4 on
    // each side.
    setMinimumWidth(kAwardSlotSize.width() + 24);
    // Every slot starts empty.
    clear();
}

QString AwardSlot::caption() const
{
    return m_caption->text();
}

QColor AwardSlot::background() const
{
    return palette().color(QPalette::Window);
}

void AwardSlot::clear()
{
    m_filled = false;
    m_ownPicture = false;
    m_picture->setPixmap(QPixmap::fromImage(placeholder()));
    m_picture->hide();
    m_caption->clear();
    setLook(Qt::white);
}

void AwardSlot::showAward(const QString &name)
{
    m_filled = true;
    // A filled slot starts on the placeholder; m_ownPicture turns true only when setPicture gets a
    // non-null image.
    m_ownPicture = false;
    m_picture->setPixmap(QPixmap::fromImage(placeholder()));
    m_picture->show();
    setCaption(name);
    setLook(kFilled);
}

void AwardSlot::setCaption(const QString &name)
{
    m_caption->setText(name);
    m_caption->setToolTip(name);
}

void AwardSlot::setPicture(const QImage &image)
{
    m_ownPicture = !image.isNull();
    m_picture->setPixmap(QPixmap::fromImage(image.isNull() ? lostPicture() : image));
    m_picture->setToolTip(image.isNull() ? QStringLiteral("奖状已丢失，请重新上传") : kHint);
}

QImage AwardSlot::placeholder()
{
    // Drawn on the first call and shared by every slot after that.
    static const QImage image = drawCertificate(QColor(255, 250, 235), QColor(204, 0, 1), QStringLiteral("奖状"));
    return image;
}

QImage AwardSlot::lostPicture()
{
    static const QImage image = drawCertificate(QColor(235, 235, 235), QColor(140, 140, 140), QStringLiteral("已丢失"));
    return image;
}

void AwardSlot::setLook(const QColor &background)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    setPalette(p);
}

void AwardSlot::enterEvent(QEnterEvent *event)
{
    // Only an empty slot changes on hover; a filled slot keeps its picture and caption.
    if (!m_filled) {
        m_picture->show();
        m_caption->setText(QStringLiteral("奖状"));
    }
    QFrame::enterEvent(event);
}

void AwardSlot::leaveEvent(QEvent *event)
{
    // Undoes what enterEvent showed, leaving an empty slot blank again.
    if (!m_filled) {
        m_picture->hide();
        m_caption->clear();
    }
    QFrame::leaveEvent(event);
}

void AwardSlot::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only a left double-click adds an award; other buttons go to the base class.
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
    else
        QFrame::mouseDoubleClickEvent(event);
}

void AwardSlot::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_filled) {
        // A menu opened from the keyboard has no pointer position, so it pops up at the slot's
        // centre.
        const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
        Q_EMIT menuRequested(fromKeyboard ? mapToGlobal(rect().center()) : event->globalPos());
    }
    // Accepted even when the slot is empty, so the event does not go on to the parent.
    event->accept();
}

void AwardSlot::keyPressEvent(QKeyEvent *event)
{
    // From the keyboard: Enter adds or replaces, the menu key opens the menu.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter acts whether or not the slot is filled, just like a double-click.
        Q_EMIT doubleClicked();
        return;
    }
    QFrame::keyPressEvent(event);
}
