#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class TDM;

// A baby's profile as table xinxi keeps it: fixed rows (flag 0), one per value, and
// fifteen custom fields (flag 1) whose names the user chooses. Every value is text; the
// dates are written in the user's short date (and long time) format. The sex row exists
// only once the parent has chosen one: babies saved before it have none.
namespace ProfileFields {
inline const QString Reason = QStringLiteral("起名缘由");
inline const QString DueDate = QStringLiteral("预产期");
inline const QString Birth = QStringLiteral("出生日期");
inline const QString Hospital = QStringLiteral("出生医院");
inline const QString Delivery = QStringLiteral("分娩方式");
inline const QString Weight = QStringLiteral("出生体重");
inline const QString Length = QStringLiteral("出生身高");
inline const QString Avatar = QStringLiteral("头像");
inline const QString BabySex = QStringLiteral("性别");
inline const QString Boy = QStringLiteral("男");
inline const QString Girl = QStringLiteral("女");
inline constexpr int CustomFieldCount = 15;
} // namespace ProfileFields

/// The values the profile page edits, as the page holds them.
struct ProfileValues
{
    QString reason;
    QDate dueDate;
    QDateTime birth;
    QString hospital;
    QString delivery; // "自然分娩", "刨腹产" or empty
    QString weight;   // kg, as typed
    QString length;   // cm, as typed
    QString sex;      // "男", "女" or empty (not chosen)
};

struct ProfileRow
{
    QString name;  // mingcheng
    QString value; // neirong
};

/// The stored texts of values, in the order they are written: trimmed texts, the due
/// date in the short date format, the birth as short date, blank, long time; the sex
/// last, and only when one is chosen.
QList<ProfileRow> StoredProfileRows(const ProfileValues &values);

/// The fixed rows (flag 0) of a baby, in stored order.
QList<ProfileRow> LoadProfileRows(TDM &dm, int babyId);

/// What the growth records read of a baby's profile.
struct BabyFacts
{
    QDate birth;       // invalid when the profile holds no readable birth date
    QString birthText; // as stored; empty when there is none
    QString sex;       // "男", "女" or empty
    QDate dueDate{};   // invalid when the profile holds none
    bool correctedAgeOff = false; // the parent switched corrected age off for this baby
};
BabyFacts ReadBabyFacts(TDM &dm, int babyId);

/// The settings row (of ziduan) that holds whether a baby's ages are corrected for an
/// early birth: "0" off; absent or anything else on.
QString CorrectedAgeSetting(int babyId);
void SetCorrectedAge(TDM &dm, int babyId, bool on);

/// Reads a stored profile date in any of the common short forms, so that a program
/// folder moved to a machine with another locale still shows its profiles. Invalid when
/// the text is no date.
QDateTime ReadProfileDate(const QString &text);
/// Why a stored profile date cannot be shown, naming the field and the stored text.
QString UnreadableDateText(const QString &field, const QString &text);

enum class SaveOutcome { Saved, NameMissing, NameTaken };

struct SaveResult
{
    SaveOutcome outcome = SaveOutcome::Saved;
    int babyId = 0;       // the saved baby (unchanged when refused)
    bool created = false; // a new row of bb was made
};

/// Saves the baby babyId (0: a new baby) under name (trimmed) with values. A new baby
/// gets its fixed rows and fifteen empty custom fields; an existing one is renamed and
/// its rows updated (a missing row is added; a sex not chosen adds none). All of it is
/// one transaction. Refused, without writing, when the name is empty or belongs to
/// another baby.
SaveResult SaveProfile(TDM &dm, int babyId, const QString &name, const ProfileValues &values);

/// When the first stored due date no longer reads in the user's short date format, the
/// separator of that format has changed: every stored due date and birth date gets its
/// old separator replaced by the current one (times keep theirs), where the result reads
/// as a date. Returns the number of rows rewritten.
int RepairStoredDates(TDM &dm);

/// The name a baby's avatar takes in images/: the chosen file's name behind the baby's
/// id, so that two babies' pictures of the same name stay apart, and never a name that
/// another baby's avatar row holds.
QString AvatarFileName(TDM &dm, int babyId, const QString &chosenPath);

/// Copies the chosen picture into images/ (replacing the baby's own file of that name)
/// and records it as the baby's avatar. False with a readable error when the copy fails,
/// in which case nothing is recorded.
bool StoreAvatar(TDM &dm, int babyId, const QString &chosenPath, QString *storedName, QString *error);

/// The path of a stored avatar name.
QString AvatarPath(const QString &storedName);

/// Opens the shared dataset ADOQxinxi on the fifteen custom fields of a baby.
void OpenCustomFields(TDM &dm, int babyId);
