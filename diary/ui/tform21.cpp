/*
 * An emoticon palette: a fixed-size white window with one auto-raise tool button per emoticon, set
 * in a centred grid of seven columns. A click copies that emoticon's image to the clipboard
 * writer, when there is one, and inserts it into whatever editor the target callback returns at
 * that moment. showPicker centres the window on the primary screen only once, so later showings
 * keep the place the user moved it to.
 */
#include "diary/ui/tform21.h"

#include "base/services.h"
#include "base/toplevel.h"
#include "diary/ui/diarytextedit.h"
#include "diary/ui/emoticons.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

namespace {
constexpr int kColumns = 7;
// The grid cell step in pixels; each button is one pixel smaller, which leaves a gap between
// neighbours.
constexpr int kPitch = 29;
constexpr QSize kClientSize(212, 423);
} // namespace

TForm21::TForm21(ClipboardWriter *clipboard, std::function<DiaryTextEdit *()> target, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint)
    , m_clipboard(clipboard)
    , m_target(std::move(target))
{
    setObjectName(QStringLiteral("TForm21"));
    setWindowTitle(QString());
    setFixedSize(kClientSize);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    const int left = (kClientSize.width() - kColumns * kPitch) / 2;
    // Rows are EmoticonCount / kColumns by whole division; with 98 emoticons that is 14 rows, so
    // top = (423 - 406) / 2 = 8, and left = (212 - 203) / 2 = 4.
    const int top = (kClientSize.height() - (EmoticonCount / kColumns) * kPitch) / 2;
    for (int k = 0; k < EmoticonCount; ++k) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("cxImage%1").arg(k + 1));
        button->setAccessibleName(QStringLiteral("表情%1").arg(k + 1));
        button->setIcon(QIcon(QPixmap::fromImage(Emoticon(k))));
        button->setIconSize(QSize(EmoticonSide, EmoticonSide));
        button->setAutoRaise(true);
        // Index k goes to column k % 7 and row k / 7; for k = 10 that is column 3, row 1, at x = 4
        // + 87 = 91 and y = 8 + 29 = 37.
        button->setGeometry(left + (k % kColumns) * kPitch, top + (k / kColumns) * kPitch, kPitch - 1, kPitch - 1);
        connect(button, &QToolButton::clicked, this, Guarded([this, k] { cxImage1Click(k); }));
    }
}

void TForm21::showPicker()
{
    if (!m_placed) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        m_placed = true;
    }
    show();
    raise();
}

void TForm21::cxImage1Click(int index)
{
    const QImage picture = Emoticon(index);
    if (m_clipboard)
        m_clipboard->setImage(picture);
    // The callback is asked at click time, so the editor in use can change while the picker stays
    // open; an empty callback means no editor.
    DiaryTextEdit *editor = m_target ? m_target() : nullptr;
    // An editor that takes no input now (its page is in the floating diary) gets nothing.
    if (editor && editor->isEnabled())
        editor->insertImage(picture);
}
