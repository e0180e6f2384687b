/*
 * The login settings window: two check boxes mirror the dluLieJu and dluAuto settings. Each show
 * calls restart on the shared TForm31, so the password is asked at most once per opening. A mouse
 * press records the box's state and the release compares against it. Only a real toggle calls
 * confirmed(), which opens the password window until it succeeds. A confirmed toggle writes "1" or
 * "0"; a refused one puts the box back.
 */
#include "accounts/ui/tform30.h"

#include "accounts/ui/mousecheckbox.h"
#include "accounts/ui/tform31.h"
#include "base/toplevel.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/fixeddialog.h"

#include <QVBoxLayout>

TForm30::TForm30(AppContext &context, TForm31 &passwordCheck, QWidget *parent)
    : AccountDialog(context, QStringLiteral("Form30"), QStringLiteral("登录设置"), parent)
    , m_form31(passwordCheck)
    , m_checkBox1(new MouseCheckBox(QStringLiteral("在登录框中列举用户名"), this))
    , m_checkBox2(new MouseCheckBox(QStringLiteral("自动登录（不需要输入用户名密码）"), this))
{
    m_checkBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Stays checked until a dluLieJu row says otherwise.
    m_checkBox1->setChecked(true);
    m_checkBox2->setObjectName(QStringLiteral("CheckBox2"));

    QVBoxLayout *layout = FixedDialogColumn(this, {24, 20, 40, 24});
    layout->addWidget(m_checkBox1);
    layout->addWidget(m_checkBox2);

    connect(m_checkBox1, &MouseCheckBox::mousePressed, this, Guarded(this, &TForm30::CheckBox1MouseDown));
    connect(m_checkBox1, &MouseCheckBox::mouseReleased, this, Guarded(this, &TForm30::CheckBox1MouseUp));
    connect(m_checkBox2, &MouseCheckBox::mousePressed, this, Guarded(this, &TForm30::CheckBox2MouseDown));
    connect(m_checkBox2, &MouseCheckBox::mouseReleased, this, Guarded(this, &TForm30::CheckBox2MouseUp));
}

void TForm30::FormShow()
{
    // Clearing the confirmation means the first change in this opening asks for the password;
    // later changes in the same opening do not.
    m_form31.restart(QStringLiteral("请输入密码验证"));
    // Setting the boxes from code stores nothing: only a mouse release writes.
    const QList<QPair<QString, QString>> rows = m_context.dm.SettingsWithPrefix(QStringLiteral("dlu"));
    for (const auto &[name, value] : rows) {
        // Any value other than "0" counts as checked. Any dlu-prefixed row other than dluLieJu
        // sets the automatic-login box.
        const bool checked = value != u"0";
        if (name.compare(u"dluLieJu", Qt::CaseInsensitive) == 0)
            m_checkBox1->setChecked(checked);
        else
            m_checkBox2->setChecked(checked);
    }
}

void TForm30::CheckBox1MouseDown()
{
    m_checkBox1Before = m_checkBox1->isChecked();
}

void TForm30::CheckBox1MouseUp()
{
    storeIfConfirmed(m_checkBox1, m_checkBox1Before, QStringLiteral("dluLieJu"));
}

void TForm30::CheckBox2MouseDown()
{
    m_checkBox2Before = m_checkBox2->isChecked();
}

void TForm30::CheckBox2MouseUp()
{
    storeIfConfirmed(m_checkBox2, m_checkBox2Before, QStringLiteral("dluAuto"));
}

void TForm30::storeIfConfirmed(MouseCheckBox *box, bool before, const QString &setting)
{
    // Released off the box: nothing was toggled, so there is nothing to confirm.
    if (box->isChecked() == before)
        return;
    // This may open the modal password window; closing it without a match reverts the toggle, and
    // nothing is written.
    if (m_form31.confirmed())
        m_context.dm.WriteSetting(setting, box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    else
        box->setChecked(before);
}
