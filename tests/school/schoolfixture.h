#pragma once

#include "school/awards.h"
#include "school/schoolrecords.h"
#include "storage/datamodule.h"
#include "storage/mediafolders.h"
#include "tests/support/picturefiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

// What the school tests share: schools and records written straight into the tables,
// award pictures made on the spot in images/ of the test's program folder.
namespace SchoolData {

inline void makeMediaFolders()
{
    QString error;
    if (!Media::ensureTopFolders(&error))
        qFatal("%s", qPrintable(error));
}

inline int addSchool(TDM &dm, int baby, const QString &name, int grades = 6,
                     const QDate &enrolled = QDate(2018, 9, 1), const QDate &graduated = QDate(2024, 7, 1))
{
    School s;
    s.name = name;
    s.gradeCount = grades;
    s.enrolled = enrolled;
    s.graduated = graduated;
    for (int k = 1; k <= kMaxGrades; ++k)
        s.gradeCaptions[k - 1] = DefaultGradeCaption(k);
    return AddSchool(dm, baby, s);
}

/// A record with every field filled, its texts marked with tag.
inline GradeRecord fullRecord(const QString &tag)
{
    GradeRecord r;
    r.start = QDate(2023, 9, 1);
    r.end = QDate(2024, 1, 20);
    r.position = tag + QStringLiteral("班长");
    r.classRank = QStringLiteral("3");
    r.gradeRank = QStringLiteral("15");
    for (int k = 0; k < kCourses; ++k) {
        r.courses[k] = tag + QStringLiteral("课程%1").arg(k + 1);
        r.scores[k] = QString::number(80 + k);
    }
    for (int k = 0; k < kEvents; ++k)
        r.events[k] = tag + QStringLiteral("事件%1").arg(k + 1);
    return r;
}

/// A picture file in images/ named name; returns its path.
inline QString awardPicture(const QString &name, const QColor &colour, const QSize &size = QSize(120, 80))
{
    return PictureFiles::write(QDir(Media::imagesDir()).filePath(name),
                               PictureFiles::encode(PictureFiles::solid(size, colour), "JPG"));
}

inline QStringList awardsOf(TDM &dm, const GradeKey &key)
{
    const auto record = ReadGradeRecord(dm, key);
    return record ? record->awards : QStringList();
}

inline qint64 rows(TDM &dm, const QString &table, const QString &where = QString(), const QVariantList &params = {})
{
    Query q(dm.db());
    q.setSql(QStringLiteral("select count(*) as n from ") + table + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where));
    q.open(params);
    return q.integer(QStringLiteral("n"));
}

inline QStringList imageFiles()
{
    return QDir(Media::imagesDir()).entryList(QDir::Files, QDir::Name);
}

} // namespace SchoolData
