/*
 * Sets up the school page tests over RecordPageFixture<SchoolPage>: the media folders are made
 * first, then two babies whose ids are kept in baby and other. Helpers find labels, edits and tool
 * buttons by object name and click grade entries and semester tabs with real mouse clicks. They
 * also send a real context-menu event to an award slot and then trigger one of its actions by
 * name. waitForPictures blocks until the award bar's picture loader is idle, so slot checks after
 * a record change see the pictures that were read.
 */
#pragma once

#include "school/awardpictureloader.h"
#include "school/ui/awardbar.h"
#include "school/ui/awardslot.h"
#include "school/ui/gradefields.h"
#include "school/ui/schoolpage.h"
#include "school/ui/tform7.h"
#include "tests/accounts/modaldriver.h"
#include "tests/school/schoolfixture.h"
#include "tests/support/pagefixture.h"
#include "widgets/clickpanel.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>

// The school page over a fresh database with two babies, 小明 and 小红, and the media
// folders of the program folder.
struct SchoolPageFixture : RecordPageFixture<SchoolPage>
{
    int baby = 0;
    int other = 0;

    SchoolPageFixture()
    {
        SchoolData::makeMediaFolders();
        baby = t.addBaby(QStringLiteral("小明"));
        other = t.addBaby(QStringLiteral("小红"));
    }

    SchoolPage &open() { return RecordPageFixture<SchoolPage>::open(1100, 750); }

    QString text(const char *name) const { return find<QLabel>(QString::fromLatin1(name))->text(); }
    QLineEdit *edit(const char *name) const { return find<QLineEdit>(QString::fromLatin1(name)); }
    AwardSlot *slot(int number) const { return page->awardBar()->slot(number); }
    void click(const char *button) { QTest::mouseClick(find<QToolButton>(QString::fromLatin1(button)), Qt::LeftButton); }
    void clickGrade(int grade) { QTest::mouseClick(page->gradeEntry(grade), Qt::LeftButton); }
    void clickSemester(int semester)
    {
        QTabBar *tabs = page->semesterTabs();
        // Semesters are numbered from 1 while tab indexes start at 0, so semester 1 clicks the
        // centre of tab 0.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(semester - 1).center());
    }
    QList<int> visibleGrades() const
    {
        QList<int> grades;
        // A grade counts as visible relative to the page itself, so this works whether or not the
        // page's window is shown.
        for (int k = 1; k <= kMaxGrades; ++k) {
            if (page->gradeEntry(k)->isVisibleTo(page.get()))
                grades.append(k);
        }
        return grades;
    }
    GradeKey key(int grade = 1, int semester = 1) { return {page->recordKey().schoolId, grade, semester}; }

    /// Opens the context menu of a slot and triggers the entry named action ("N1".."N4").
    void menu(int number, const char *action)
    {
        AwardSlot *s = slot(number);
        QContextMenuEvent event(QContextMenuEvent::Mouse, s->rect().center(), s->mapToGlobal(s->rect().center()));
        QCoreApplication::sendEvent(s, &event);
        QMenu *popup = page->awardBar()->popup();
        QVERIFY(popup->isVisible());
        popup->hide();
        popup->findChild<QAction *>(QString::fromLatin1(action))->trigger();
    }
    /// Waits until the award pictures of the record shown have been read.
    void waitForPictures() { page->awardBar()->loader().waitForIdle(); }
};
