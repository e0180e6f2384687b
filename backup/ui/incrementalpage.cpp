/*
 * Builds the settings page for the incremental backup and turns what is typed there into stored
 * settings. The constructor fills the widgets from IncrementalSettings loaded from the program
 * folder, keeping the stored password aside so it is never put into a box. showKind enables either
 * the folder row or the cloud rows and relabels them for the chosen kind, and runs again on every
 * change of the combo box. save loads the settings again, overwrites them from the boxes and
 * checks them in order, stopping at the first problem through refuse. Only when every check passes
 * does it write the rclone settings, prepare the repository behind a progress window and then
 * save.
 */
#include "backup/ui/incrementalpage.h"

#include "backup/backupjob.h"
#include "backup/restic/incremental.h"
#include "backup/restic/incrementalsettings.h"
#include "backup/ui/backupprogresswindow.h"
#include "widgets/appcontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Kind = IncrementalSettings::Kind;

// The object name lets the box be found by name with QObject::findChild; the parent widget owns
// the edit.
QLineEdit *namedEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// "host:port" of an SFTP address, split.
void splitPort(const QString &address, QString *host, int *port)
{
    // The last colon is used, and a port is taken only when everything after it parses as an
    // integer: "nas.local:2222" gives host "nas.local" and port 2222, while "nas.local", "a:b" or
    // "host:" keep the whole text with port 0. A colon at index 0 is ignored, so ":22" stays the
    // host.
    const qsizetype colon = address.lastIndexOf(u':');
    bool number = false;
    const int value = colon > 0 ? address.mid(colon + 1).toInt(&number) : 0;
    *host = number ? address.left(colon) : address;
    *port = number ? value : 0;
}

} // namespace

IncrementalPage::IncrementalPage(AppContext &context, const QString &programFolder, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_programFolder(programFolder)
    , m_enabled(new QCheckBox(QStringLiteral("退出程序时自动增量备份（每天最多一次）"), this))
    , m_kind(new QComboBox(this))
    , m_folder(namedEdit(this, "IncrementalFolder"))
    , m_browse(new QPushButton(QStringLiteral("浏览…"), this))
    , m_addressLabel(new QLabel(this))
    , m_address(namedEdit(this, "IncrementalAddress"))
    , m_userLabel(new QLabel(this))
    , m_user(namedEdit(this, "IncrementalUser"))
    , m_secretLabel(new QLabel(this))
    , m_secret(namedEdit(this, "IncrementalSecret"))
    , m_remotePath(namedEdit(this, "IncrementalRemotePath"))
    , m_password(namedEdit(this, "IncrementalPassword"))
    , m_repeat(namedEdit(this, "IncrementalPasswordRepeat"))
{
    setObjectName(QStringLiteral("IncrementalPage"));
    const IncrementalSettings s = IncrementalSettings::load(programFolder);
    // Kept only in this member; the password boxes stay empty and only show a placeholder when a
    // password is stored.
    m_storedPassword = s.password;
    m_enabled->setObjectName(QStringLiteral("IncrementalEnabled"));
    m_enabled->setChecked(s.enabled);
    m_kind->setObjectName(QStringLiteral("IncrementalKind"));
    m_kind->addItems({QStringLiteral("U盘、移动硬盘或文件夹"), QStringLiteral("WebDAV 网盘（坚果云、Nextcloud 等）"),
                      QStringLiteral("SFTP 服务器"), QStringLiteral("S3 兼容存储（阿里云 OSS、MinIO 等）")});
    // The combo box items must stay in the order of the Kind values, because the index is cast to
    // and from Kind here, in showKind and in save.
    m_kind->setCurrentIndex(int(s.kind));
    m_browse->setObjectName(QStringLiteral("IncrementalBrowse"));
    m_folder->setText(s.folder);
    // An SFTP port is shown back as "host:port" so that splitPort in save recovers it; other kinds
    // show the address alone.
    m_address->setText(s.kind == Kind::Sftp && s.port > 0 ? QStringLiteral("%1:%2").arg(s.address).arg(s.port)
                                                          : s.address);
    m_user->setText(s.user);
    m_remotePath->setText(s.remotePath);
    m_secret->setEchoMode(QLineEdit::Password);
    // The secret is never read back into the box; an existing rclone settings file only changes
    // the placeholder.
    if (QFileInfo::exists(RcloneSettings::path(programFolder)))
        m_secret->setPlaceholderText(QStringLiteral("已设置，不修改请留空"));
    for (QLineEdit *edit : {m_password, m_repeat}) {
        edit->setEchoMode(QLineEdit::Password);
        if (!m_storedPassword.isEmpty())
            edit->setPlaceholderText(QStringLiteral("已设置，不修改请留空"));
    }

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_browse);
    auto *form = new QFormLayout;
    form->addRow(m_enabled);
    form->addRow(QStringLiteral("备份到："), m_kind);
    form->addRow(QStringLiteral("文件夹："), folderRow);
    form->addRow(m_addressLabel, m_address);
    form->addRow(m_userLabel, m_user);
    form->addRow(m_secretLabel, m_secret);
    form->addRow(QStringLiteral("远程文件夹："), m_remotePath);
    form->addRow(QStringLiteral("备份密码："), m_password);
    form->addRow(QStringLiteral("再输入一次："), m_repeat);
    auto *note = new QLabel(QStringLiteral("每次只存入有变化的部分，全部用备份密码加密。保留最近 7 天每天一份、"
                                           "4 周每周一份、24 个月每月一份。忘记备份密码将无法恢复。"),
                            this);
    note->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addStretch();

    connect(m_browse, &QPushButton::clicked, this, &IncrementalPage::chooseFolder);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &IncrementalPage::showKind);
    // Called once directly, because the current index was set above before this connection
    // existed, so no signal relabelled the rows.
    showKind();
}

void IncrementalPage::showKind()
{
    const Kind kind = Kind(m_kind->currentIndex());
    const bool folder = kind == Kind::Folder;
    m_folder->setEnabled(folder);
    m_browse->setEnabled(folder);
    // The two groups exclude each other: Folder enables only the folder box and browse button, and
    // every other kind enables only these four cloud boxes.
    for (QWidget *w : std::initializer_list<QWidget *>{m_address, m_user, m_secret, m_remotePath})
        w->setEnabled(!folder);
    m_addressLabel->setText(kind == Kind::Sftp ? QStringLiteral("主机（可加 :端口）：")
                            : kind == Kind::S3 ? QStringLiteral("服务地址（Endpoint）：")
                                               : QStringLiteral("网址："));
    m_userLabel->setText(kind == Kind::S3 ? QStringLiteral("AccessKey ID：") : QStringLiteral("用户名："));
    m_secretLabel->setText(kind == Kind::S3 ? QStringLiteral("AccessKey Secret：") : QStringLiteral("密码："));
}

void IncrementalPage::chooseFolder()
{
    const QString folder = m_context.files().folder(this, QStringLiteral("选择增量备份的文件夹"));
    // An empty result, as from a cancelled dialog, leaves the box as it was.
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

bool IncrementalPage::refuse(const QString &text)
{
    // Always returns false, so callers write "return refuse(...)" and save returns false whenever
    // a warning was shown.
    m_context.prompter().show(this, text, Prompter::Icon::Warning);
    return false;
}

bool IncrementalPage::save()
{
    // Loaded again and only overwritten field by field, so fields this page does not show keep
    // their stored values.
    IncrementalSettings s = IncrementalSettings::load(m_programFolder);
    s.enabled = m_enabled->isChecked();
    s.kind = Kind(m_kind->currentIndex());
    s.folder = m_folder->text().trimmed();
    splitPort(m_address->text().trimmed(), &s.address, &s.port);
    if (s.kind != Kind::Sftp) {
        s.address = m_address->text().trimmed();
        s.port = 0;
    }
    s.user = m_user->text().trimmed();
    s.remotePath = m_remotePath->text().trimmed();
    // Both boxes empty while a password is stored means keep it, and the repeat check below is
    // skipped; typing in either box means a new password that must match and pass
    // BackupPassword::acceptable.
    const bool keepPassword = m_password->text().isEmpty() && m_repeat->text().isEmpty() && !m_storedPassword.isEmpty();
    const QString password = keepPassword ? m_storedPassword : m_password->text();
    const bool touched = s.enabled || s.placeGiven() || !m_password->text().isEmpty();
    // Nothing switched on, no place given and no password typed: the settings are saved as they
    // are, with no checks and no repository work, and a save error is shown through refuse.
    if (!touched) {
        QString error;
        return s.save(m_programFolder, &error) || refuse(error);
    }
    if (!s.placeGiven())
        return refuse(s.kind == Kind::Folder ? QStringLiteral("请选择增量备份的文件夹")
                                             : QStringLiteral("请填写云盘的地址"));
    if (s.kind == Kind::Folder
        && QDir(s.folder).absolutePath().startsWith(QDir(m_programFolder).absolutePath() + u'/'))
        return refuse(QStringLiteral("备份文件夹不能在程序文件夹里面：程序文件夹损坏时备份也会一起丢失"));
    if (s.kind != Kind::Folder && s.remotePath.isEmpty())
        return refuse(QStringLiteral("请填写云盘上存放备份的文件夹，例如 Pipalu备份"));
    QString reason;
    if (!keepPassword && m_password->text() != m_repeat->text())
        return refuse(QStringLiteral("两次输入的密码不一样"));
    if (!BackupPassword::acceptable(password, &reason))
        return refuse(reason);
    s.password = password;
    QString error;
    // Written before the repository is prepared below; a failure stops here with its message.
    if (s.kind != Kind::Folder && !RcloneSettings::write(m_programFolder, s, m_secret->text(), &error))
        return refuse(error);
    BackupProgressWindow progress(this);
    const Restic::Repository repository = s.repository(m_programFolder);
    // Prepare runs with the chosen password under the progress window, and its error text is shown
    // when the place cannot be used.
    const JobOutcome made = progress.run(QStringLiteral("建立增量备份库"),
                                         [&](JobControl &) { return Incremental::Prepare(repository, password); });
    if (!made.ok())
        return refuse(QStringLiteral("无法使用这个备份位置：%1").arg(made.error));
    // The settings are saved last, so a place that failed to prepare is never stored.
    if (!s.save(m_programFolder, &error))
        return refuse(error);
    return true;
}
