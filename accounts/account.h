#pragma once

#include <QString>

class TDM;

// The one account of table admin: user name yongh and password digest mima. Names
// are matched as the database compares text (without regard to case); passwords by
// their digest (accounts/md5.h). Every function raises DbError on a database failure.
namespace Account {

/// Whether the account has a password; a fresh installation has none until the parent
/// chooses one.
bool HasPassword(TDM &dm);

/// The user name of the first account row; empty when there is none.
QString FirstUserName(TDM &dm);

/// Whether name and password (each trimmed) are those of the account.
bool CanLogIn(TDM &dm, const QString &name, const QString &password);

/// Whether password (trimmed) is the account's, whatever the user name.
bool PasswordMatches(TDM &dm, const QString &password);

/// Why a new user name and password cannot be taken.
enum class NewAccountProblem { None, Empty, Mismatch, UnusableCharacter };

/// Checks a new name and a password typed twice (all trimmed).
NewAccountProblem CheckNewAccount(const QString &name, const QString &password, const QString &again);

/// The message for problem, in the application's words.
QString ProblemText(NewAccountProblem problem);

/// Gives every account row the user name name.
void Rename(TDM &dm, const QString &name);

/// Gives every account row the user name and the digest of password; the pair must
/// have passed CheckNewAccount.
void ChangeNameAndPassword(TDM &dm, const QString &name, const QString &password);

/// First start: stores the parent's chosen user name and password. Refused (false) once
/// the account has a password, so that it can never replace one without the old one.
bool SetUpFirstAccount(TDM &dm, const QString &name, const QString &password);

} // namespace Account
