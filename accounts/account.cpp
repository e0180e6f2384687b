/*
 * Reads and writes the admin account through the data module, and compares passwords only by the
 * digest from PasswordDigest. Lookups go through anyRow, which borrows the common query, opens the
 * SQL with its parameters and reports whether any row came back. Writers that store a password get
 * the digest from requireDigest first, so a password GBK cannot write raises UserError before the
 * database is touched. CheckNewAccount runs the same digest test, so a window can refuse such a
 * password before saving.
 */
#include "accounts/account.h"

#include "accounts/md5.h"
#include "storage/datamodule.h"

namespace Account {
namespace {

QString requireDigest(const QString &password)
{
    const std::optional<QString> digest = PasswordDigest(password);
    if (!digest)
        throw UserError(ProblemText(NewAccountProblem::UnusableCharacter));
    return *digest;
}

// True when the query returns at least one row: eof straight after open means the result is empty.
bool anyRow(TDM &dm, const QString &sql, const QVariantList &params)
{
    const QueryLease q = dm.borrowCommon();
    q->setSql(sql);
    q->open(params);
    return !q->eof();
}

} // namespace

bool HasPassword(TDM &dm)
{
    // Rows whose mima is empty do not count, so an account row that has no digest yet still
    // reports false.
    return anyRow(dm, QStringLiteral("select id from admin where mima <> ''"), {});
}

QString FirstUserName(TDM &dm)
{
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select yongh from admin order by id"));
    q->open();
    // With no rows the name is an empty QString; otherwise it comes from the row with the lowest
    // id.
    const QString name = q->eof() ? QString() : q->text(QStringLiteral("yongh"));
    return name;
}

bool CanLogIn(TDM &dm, const QString &name, const QString &password)
{
    // A password GBK cannot write has no digest, so it matches no account.
    const std::optional<QString> digest = PasswordDigest(password);
    if (!digest)
        return false;
    // The name is trimmed like the password inside PasswordDigest, and both go in as bound
    // parameters.
    return anyRow(dm, QStringLiteral("select id from admin where yongh = ? and mima = ?"), {TrimBlanks(name), *digest});
}

bool PasswordMatches(TDM &dm, const QString &password)
{
    const std::optional<QString> digest = PasswordDigest(password);
    if (!digest)
        return false;
    return anyRow(dm, QStringLiteral("select id from admin where mima = ?"), {*digest});
}

NewAccountProblem CheckNewAccount(const QString &name, const QString &password, const QString &again)
{
    // The order of the checks decides which problem is reported: an empty password with a
    // different retyped one gives Empty, not Mismatch.
    if (name.isEmpty() || password.isEmpty())
        return NewAccountProblem::Empty;
    if (password != again)
        return NewAccountProblem::Mismatch;
    if (!PasswordDigest(password))
        return NewAccountProblem::UnusableCharacter;
    return NewAccountProblem::None;
}

QString ProblemText(NewAccountProblem problem)
{
    switch (problem) {
    case NewAccountProblem::None:
        break;
    case NewAccountProblem::Empty:
        return QStringLiteral("用户名或密码都不能为空");
    case NewAccountProblem::Mismatch:
        return QStringLiteral("密码前后输入不一致，请重新输入");
    case NewAccountProblem::UnusableCharacter:
        return QStringLiteral("密码中含有不能使用的字符，请只用汉字、字母、数字和常用符号");
    }
    // None has no message and yields an empty string.
    return QString();
}

void Rename(TDM &dm, const QString &name)
{
    dm.RunSql(QStringLiteral("update admin set yongh = ?"), {name});
}

void ChangeNameAndPassword(TDM &dm, const QString &name, const QString &password)
{
    dm.RunSql(QStringLiteral("update admin set yongh = ?, mima = ?"), {name, requireDigest(password)});
}

bool SetUpFirstAccount(TDM &dm, const QString &name, const QString &password)
{
    if (HasPassword(dm))
        return false;
    // The digest is computed before either write, so a UserError leaves the table unchanged.
    const QString digest = requireDigest(password);
    // Existing rows without a password are all updated; only an empty table gets a new row.
    if (anyRow(dm, QStringLiteral("select id from admin"), {}))
        dm.RunSql(QStringLiteral("update admin set yongh = ?, mima = ?"), {name, digest});
    else
        dm.RunSql(QStringLiteral("insert into admin (yongh, mima) values (?, ?)"), {name, digest});
    return true;
}

} // namespace Account
