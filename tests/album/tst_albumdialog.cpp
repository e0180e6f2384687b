/*
 * Tests the album dialog through its widgets, with the clock fixed at 2025-05-01 10:00, an album
 * fixture's baby and data, and fake services that answer file choosers and record every prompt.
 * Each test builds a DialogFixture, sets the period and options by object name, and clicks save or
 * print. It then checks the resulting PDF with the external pdfinfo and pdfimages tools through
 * poppler(), and checks the messages the fake prompter kept. PdfPrinterChooser sends printing to a
 * PDF file, so printed pages can be counted the same way as saved ones.
 */
#include "album/ui/albumdialog.h"
#include "tests/album/albumfixture.h"
#include "tests/support/fakeclock.h"
#include "tests/support/fakeservices.h"
#include "widgets/appcontext.h"
#include "widgets/busywindow.h"
#include "widgets/printerchooser.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// Answers the print dialog with a PDF file in place of a printer.
class PdfPrinterChooser final : public PrinterChooser
{
public:
    // Output path for the printed PDF; it must be set before the print button is clicked, because
    // choose() hands it straight to the printer.
    QString file;
    // Always returns true, so printing goes ahead, into the file rather than onto a device.
    bool choose(QPrinter *printer, QWidget *) override
    {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        return true;
    }
};

// Reads the number after "Pages:" in pdfinfo's report; with no match, captured(1) is empty and
// toInt() gives 0, so a missing or unreadable file counts as 0 pages.
int pageCount(const QString &pdf)
{
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(poppler(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

// Members are built in declaration order: the clock is fixed before the album fixture and dialog
// exist, and the context exists before the dialog that takes it; out is a fresh temporary folder
// removed with the fixture.
struct DialogFixture
{
    // The first test's comment relies on this date: the fixture baby, born 2024-03-10, is then in
    // its second year of age.
    FakeClock clock{QDateTime(QDate(2025, 5, 1), QTime(10, 0))};
    AlbumFixture album;
    FakeServices fake;
    // Built from the album fixture's database member and the fakes' services, with an empty third
    // argument.
    AppContext context{album.t.dm, fake.services(), {}};
    AlbumDialog dialog{context, album.baby};
    QTemporaryDir out;

    // findChild gives null when no child has this name and type, so a renamed widget makes the
    // test crash at its first use.
    template<typename T>
    T *find(const char *name) { return dialog.findChild<T *>(QLatin1String(name)); }

    /// The fixture's three months, from–to.
    void chooseFixturePeriod()
    {
        // Index 2 is the from–to mode; the first test shows index 0 is the default year-of-age
        // mode.
        find<QComboBox>("albumPeriodKind")->setCurrentIndex(2);
        find<QDateEdit>("albumFrom")->setDate(album.period.from);
        find<QDateEdit>("albumTo")->setDate(album.period.to);
    }
    QStringList outFiles() const
    {
        // Hidden entries are listed too, so any leftover temporary or partial file makes the list
        // non-empty.
        return QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

} // namespace

class TstAlbumDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAtTheBabysCurrentYearOfAge()
    {
        // Born 2024-03-10, the baby passed its first birthday on 2025-03-10, so year 2 runs
        // 2025-03-10 to 2026-03-09, the dates in the expected suggested name.
        DialogFixture f; // born 2024-03-10; on 2025-05-01 in the second year
        QCOMPARE(f.find<QComboBox>("albumPeriodKind")->currentIndex(), 0);
        QCOMPARE(f.find<QSpinBox>("albumYearOfAge")->value(), 2);
        // The queued answer has no suffix; the save must add ".pdf", as the file check below
        // shows.
        f.fake.files.answers.enqueue({f.out.filePath(QStringLiteral("album"))});
        QTest::mouseClick(f.find<QPushButton>("albumSave"), Qt::LeftButton);
        QCOMPARE(f.fake.files.suggestedNames.value(0), QStringLiteral("小明成长纪念册_20250310-20260309.pdf"));
        QVERIFY(QFile::exists(f.out.filePath(QStringLiteral("album.pdf")))); // the suffix added
    }

    void savesTheChosenPeriodAsPdf()
    {
        DialogFixture f;
        f.chooseFixturePeriod();
        // Index 1 of the page-size list; pdfinfo's "(A5)" below checks which size it chose.
        f.find<QComboBox>("albumPageSize")->setCurrentIndex(1);
        const QString pdf = f.out.filePath(QStringLiteral("小明.pdf"));
        f.fake.files.answers.enqueue({pdf});
        QTest::mouseClick(f.find<QPushButton>("albumSave"), Qt::LeftButton);
        QCOMPARE(pageCount(pdf), 8);
        QVERIFY(poppler(QStringLiteral("pdfinfo"), {pdf}).contains(QLatin1String("(A5)")));
        // the damaged photo is named in the closing message
        QVERIFY(f.fake.prompter.last().contains(QStringLiteral("共8页")));
        QVERIFY(f.fake.prompter.last().contains(QLatin1String("damaged.jpg")));
        // A warning icon, not information, because one photo could not be drawn.
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Warning);
    }

    void cancelLeavesNoFile()
    {
        DialogFixture f;
        f.chooseFixturePeriod();
        // The busy window's cancel button, pressed while the worker draws page 2.
        f.dialog.workerHook = [&f](const AlbumProgress &p) {
            // Only the progress report for page 2 triggers the cancel, so at least one page is
            // already drawn when it comes.
            if (p.pages != 2)
                return;
            // The hook runs off the dialog's thread; a blocking queued call clicks on the dialog's
            // thread and holds the worker until the click has been handled.
            QMetaObject::invokeMethod(&f.dialog, [&f] {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    // Only a visible busy window is clicked; a hidden one left from earlier would
                    // not stand for the running job.
                    if (w->inherits("TForm13") && w->isVisible())
                        QTest::mouseClick(static_cast<TForm13 *>(w)->cancelButton(), Qt::LeftButton);
                }
            }, Qt::BlockingQueuedConnection);
        };
        f.fake.files.answers.enqueue({f.out.filePath(QStringLiteral("album.pdf"))});
        QTest::mouseClick(f.find<QPushButton>("albumSave"), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("已取消，没有保存纪念册。"));
        // After a cancel nothing may remain in the output folder, not even a hidden partial file.
        QCOMPARE(f.outFiles(), QStringList());
    }

    void printsTheSamePages()
    {
        DialogFixture f;
        f.chooseFixturePeriod();
        PdfPrinterChooser printer;
        printer.file = f.out.filePath(QStringLiteral("printed.pdf"));
        // The chooser is a local of this test and outlives the click that uses it.
        f.dialog.printers = &printer;
        QTest::mouseClick(f.find<QPushButton>("albumPrint"), Qt::LeftButton);
        QCOMPARE(pageCount(printer.file), 8);
        QVERIFY(f.fake.prompter.last().startsWith(QStringLiteral("纪念册已送往打印机，共8页。")));
        // Counts the lines of pdfimages' list that name an image, so each picture drawn into the
        // printed file counts once.
        QCOMPARE(poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), printer.file}).count(QLatin1String(" image ")), 5);
    }

    void refusesWhatCannotMakeAnAlbum()
    {
        DialogFixture f;
        f.chooseFixturePeriod();
        // A date before the fixture period's start, which the expected message shows is a start
        // later than the end.
        f.find<QDateEdit>("albumTo")->setDate(QDate(2024, 12, 1));
        QTest::mouseClick(f.find<QPushButton>("albumSave"), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("开始日期不能晚于结束日期。"));
        // Restores a valid period, so the second refusal can come only from the empty content
        // choice.
        f.chooseFixturePeriod();
        // Unchecks every checkbox in the dialog, leaving no content part chosen.
        for (QCheckBox *part : f.dialog.findChildren<QCheckBox *>())
            part->setChecked(false);
        QTest::mouseClick(f.find<QPushButton>("albumSave"), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("请至少选择一项内容。"));
        // No file chooser was ever opened: both refusals come before the dialog asks where to
        // save.
        QVERIFY(f.fake.files.captions.isEmpty());
    }
};

// QTEST_MAIN builds the application object and runs each private slot as a test; the moc include
// is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TstAlbumDialog)
#include "tst_albumdialog.moc"
