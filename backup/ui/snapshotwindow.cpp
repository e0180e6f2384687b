/*
 * Builds the dialog that lists the incremental backups to restore, with a way to fall back to a
 * ZIP file. Each snapshot becomes a row of time, size and file count, with its id kept in the row.
 * A non-empty problem replaces the introduction with the reason the list could not be read. The
 * restore button records the selected row's id and shown time, the ZIP button records only the
 * choice, and choose returns what was picked after the dialog closes.
 */
#include "backup/ui/snapshotwindow.h"

#include "base/textutil.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

SnapshotWindow::SnapshotWindow(const QList<Incremental::Snapshot> &snapshots, const QString &problem, QWidget *parent)
    : QDialog(parent)
    , m_list(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("SnapshotWindow"));
    setWindowTitle(QStringLiteral("恢复数据"));
    auto *intro = new QLabel(problem.isEmpty() ? QStringLiteral("选择要恢复的增量备份。现在的数据会先移到程序文件夹中一个以“恢复前的数据”开头的文件夹里保存。")
                                               : QStringLiteral("无法读出增量备份的列表：%1").arg(problem),
                             this);
    intro->setObjectName(QStringLiteral("SnapshotIntro"));
    intro->setWordWrap(true);
    m_list->setObjectName(QStringLiteral("SnapshotList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("备份时间"), QStringLiteral("大小"), QStringLiteral("文件和文件夹")});
    for (const Incremental::Snapshot &s : snapshots) {
        // A negative size or file count leaves its cell empty instead of showing a number.
        auto *item = new QTreeWidgetItem(m_list, {s.time.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                                  s.bytes >= 0 ? SizeText(s.bytes) : QString(),
                                                  s.files >= 0 ? QString::number(s.files) : QString()});
        // The id is stored under Qt::UserRole in column 0, so the click handler reads it from the
        // item without indexing into snapshots.
        item->setData(0, Qt::UserRole, s.id);
    }
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The first row is selected so the restore button works at once; rows keep the order of
    // snapshots.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *restore = buttons->addButton(QStringLiteral("恢复所选备份"), QDialogButtonBox::AcceptRole);
    restore->setObjectName(QStringLiteral("SnapshotRestore"));
    // With an empty list, such as when it could not be read, only the ZIP and cancel buttons do
    // anything.
    restore->setEnabled(m_list->topLevelItemCount() > 0);
    QPushButton *zip = buttons->addButton(QStringLiteral("从ZIP文件恢复…"), QDialogButtonBox::ActionRole);
    zip->setObjectName(QStringLiteral("SnapshotFromZip"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(restore, &QPushButton::clicked, this, [this] {
        // Without a current item the click does nothing and the dialog stays open.
        if (QTreeWidgetItem *item = m_list->currentItem()) {
            m_chosen = item->data(0, Qt::UserRole).toString();
            m_chosenText = item->text(0);
            m_choice = Choice::Snapshot;
            accept();
        }
    });
    connect(zip, &QPushButton::clicked, this, [this] {
        m_choice = Choice::ZipFile;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(520, 360);
}

SnapshotWindow::Choice SnapshotWindow::choose()
{
    // Reset before each showing so an earlier choice cannot carry over; rejecting the dialog gives
    // Cancel.
    m_choice = Choice::Cancel;
    return exec() == QDialog::Accepted ? m_choice : Choice::Cancel;
}
