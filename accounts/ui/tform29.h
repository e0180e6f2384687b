// TForm29 — login window.
#pragma once

#include <QDialog>
#include <QPixmap>

struct AppContext;
class QLineEdit;
class QPushButton;
class QTimer;
class Shell;

// TForm29, the login window: the main window is usable only after its user name and
// password (or the automatic login) have been accepted.
class TForm29 : public QDialog
{
    Q_OBJECT

public:
    TForm29(AppContext &context, Shell &shell);

    /// Shows the window modally; returns after a successful or automatic login, or when
    /// the program is ending.
    void showModally();
    /// Empties the password box (before the window is shown again after 注销).
    void clearPassword();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void reject() override;

private:
    void FormShow();
    void Timer1Timer();
    void SpeedButton1Click();
    void SpeedButton2Click();

    AppContext &m_context;
    Shell &m_shell;
    QLineEdit *m_userName;
    QLineEdit *m_password;
    QPushButton *m_logIn;
    QPushButton *m_exit;
    QTimer *m_timer1;
    QPixmap m_background;
    bool m_firstShowDone = false;
};
