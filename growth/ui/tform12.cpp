/*
 * Change window for the grid's current saying. FormShow copies that row's datee and trty into the
 * date picker and memo. Saving checks the saying and asks for confirmation, then writes both
 * values back to the same row of dm.ADOQtrty.
 */
#include "growth/ui/tform12.h"

#include "base/toplevel.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"

#include <QDateTimeEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TForm12::TForm12(AppContext &context)
    : SayingDialog(context, QStringLiteral("Form12"), QStringLiteral("童人童语修改"))
{
    connect(saveButton(), &QPushButton::clicked, this, Guarded(this, &TForm12::RzBitBtn1Click));
}

void TForm12::FormShow()
{
    const Dataset &words = m_context.dm.ADOQtrty;
    datePicker()->setDate(words.field(QStringLiteral("datee")).toDate());
    memo()->setPlainText(words.field(QStringLiteral("trty")).toString());
    memo()->setFocus();
}

void TForm12::RzBitBtn1Click()
{
    const QString saying = checkedSaying();
    if (saying.isEmpty())
        return;
    Prompter &prompter = m_context.prompter();
    if (!prompter.ask(this, QStringLiteral("真的要修改该条数据吗？"), Prompter::Icon::Question))
        return;
    Dataset &words = m_context.dm.ADOQtrty;
    words.edit();
    try {
        words.setField(QStringLiteral("datee"), datePicker()->date());
        words.setField(QStringLiteral("trty"), saying);
        words.post();
    } catch (const DbError &) {
        words.cancel(); // the grid keeps showing what is stored
        // The error still propagates after the row is restored, so no success message is shown.
        throw;
    }
    prompter.show(this, QStringLiteral("数据修改成功"), Prompter::Icon::Information);
}
