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

/// Removes the hidden unfinished copies ".pipalu-….part" in the media folders that are
/// older than before; the number removed.
int removeUnfinishedCopies(const QString &programFolder, const QDateTime &before);

} // namespace StartCheck
