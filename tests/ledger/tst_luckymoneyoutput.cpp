/*
 * Exports the lucky-money list to an .xls file and prints it to a PDF, then reads both files back
 * with tools outside the code under test. xlrd runs through the Python found in initTestCase, and
 * pdftotext reads the PDF. The page fixture's fake file dialog supplies the save path, and its
 * fake prompter records the messages shown.
 */
#include "tests/ledger/independentreaders.h"
#include "tests/ledger/luckymoneypagefixture.h"
#include "tests/ledger/printpreview.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QToolButton>

// The lucky-money export is read back by xlrd and its printout by pdftotext.
class TstLuckyMoneyOutput : public QObject
{
    Q_OBJECT

private:
    // Filled by FindIndependentReaders before any test runs and passed to ReadXlsWithXlrd.
    QString m_python;

    QJsonObject readXls(const QString &path) const { return ReadXlsWithXlrd(m_python, path); }

private Q_SLOTS:
    void initTestCase() { FindIndependentReaders(&m_python); }

    void exportHoldsTheListedGiftsAndTheFooter()
    {
        LuckyMoneyPageFixture f;
        f.addGifts();
        f.open();
        // With 2023年 chosen, the export holds only the two gifts of that year that are listed.
        f.choose(QStringLiteral("RzComboBox20"), QStringLiteral("2023年"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("宝宝压岁钱.xls"));
        // The queued answer of the fake file dialog is the path the export writes to.
        f.fake.files.answers.enqueue({path});
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton31")), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("数据成功导出"));

        const QJsonObject book = readXls(path);
        QCOMPARE(book.value(QStringLiteral("sheet")).toString(), QStringLiteral("宝宝压岁钱")); // from the proposed name
        const QJsonArray cells = book.value(QStringLiteral("cells")).toArray();
        QCOMPARE(cells.size(), 4); // titles, two gifts, footer
        QCOMPARE(cells.at(0).toArray(), (QJsonArray{QStringLiteral("宝宝"), QStringLiteral("日期"),
                                                    QStringLiteral("压岁钱（元）"), QStringLiteral("备注")}));
        QCOMPARE(cells.at(1).toArray(),
                 (QJsonArray{QStringLiteral("小明"), QStringLiteral("2023-01-23"), 100.5, QStringLiteral("姑姑")}));
        QCOMPARE(cells.at(2).toArray(),
                 (QJsonArray{QStringLiteral("小明"), QStringLiteral("2023-01-22"), 500.0, QStringLiteral("爷爷")}));
        // The footer sums the listed amounts, 100.5 + 500 = 600.5. Its empty cells read back as
        // null.
        QCOMPARE(cells.at(3).toArray(), (QJsonArray{QStringLiteral("合计"), QJsonValue(), 600.5, QJsonValue()}));
    }

    void printPreviewPrintsTheGridToAPdfFile()
    {
        LuckyMoneyPageFixture f;
        f.addGifts();
        f.open();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preview.pdf"));
        // Fails the test unless printing from the preview opened by SpeedButton32 reports success.
        QVERIFY(PrintFromPreview(f.find<QToolButton>(QStringLiteral("SpeedButton32")), path));
        const QString text = PdfText(path);
        // With no year chosen, every gift prints, including the 2022 gift from 外婆.
        for (const char *expected : {"宝宝", "日期", "压岁钱（元）", "备注", "小明", "2022-01-31", "外婆", "￥800.00"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // The footer row: "合计" and the sum in the amount column, on one line.
        bool footerFound = false;
        // footerFound keeps the result of the last line that starts with 合计, so the sum must sit
        // on that same line.
        for (const QString &line : text.split(u'\n')) {
            if (line.trimmed().startsWith(QStringLiteral("合计")))
                footerFound = line.contains(QStringLiteral("￥1,650.50"));
        }
        QVERIFY2(footerFound, qPrintable(text));
    }
};

QTEST_MAIN(TstLuckyMoneyOutput)
#include "tst_luckymoneyoutput.moc"
