// TForm30 "登录设置" — login settings.
#pragma once

#include "accounts/ui/accountdialog.h"

class MouseCheckBox;
class TForm31;

// TForm30, the login settings: whether the login window fills in the user name and
// whether it logs in by itself; each change needs the current password once.
class TForm30 : public AccountDialog
{
    Q_OBJECT

public:
    TForm30(AppContext &context, TForm31 &passwordCheck, QWidget *parent = nullptr);

private:
    void FormShow() override;
    void CheckBox1MouseDown();
    void CheckBox1MouseUp();
    void CheckBox2MouseDown();
    void CheckBox2MouseUp();
    void storeIfConfirmed(MouseCheckBox *box, bool before, const QString &setting);

    TForm31 &m_form31;
    MouseCheckBox *m_checkBox1;
    MouseCheckBox *m_checkBox2;
    bool m_checkBox1Before = false;
    bool m_checkBox2Before = false;
};
