/*
 * Lists the main window's pages, each with its navigation name, its caption, the glyph for its
 * icon and a factory that builds the page on demand. The window builds one page host per entry in
 * this order, so the nth entry becomes tsNev<n>. The home page comes last, has no navigation name,
 * and therefore becomes tsNev10.
 */
#include "app/pages.h"

#include "app/homenavigation.h"
#include "app/tform1.h"
#include "dailyphoto/ui/dailyphotopage.h"
#include "diary/ui/diarypage.h"
#include "firsts/ui/firstspage.h"
#include "growth/ui/growthpage.h"
#include "growth/ui/wordspage.h"
#include "home/ui/homepage.h"
#include "ledger/ui/expensepage.h"
#include "ledger/ui/luckymoneypage.h"
#include "profile/ui/profilepage.h"
#include "school/ui/schoolpage.h"

namespace {

// The factory of a page built with the context and the shell.
template<typename Page>
PageFactory pageOf()
{
    // A lambda that captures nothing: every page type built this way takes the context, the shell
    // and the parent, and is returned as its RecordPage base.
    return [](AppContext &context, Shell &shell, QWidget *parent) -> RecordPage * {
        return new Page(context, shell, parent);
    };
}

} // namespace

QList<PageEntry> MainPages()
{
    return {
        {QStringLiteral("nev1"), QStringLiteral("图片日记 "), QStringLiteral("图"), pageOf<DiaryPage>()},
        {QStringLiteral("nev2"), QStringLiteral("宝宝信息 "), QStringLiteral("宝"), pageOf<ProfilePage>()},
        {QStringLiteral("nev3"), QStringLiteral("成长消费 "), QStringLiteral("￥"), pageOf<ExpensePage>()},
        {QStringLiteral("nev4"), QStringLiteral("压岁钱  "), QStringLiteral("福"), pageOf<LuckyMoneyPage>()},
        {QStringLiteral("nev5"), QStringLiteral("入学记录 "), QStringLiteral("学"), pageOf<SchoolPage>()},
        {QStringLiteral("nev6"), QStringLiteral("BB第一次 "), QStringLiteral("一"), pageOf<FirstsPage>()},
        {QStringLiteral("nev7"), QStringLiteral("成长记录 "), QStringLiteral("长"), pageOf<GrowthPage>()},
        {QStringLiteral("nev8"), QStringLiteral("童人童语 "), QStringLiteral("语"), pageOf<WordsPage>()},
        {QStringLiteral("nev9"), QStringLiteral("每日一相 "), QStringLiteral("相"), pageOf<DailyPhotoPage>()},
        {QString(), QStringLiteral("首页"), QString(),
         [](AppContext &context, Shell &shell, QWidget *parent) -> RecordPage * {
             // The home page takes no shell. It is wired to the main window's navigation instead,
             // and only when the shell is a TForm1.
             auto *home = new HomePage(context, parent);
             // With any other shell the cast yields null, and the home page is returned without
             // navigation.
             if (auto *form = dynamic_cast<TForm1 *>(&shell))
                 ConnectHomeNavigation(*home, *form);
             return home;
         }},
    };
}
