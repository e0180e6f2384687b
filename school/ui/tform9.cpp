/*
 * A modal dialog asking for an award name of up to 100 characters. A trimmed empty entry is
 * refused. askAwardName returns the name accepted by the button, or whatever m_awardName holds if
 * the dialog ended another way. With closable false, Escape and the close button are ignored, so
 * only the button with a non-empty name ends the dialog.
 */
#include "school/ui/tform9.h"

#include "base/toplevel.h"
#include "widgets/appcontext.h"
#include "widgets/dialogplacement.h"
#include "widgets/fixeddialog.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Room for the name, its quotes and the picture's file name in the 255 characters of
// an award column.
constexpr int kNameLength = 100;
} // namespace

TForm9::TForm9(AppContext &context)
    : EntryDialog(context, QStringLiteral("Form9"), QStringLiteral("奖状名称"), QStringLiteral("确定"),
                  QStringLiteral("RzBitBtn1"))
{
    // Limits the award name to 100 characters.
    m_edit->setMaxLength(kNameLength);
    m_button->setDefault(true);
    layOut(QStringLiteral("请输入奖状的名称，最好5个字以内。例如：三好学生"));
    m_edit->setMinimumWidth(ChineseCharsWidth(m_edit, 16));

    connect(m_button, &QPushButton::clicked, this, Guarded(this, &TForm9::RzBitBtn1Click));
}

QString TForm9::askAwardName(bool closable, const QString &current)
{
    m_closable = closable;
    m_current = current;
    // The close button appears in the title bar only when closing is allowed.
    setWindowFlag(Qt::WindowCloseButtonHint, closable);
    PlaceAboveProgramWindows(this);
    exec();
    return m_awardName;
}

void TForm9::FormShow()
{
    // Clearing the name here means a show that is not accepted yields an empty result.
    m_awardName.clear();
    m_edit->setText(m_current); // a rename starts from the name it changes
    m_edit->selectAll();
    m_edit->setFocus();
}

void TForm9::RzBitBtn1Click()
{
    const QString name = m_edit->text().trimmed();
    if (name.isEmpty()) {
        refuseEntry(QStringLiteral("请输入奖状的名称"));
        return;
    }
    m_awardName = name;
    accept();
}

// Escape reaches reject. When closing is not allowed, it does nothing and the dialog stays open.
void TForm9::reject()
{
    if (m_closable)
        QDialog::reject();
}

void TForm9::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open when the title-bar close button is used while
    // closing is not allowed.
    if (m_closable)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
