/*
 * Connects the home page's four link signals to the main form. Each handler shows a strip page by
 * its nav name, takes the page that is now current and, when it has the expected type, points it
 * at the baby and record the link names.
 */
#include "app/homenavigation.h"

#include "app/tform1.h"
#include "base/toplevel.h"
#include "diary/ui/diarypage.h"
#include "firsts/ui/firstspage.h"
#include "growth/ui/growthpage.h"
#include "growth/ui/wordspage.h"
#include "home/ui/homepage.h"

namespace {

// Shows the page of the strip entry nav and hands it over, built.
template <class Page>
Page *goTo(TForm1 &form, const char *nav)
{
    form.showNavPage(QLatin1String(nav));
    // qobject_cast gives null when the current page is missing or of another type, so every
    // handler checks the result before use.
    return qobject_cast<Page *>(form.page(form.currentPageName()));
}

} // namespace

void ConnectHomeNavigation(HomePage &home, TForm1 &form)
{
    QObject::connect(&home, &HomePage::doseChosen, &form, Guarded([&form](int babyId, const QString &key) {
                         // The dose is shown in the plan only when chooseBaby succeeds on the
                         // growth page.
                         if (auto *growth = goTo<GrowthPage>(form, "nev7"); growth && growth->chooseBaby(babyId))
                             growth->showDoseInPlan(key);
                     }));
    QObject::connect(&home, &HomePage::firstChosen, &form, Guarded([&form](int babyId, int firstId) {
                         // The first is selected only when the firsts page could switch to the
                         // baby.
                         if (auto *firsts = goTo<FirstsPage>(form, "nev6"); firsts && firsts->chooseBaby(babyId))
                             firsts->selectFirst(firstId);
                     }));
    // The saying's id is unused; the sayings page only switches to the baby.
    QObject::connect(&home, &HomePage::sayingChosen, &form, Guarded([&form](int babyId, qint64) {
                         if (auto *words = goTo<WordsPage>(form, "nev8"))
                             words->chooseBaby(babyId);
                     }));
    QObject::connect(&home, &HomePage::themeChosen, &form, Guarded([&form](int themeId, const QDate &day) {
                         if (auto *diary = goTo<DiaryPage>(form, "nev1"))
                             diary->openThemeDiary(themeId, day);
                     }));
}
