#pragma once

class QFormLayout;
class QLineEdit;
class QString;
class QWidget;

// Small pieces the account windows share.

/// Moves window to the middle of the screen it is on (the primary screen at first).
void CentreOnScreen(QWidget *window);

/// The box for the user name (at most 255 characters).
QLineEdit *UserNameBox(const QString &objectName, QWidget *parent);

/// A password box called accessibleName whose characters show as "*".
QLineEdit *PasswordBox(const QString &objectName, const QString &accessibleName, QWidget *parent);

/// The rows of a new account: the user name, the password under passwordCaption and the
/// password typed again.
QFormLayout *NewAccountRows(QLineEdit *name, const QString &passwordCaption, QLineEdit *password, QLineEdit *again);
