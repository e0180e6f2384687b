/*
 * Tests the password digest and the account-row operations. One reference digest comes from the
 * system's sh, iconv and md5sum, run on the trimmed password. It is compared with PasswordDigest,
 * which hashes the password's GBK bytes, and with the mima value stored by the account calls. Each
 * database test uses its own TempDatabase, and the Account calls change that database's admin
 * table.
 */
#include "accounts/account.h"
#include "accounts/md5.h"
#include "tests/support/tempdatabase.h"

#include <QProcess>
#include <QTest>

// The password digest (checked against the system's own iconv and md5sum) and the
// checks and changes of the account row.
class TstAccountCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void digestMatchesIconvAndMd5sum_data();
    void digestMatchesIconvAndMd5sum();
    void knownDigests_data();
    void knownDigests();
    void passwordsGbkCannotWriteHaveNoDigest_data();
    void passwordsGbkCannotWriteHaveNoDigest();
    void freshInstallationHasNoPasswordAndNoLogin();
    void firstAccountIsStoredOnce();
    void firstAccountIsInsertedWhenTheRowIsMissing();
    void loginMatchesNameWithoutCaseAndPasswordByDigest();
    void renameKeepsThePassword();
    void changeReplacesNameAndPassword();
    void newAccountChecks_data();
    void newAccountChecks();

private:
    // Reads mima from the first row the query returns. The tests that use it hold a single admin
    // row.
    static QString storedDigest(TempDatabase &t)
    {
        Query q(t.db());
        q.setSql(QStringLiteral("select mima from admin"));
        q.open();
        return q.text(QStringLiteral("mima"));
    }
};

// What the system's tools make of the trimmed password: its GBK bytes through md5sum.
static QString referenceDigest(const QString &trimmed)
{
    QProcess sh;
    // The shell pipes the UTF-8 text through iconv into GBK and then into md5sum, so the reference
    // does not depend on the code under test.
    sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("iconv -f UTF-8 -t GBK | md5sum")});
    // Any failure yields an empty string. Callers then fail because their check expects a digest
    // of 32 characters.
    if (!sh.waitForStarted())
        return QString();
    sh.write(trimmed.toUtf8());
    sh.closeWriteChannel();
    sh.waitForFinished();
    if (sh.exitStatus() != QProcess::NormalExit || sh.exitCode() != 0)
        return QString();
    // md5sum prints the hex digest, a blank and a file marker. section keeps only the first field.
    return QString::fromLatin1(sh.readAllStandardOutput()).section(u' ', 0, 0);
}

void TstAccountCore::digestMatchesIconvAndMd5sum_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("trimmed");
    // The trimmed column gives the text the reference is computed from. PasswordDigest gets the
    // untrimmed password, so rows that differ check the trimming as well as the encoding.
    QTest::newRow("ascii") << QStringLiteral("secret123") << QStringLiteral("secret123");
    QTest::newRow("ascii punctuation") << QStringLiteral("P@ss-w0rd!~") << QStringLiteral("P@ss-w0rd!~");
    QTest::newRow("chinese") << QStringLiteral("宝宝成长") << QStringLiteral("宝宝成长");
    QTest::newRow("mixed") << QStringLiteral("皮皮lu2026") << QStringLiteral("皮皮lu2026");
    QTest::newRow("gbk symbols") << QStringLiteral("€·—‘’〇") << QStringLiteral("€·—‘’〇");
    QTest::newRow("blank padded") << QStringLiteral("  abc  ") << QStringLiteral("abc");
    QTest::newRow("tab and newline") << QStringLiteral("\t密码\r\n") << QStringLiteral("密码");
    QTest::newRow("inner blanks kept") << QStringLiteral(" a b ") << QStringLiteral("a b");
    // U+3000 must survive the trim, so the digest's trimming cannot treat every Unicode blank as
    // whitespace. Both the tab and newline row and this row must still pass.
    QTest::newRow("ideographic space is not trimmed") << QStringLiteral("密码\u3000") << QStringLiteral("密码\u3000");
}

void TstAccountCore::digestMatchesIconvAndMd5sum()
{
    QFETCH(QString, password);
    QFETCH(QString, trimmed);
    const QString reference = referenceDigest(trimmed);
    // Fails with this message instead of comparing against an empty reference when sh, iconv or
    // md5sum is missing or fails.
    QVERIFY2(reference.size() == 32, "iconv or md5sum did not run");
    const std::optional<QString> digest = PasswordDigest(password);
    QVERIFY(digest.has_value());
    QCOMPARE(*digest, reference);
}

void TstAccountCore::knownDigests_data()
{
    // RFC 1321's own test suite, and the empty password.
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("digest");
    // Both the empty password and a blanks-only one hash the empty byte string, because blanks are
    // trimmed before hashing. ASCII has the same bytes in GBK, so plain MD5 vectors apply.
    QTest::newRow("empty") << QString() << QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
    QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
    QTest::newRow("a") << QStringLiteral("a") << QStringLiteral("0cc175b9c0f1b6a831c399e269772661");
    QTest::newRow("abc") << QStringLiteral("abc") << QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
    QTest::newRow("message digest") << QStringLiteral("message digest")
                                    << QStringLiteral("f96b697d7cb7938d525a2f31aaf161d0");
    QTest::newRow("alphabet") << QStringLiteral("abcdefghijklmnopqrstuvwxyz")
                              << QStringLiteral("c3fcd3d76192e4007dfb496cca67e13b");
}

void TstAccountCore::knownDigests()
{
    QFETCH(QString, password);
    QFETCH(QString, digest);
    // value_or turns a missing digest into an empty string, which then fails the comparison.
    QCOMPARE(PasswordDigest(password).value_or(QString()), digest);
}

void TstAccountCore::passwordsGbkCannotWriteHaveNoDigest_data()
{
    QTest::addColumn<QString>("password");
    // Each row holds a character with no GBK form, or a lone high surrogate. PasswordDigest
    // returns no value for these rather than hashing a substitute.
    QTest::newRow("emoji") << QStringLiteral("ab😀");
    QTest::newRow("yen sign") << QStringLiteral("¥100");
    QTest::newRow("half-width katakana") << QStringLiteral("ｱ");
    QTest::newRow("zero-width space") << QStringLiteral("a\u200Bb");
    QTest::newRow("lone surrogate at the end") << (QStringLiteral("abc") + QChar(0xD83D));
}

void TstAccountCore::passwordsGbkCannotWriteHaveNoDigest()
{
    QFETCH(QString, password);
    QVERIFY(!PasswordDigest(password).has_value());
    // The same encoding problem makes the new-account check refuse the password.
    QCOMPARE(Account::CheckNewAccount(QStringLiteral("妈妈"), password, password),
             Account::NewAccountProblem::UnusableCharacter);
}

void TstAccountCore::freshInstallationHasNoPasswordAndNoLogin()
{
    TempDatabase t;
    // The fresh database has an admin row without a password.
    QVERIFY(!Account::HasPassword(t.dm));
    QCOMPARE(Account::FirstUserName(t.dm), QString());
    // The empty row must not let an empty name and password in.
    QVERIFY(!Account::CanLogIn(t.dm, QString(), QString()));
    QVERIFY(!Account::PasswordMatches(t.dm, QString()));
}

void TstAccountCore::firstAccountIsStoredOnce()
{
    TempDatabase t;
    QVERIFY(Account::SetUpFirstAccount(t.dm, QStringLiteral("妈妈"), QStringLiteral("宝宝2026")));
    QVERIFY(Account::HasPassword(t.dm));
    // The first account fills the existing row instead of adding one, so the table still has
    // exactly one row.
    QCOMPARE(t.count(QStringLiteral("admin")), 1);
    QCOMPARE(Account::FirstUserName(t.dm), QStringLiteral("妈妈"));
    // The stored value is the digest of the password, never the password itself.
    QCOMPARE(storedDigest(t), referenceDigest(QStringLiteral("宝宝2026")));
    QVERIFY(Account::CanLogIn(t.dm, QStringLiteral("妈妈"), QStringLiteral("宝宝2026")));

    // Once there is a password, first start can never replace it.
    QVERIFY(!Account::SetUpFirstAccount(t.dm, QStringLiteral("x"), QStringLiteral("y")));
    QVERIFY(Account::CanLogIn(t.dm, QStringLiteral("妈妈"), QStringLiteral("宝宝2026")));
    QVERIFY(!Account::CanLogIn(t.dm, QStringLiteral("x"), QStringLiteral("y")));
}

void TstAccountCore::firstAccountIsInsertedWhenTheRowIsMissing()
{
    TempDatabase t;
    // Without any admin row, SetUpFirstAccount must insert one. Exactly one row results.
    t.dm.RunSql(QStringLiteral("delete from admin"));
    QVERIFY(Account::SetUpFirstAccount(t.dm, QStringLiteral("dad"), QStringLiteral("pw")));
    QCOMPARE(t.count(QStringLiteral("admin")), 1);
    QVERIFY(Account::CanLogIn(t.dm, QStringLiteral("dad"), QStringLiteral("pw")));
}

void TstAccountCore::loginMatchesNameWithoutCaseAndPasswordByDigest()
{
    TempDatabase t;
    Account::SetUpFirstAccount(t.dm, QStringLiteral("Mama"), QStringLiteral("Secret"));
    QVERIFY(Account::CanLogIn(t.dm, QStringLiteral("mama"), QStringLiteral("Secret")));
    // The name is trimmed and compared without case. The password is trimmed and compared by
    // digest.
    QVERIFY(Account::CanLogIn(t.dm, QStringLiteral("  MAMA "), QStringLiteral(" Secret\t")));
    // Only the password's case matters: "secret" against "Secret" fails.
    QVERIFY(!Account::CanLogIn(t.dm, QStringLiteral("Mama"), QStringLiteral("secret")));
    QVERIFY(!Account::CanLogIn(t.dm, QStringLiteral("Papa"), QStringLiteral("Secret")));
    // An emoji password has no digest, so it can never match.
    QVERIFY(!Account::CanLogIn(t.dm, QStringLiteral("Mama"), QStringLiteral("Secret😀")));
    // The password check ignores the user name.
    QVERIFY(Account::PasswordMatches(t.dm, QStringLiteral("Secret ")));
    QVERIFY(!Account::PasswordMatches(t.dm, QStringLiteral("Secre")));
}

void TstAccountCore::renameKeepsThePassword()
{
    TempDatabase t;
    Account::SetUpFirstAccount(t.dm, QStringLiteral("old"), QStringLiteral("pw"));
    // Rename changes yongh only. The old name stops working and the old password still does.
    Account::Rename(t.dm, QStringLiteral("new"));
    QVERIFY(Account::CanLogIn(t.dm, QStringLiteral("new"), QStringLiteral("pw")));
    QVERIFY(!Account::CanLogIn(t.dm, QStringLiteral("old"), QStringLiteral("pw")));
}

void TstAccountCore::changeReplacesNameAndPassword()
{
    TempDatabase t;
    Account::SetUpFirstAccount(t.dm, QStringLiteral("old"), QStringLiteral("pw"));
    // A second row is added so the test can show that the change is made to every row, not just
    // the first.
    t.dm.RunSql(QStringLiteral("insert into admin (yongh, mima) values ('second', 'x')"));
    Account::ChangeNameAndPassword(t.dm, QStringLiteral("new"), QStringLiteral("新密码"));
    Query q(t.db());
    q.setSql(QStringLiteral("select yongh, mima from admin"));
    q.open();
    for (; !q.eof(); q.next()) { // every row of the account table
        QCOMPARE(q.text(QStringLiteral("yongh")), QStringLiteral("new"));
        QCOMPARE(q.text(QStringLiteral("mima")), referenceDigest(QStringLiteral("新密码")));
    }
    QVERIFY(!Account::PasswordMatches(t.dm, QStringLiteral("pw")));
}

void TstAccountCore::newAccountChecks_data()
{
    using P = Account::NewAccountProblem;
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("again");
    QTest::addColumn<int>("problem");
    QTest::newRow("fine") << QStringLiteral("妈妈") << QStringLiteral("pw") << QStringLiteral("pw") << int(P::None);
    // A missing name or a missing password both report Empty. Mismatch is an exact comparison, so
    // "pw" and "pW" differ.
    QTest::newRow("no name") << QString() << QStringLiteral("pw") << QStringLiteral("pw") << int(P::Empty);
    QTest::newRow("no password") << QStringLiteral("妈妈") << QString() << QStringLiteral("pw") << int(P::Empty);
    QTest::newRow("differ") << QStringLiteral("妈妈") << QStringLiteral("pw") << QStringLiteral("pW") << int(P::Mismatch);
}

void TstAccountCore::newAccountChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, again);
    QFETCH(int, problem);
    QCOMPARE(int(Account::CheckNewAccount(name, password, again)), problem);
}

QTEST_GUILESS_MAIN(TstAccountCore)
#include "tst_accountcore.moc"
