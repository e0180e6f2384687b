/*
 * Tests the XLS writer by saving tables and workbooks to temporary files and reading them back
 * with Python's xlrd, a reader independent of the writer. initTestCase must find a python3 that
 * can import xlrd before any test runs. readBack runs the reader script and parses the JSON it
 * prints. expectedCells turns an XlsTable into the grid that reader should report, so each data
 * row can be compared cell by cell. Other tests push the format's limits: long strings, the
 * largest sheet, a failed write, an unwritable path and values out of range.
 */
#include "ledger/xlswriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

// Lets XlsTable be a QTest data column, so tableSurvivesIndependentReader_data can add it and
// QFETCH can read it back.
Q_DECLARE_METATYPE(XlsTable)

namespace {

// The grid xlrd should report for a table: strings, numbers, null for empty cells,
// every row as wide as the widest non-empty one.
QJsonArray expectedCells(const XlsTable &table)
{
    // Titles, rows and footer are stacked in file order; an empty titles list or footer adds no
    // row, matching a writer that skips them.
    QList<QList<XlsValue>> grid;
    if (!table.titles.isEmpty()) {
        QList<XlsValue> titles;
        for (const QString &t : table.titles)
            titles.append(t);
        grid.append(titles);
    }
    grid.append(table.rows);
    if (!table.footer.isEmpty())
        grid.append(table.footer);

    // Empty strings and empty XlsValues both become null, because the reader sees no cell in
    // either case.
    auto toJson = [](const XlsValue &v) -> QJsonValue {
        if (const auto *text = std::get_if<QString>(&v))
            return text->isEmpty() ? QJsonValue() : QJsonValue(*text);
        if (const auto *number = std::get_if<double>(&v))
            return *number;
        return QJsonValue();
    };
    // Width is one past the last column holding a non-null value in any row. In the first data row
    // the footer {合计, empty, 1231.25…} reaches column 3 while the note column makes it 4, so every
    // row is padded to 4 with nulls.
    qsizetype width = 0;
    for (const auto &row : grid) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (!toJson(row.at(c)).isNull())
                width = std::max(width, c + 1);
        }
    }
    QJsonArray cells;
    for (const auto &row : grid) {
        QJsonArray json;
        for (qsizetype c = 0; c < width; ++c)
            json.append(c < row.size() ? toJson(row.at(c)) : QJsonValue());
        cells.append(json);
    }
    return cells;
}

// Distinct strings, numbered, in one column without titles, so their order in the
// shared string table (and so where records end) is known.
QList<QList<XlsValue>> column(const QStringList &texts)
{
    QList<QList<XlsValue>> rows;
    for (const QString &t : texts)
        rows.append({t});
    return rows;
}

// Zero-padding to four digits keeps every name in a list the same length: a0000 to a1026 are all
// five Latin-1 characters.
QStringList numbered(const QString &prefix, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(prefix + QString::number(i).rightJustified(4, u'0'));
    return list;
}

} // namespace

class TestXlsWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tableSurvivesIndependentReader_data();
    void tableSurvivesIndependentReader();
    void longTextIsCutBetweenCharacters();
    void largestSheetSurvivesIndependentReader();
    void overwritesExistingFile();
    void failedWriteKeepsOldFile();
    void unwritablePathReportsError();
    void rejectsWhatTheFormatCannotHold();

private:
    bool readBack(const QString &path, QJsonObject *out, const QStringList &options = {});

    // Interpreter chosen by initTestCase; readBack needs it set.
    QString m_python;
};

void TestXlsWriter::initTestCase()
{
    // Debian's python3-xlrd belongs to the system interpreter; another python3 earlier
    // on PATH may not see it.
    const QStringList candidates{QStringLiteral("/usr/bin/python3"),
                                 QStandardPaths::findExecutable(QStringLiteral("python3"))};
    // findExecutable returns an empty string when python3 is not on PATH, so an empty candidate is
    // skipped rather than started.
    for (const QString &candidate : candidates) {
        if (candidate.isEmpty())
            continue;
        QProcess p;
        p.start(candidate, {QStringLiteral("-c"), QStringLiteral("import xlrd")});
        // Probing with "import xlrd" picks the first interpreter that can load the module, not
        // merely the first that exists.
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
            m_python = candidate;
            break;
        }
    }
    QVERIFY2(!m_python.isEmpty(), "needs python3 with xlrd (scripts/install-deps.sh installs python3-xlrd)");
}

bool TestXlsWriter::readBack(const QString &path, QJsonObject *out, const QStringList &options)
{
    QProcess p;
    // READXLS_SCRIPT is a compile-time macro naming the reader script; options such as --summary
    // go before the file path.
    p.start(m_python, QStringList{QStringLiteral(READXLS_SCRIPT)} + options + QStringList{path});
    // The long timeout allows for xlrd reading the 65536-row sheet; stderr is logged so a parse
    // failure in the reader shows why.
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << "xlrd could not read" << path << ":" << QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    QJsonParseError parseError;
    *out = QJsonDocument::fromJson(p.readAllStandardOutput(), &parseError).object();
    return parseError.error == QJsonParseError::NoError;
}

void TestXlsWriter::tableSurvivesIndependentReader_data()
{
    QTest::addColumn<XlsTable>("table");
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QJsonObject>("widths");

    XlsTable expenses;
    expenses.sheetName = QStringLiteral("2024/03 开支[1]");
    expenses.titles = {QStringLiteral("日期"), QStringLiteral("项目"), QStringLiteral("金额"), QStringLiteral("备注")};
    expenses.rows = {
        {QStringLiteral("2024-03-01"), QStringLiteral("奶粉"), 1234.5, QStringLiteral("𠀀 😀 한")},
        {QStringLiteral("2024-03-02"), QStringLiteral("体检"), 0.0, XlsValue()},
        {QStringLiteral("2024-03-03"), QStringLiteral("退款"), -3.25, QString()},
        {XlsValue(), XlsValue(), XlsValue(), QStringLiteral("只有备注")},
        {QStringLiteral("2024-03-04"), QStringLiteral("奶粉"), 1e-7, QStringLiteral("Café ü")},
    };
    expenses.footer = {QStringLiteral("合计"), XlsValue(), 1231.2500001};
    // A zero width is not written: the expected widths list only columns 0 and 2. 12 * 256 = 3072
    // and 20.5 * 256 = 5248, the widths the reader reports in 1/256 character units.
    expenses.columnWidths = {12, 0, 20.5};
    // The sheet name is expected back with '/', '[' and ']' each replaced by '_'.
    QTest::newRow("texts numbers and gaps")
        << expenses << QStringLiteral("2024_03 开支_1_")
        << QJsonObject{{QStringLiteral("0"), 12 * 256}, {QStringLiteral("2"), 5248}};

    XlsTable empty;
    empty.sheetName = QStringLiteral("压岁钱");
    empty.titles = {QStringLiteral("日期"), QStringLiteral("金额")};
    empty.footer = {QStringLiteral("合计"), 0.0};
    QTest::newRow("titles and footer only") << empty << QStringLiteral("压岁钱") << QJsonObject();

    // Enough strings for several CONTINUE records, with long strings of each kind
    // running across record ends: UTF-16 with surrogate pairs, and one-byte Latin-1.
    XlsTable many;
    // Row texts vary in length (i % 11 extra CJK characters) and every hundredth one adds
    // surrogate pairs, so string boundaries fall at many offsets within records.
    many.titles = {QStringLiteral("序号"), QStringLiteral("说明"), QStringLiteral("金额")};
    for (int i = 0; i < 3000; ++i) {
        QString text = QStringLiteral("第%1笔：").arg(i);
        for (int k = 0; k < i % 11; ++k)
            text.append(QChar(0x4E00 + (i * 37 + k * 131) % 20000));
        if (i % 100 == 7)
            text.append(QStringLiteral("😀𠀀"));
        many.rows.append({double(i), text, i * 0.5});
    }
    many.rows.append({XlsValue(), QStringLiteral("😀").repeated(6000), XlsValue()});
    many.rows.append({XlsValue(), QStringLiteral("é").repeated(10000), XlsValue()});
    many.rows.append({XlsValue(), QStringLiteral("宝").repeated(5000) + QStringLiteral("😀"), XlsValue()});
    // The footer equals the sum of the amount column: 0.5 × (0 + … + 2999) = 0.5 × 4498500 =
    // 2249250.
    many.footer = {QStringLiteral("合计"), XlsValue(), 2249250.0};
    QTest::newRow("3000 strings and long ones") << many << QStringLiteral("Sheet1") << QJsonObject();

    // The first record holds 8 bytes of counts and then 8224 - 8 = 8216 bytes of strings;
    // five Latin-1 characters take 3 + 5 = 8 bytes, so 1027 of them fill it exactly.
    XlsTable exactEnd;
    // After the 1027 Latin-1 strings end flush with the first record, the following 宝宝 strings
    // begin a new record and need two bytes per character.
    exactEnd.rows = column(numbered(QStringLiteral("a"), 1027) + numbered(QStringLiteral("宝宝"), 50));
    QTest::newRow("string ends with the record") << exactEnd << QStringLiteral("Sheet1") << QJsonObject();

    // 1026 such strings and one of three characters leave two bytes: too few for the
    // next string's header, which must not split.
    XlsTable header;
    // 1026 × 8 + (3 + 3) = 8214 bytes, leaving 2 of the 8216.
    header.rows = column(numbered(QStringLiteral("a"), 1026) + QStringList{QStringLiteral("xyz")}
                         + numbered(QStringLiteral("😀"), 50));
    QTest::newRow("header does not fit") << header << QStringLiteral("Sheet1") << QJsonObject();
}

void TestXlsWriter::tableSurvivesIndependentReader()
{
    QFETCH(XlsTable, table);
    QFETCH(QString, sheetName);
    QFETCH(QJsonObject, widths);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("导出.xls"));
    QString error;
    // The file name holds CJK characters, so saving must also handle non-ASCII paths.
    QVERIFY2(saveXlsTable(table, path, &error), qPrintable(error));

    QJsonObject book;
    QVERIFY(readBack(path, &book));
    QCOMPARE(book.value(QStringLiteral("sheets")).toInt(), 1);
    QCOMPARE(book.value(QStringLiteral("sheet")).toString(), sheetName);
    QCOMPARE(book.value(QStringLiteral("widths")).toObject(), widths);
    const QJsonArray cells = book.value(QStringLiteral("cells")).toArray();
    const QJsonArray expected = expectedCells(table);
    // Row count is checked first so a missing or extra row fails clearly before the per-row
    // comparisons.
    QCOMPARE(cells.size(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r)
        QCOMPARE(cells.at(r).toArray(), expected.at(r).toArray());
}

void TestXlsWriter::longTextIsCutBetweenCharacters()
{
    XlsWorkbook book;
    // setText returns true for an overlong text; the cut is only seen in what the reader gets
    // back.
    QVERIFY(book.setText(0, 0, QStringLiteral("😀").repeated(20000)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xls"));
    QVERIFY(book.save(path));

    QJsonObject read;
    QVERIFY(readBack(path, &read));
    const QString text = read.value(QStringLiteral("cells")).toArray().at(0).toArray().at(0).toString();
    // Each 😀 is a surrogate pair of two UTF-16 units, so a cut that never splits a pair keeps
    // MaxTextLength / 2 of them, with integer division dropping any half pair.
    QCOMPARE(text, QStringLiteral("😀").repeated(XlsWorkbook::MaxTextLength / 2));
}

// The full 65536 rows make a file over 7 MB, more than the FAT sectors the header
// can list, so the file needs DIFAT sectors as well.
void TestXlsWriter::largestSheetSurvivesIndependentReader()
{
    constexpr int columns = 8;
    XlsWorkbook book;
    for (int r = 0; r < XlsWorkbook::MaxRows; ++r) {
        for (int c = 0; c < columns; ++c)
            book.setNumber(r, c, double(r * columns + c));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xls"));
    QVERIFY(book.save(path));
    // 109 FAT sectors in the header, each listing 128 sectors of 512 bytes, cover 7143424 bytes; a
    // larger file proves DIFAT was needed.
    QVERIFY(QFileInfo(path).size() > 109 * 128 * 512);

    QJsonObject read;
    QVERIFY(readBack(path, &read, {QStringLiteral("--summary")}));
    QCOMPARE(read.value(QStringLiteral("nrows")).toInt(), XlsWorkbook::MaxRows);
    QCOMPARE(read.value(QStringLiteral("ncols")).toInt(), columns);
    const double cellCount = double(XlsWorkbook::MaxRows) * columns;
    // The values 0 … n − 1 sum to n(n − 1) / 2; with 65536 × 8 = 524288 cells that is 524288 ×
    // 524287 / 2.
    QCOMPARE(read.value(QStringLiteral("sum")).toDouble(), cellCount * (cellCount - 1) / 2);
    const QJsonArray last = read.value(QStringLiteral("last")).toArray();
    QCOMPARE(last.last().toDouble(), cellCount - 1);
}

void TestXlsWriter::overwritesExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xls"));
    XlsTable big;
    big.titles = {QStringLiteral("旧")};
    // The first file is much larger, so any tail left from it after the second save would show as
    // extra rows.
    for (int i = 0; i < 2000; ++i)
        big.rows.append({QStringLiteral("旧数据%1").arg(i)});
    QVERIFY(saveXlsTable(big, path));

    XlsTable small;
    small.titles = {QStringLiteral("新")};
    small.footer = {QStringLiteral("合计")};
    QVERIFY(saveXlsTable(small, path));

    QJsonObject read;
    QVERIFY(readBack(path, &read));
    QCOMPARE(read.value(QStringLiteral("cells")).toArray(), expectedCells(small));
    // Only a.xls remains, so saving leaves no temporary file beside the target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.xls")});
}

// Root ignores file permissions, so a file size limit stands in for a full disk: the
// write fails partway, where a plain overwrite would leave a truncated file behind.
void TestXlsWriter::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.xls"));
    const QByteArray old("the previous export");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    XlsWorkbook book;
    QVERIFY(book.setText(0, 0, QStringLiteral("新")));

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1024;
    // SIGXFSZ is ignored before the limit is set: otherwise exceeding the limit would kill the
    // test process instead of making the write return an error.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool ok = book.save(path, &error);
    // The limit and signal handler are restored before any check, so a failing QVERIFY cannot
    // leave later file writes capped at 1024 bytes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!ok);
    // The message must begin with the writer's error prefix followed by the target path.
    QVERIFY2(error.startsWith(QStringLiteral("无法写入文件：") + path), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.xls")});
}

void TestXlsWriter::unwritablePathReportsError()
{
    QTemporaryDir dir;
    // A regular file used as a directory component makes the open fail even when running as root,
    // where permissions would not.
    const QString notADir = dir.filePath(QStringLiteral("file"));
    QFile f(notADir);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    const QString path = notADir + QStringLiteral("/out.xls");
    XlsTable table;
    table.titles = {QStringLiteral("日期")};
    QString error;
    QVERIFY(!saveXlsTable(table, path, &error));
    QVERIFY2(error.startsWith(QStringLiteral("无法写入文件：") + path), qPrintable(error));
    // The failure must not create anything at the target path.
    QVERIFY(!QFile::exists(path));
}

void TestXlsWriter::rejectsWhatTheFormatCannotHold()
{
    XlsWorkbook book;
    // The last row and column are accepted, so the limits that follow are exclusive.
    QVERIFY(book.setText(XlsWorkbook::MaxRows - 1, XlsWorkbook::MaxColumns - 1, QStringLiteral("角")));
    QVERIFY(!book.setText(XlsWorkbook::MaxRows, 0, QStringLiteral("x")));
    QVERIFY(!book.setNumber(0, XlsWorkbook::MaxColumns, 1));
    QVERIFY(!book.setNumber(-1, 0, 1));
    // NaN and infinity are refused.
    QVERIFY(!book.setNumber(0, 0, qQNaN()));
    QVERIFY(!book.setNumber(0, 0, qInf()));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.xls"));
    XlsTable tooLong;
    tooLong.titles = {QStringLiteral("日期")};
    tooLong.rows.resize(XlsWorkbook::MaxRows, {1.0}); // titles make it one row too many
    QString error;
    QVERIFY(!saveXlsTable(tooLong, path, &error));
    QVERIFY(!error.isEmpty());
    // A table that would exceed the limits is refused before any file is written.
    QVERIFY(!QFile::exists(path));

    XlsTable tooWide;
    // A footer alone can make the table too wide: MaxColumns + 1 cells in one row.
    tooWide.footer.resize(XlsWorkbook::MaxColumns + 1, 1.0);
    QVERIFY(!saveXlsTable(tooWide, path, &error));
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestXlsWriter)
#include "tst_xlswriter.moc"
