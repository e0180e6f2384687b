// TForm31 "请输入密码验证" — password check before account changes.
#pragma once

#include <QDialog>

struct AppContext;
class QLineEdit;
class QPushButton;

// TForm31, the password check: asks for the account's current password before the
// login settings or the account are changed.
class TForm31 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm31(AppContext &context, QWidget *parent = nullptr);

    /// True once the current password has been confirmed; the three account dialogs
    /// clear it whenever one of them is shown.
    bool PasswordConfirmed = false;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void RzBitBtn1Click();

    AppContext &m_context;
    QLineEdit *m_password;
    QPushButton *m_ok;
};
