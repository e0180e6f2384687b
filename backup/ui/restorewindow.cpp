/*
 * Builds the first restore dialog, which reports the data folders moved aside by earlier restores
 * and offers to go on to a backup file or to delete those folders. oldDataText sums the folders'
 * sizes and adds a note that depends on whether any folder may be deleted yet. Each of the two
 * buttons stores its choice in m_choice before accepting, and choose reads it back after exec.
 */
#include "backup/ui/restorewindow.h"

#include "backup/asidefolders.h"
#include "backup/filesystem.h"
#include "base/textutil.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString oldDataText(const QString &programFolder)
{
    const QStringList folders = AsideFolders::list(programFolder);
    // The bytes of every listed folder are summed into one total, so folders of 10 MB and 20 MB
    // show a single 30 MB.
    qint64 total = 0;
    for (const QString &name : folders)
        total += AsideFolders::bytes(QDir(programFolder).filePath(name));
    QString text = QStringLiteral("程序文件夹中保存着 %1 份以前恢复数据时移开的数据，共 %2：\n%3")
                       .arg(folders.size())
                       .arg(SizeText(total), folders.join(u'\n'));
    // The note follows deletable, not list, because folders can be kept but not yet deletable
    // until the program has started once on the restored data.
    if (AsideFolders::deletable(programFolder).isEmpty())
        text += QStringLiteral("\n恢复的数据还没有用过：程序在恢复的数据上启动过一次之后，才能删除它们。");
    else
        text += QStringLiteral("\n确认现在的数据无误后，可以删除它们，腾出磁盘空间。");
    return text;
}

} // namespace

RestoreWindow::RestoreWindow(const QString &programFolder, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("RestoreWindow"));
    setWindowTitle(QStringLiteral("恢复数据"));
    auto *intro = new QLabel(QStringLiteral("从备份文件恢复全部数据。现在的数据会先移到程序文件夹中一个以“恢复前的数据”开头的文件夹里保存。"),
                             this);
    intro->setWordWrap(true);
    auto *oldData = new QLabel(oldDataText(programFolder), this);
    oldData->setObjectName(QStringLiteral("RestoreOldData"));
    oldData->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *choose = buttons->addButton(QStringLiteral("选择备份文件…"), QDialogButtonBox::AcceptRole);
    choose->setObjectName(QStringLiteral("RestoreChooseArchive"));
    QPushButton *remove = buttons->addButton(QStringLiteral("删除恢复前的数据"), QDialogButtonBox::ActionRole);
    remove->setObjectName(QStringLiteral("RestoreDeleteOldData"));
    // This follows the same rule as the note: the delete button stays disabled while no folder is
    // deletable.
    remove->setEnabled(!AsideFolders::deletable(programFolder).isEmpty());
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // The box's accepted signal is not connected, so each button's own handler sets m_choice and
    // then accepts.
    connect(choose, &QPushButton::clicked, this, [this] {
        m_choice = Choice::ChooseArchive;
        accept();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        m_choice = Choice::DeleteOldData;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(oldData);
    layout->addWidget(buttons);
}

RestoreWindow::Choice RestoreWindow::choose()
{
    // Reset before each showing so an earlier choice cannot carry over; Escape, closing or the
    // cancel button reject the dialog and give Cancel.
    m_choice = Choice::Cancel;
    return exec() == QDialog::Accepted ? m_choice : Choice::Cancel;
}
