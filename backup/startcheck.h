#pragma once

#include <QDateTime>
#include <QString>

// What every start of the program and of a command-line job does first, before
// anything opens the data: an interrupted restore is finished or undone, and what
// killed jobs left behind is removed.
namespace StartCheck {

struct Result
{
    bool dataWhole = true; // false: the data is not one whole set; it must not be opened
    QString message;       // for the parent; empty when there is nothing to tell
    bool warn = false;     // the message is a warning rather than news
};

/// The caller holds the program folder's lock, so no other job of ours works in it.
/// Unfinished copies in the media folders are removed only when older than startedAt.
Result run(const QString &programFolder, const QDateTime &startedAt);

/// run() without the walk through the media folders for unfinished copies: for a start
/// that leaves that walk to the background (removeUnfinishedCopies with copiesMayRun).
Result settle(const QString &programFolder);

/// Removes the hidden unfinished copies ".pipalu-….part" in the media folders that are
/// older than before; the number removed. With copiesMayRun (the walk runs while the
/// program works), a file is also left alone when its status changed after before: a
/// copy started since then gives its unfinished file the source's time just before
/// naming it, which must not make it look like a leftover.
int removeUnfinishedCopies(const QString &programFolder, const QDateTime &before, bool copiesMayRun = false);

} // namespace StartCheck
