/*
 * Tests the film dialog against a fixture with a saved birth date and three daily photos spread
 * over 2023 and 2024. Each case drives the dialog's widgets by object name and checks one of four
 * things: the period list, the settings read back from the controls, a finished film, or a
 * cancelled or refused one. The result arrives through the filmEnded signal and is caught by a
 * spy. File choices and messages go through fake services, so any answer the dialog will ask for
 * must be queued before Start is pressed.
 */
#include "dailyphoto/dailyphotos.h"
#include "film/ui/filmdialog.h"
#include "profile/babyprofile.h"
#include "tests/dailyphoto/photofixture.h"
#include "tests/support/fakeservices.h"
#include "tests/support/fakeshell.h"
#include "widgets/appcontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

// The film dialog over 小明 (born 2023-01-10) with photos in 2023 and 2024.
struct FilmDialogFixture
{
    // Members are built in declaration order, so the photo fixture, the fakes and the context all
    // exist before the dialog that takes them.
    PhotoFixture f;
    FakeServices fake;
    FakeShell shell;
    AppContext context{f.t.dm, fake.services(), {}};
    FilmDialog dialog{context, shell, &shell.host};

    FilmDialogFixture()
    {
        ProfileValues values;
        values.birth = QDateTime(QDate(2023, 1, 10), QTime(8, 0));
        // qFatal stops the whole run if the profile or any photo cannot be stored, so no case runs
        // on a half-built fixture.
        if (SaveProfile(f.t.dm, f.ming, QStringLiteral("小明"), values).outcome != SaveOutcome::Saved)
            qFatal("cannot save the profile");
        // One photo falls in 2023 and two in 2024; the default period of 2024 therefore films two
        // photos, as makesFilm expects.
        const QList<QPair<QDate, QColor>> photos{{QDate(2023, 6, 1), Qt::red},
                                                 {QDate(2024, 1, 10), Qt::green},
                                                 {QDate(2024, 2, 11), Qt::blue}};
        for (const auto &[day, colour] : photos) {
            QString error;
            if (!AddDailyPhoto(f.t.dm, f.ming, day, f.source(QStringLiteral("p.jpg"), colour, QSize(160, 120)), &error))
                qFatal("%s", qPrintable(error));
        }
        // Chosen only after the photos are stored, so the dialog reads a baby that already has its
        // birth date and photos.
        dialog.chooseBaby(QStringLiteral("小明"));
    }

    template <typename T>
    T *find(const char *name) const
    {
        // findChild returns null when no child has the name, so every object name used in these
        // tests must match the dialog's own.
        return dialog.findChild<T *>(QLatin1String(name));
    }
    QString target() const { return f.t.dir.filePath(QStringLiteral("film")); }
    /// Starts the film and waits for its end.
    FilmResult make(bool cancelAtOnce = false)
    {
        // The spy is attached before the click, so the end of the film cannot be missed.
        QSignalSpy ended(&dialog, &FilmDialog::filmEnded);
        find<QPushButton>("FilmStart")->click();
        if (cancelAtOnce)
            shell.busy.cancelButton()->click();
        if (!ended.wait(60000))
            qFatal("the film did not end");
        // The first argument of the first emission is the FilmResult; the metatype declaration and
        // registration let it travel inside a QVariant.
        return ended.first().first().value<FilmResult>();
    }
};

Q_DECLARE_METATYPE(FilmResult)

class TestFilmDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Registered before any case runs, so the spy can record filmEnded's FilmResult argument.
    void initTestCase() { qRegisterMetaType<FilmResult>(); }

    // The periods: each year of age, then each calendar year with photos, then days of
    // one's own; the latest year is proposed. The controls make the settings.
    void periodsAndSettings()
    {
        FilmDialogFixture x;
        auto *period = x.find<QComboBox>("FilmPeriod");
        QStringList labels;
        for (int i = 0; i < period->count(); ++i)
            labels << period->itemText(i);
        // There are two years of age because the latest photo, 2024-02-11, is past the first
        // birthday on 2024-01-10; the two calendar years follow, and the custom entry comes last.
        QCOMPARE(labels, (QStringList{QStringLiteral("第1年（出生—1岁）"), QStringLiteral("第2年（1岁—2岁）"),
                                      QStringLiteral("2023年"), QStringLiteral("2024年"), QStringLiteral("自选日期")}));
        QCOMPARE(period->currentText(), QStringLiteral("2024年"));
        // A preset period fills in both dates and leaves them read-only, so the default covers all
        // of 2024.
        QCOMPARE(x.find<QDateEdit>("FilmFrom")->date(), QDate(2024, 1, 1));
        QCOMPARE(x.find<QDateEdit>("FilmTo")->date(), QDate(2024, 12, 31));
        QVERIFY(!x.find<QDateEdit>("FilmFrom")->isEnabled());

        // setCurrentIndex does not emit activated, so the test emits it by hand. Index 1, the
        // second year, runs from the first birthday, 2024-01-10, to the day before the second,
        // 2025-01-09.
        period->setCurrentIndex(1);
        Q_EMIT period->activated(1);
        QCOMPARE(x.find<QDateEdit>("FilmFrom")->date(), QDate(2024, 1, 10));
        QCOMPARE(x.find<QDateEdit>("FilmTo")->date(), QDate(2025, 1, 9));

        FilmSettings settings = x.dialog.settings();
        QCOMPARE(settings.frameSize, QSize(1920, 1080));
        QVERIFY(!settings.effect.has_value());
        QVERIFY(settings.cornerText);
        // A hold of 0.1 is read back below as 0.2, the shortest the settings allow.
        x.find<QDoubleSpinBox>("FilmHold")->setValue(0.1); // below the shortest hold
        x.find<QComboBox>("FilmTransition")->setCurrentIndex(3);
        x.find<QCheckBox>("FilmCorner")->setChecked(false);
        x.find<QComboBox>("FilmSize")->setCurrentIndex(1);
        settings = x.dialog.settings();
        QCOMPARE(settings.holdSeconds, 0.2);
        // Transition index 3 maps to the same effect as TransitionCycle::effectAt(3). The default
        // choice, checked above, gives no effect at all.
        QCOMPARE(settings.effect, TransitionCycle::effectAt(3));
        QVERIFY(!settings.cornerText);
        QCOMPARE(settings.frameSize, QSize(1280, 720));
    }

    // "生成": the file is asked for (".mp4" added), the busy window counts the photos, and
    // the end names the film, its photos and its length.
    void makesFilm()
    {
        // The case needs the ffmpeg tools on PATH, so it is skipped when ffprobe cannot be found.
        if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
            QSKIP("ffmpeg is not installed");
        FilmDialogFixture x;
        x.find<QComboBox>("FilmSize")->setCurrentIndex(1);
        x.find<QDoubleSpinBox>("FilmHold")->setValue(0.5);
        // The queued answer has no extension; the check below finds the file with ".mp4" appended.
        x.fake.files.answers.enqueue({x.target()});
        const FilmResult result = x.make();
        QCOMPARE(result.outcome, FilmResult::Outcome::Written);
        // The suggested name joins the baby's name with the chosen period's label.
        QCOMPARE(x.fake.files.suggestedNames, QStringList{QStringLiteral("小明成长视频_2024年.mp4")});
        QVERIFY(QFile::exists(x.target() + QStringLiteral(".mp4")));
        QCOMPARE(result.photosShown, 2);
        QVERIFY(!x.shell.busy.isVisible());
        QVERIFY(x.fake.prompter.last().startsWith(QStringLiteral("成长视频已生成")));
        // The closing message reports the photo count and the length to one decimal.
        QVERIFY(x.fake.prompter.last().contains(QStringLiteral("共 2 张照片，时长 1.3 秒")));
        QVERIFY(!x.dialog.isRunning());
    }

    // The busy window's cancel ends the film without a file, and says so.
    void cancelFromBusyWindow()
    {
        FilmDialogFixture x;
        // Here the path already ends in ".mp4", so no suffix is added.
        x.fake.files.answers.enqueue({x.target() + QStringLiteral(".mp4")});
        QCOMPARE(x.make(true).outcome, FilmResult::Outcome::Cancelled);
        QVERIFY(!QFile::exists(x.target() + QStringLiteral(".mp4")));
        // A cancel must leave no partial ".part" file, hidden or not, beside the target.
        QCOMPARE(QDir(x.f.t.dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
                 QStringList());
        QCOMPARE(x.fake.prompter.last(), QStringLiteral("已取消，没有生成视频。"));
        QVERIFY(!x.shell.busy.isVisible());
    }

    // Days without photos and days the wrong way round are refused before any file is asked for.
    void refusedPeriods()
    {
        FilmDialogFixture x;
        auto *period = x.find<QComboBox>("FilmPeriod");
        // The last entry is the custom period, the only one that enables the date fields.
        period->setCurrentIndex(period->count() - 1);
        Q_EMIT period->activated(period->count() - 1);
        QVERIFY(x.find<QDateEdit>("FilmFrom")->isEnabled());
        // The only 2023 photo is on 2023-06-01, so July to December 2023 holds none.
        x.find<QDateEdit>("FilmFrom")->setDate(QDate(2023, 7, 1));
        x.find<QDateEdit>("FilmTo")->setDate(QDate(2023, 12, 31));
        x.find<QPushButton>("FilmStart")->click();
        QCOMPARE(x.fake.prompter.last(), QStringLiteral("2023-07-01 至 2023-12-31 没有小明的照片，请选择其他时段。"));
        // From 2023-07-01 is now later than To 2023-06-30, so the pair is reversed.
        x.find<QDateEdit>("FilmTo")->setDate(QDate(2023, 6, 30));
        x.find<QDateEdit>("FilmFrom")->setDate(QDate(2023, 7, 1));
        x.find<QPushButton>("FilmStart")->click();
        QCOMPARE(x.fake.prompter.last(), QStringLiteral("开始日期不能晚于结束日期。"));
        // Neither refusal reached the file chooser, and no film was started.
        QVERIFY(x.fake.files.suggestedNames.isEmpty());
        QVERIFY(!x.dialog.isRunning());
    }
};

QTEST_MAIN(TestFilmDialog)
#include "tst_filmdialog.moc"
