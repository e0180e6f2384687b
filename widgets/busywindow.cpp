/*
 * Runs a borderless, stay-on-top progress window in two looks: a bare bar for general busy work,
 * and a batch look that adds a caption, the file name, counts and a cancel button. showBusy
 * centres and shows the window and sets the override cursor. closeBusy hides it, returns to the
 * bare look and restores the cursor. showFiles and showJob switch to the batch look before
 * showing. setFileProgress maps per-file byte counts onto a bar of kSteps units per file.
 * Cancelling with the button or Esc emits cancelRequested once per batch.
 */
#include "widgets/busywindow.h"

#include "base/textutil.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kSteps = 1000; // bar steps per file, so that a large video moves the bar too
const QString kCancel = QStringLiteral("取消");
} // namespace

TForm13::TForm13(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_caption(new QLabel(this))
    , m_file(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_counts(new QLabel(this))
    , m_cancel(new QPushButton(kCancel, this))
{
    setObjectName(QStringLiteral("Form13"));
    m_caption->setObjectName(QStringLiteral("BusyCaption"));
    m_file->setObjectName(QStringLiteral("BusyFile"));
    m_counts->setObjectName(QStringLiteral("BusyCounts"));
    m_cancel->setObjectName(QStringLiteral("BusyCancel"));
    m_bar->setObjectName(QStringLiteral("cxProgressBar1"));
    m_bar->setTextVisible(false);
    m_bar->setAccessibleName(QStringLiteral("进度"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    connect(m_cancel, &QPushButton::clicked, this, &TForm13::requestCancel);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_counts, 1);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(m_caption);
    layout->addWidget(m_file);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    // Starts in the bare look; the batch widgets stay hidden until showFiles or showJob.
    setBatchLook(false);
}

void TForm13::setBatchLook(bool batch)
{
    m_showsFiles = batch;
    for (QWidget *w : std::initializer_list<QWidget *>{m_caption, m_file, m_counts, m_cancel})
        w->setVisible(batch);
    // Each change of look re-enables the cancel button and restores its text, so a new batch can
    // be cancelled again.
    m_cancel->setEnabled(true);
    m_cancel->setText(kCancel);
    resize(batch ? QSize(440, 130) : QSize(320, 44));
}

void TForm13::showBusy()
{
    m_bar->setRange(0, 0); // animated until a maximum is known
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    if (!m_cursorSet) {
        // The batches run on a worker thread and the program stays usable meanwhile.
        QApplication::setOverrideCursor(m_showsFiles ? Qt::BusyCursor : Qt::WaitCursor);
        // Qt stacks override cursors and each one needs its own restore, so this flag keeps it to
        // one push, however often showBusy runs, for the one restore in closeBusy.
        m_cursorSet = true;
    }
}

void TForm13::setMaximum(int maximum)
{
    m_bar->setRange(0, maximum);
}

void TForm13::setPosition(int position)
{
    m_bar->setValue(position);
}

void TForm13::closeBusy()
{
    hide();
    // Going back to the bare look also hides the batch widgets for the next plain busy call.
    setBatchLook(false);
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

void TForm13::showFiles(const QString &caption, int files)
{
    setBatchLook(true);
    setWindowTitle(caption);
    m_caption->setText(caption);
    m_file->clear();
    m_counts->clear();
    showBusy();
    // kSteps units per file, counting at least one file: 3 files give a maximum of 3000, and 0
    // files still give 1000.
    setMaximum(qMax(1, files) * kSteps);
    setPosition(0);
}

void TForm13::setFileProgress(int fileIndex, int files, const QString &name, qint64 fileDone, qint64 fileBytes,
                              qint64 done, qint64 total)
{
    // Scales the current file's bytes to 0..kSteps: 512 of 2048 bytes gives 250. A file whose size
    // is 0 or less counts as complete when fileDone is at least fileBytes.
    const int withinFile = fileBytes > 0 ? int(fileDone * kSteps / fileBytes) : (fileDone >= fileBytes ? kSteps : 0);
    setMaximum(qMax(1, files) * kSteps);
    // Finished files fill whole blocks: file index 1 with 250 inside it gives position 1250 of
    // 3000.
    setPosition(fileIndex * kSteps + withinFile);
    // Elided in the middle so both ends of a long name stay readable within the window width less
    // 24 pixels.
    m_file->setText(QFontMetrics(m_file->font()).elidedText(name, Qt::ElideMiddle, width() - 24));
    m_counts->setText(QStringLiteral("第 %1/%2 个文件，已复制 %3 / %4")
                          .arg(fileIndex + 1)
                          .arg(files)
                          .arg(SizeText(done), SizeText(total)));
}

void TForm13::showJob(const QString &caption, int steps)
{
    showFiles(caption, 1);
    // showFiles sets up one file's worth of range; setJobProgress then replaces the maximum with
    // the step count, so the bar counts job steps.
    setJobProgress(0, steps, QString());
}

void TForm13::setJobProgress(int done, int steps, const QString &text)
{
    // At least 1, so a job of 0 steps still gets a bar with a range.
    setMaximum(qMax(1, steps));
    setPosition(done);
    m_counts->setText(text);
}

QString TForm13::captionText() const
{
    return m_caption->text();
}

QString TForm13::fileText() const
{
    return m_file->text();
}

QString TForm13::countText() const
{
    return m_counts->text();
}

void TForm13::requestCancel()
{
    // Acts only in the batch look, and only once: a disabled button means the request has already
    // gone out.
    if (!m_showsFiles || !m_cancel->isEnabled())
        return;
    m_cancel->setEnabled(false);
    m_cancel->setText(QStringLiteral("正在取消…"));
    Q_EMIT cancelRequested();
}

void TForm13::keyPressEvent(QKeyEvent *event)
{
    // Esc is never passed on to QWidget; outside a batch, requestCancel ignores it.
    if (event->key() == Qt::Key_Escape)
        requestCancel();
    else
        QWidget::keyPressEvent(event);
}
