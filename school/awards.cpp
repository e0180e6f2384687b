#include "school/awards.h"

#include "base/textutil.h"
#include "school/schoolrecords.h"
#include "storage/datamodule.h"
#include "storage/mediafiles.h"
#include "storage/mediafolders.h"
#include "storage/picturereader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// What SplitDelimited would end a piece at or take apart.
bool needsQuotes(const QString &name)
{
    return std::any_of(name.begin(), name.end(),
                       [](QChar c) { return c.unicode() <= 0x20 || c == u',' || c == u'"'; });
}

// Letter case aside, since the program folder may move to a disk that ignores it.
bool awardHoldsName(TDM &dm, const QString &fileName)
{
    QStringList tests;
    for (int k = 1; k <= kAwards; ++k)
        tests.append(QStringLiteral("instr(lower(jiangzhuang%1), lower(?)) > 0").arg(k));
    Query &q = dm.ADOQcom;
    q.setSql(QStringLiteral("select id from rxjlSub where ") + tests.join(QStringLiteral(" or ")) + QStringLiteral(" limit 1"));
    q.open(QVariantList(kAwards, fileName));
    const bool held = !q.eof();
    q.close();
    return held;
}

} // namespace

QString AwardValue(const QString &name, const QString &fileName)
{
    if (!needsQuotes(name))
        return name + u',' + fileName;
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + QStringLiteral("\",") + fileName;
}

QString AwardField(int n, const QString &value)
{
    QStringList pieces;
    SplitDelimited(u',', value, &pieces);
    return pieces.value(n - 1);
}

QString AwardPicturePath(const QString &value)
{
    const QString file = AwardField(2, value);
    if (!Media::fileNameProblem(file).isEmpty())
        return {};
    return QDir(Media::imagesDir()).filePath(file);
}

bool CopyAwardPicture(TDM &dm, const QString &chosenPath, QString *fileName, QString *error)
{
    // Letters and digits only: the file piece of an award value never needs quotes.
    const QString suffix = Media::plainSuffix(chosenPath);
    // A file of the new name may appear between choosing the name and copying; the copy
    // then keeps it and the next free name is tried.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString name = Media::freeTimeStampName({Media::imagesDir()}, suffix,
                                                      [&dm](const QString &n) { return awardHoldsName(dm, n); });
        bool copied = false;
        if (!Media::copyInto(chosenPath, Media::imagesDir(), name, Media::IfExists::Keep, error, &copied))
            return false;
        if (copied) {
            *fileName = name;
            return true;
        }
    }
    if (error)
        *error = QStringLiteral("找不到可用的文件名");
    return false;
}

void DiscardAwardPicture(const QString &fileName)
{
    if (Media::fileNameProblem(fileName).isEmpty())
        QFile::remove(QDir(Media::imagesDir()).filePath(fileName));
}

QString ProposedAwardFileName(const QString &value)
{
    const QString suffix = QFileInfo(AwardField(2, value)).suffix();
    return Media::proposedFileName(AwardField(1, value), suffix.isEmpty() ? QString() : u'.' + suffix,
                                   QStringLiteral("奖状"));
}

bool SaveAwardPictureAs(const QString &source, const QString &target, QString *error)
{
    const QFileInfo info(target);
    return Media::copyInto(source, info.absolutePath(), info.fileName(), Media::IfExists::Replace, error);
}

QImage ReadAwardPicture(const QString &path, const QSize &size, QString *error)
{
    const PictureInfo info = ProbePicture(path);
    if (!info.size.isValid()) {
        if (error)
            *error = info.error;
        return {};
    }
    // Decoded just large enough to cover the slot on both sides, then stretched.
    const QSize covering = info.size.scaled(size, Qt::KeepAspectRatioByExpanding);
    const QImage picture = ReadPicture(path, covering, error);
    if (picture.isNull())
        return {};
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}
