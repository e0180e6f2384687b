#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The last step of a restore swaps the current data for the restored data by renames:
// the current database and media folders go into the aside folder, then the staged
// ones take their place. A kill in between would leave the two mixed, so the plan of the
// swap is written down (and flushed) before the first rename, and removed only once
// the swap is finished or undone. Every rename moves one item whole, so where each item
// lies tells how far the swap got; the plan names every place to look.
namespace RestoreSwap {

struct Plan
{
    QString aside;         // folder the current data goes into, relative to the program folder
    QString stage;         // work folder holding the restored data, relative to the program folder
    QStringList current;   // items of the current data that exist, in the order they are moved aside
    QStringList restored;  // items of the restored data, in the order they are put in place
};

/// "<program folder>/.pipalu-restore-journal"
QString journalPath(const QString &programFolder);
bool journalExists(const QString &programFolder);

/// Writes the plan under a temporary name, flushes it, renames it into place and
/// flushes the program folder: once this returns true, a start finds the plan.
bool writeJournal(const QString &programFolder, const Plan &plan, QString *error);
/// Nothing when there is no journal or it cannot be read (readable set to false then).
std::optional<Plan> readJournal(const QString &programFolder, bool *readable = nullptr);
/// Removes the journal and flushes the folder; the swap is over.
bool removeJournal(const QString &programFolder);

/// How an interrupted swap was settled.
struct Settled
{
    enum class Way { Nothing, Finished, Undone, Stuck };
    Way way = Way::Nothing;
    QString aside; // the folder that holds the data not in use (Finished, Stuck)
    QString stage; // the work folder still needed (Stuck)
    QStringList stuck; // items that could not be moved (Stuck)
};

/// Finishes the swap a journal describes when the restored data is all there, and
/// otherwise puts the previous data back. The caller holds the program folder's lock.
/// The journal goes only when the folder holds one whole set again.
Settled settleInterrupted(const QString &programFolder);

/// Flushes the folders the swap renamed in and out of, so that the renames are on the
/// disk before the journal goes.
void syncSwapFolders(const QString &programFolder, const Plan &plan);

} // namespace RestoreSwap
