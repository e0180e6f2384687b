/*
 * Records the plan of a restore swap as a JSON journal in the program folder, and on a later start
 * reads it back to settle a swap that was cut short. writeJournal puts the whole file on disk
 * before it takes the journal name. readJournal refuses a journal whose format number or names
 * fail planIsSane. settleInterrupted builds a SwapState, which works out where each item lies only
 * by looking in the program, aside and stage folders. It rolls forward when every restored item is
 * still staged or already placed, and back otherwise. It removes the journal and the losing folder
 * only when no item was left stuck.
 */
#include "backup/restoreswap.h"

#include "backup/filesystem.h"
#include "storage/filecopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace RestoreSwap {
namespace {

// Written into every journal and required on reading; a journal without a "format" key reads as 0
// and is treated as unreadable.
constexpr int kFormat = 1;

bool present(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone would count as absent without the
    // isSymLink() test; with it, such a link still occupies its name.
    return info.exists() || info.isSymLink();
}

QString parentOf(const QString &relative)
{
    const qsizetype slash = relative.lastIndexOf(u'/');
    // "media/photos" gives "media"; a top-level "db" gives ".", so mkpath in move then only asks
    // for the root that is already there.
    return slash < 0 ? QStringLiteral(".") : relative.left(slash);
}

QJsonArray toArray(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

QStringList toList(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &v : value.toArray())
        list.append(v.toString());
    return list;
}

// A name written by us: relative, one level (the folders) or a path inside the data.
bool isPlainRelative(const QString &path)
{
    // A name with a ".." segment, such as "a/../b", or an absolute one is refused.
    return !path.isEmpty() && !QDir::isAbsolutePath(path) && !path.split(u'/').contains(QStringLiteral(".."));
}

bool planIsSane(const Plan &plan)
{
    // aside and stage are checked by the same rule as the items, since every one of them is joined
    // onto the program folder.
    const QStringList all = plan.current + plan.restored + QStringList{plan.aside, plan.stage};
    // A plan needs at least one restored item, a one-level aside folder not starting with a dot,
    // and a one-level stage folder with the fixed work-folder prefix.
    return !plan.restored.isEmpty() && !plan.aside.contains(u'/') && !plan.aside.startsWith(u'.')
        && plan.stage.startsWith(QStringLiteral(".pipalu-restore-")) && !plan.stage.contains(u'/')
        && std::all_of(all.begin(), all.end(), isPlainRelative);
}

// Where each item of a plan lies now.
class SwapState
{
public:
    // Keeps a reference to plan, so the plan must outlive the state; settleInterrupted keeps its
    // optional plan in scope for the whole settle.
    SwapState(const QString &programFolder, const Plan &plan)
        : m_plan(plan)
        , m_program(programFolder)
        , m_aside(m_program.filePath(plan.aside))
        , m_stage(m_program.filePath(plan.stage))
    {}

    bool isAside(const QString &item) const { return present(m_aside.filePath(item)); }
    bool isStaged(const QString &item) const { return present(m_stage.filePath(item)); }
    /// The restored item stands in the program folder: it left the staging folder, and
    /// what is there is not the current item that was never moved.
    bool isPlaced(const QString &item) const
    {
        // Example: "db" is in both lists and the old db was never moved aside; then program/db is
        // the old one, so isAside is false and the restored db does not count as placed.
        return !isStaged(item) && present(m_program.filePath(item))
            && (!m_plan.current.contains(item) || isAside(item));
    }
    bool restoredComplete() const
    {
        // If some restored item is neither in the stage nor placed, for instance because the stage
        // lost it, this is false and the swap is undone.
        return std::all_of(m_plan.restored.begin(), m_plan.restored.end(),
                           [this](const QString &item) { return isStaged(item) || isPlaced(item); });
    }

    /// Moves every current item aside and every staged item in; the items that would not move.
    QStringList rollForward() const
    {
        // First pass frees each name: a current item goes aside unless it already did, unless a
        // restored item already holds its name, or unless nothing is there at all. An item in none
        // of these places is skipped and not reported.
        QStringList stuck;
        for (const QString &item : m_plan.current) {
            if (!isAside(item) && !isPlaced(item) && present(m_program.filePath(item))
                && !move(m_program, m_aside, item))
                stuck.append(item);
        }
        // Placed items are skipped, so running this again after a partial roll-forward only moves
        // what is still staged.
        for (const QString &item : m_plan.restored) {
            if (!isStaged(item))
                continue;
            // An empty folder made in its place since (an older program recreated missing
            // media folders at its start) holds nothing to keep.
            if (!m_plan.current.contains(item) || isAside(item))
                m_program.rmdir(item);
            if (!move(m_stage, m_program, item))
                stuck.append(item);
        }
        return stuck;
    }
    /// Takes every placed item back into the staging folder and every current item back in.
    QStringList rollBack() const
    {
        QStringList stuck;
        // Undoes the forward order in reverse. Placed items go back into the stage first, so their
        // names are free again when the current items come back from aside.
        for (auto it = m_plan.restored.rbegin(); it != m_plan.restored.rend(); ++it) {
            if (isPlaced(*it) && !move(m_program, m_stage, *it))
                stuck.append(*it);
        }
        for (auto it = m_plan.current.rbegin(); it != m_plan.current.rend(); ++it) {
            if (isAside(*it) && !move(m_aside, m_program, *it))
                stuck.append(*it);
        }
        return stuck;
    }

private:
    // Creates the target's parent first, for example "<aside>/media" for "media/photos". The
    // rename's error text is dropped because the caller only lists the item.
    static bool move(const QDir &from, const QDir &to, const QString &item)
    {
        QString ignored;
        return to.mkpath(parentOf(item)) && Media::renameNoReplace(from.filePath(item), to.filePath(item), &ignored);
    }

    const Plan &m_plan;
    QDir m_program;
    QDir m_aside;
    QDir m_stage;
};

} // namespace

QString journalPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral(".pipalu-restore-journal"));
}

bool journalExists(const QString &programFolder)
{
    return present(journalPath(programFolder));
}

bool writeJournal(const QString &programFolder, const Plan &plan, QString *error)
{
    const QJsonObject json{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("aside"), plan.aside},
                           {QStringLiteral("stage"), plan.stage},
                           {QStringLiteral("current"), toArray(plan.current)},
                           {QStringLiteral("restored"), toArray(plan.restored)}};
    const QString path = journalPath(programFolder);
    const QString unfinished = path + QStringLiteral(".new");
    // A ".new" left by an earlier failed write would make the NewOnly open fail, so it is removed
    // first.
    QFile::remove(unfinished);
    QFile file(unfinished);
    const QByteArray bytes = QJsonDocument(json).toJson();
    // The bytes are written in full, flushed and synced before the rename, so a journal found
    // under its real name is always whole.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush()
        || !Media::syncToDisk(unfinished)) {
        *error = file.errorString();
        file.remove();
        return false;
    }
    file.close();
    // The rename refuses an existing journal. Syncing the program folder afterwards puts the
    // rename itself on disk, which is the point after which a start is sure to find the plan.
    if (!Media::renameNoReplace(unfinished, path, error) || !Media::syncToDisk(programFolder)) {
        QFile::remove(unfinished);
        return false;
    }
    return true;
}

std::optional<Plan> readJournal(const QString &programFolder, bool *readable)
{
    // Stays true both when there is no journal and when it is good; only a journal that exists but
    // cannot be used turns it false.
    if (readable)
        *readable = true;
    QFile file(journalPath(programFolder));
    if (!present(file.fileName()))
        return std::nullopt;
    // At most 1 << 20 = 1048576 bytes are read. A longer file, a failed open or invalid JSON
    // leaves an empty object, and that then fails the format check below.
    const QJsonObject json = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.read(1 << 20)).object()
                                                             : QJsonObject();
    const Plan plan{json.value(QStringLiteral("aside")).toString(), json.value(QStringLiteral("stage")).toString(),
                    toList(json.value(QStringLiteral("current"))), toList(json.value(QStringLiteral("restored")))};
    if (json.value(QStringLiteral("format")).toInt() != kFormat || !planIsSane(plan)) {
        if (readable)
            *readable = false;
        return std::nullopt;
    }
    return plan;
}

bool removeJournal(const QString &programFolder)
{
    const bool removed = QFile::remove(journalPath(programFolder));
    // The folder is synced whether or not the remove succeeded; the result reports only the
    // remove.
    Media::syncToDisk(programFolder);
    return removed;
}

void syncSwapFolders(const QString &programFolder, const Plan &plan)
{
    const QDir program(programFolder);
    // For each of the program folder, aside and stage, the root is synced for top-level items, and
    // the parent of each nested item also; "media/photos" syncs "<root>/media".
    for (const QString &root : {QStringLiteral("."), plan.aside, plan.stage}) {
        const QDir dir(program.filePath(root));
        Media::syncToDisk(dir.path());
        for (const QString &item : plan.current + plan.restored) {
            if (item.contains(u'/'))
                Media::syncToDisk(dir.filePath(parentOf(item)));
        }
    }
}

Settled settleInterrupted(const QString &programFolder)
{
    bool readable = true;
    const std::optional<Plan> plan = readJournal(programFolder, &readable);
    // No plan and still readable means there was no journal, so Way::Nothing. An unreadable
    // journal is Stuck with an empty aside and the journal path as its only stuck entry;
    // StartCheck tells the two kinds of Stuck apart by that empty aside.
    if (!plan)
        return readable ? Settled{} : Settled{Settled::Way::Stuck, {}, {}, {journalPath(programFolder)}};
    const SwapState state(programFolder, *plan);
    const bool forward = state.restoredComplete();
    const QStringList stuck = forward ? state.rollForward() : state.rollBack();
    // Synced before the journal can go, so a later kill cannot find the journal gone while the
    // renames are not yet on disk.
    syncSwapFolders(programFolder, *plan);
    if (!stuck.isEmpty())
        return {Settled::Way::Stuck, plan->aside, plan->stage, stuck};
    removeJournal(programFolder);
    // What is left of the folder that lost the swap holds nothing of the data.
    const QDir program(programFolder);
    // After a roll-forward the stage has given up all its items. After a roll-back it holds the
    // restored items that were taken back, and those are dropped with it.
    QDir(program.filePath(plan->stage)).removeRecursively();
    if (!forward)
        QDir(program.filePath(plan->aside)).removeRecursively();
    if (forward)
        return {Settled::Way::Finished, plan->aside, {}, {}};
    return {Settled::Way::Undone, {}, {}, {}};
}

} // namespace RestoreSwap
