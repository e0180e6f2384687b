/*
 * Modal dialog that runs one job at a time on the long-job pool and shows its phase, current file,
 * counts and byte progress. run gives the job a JobControl whose progress callback runs on the
 * job's thread and queues showProgress onto the window's thread. The window's own event loop runs
 * until the job's future finishes, and then accept closes it. Both the cancel button and reject,
 * while a job runs, only ask the job to cancel through that control.
 */
#include "backup/ui/backupprogresswindow.h"

#include "backup/filesystem.h"
#include "base/background.h"
#include "base/textutil.h"

#include <QFontMetrics>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {
QString phaseText(JobProgress::Phase phase)
{
    switch (phase) {
    case JobProgress::Phase::Preparing:
        return QStringLiteral("正在准备…");
    case JobProgress::Phase::Database:
        return QStringLiteral("正在复制数据库…");
    case JobProgress::Phase::Writing:
        return QStringLiteral("正在写入备份文件…");
    case JobProgress::Phase::Verifying:
        return QStringLiteral("正在校验备份文件…");
    case JobProgress::Phase::Checking:
        return QStringLiteral("正在检查备份文件…");
    case JobProgress::Phase::Extracting:
        return QStringLiteral("正在检查并取出备份中的文件…");
    case JobProgress::Phase::Done:
        return QStringLiteral("完成");
    }
    // Reached only for a value outside the listed phases.
    return QString();
}
} // namespace

BackupProgressWindow::BackupProgressWindow(QWidget *parent)
    : QDialog(parent)
    , m_phase(new QLabel(this))
    , m_file(new QLabel(this))
    , m_counts(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("BackupProgressWindow"));
    setModal(true);
    setMinimumWidth(460);
    m_phase->setObjectName(QStringLiteral("BackupPhase"));
    m_file->setObjectName(QStringLiteral("BackupFile"));
    m_counts->setObjectName(QStringLiteral("BackupCounts"));
    m_bar->setObjectName(QStringLiteral("BackupBar"));
    // A per-mille scale gives finer steps than percent on large backups.
    m_bar->setRange(0, 1000);
    m_cancel->setObjectName(QStringLiteral("BackupCancel"));
    connect(m_cancel, &QPushButton::clicked, this, &BackupProgressWindow::cancelJob);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_phase);
    layout->addWidget(m_file);
    layout->addWidget(m_bar);
    layout->addWidget(m_counts);
    layout->addLayout(buttons);
}

JobOutcome BackupProgressWindow::run(const QString &caption, const Job &job)
{
    setWindowTitle(caption);
    // A default JobProgress clears whatever the previous run left on screen, and the two lines
    // below restore the button after an earlier cancel.
    showProgress({});
    m_cancel->setEnabled(true);
    m_cancel->setText(QStringLiteral("取消"));
    JobControl control;
    // Runs on the job's thread: the hook sees each report before the queued copy reaches the
    // window.
    control.onProgress = [this](const JobProgress &progress) {
        if (workerHook)
            workerHook(progress);
        // progress is captured by value, because the queued call runs later on the window's
        // thread.
        QMetaObject::invokeMethod(this, [this, progress] { showProgress(progress); }, Qt::QueuedConnection);
    };
    QFutureWatcher<JobOutcome> watcher;
    // Runs on the window's thread once the job returns. m_running is cleared before accept so that
    // a later reject closes normally.
    connect(&watcher, &QFutureWatcherBase::finished, this, [this] {
        m_running = false;
        accept();
    });
    // Points at a local of run; it is valid only until run clears it below.
    m_control = &control;
    m_running = true;
    // job and control are captured by reference; this is sound only because run does not return
    // before the job has finished.
    watcher.setFuture(QtConcurrent::run(LongJobPool(), [&job, &control] { return job(control); }));
    exec();
    // Makes sure the job has ended before control goes out of scope, even if exec returned for
    // some other reason.
    watcher.waitForFinished();
    m_control = nullptr;
    return watcher.result();
}

void BackupProgressWindow::showProgress(const JobProgress &progress)
{
    m_phase->setText(phaseText(progress.phase));
    const QFontMetrics metrics(m_file->font());
    // 440 pixels keeps the elided name within the minimum width of 460.
    m_file->setText(metrics.elidedText(progress.currentFile, Qt::ElideMiddle, 440));
    m_counts->setText(QStringLiteral("文件 %1 / %2，%3 / %4")
                          .arg(progress.filesDone)
                          .arg(progress.filesTotal)
                          .arg(SizeText(progress.bytesDone), SizeText(progress.bytesTotal)));
    // Example: 250 of 1000 bytes gives 250 on the 0–1000 bar; a total of zero shows an empty bar.
    m_bar->setValue(progress.bytesTotal > 0 ? int(progress.bytesDone * 1000 / progress.bytesTotal) : 0);
}

void BackupProgressWindow::cancelJob()
{
    if (!m_control)
        return;
    // Cancelling is only a request; the button is disabled so the request is sent once, and the
    // window stays until the job actually stops.
    m_control->cancel();
    m_cancel->setEnabled(false);
    m_cancel->setText(QStringLiteral("正在取消…"));
}

void BackupProgressWindow::reject()
{
    if (m_running)
        cancelJob();
    else
        QDialog::reject();
}
