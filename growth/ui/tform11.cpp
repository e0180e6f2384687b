/*
 * Entry window for a child's saying. The date is set to today once, at construction, and the memo
 * is cleared each time the window shows. Saving checks the baby, then the saying, then the user's
 * confirmation. It then inserts the row, empties the memo and emits sayingSaved so the page
 * reloads with the new row.
 */
#include "growth/ui/tform11.h"

#include "base/clock.h"
#include "base/toplevel.h"
#include "growth/wordpages.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/babyselector.h"

#include <QDateTimeEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TForm11::TForm11(AppContext &context, std::function<int()> babyId)
    : SayingDialog(context, QStringLiteral("Form11"), QStringLiteral("童人童语录入"))
    , m_babyId(std::move(babyId))
{
    datePicker()->setDate(appClock().today()); // FormCreate: later entries keep the chosen date
    connect(saveButton(), &QPushButton::clicked, this, Guarded(this, &TForm11::RzBitBtn1Click));
}

void TForm11::FormShow()
{
    memo()->clear();
    memo()->setFocus();
}

void TForm11::RzBitBtn1Click()
{
    Prompter &prompter = m_context.prompter();
    const int baby = m_babyId();
    if (!BabyChosen(baby, prompter, this))
        return;
    // An empty result means checkedSaying has already told the user why.
    const QString saying = checkedSaying();
    if (saying.isEmpty())
        return;
    if (!prompter.ask(this, QStringLiteral("真的要保存该条数据吗？"), Prompter::Icon::Question))
        return;
    InsertSaying(m_context.dm, baby, datePicker()->date(), saying);
    memo()->clear(); // ready for the next saying
    Q_EMIT sayingSaved();
    prompter.show(this, QStringLiteral("数据保存成功"), Prompter::Icon::Information);
    memo()->setFocus();
}
