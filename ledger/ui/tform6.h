// TForm6 "压岁钱录入" — lucky-money entry.
#pragma once

#include "ledger/ui/ledgerentrywindow.h"

// TForm6, "压岁钱录入": enters the lucky money given to the baby chosen on the
// lucky-money page.
class TForm6 : public LedgerEntryWindow
{
    Q_OBJECT

public:
    /// babyId names the baby the lucky-money page's selector shows.
    TForm6(AppContext &context, std::function<int()> babyId);

protected:
    qint64 insertEntry(int baby, const QDate &date, double amount, const QString &remark) override;
    void focusForNext() override;

private:
    void Action1Execute() { saveEntry(); }
};
