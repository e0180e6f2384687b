#pragma once

#include "backup/restic/incremental.h"

#include <QDialog>

class QTreeWidget;

// 恢复数据… when an incremental backup is set up: the repository's backups (date,
// size, files) to choose one from, beside the way to a ZIP file.
class SnapshotWindow : public QDialog
{
    Q_OBJECT

public:
    enum class Choice { Cancel, Snapshot, ZipFile };

    /// problem: why the list could not be read (shown in place of it), or empty.
    SnapshotWindow(const QList<Incremental::Snapshot> &snapshots, const QString &problem, QWidget *parent = nullptr);
    Choice choose();
    /// The chosen snapshot's id, after Choice::Snapshot.
    QString chosenId() const { return m_chosen; }
    QString chosenText() const { return m_chosenText; }

private:
    QTreeWidget *m_list;
    Choice m_choice = Choice::Cancel;
    QString m_chosen;
    QString m_chosenText;
};
