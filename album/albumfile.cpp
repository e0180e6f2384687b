/*
 * Turns collected album material into a PDF at a chosen path. The pages are drawn into a temporary
 * file in the target's folder. That file is flushed, has its text map mended in place, is synced
 * to disk, and only then is renamed onto the target. Any early return leaves the temporary file to
 * QTemporaryFile's auto-removal, so the target name never holds a partial album. AlbumResultText
 * turns the outcome, page count and unreadable pictures into the message shown to the user.
 */
#include "album/albumfile.h"

#include "album/pdftextmap.h"

#include <QDir>
#include <QFont>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The whole file is mapped for the repair; if mapping fails, the file is kept as written,
// unrepaired.
void repairTextMap(QFile &file)
{
    const qint64 size = file.size();
    if (uchar *bytes = file.map(0, size)) {
        RepairCjkTextMap(bytes, size, AlbumFont());
        file.unmap(bytes);
    }
}

} // namespace

AlbumWriteResult WriteAlbumPdf(const AlbumMaterial &material, const QString &path, AlbumPageSize size, AlbumJob &job)
{
    AlbumWriteResult result;
    // Hidden beside the target, so that the rename at the end stays on one file system.
    const QFileInfo target(path);
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-XXXXXX.part"));
    if (!file.open()) {
        result.error = QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    AlbumDrawResult drawn;
    {
        // The writer lives in its own block, so it is destroyed before the file is flushed and
        // mapped.
        QPdfWriter writer(&file);
        writer.setResolution(kAlbumPictureDpi);
        writer.setPageSize(AlbumQPageSize(size));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(QStringLiteral("%1的成长纪念册").arg(material.babyName));
        writer.setCreator(QStringLiteral("Pipalu"));
        drawn = DrawAlbum(material, &writer, job);
    }
    result.pages = drawn.pages;
    result.unreadable = drawn.unreadable;
    // The page count and unreadable pictures are kept even for an unfinished album; an error
    // message is set only when the user did not cancel.
    if (!drawn.finished) {
        result.outcome = job.cancelled() ? AlbumWriteResult::Outcome::Cancelled : AlbumWriteResult::Outcome::Failed;
        if (!job.cancelled())
            result.error = QStringLiteral("纪念册未能写完：%1").arg(file.errorString());
        return result;
    }
    // Buffered data must reach the file before it is mapped and synced, or the repair and the
    // fsync would miss its tail.
    if (!file.flush()) {
        result.error = QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    // The text map is mended in place before the sync, so that the name never shows a
    // file whose last writes could still be lost.
    repairTextMap(file);
    if (::fsync(file.handle()) != 0) {
        result.error = QStringLiteral("无法写入文件“%1”：%2")
                           .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)));
        return result;
    }
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        result.error = QStringLiteral("无法写入文件“%1”：%2")
                           .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)));
        return result;
    }
    // After the rename the temporary name no longer exists, so auto-removal is turned off only
    // now; every earlier return keeps it on and so deletes the partial file.
    file.setAutoRemove(false);
    result.outcome = AlbumWriteResult::Outcome::Written;
    return result;
}

QString AlbumResultText(const AlbumWriteResult &result, const QString &path)
{
    switch (result.outcome) {
    case AlbumWriteResult::Outcome::Cancelled:
        return QStringLiteral("已取消，没有保存纪念册。");
    case AlbumWriteResult::Outcome::Failed:
        return result.error + QStringLiteral("\n没有保存纪念册。");
    case AlbumWriteResult::Outcome::Written:
        break;
    }
    QString text = QStringLiteral("纪念册已保存到“%1”，共%2页。").arg(QDir::toNativeSeparators(path)).arg(result.pages);
    if (!result.unreadable.isEmpty()) {
        text += QStringLiteral("\n以下%1张图片无法读取，以灰色方框代替：").arg(result.unreadable.size());
        // At most ten are listed, by file name only; with twelve unreadable pictures, ten names
        // are shown and then an ellipsis.
        for (const QString &name : result.unreadable.mid(0, 10))
            text += u'\n' + QFileInfo(name).fileName();
        if (result.unreadable.size() > 10)
            text += QStringLiteral("\n……");
    }
    return text;
}
