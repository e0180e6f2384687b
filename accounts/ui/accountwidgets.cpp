/*
 * Builders the account windows share: centring a window, the user-name and password boxes with
 * their limits and masking, and the three-row form for a new account.
 */
#include "accounts/ui/accountwidgets.h"

#include "widgets/namededit.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

void CentreOnScreen(QWidget *window)
{
    // Falls back to the primary screen when the window has no screen yet; with no screen at all
    // the window is not moved.
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    // frameGeometry includes the window frame, so the whole window is centred in the available
    // area, which excludes areas such as the taskbar.
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

QLineEdit *UserNameBox(const QString &objectName, QWidget *parent)
{
    QLineEdit *edit = NamedEdit(objectName, QStringLiteral("用户名"), parent);
    edit->setMaxLength(255);
    return edit;
}

QLineEdit *PasswordBox(const QString &objectName, const QString &accessibleName, QWidget *parent)
{
    QLineEdit *edit = NamedEdit(objectName, accessibleName, parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    // Keeps the typed password out of input-method prediction and candidate lists.
    edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return edit;
}

QFormLayout *NewAccountRows(QLineEdit *name, const QString &passwordCaption, QLineEdit *password, QLineEdit *again)
{
    auto *rows = new QFormLayout;
    rows->addRow(QStringLiteral("用 户 名"), name);
    rows->addRow(passwordCaption, password);
    rows->addRow(QStringLiteral("重输密码"), again);
    return rows;
}
