// TForm13 — busy window with a progress bar while files are copied.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// TForm13, the busy window: a borderless stay-on-top window centred on the screen with a
// progress bar and the hourglass cursor, shown while several files are copied. For a
// batch of files copied on a worker thread it also names the file being copied, counts
// files and bytes, and offers a cancel button (Esc cancels too).
class TForm13 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm13(QWidget *parent = nullptr);

    void showBusy();
    void setMaximum(int maximum);
    void setPosition(int position);
    void closeBusy();

    /// Shows the window for a batch of files; caption says what is copied.
    void showFiles(const QString &caption, int files);
    /// The batch stands at file fileIndex (from 0) of files, named name, of which
    /// fileDone of fileBytes bytes are copied; done of total bytes for the batch.
    void setFileProgress(int fileIndex, int files, const QString &name, qint64 fileDone, qint64 fileBytes,
                         qint64 done, qint64 total);
    /// Shows the window for a job of steps steps that is not a copy (a film being made);
    /// the cancel button stays. setJobProgress says how far it is, in words.
    void showJob(const QString &caption, int steps);
    void setJobProgress(int done, int steps, const QString &text);
    /// Whether a batch is being shown (the window is in use).
    bool showsFiles() const { return m_showsFiles; }

    QPushButton *cancelButton() const { return m_cancel; }
    QString captionText() const;
    QString fileText() const;
    QString countText() const;

Q_SIGNALS:
    /// The user asked to stop the batch.
    void cancelRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setBatchLook(bool batch);
    void requestCancel();

    QLabel *m_caption;
    QLabel *m_file;
    QProgressBar *m_bar;
    QLabel *m_counts;
    QPushButton *m_cancel;
    bool m_cursorSet = false;
    bool m_showsFiles = false;
};
