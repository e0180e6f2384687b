/*
 * Tests how the expense page exports its grid to an .xls file and how it prints it, and reads each
 * result back with separate programs: an xlrd script for the spreadsheet and pdftotext for the
 * PDF. Each test builds a fresh ExpensePageFixture, usually seeds it with addExpenses, and opens
 * the page. Exports click SpeedButton4 with an answer queued in the fake file dialog, then check
 * the fake prompter's last message. Printouts render a snapshot of the grid and footer into a PDF.
 * initTestCase must run first because readXls needs the interpreter path it finds.
 */
#include "widgets/gridfooter.h"
#include "tests/ledger/expensepagefixture.h"
#include "tests/ledger/independentreaders.h"
#include "tests/ledger/printpreview.h"
#include "widgets/gridprint.h"
#include "widgets/gridsnapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

// The export is read back by xlrd and the printout by pdftotext: programs that share
// nothing with the writers.
class TstExpenseOutput : public QObject
{
    Q_OBJECT

private:
    // Set once by FindIndependentReaders in initTestCase and passed to every xlrd read, so each
    // spreadsheet check depends on that slot having filled it.
    QString m_python;

    QJsonArray readXls(const QString &path) const
    {
        // Only the "cells" array is kept. It holds one inner array per sheet row, with titles
        // first, numbers as doubles and empty cells as null JSON values.
        return ReadXlsWithXlrd(m_python, path).value(QStringLiteral("cells")).toArray();
    }

    static QString exportPage(ExpensePageFixture &f, const QString &path)
    {
        // The queued path becomes the file dialog's answer. Tests that click without queuing one
        // get a cancelled dialog.
        f.fake.files.answers.enqueue({path});
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton4")), Qt::LeftButton);
        // The result is the last message the page showed, either the success text or text that
        // starts with the failure prefix.
        return f.fake.prompter.last();
    }

    // The page's grid with its footer printed into a PDF file at path, as pdftotext reads it.
    static QString printedText(ExpensePageFixture &f, const QString &path)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // The footer is passed in with the grid, so the printout carries the totals row as well as
        // the titles and cells.
        PrintGrid(SnapshotGrid(*f.grid(), f.page->footer()), &printer);
        return PdfText(path);
    }

private Q_SLOTS:
    // Runs once before any other slot and fills m_python for readXls.
    void initTestCase() { FindIndependentReaders(&m_python); }

    void exportHoldsTitlesRowsAndFooterInTheGridsColumnOrder()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open();
        // The user drags the amount to the front; a new period keeps that order.
        QHeaderView *header = f.grid()->horizontalHeader();
        // This is the logical column of the amount field. moveSection then takes it from its
        // current visual slot to visual position 0.
        const int jine = f.t.dm.ADOQxiaofei.fieldIndex(QStringLiteral("jine"));
        header->moveSection(header->visualIndex(jine), 0);
        // Choosing 年 reloads the list for the year, and the export below must still carry the
        // amount first.
        f.choose(QStringLiteral("RzComboBox13"), QStringLiteral("年"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("宝宝成长消费.xls"));
        QCOMPARE(exportPage(f, path), QStringLiteral("数据成功导出"));
        const QJsonArray cells = readXls(path);
        // Six rows: titles, the four 2024 rows listed for 年, and the footer whose sum is the
        // year's 100.
        QCOMPARE(cells.size(), 6); // titles, four rows, footer
        QCOMPARE(cells.at(0).toArray(), (QJsonArray{QStringLiteral("金额（元）"), QStringLiteral("宝宝"), QStringLiteral("日期"),
                                                    QStringLiteral("消费项目"), QStringLiteral("备注")}));
        // A timed value is exported in full, while the midnight date in the row below is written
        // as just the date.
        QCOMPARE(cells.at(1).toArray(), (QJsonArray{20.0, QStringLiteral("小明"), QStringLiteral("2024-02-20 15:30:00"),
                                                    QStringLiteral("玩具"), QStringLiteral("下午")}));
        QCOMPARE(cells.at(4).toArray(), (QJsonArray{40.0, QStringLiteral("小明"), QStringLiteral("2024-01-15"),
                                                    QStringLiteral("奶粉"), QJsonValue()}));
        // The footer follows the moved order: the sum 100 sits under the amount, now first, and 合计
        // under the baby title, now second.
        QCOMPARE(cells.at(5).toArray(), (QJsonArray{100.0, QStringLiteral("合计"), QJsonValue(), QJsonValue(), QJsonValue()}));
    }

    void exportOfAnEmptyListHoldsTitlesAndFooter()
    {
        ExpensePageFixture f;
        f.open();
        QTemporaryDir dir;
        // The page appends .xls to a name without an extension, so the file is read back as path +
        // ".xls".
        const QString path = dir.filePath(QStringLiteral("empty")); // the extension is added
        QCOMPARE(exportPage(f, path), QStringLiteral("数据成功导出"));
        const QJsonArray cells = readXls(path + QStringLiteral(".xls"));
        QCOMPARE(cells.size(), 2);
        QCOMPARE(cells.at(0).toArray().at(0).toString(), QStringLiteral("宝宝"));
        // In the default order the label sits in the first column and the amount column, fourth
        // here, holds a sum of 0.
        QCOMPARE(cells.at(1).toArray(), (QJsonArray{QStringLiteral("合计"), QJsonValue(), QJsonValue(), 0.0, QJsonValue()}));
    }

    void exportStartsInTheDocumentsFolderThenTheLastOneUsed()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open();
        // No answer is queued, so the dialog is cancelled, but it still records the name it
        // suggested.
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton4")), Qt::LeftButton); // cancelled
        const QFileInfo first(f.fake.files.suggestedNames.last());
        QCOMPARE(first.fileName(), QStringLiteral("宝宝成长消费.xls"));
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Falls back to the home folder when the documents location is not an existing directory.
        QCOMPARE(first.absolutePath(), QFileInfo(documents).isDir() ? documents : QDir::homePath());
        QVERIFY(!first.absoluteFilePath().startsWith(f.t.dir.path())); // never beside the database

        QTemporaryDir dir;
        // The 2024 folder does not exist yet, so the export fails. Only the four-character failure
        // prefix is compared, since the rest carries the error text.
        QCOMPARE(exportPage(f, dir.filePath(QStringLiteral("2024/账.xls"))).left(4), QStringLiteral("导出失败"));
        QDir().mkpath(dir.filePath(QStringLiteral("2024")));
        QCOMPARE(exportPage(f, dir.filePath(QStringLiteral("2024/账.xls"))), QStringLiteral("数据成功导出"));
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton4")), Qt::LeftButton); // cancelled
        // After a successful export, the next suggestion pairs the default file name with the
        // folder last used, not with the name typed there.
        QCOMPARE(f.fake.files.suggestedNames.last(), dir.filePath(QStringLiteral("2024/宝宝成长消费.xls")));
    }

    void cancelledOrFailedExportWritesNothing()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open();
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton4")), Qt::LeftButton); // cancelled
        // Cancelling shows no message at all.
        QVERIFY(f.fake.prompter.shown.isEmpty());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/out.xls"));
        QVERIFY(exportPage(f, path).startsWith(QStringLiteral("导出失败：")));
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Error);
        // A failed export leaves no file at the chosen path.
        QVERIFY(!QFile::exists(path));
    }

    void printoutHoldsTitlesRowsAndFooter()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open();
        QTemporaryDir dir;
        const QString text = printedText(f, dir.filePath(QStringLiteral("grid.pdf")));
        // The amounts are printed as currency text: ￥20.00 for a single row and ￥60.00 for the
        // month's footer sum.
        for (const char *expected : {"宝宝", "日期", "消费项目", "金额（元）", "备注", "小明", "玩具", "2024-02-01", "合计",
                                     "￥20.00", "￥60.00"}) {
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        }
        // Titles, cells and footer stay in their columns, in order along the line.
        const QStringList lines = text.split(u'\n');
        // Returns the first line whose trimmed text starts with start, or an empty string. The
        // column checks rely on PdfText keeping each printed row on one line.
        auto line = [&](const QString &start) {
            for (const QString &l : lines) {
                if (l.trimmed().startsWith(start))
                    return l;
            }
            return QString();
        };
        const QString footer = line(QStringLiteral("合计"));
        QVERIFY2(footer.contains(QStringLiteral("￥60.00")), qPrintable(text));
        // Within the title line, the date title must come before the remark title.
        QVERIFY(line(QStringLiteral("宝宝")).indexOf(QStringLiteral("日期")) < line(QStringLiteral("宝宝")).indexOf(QStringLiteral("备注")));
    }

    void printPreviewPrintsToAPdfFile()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preview.pdf"));
        // Drives the preview opened from SpeedButton3 into printing a PDF at path, and the PDF's
        // text is then checked like the direct printout.
        QVERIFY(PrintFromPreview(f.find<QToolButton>(QStringLiteral("SpeedButton3")), path));
        const QString text = PdfText(path);
        QVERIFY2(text.contains(QStringLiteral("消费项目")) && text.contains(QStringLiteral("合计"))
                     && text.contains(QStringLiteral("￥60.00")),
                 qPrintable(text));
    }

    void longListRunsOverPagesWithTitlesOnEach()
    {
        ExpensePageFixture f;
        for (int i = 0; i < 120; ++i)
            f.addExpense(f.baby, QDateTime(QDate(2024, 2, 1 + i % 28), QTime(0, 0)), QStringLiteral("项目%1").arg(i), 1);
        f.open();
        QTemporaryDir dir;
        // pdftotext separates pages with form feeds. Pieces that hold only whitespace, such as the
        // one after the last feed, are dropped.
        QStringList pages = printedText(f, dir.filePath(QStringLiteral("long.pdf"))).split(u'\f');
        pages.removeIf([](const QString &page) { return page.trimmed().isEmpty(); });
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        QString all;
        for (const QString &page : pages) {
            QVERIFY(page.contains(QStringLiteral("消费项目")));
            all += page;
        }
        for (int i = 0; i < 120; ++i)
            QVERIFY(all.contains(QStringLiteral("项目%1 ").arg(i)) || all.contains(QStringLiteral("项目%1\n").arg(i)));
        // The footer must appear on the last printed page.
        QVERIFY(pages.last().contains(QStringLiteral("合计")));
    }
};

QTEST_MAIN(TstExpenseOutput)
#include "tst_expenseoutput.moc"
