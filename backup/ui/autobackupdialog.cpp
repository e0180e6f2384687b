/*
 * Settings dialog with two tabs: one for the automatic ZIP backup (switch, folder, password) and
 * the IncrementalPage for the incremental backup. The constructor loads the stored settings into
 * the widgets but keeps any stored password only in m_storedPassword, showing a placeholder
 * instead. save loads the settings again, checks the entries only when the backup is switched on,
 * writes the ZIP settings and then asks the incremental page to save. The dialog closes only when
 * both saves succeed.
 */
#include "backup/ui/autobackupdialog.h"

#include "backup/autobackup.h"
#include "backup/backupjob.h"
#include "backup/ui/incrementalpage.h"
#include "widgets/appcontext.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

AutoBackupDialog::AutoBackupDialog(AppContext &context, const QString &programFolder, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_programFolder(programFolder)
    , m_enabled(new QCheckBox(QStringLiteral("退出程序时自动备份（每天最多一次）"), this))
    , m_folder(new QLineEdit(this))
    , m_password(new QLineEdit(this))
    , m_repeat(new QLineEdit(this))
{
    setObjectName(QStringLiteral("AutoBackupDialog"));
    setWindowTitle(QStringLiteral("备份设置"));
    const AutoBackupSettings settings = AutoBackupSettings::load(programFolder);
    m_storedPassword = settings.password;
    m_enabled->setObjectName(QStringLiteral("AutoBackupEnabled"));
    m_enabled->setChecked(settings.enabled);
    m_folder->setObjectName(QStringLiteral("AutoBackupFolder"));
    m_folder->setText(settings.folder);
    // Read-only, so the folder changes only through chooseFolder.
    m_folder->setReadOnly(true);
    auto *browse = new QPushButton(QStringLiteral("浏览…"), this);
    browse->setObjectName(QStringLiteral("AutoBackupBrowse"));
    for (QLineEdit *edit : {m_password, m_repeat}) {
        edit->setEchoMode(QLineEdit::Password);
        // The placeholder appears only when a password is already stored, telling the user that
        // empty boxes keep it.
        if (!m_storedPassword.isEmpty())
            edit->setPlaceholderText(QStringLiteral("已设置，不修改请留空"));
    }
    m_password->setObjectName(QStringLiteral("AutoBackupPassword"));
    m_repeat->setObjectName(QStringLiteral("AutoBackupPasswordRepeat"));

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    auto *form = new QFormLayout;
    form->addRow(m_enabled);
    form->addRow(QStringLiteral("备份到："), folderRow);
    form->addRow(QStringLiteral("备份密码："), m_password);
    form->addRow(QStringLiteral("再输入一次："), m_repeat);
    auto *note = new QLabel(QStringLiteral("文件夹中只保留最新的 %1 个自动备份。").arg(AutoBackup::kKeep), this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    auto *zipPage = new QWidget(this);
    auto *zipLayout = new QVBoxLayout(zipPage);
    zipLayout->addLayout(form);
    zipLayout->addWidget(note);
    zipLayout->addStretch();
    m_incremental = new IncrementalPage(context, programFolder, this);
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("BackupKinds"));
    tabs->addTab(zipPage, QStringLiteral("ZIP备份"));
    tabs->addTab(m_incremental, QStringLiteral("增量备份"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);

    connect(browse, &QPushButton::clicked, this, &AutoBackupDialog::chooseFolder);
    connect(buttons, &QDialogButtonBox::accepted, this, &AutoBackupDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void AutoBackupDialog::chooseFolder()
{
    const QString folder = m_context.files().folder(this, QStringLiteral("选择自动备份的文件夹"));
    // A cancelled choice returns an empty string and leaves the previous folder.
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

void AutoBackupDialog::save()
{
    // Loaded again so that fields this dialog does not show keep their stored values.
    AutoBackupSettings settings = AutoBackupSettings::load(m_programFolder);
    // Only two empty boxes keep the stored password. Typing into just one counts as a new
    // password, and the match check below then refuses it.
    const bool keepPassword = m_password->text().isEmpty() && m_repeat->text().isEmpty() && !m_storedPassword.isEmpty();
    const QString password = keepPassword ? m_storedPassword : m_password->text();
    // refuse returns void, so "return refuse(...)" shows the warning and leaves the dialog open
    // for correction.
    auto refuse = [this](const QString &text) { m_context.prompter().show(this, text, Prompter::Icon::Warning); };
    if (m_enabled->isChecked()) {
        QString reason;
        if (m_folder->text().isEmpty() || !QFileInfo(m_folder->text()).isDir())
            return refuse(QStringLiteral("请选择一个存在的文件夹"));
        // The added '/' makes this a folder-level match: with the program folder "/a/prog",
        // "/a/prog/bk" is refused but "/a/prog2" passes.
        if (QDir(m_folder->text()).absolutePath().startsWith(QDir(m_programFolder).absolutePath() + u'/'))
            return refuse(QStringLiteral("备份文件夹不能在程序文件夹里面：程序文件夹损坏时备份也会一起丢失"));
        if (!keepPassword && m_password->text() != m_repeat->text())
            return refuse(QStringLiteral("两次输入的密码不一样"));
        // A kept password is checked too, so a stored password that no longer meets the rules
        // blocks switching the backup on.
        if (!BackupPassword::acceptable(password, &reason))
            return refuse(reason);
    }
    settings.enabled = m_enabled->isChecked();
    settings.folder = m_folder->text();
    // An empty password never overwrites a stored one.
    if (!password.isEmpty())
        settings.password = password;
    QString error;
    // The ZIP settings are written before the incremental page saves, so if that save fails the
    // dialog stays open with the ZIP part already stored.
    if (!settings.save(m_programFolder, &error))
        return m_context.prompter().show(this, error, Prompter::Icon::Error);
    if (m_incremental->save())
        accept();
}
