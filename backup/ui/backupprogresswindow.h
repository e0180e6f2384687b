#pragma once

#include "backup/jobcontrol.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress of a backup or a restore check: what is being done, files and bytes,
// and a cancel. The job runs on the pool of long jobs while the window stays responsive;
// the window closes itself when the job ends.
class BackupProgressWindow : public QDialog
{
    Q_OBJECT

public:
    using Job = std::function<JobOutcome(JobControl &)>;

    explicit BackupProgressWindow(QWidget *parent = nullptr);

    /// Shows the window modally until job has ended and returns how it ended.
    JobOutcome run(const QString &caption, const Job &job);

    /// Runs on the job's thread at every progress report, before the window hears of
    /// it; tests use it to cancel at a known point.
    std::function<void(const JobProgress &)> workerHook;

    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void reject() override; // Esc and the close button cancel, they do not abandon the job

private:
    void showProgress(const JobProgress &progress);
    void cancelJob();

    QLabel *m_phase;
    QLabel *m_file;
    QLabel *m_counts;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    JobControl *m_control = nullptr;
    bool m_running = false;
};
