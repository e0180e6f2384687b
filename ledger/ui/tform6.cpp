/*
 * Lucky-money entry window. It gives the shared LedgerEntryWindow its object names, captions,
 * messages and a smallest amount of 0. It also supplies the two steps that differ per ledger:
 * storing an entry through InsertGift and placing the focus after a save. The save action runs
 * saveEntry from the base class.
 */
#include "ledger/ui/tform6.h"

#include "base/toplevel.h"
#include "ledger/luckymoney.h"
#include "widgets/appcontext.h"

#include <QAction>
#include <QDoubleSpinBox>

TForm6::TForm6(AppContext &context, std::function<int()> babyId)
    : LedgerEntryWindow(context, std::move(babyId),
                        {.objectName = QStringLiteral("Form6"),
                         .caption = QStringLiteral("压岁钱录入"),
                         .extraFlags = {},
                         .smallestAmount = 0, // money received: never below nothing
                         .settingPrefix = QStringLiteral("yCheckBox"),
                         .saveActionName = QStringLiteral("Action1"),
                         .keepAmountName = QStringLiteral("yCheckBox7"),
                         .keepRemarkName = QStringLiteral("yCheckBox8"),
                         .askName = QStringLiteral("yCheckBox9"),
                         .reportName = QStringLiteral("yCheckBox10"),
                         .keepAllName = QStringLiteral("CheckBox6"),
                         .keepAllHint = QStringLiteral("保存后保留金额和备注"),
                         .zeroAmount = QStringLiteral("压岁钱金额不能为0！"),
                         .question = QStringLiteral("确定要保存这条压岁钱记录吗？"),
                         .saved = QStringLiteral("压岁钱记录保存成功")})
{
    connect(saveAction(), &QAction::triggered, this, Guarded(this, &TForm6::Action1Execute));
}

qint64 TForm6::insertEntry(int baby, const QDate &date, double amount, const QString &remark)
{
    // The baby, date, amount and remark go to InsertGift as one record, and its result is returned
    // unchanged.
    return InsertGift(m_context.dm, {baby, date, amount, remark});
}

void TForm6::focusForNext()
{
    // Selecting the amount lets the next amount typed replace it.
    m_amount->setFocus();
    m_amount->selectAll();
}
