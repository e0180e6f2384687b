// TForm29 — login window.
#pragma once

#include "accounts/ui/accountdialog.h"

#include <QPixmap>

class QTimer;

// TForm29, the login window: the main window is usable only after its user name and
// password (or the automatic login) have been accepted.
class TForm29 : public GateDialog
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
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void FormShow() override;
    void Timer1Timer();
    void SpeedButton1Click();
    void SpeedButton2Click();

    QLineEdit *m_userName;
    QLineEdit *m_password;
    QPushButton *m_logIn;
    QPushButton *m_exit;
    QTimer *m_timer1;
    QPixmap m_background;
    bool m_firstShowDone = false;
};
