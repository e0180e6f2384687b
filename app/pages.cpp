#include "app/pages.h"

#include "app/homepage.h"
#include "dailyphoto/ui/dailyphotopage.h"
#include "diary/ui/diarypage.h"
#include "growth/ui/growthpage.h"
#include "growth/ui/wordspage.h"
#include "ledger/ui/expensepage.h"
#include "ledger/ui/luckymoneypage.h"
#include "profile/ui/profilepage.h"
#include "school/ui/schoolpage.h"

QList<PageEntry> MainPages()
{
    return {
        {QStringLiteral("nev1"), QStringLiteral("图片日记 "), QStringLiteral("图"),
         [](AppContext &context, Shell &shell, QWidget *parent) -> RecordPage * {
             return new DiaryPage(context, shell, parent);
         }},
        {QStringLiteral("nev2"), QStringLiteral("宝宝信息 "), QStringLiteral("宝"),
         [](AppContext &context, Shell &shell, QWidget *parent) -> RecordPage * {
             return new ProfilePage(context, shell, parent);
         }},
        {QStringLiteral("nev3"), QStringLiteral("成长消费 "), QStringLiteral("￥"),
         [](AppContext &context, Shell &shell, QWidget *parent) -> RecordPage * {
             return new ExpensePage(context, shell, parent);
         }},
        {QStringLiteral("nev4"), QStringLiteral("压岁钱  "), QStringLiteral("福"),
         [](AppContext &context, Shell &shell, QWidget *parent) -> RecordPage * {
             return new LuckyMoneyPage(context, shell, parent);
         }},
        {QStringLiteral("nev5"), QStringLiteral("入学记录 "), QStringLiteral("学"),
         [](AppContext &context, Shell &shell, QWidget *parent) -> RecordPage * {
             return new SchoolPage(context, shell, parent);
         }},
        {QStringLiteral("nev6"), QStringLiteral("BB第一次 "), QStringLiteral("一"),
         [](AppContext &, Shell &, QWidget *parent) -> RecordPage * { return new FirstTimesPage(parent); }},
        {QStringLiteral("nev7"), QStringLiteral("成长记录 "), QStringLiteral("长"),
         [](AppContext &context, Shell &shell, QWidget *parent) -> RecordPage * {
             return new GrowthPage(context, shell, parent);
         }},
        {QStringLiteral("nev8"), QStringLiteral("童人童语 "), QStringLiteral("语"),
         [](AppContext &context, Shell &shell, QWidget *parent) -> RecordPage * {
             return new WordsPage(context, shell, parent);
         }},
        {QStringLiteral("nev9"), QStringLiteral("每日一相 "), QStringLiteral("相"),
         [](AppContext &context, Shell &shell, QWidget *parent) -> RecordPage * {
             return new DailyPhotoPage(context, shell, parent);
         }},
        {QString(), QStringLiteral("首页"), QString(),
         [](AppContext &context, Shell &, QWidget *parent) -> RecordPage * { return new HomePage(context, parent); }},
    };
}
