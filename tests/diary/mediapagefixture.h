/*
 * Extends the diary page fixture with themes whose picture folders hold generated JPEG files, plus
 * a temporary directory that acts as a camera card. Picture files are written under
 * Media::picsRoot() followed by the theme's folder, so the folder stored with the theme and the
 * files on disk agree. show() combines clickRow and fireTimers to load a theme. Other helpers read
 * list captions, the centre pixel of item icons, folder contents, and single columns of tupianriji
 * rows straight from the database.
 */
#pragma once

#include "diary/thememedia.h"
#include "diary/thumbnailengine.h"
#include "diary/ui/themepicturespage.h"
#include "diary/ui/themevideospage.h"
#include "storage/filecopy.h"
#include "storage/mediafolders.h"
#include "tests/diary/diarypagefixture.h"
#include "tests/support/picturefiles.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QMenu>

// The picture-diary page with themes whose picture and video folders hold files made
// on the spot, and a folder outside the program folder that plays a camera card.
struct MediaPageFixture : DiaryPageFixture
{
    QTemporaryDir card;

    MediaPageFixture() { t.makeMediaFolders(); }

    ThemePicturesPage *pictures() { return static_cast<ThemePicturesPage *>(sub(Kind::Pictures)); }
    ThemeVideosPage *videos() { return static_cast<ThemeVideosPage *>(sub(Kind::Videos)); }
    QListWidget *pictureList() { return pictures()->list(); }

    /// A theme dated in 2024 (listed newest first) with the files of its picture folder.
    int addPictureTheme(const QString &title, int day, const QString &folder, const QStringList &files = {},
                        int flag = 1)
    {
        // Fields follow Theme's order: no category, tupianFlag set to flag, shipinFlag and
        // rijiFlag 0, tupianDir set to folder, and no shipinDir. day picks the day of February
        // 2024 at midnight.
        const int id = addTheme({title, QDateTime(QDate(2024, 2, day), QTime(0, 0)), {}, flag, 0, 0, folder, {}});
        // An empty folder makes no directory, leaving the theme with no pictures on disk.
        if (!folder.isEmpty())
            QDir().mkpath(Media::picsRoot() + folder);
        for (const QString &name : files)
            picture(Media::picsRoot() + folder + u'/' + name, Qt::red);
        return id;
    }

    static QString picture(const QString &path, const QColor &colour, const QSize &size = QSize(184, 184))
    {
        return PictureFiles::write(path, PictureFiles::encode(PictureFiles::solid(size, colour), "JPG"));
    }
    /// A file on the camera card.
    QString onCard(const QString &name, qint64 size = 0)
    {
        const QString path = card.filePath(name);
        // With a size, the file is filler bytes of that length and not a picture: size 1000 writes
        // 1000 'v' bytes. Without one, the file is a small blue JPEG.
        if (size > 0)
            PictureFiles::write(path, QByteArray(size, 'v'));
        else
            picture(path, Qt::blue);
        return path;
    }

    /// Clicks the theme in row and lets the load timers fire.
    void show(int row)
    {
        clickRow(row);
        fireTimers();
    }

    static void doubleClick(QListWidget *list, int row)
    {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // The single click selects the item first, then the double click follows at the same
        // point.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    QAction *entry(ThemeSubPage *page, const char *name)
    {
        // Takes the first QMenu child of the sub-page and looks up the action by object name. A
        // missing entry stops the test run through qFatal.
        QAction *action = page->findChild<QMenu *>()->findChild<QAction *>(QLatin1String(name));
        if (!action)
            qFatal("no entry %s", name);
        return action;
    }

    QStringList captions(QListWidget *list)
    {
        QStringList names;
        for (int row = 0; row < list->count(); ++row)
            names.append(list->item(row)->text());
        return names;
    }

    static QRgb centre(QListWidgetItem *item)
    {
        // Renders the icon at 146 x 112 and samples its middle pixel (73, 56), so a test can tell
        // a red picture's thumbnail from a blue one.
        return item->icon().pixmap(QSize(146, 112)).toImage().pixel(73, 56);
    }

    QStringList filesIn(const QString &folder)
    {
        QStringList names =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    int flag(int id, const char *column)
    {
        // The column name is spliced into the SQL text, since placeholders bind only values; the
        // id is bound.
        return ColumnValues(dm, QStringLiteral("select %1 as v from tupianriji where id = ?").arg(QLatin1String(column)),
                                 {id})
            .value(0)
            .toInt();
    }
    QString storedFolder(int id, const char *column = "tupianDir")
    {
        return ColumnValues(dm, QStringLiteral("select %1 as v from tupianriji where id = ?").arg(QLatin1String(column)),
                                 {id})
            .value(0);
    }
};
