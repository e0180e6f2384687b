/*
 * Provides the Qt dialog that asks for a backup password, and the prompter that opens it. In New
 * mode there is a second box, and OK is enabled only when the first box has at least minimumLength
 * characters and both boxes match; in Existing mode any non-empty text enables OK. updateState
 * runs on every text change and sets both the hint and the OK button. The two prompter methods run
 * the dialog modally above the program windows and return the typed text, or nothing when
 * cancelled.
 */
#include "backup/ui/passworddialog.h"

#include "widgets/dialogplacement.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordDialog::PasswordDialog(Mode mode, const QString &caption, int minimumLength, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_minimumLength(minimumLength)
    , m_password(new QLineEdit(this))
    , m_hint(new QLabel(this))
{
    setObjectName(QStringLiteral("PasswordDialog"));
    setWindowTitle(caption);
    auto *form = new QFormLayout;
    m_password->setObjectName(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("密码："), m_password);
    // The repeat box exists only in New mode; m_repeat stays null otherwise, and updateState reads
    // it only in New mode.
    if (mode == Mode::New) {
        m_repeat = new QLineEdit(this);
        m_repeat->setObjectName(QStringLiteral("PasswordRepeat"));
        m_repeat->setEchoMode(QLineEdit::Password);
        form->addRow(QStringLiteral("再输入一次："), m_repeat);
        connect(m_repeat, &QLineEdit::textChanged, this, &PasswordDialog::updateState);
    }
    m_hint->setObjectName(QStringLiteral("PasswordHint"));
    m_hint->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_password, &QLineEdit::textChanged, this, &PasswordDialog::updateState);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_hint);
    layout->addWidget(buttons);
    // Run once so the hint and the OK button match the empty boxes when the dialog opens.
    updateState();
}

QString PasswordDialog::password() const
{
    return m_password->text();
}

void PasswordDialog::updateState()
{
    QString hint;
    if (m_mode == Mode::New) {
        // The length check comes first. With minimumLength 8: "abc" shows the length hint;
        // "abcdefgh" with an empty repeat box shows the mismatch hint; two equal boxes clear the
        // hint and enable OK.
        if (m_password->text().size() < m_minimumLength)
            hint = QStringLiteral("密码至少需要 %1 个字符。没有这个密码就无法打开备份，请记牢它。").arg(m_minimumLength);
        else if (m_repeat->text() != m_password->text())
            hint = QStringLiteral("两次输入的密码不一样");
    } else if (m_password->text().isEmpty()) {
        hint = QStringLiteral("请输入建立备份时设置的密码");
    }
    m_hint->setText(hint);
    // In Existing mode OK depends only on non-empty text, not on the hint.
    m_ok->setEnabled(m_mode == Mode::New ? hint.isEmpty() : !m_password->text().isEmpty());
}

std::optional<QString> QtPasswordPrompter::newPassword(QWidget *parent, const QString &caption, int minimumLength)
{
    PasswordDialog dialog(PasswordDialog::Mode::New, caption, minimumLength, DialogOwner(parent));
    PlaceAboveProgramWindows(&dialog, dialog.parentWidget());
    // Cancelling or closing gives std::nullopt, which differs from an accepted empty password.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

std::optional<QString> QtPasswordPrompter::password(QWidget *parent, const QString &caption)
{
    // The minimum length of 1 is never checked, because updateState checks length only in New
    // mode.
    PasswordDialog dialog(PasswordDialog::Mode::Existing, caption, 1, DialogOwner(parent));
    PlaceAboveProgramWindows(&dialog, dialog.parentWidget());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}
