#include "app/startup.h"

#include "accounts/ui/accountwindows.h"
#include "app/tform1.h"
#include "backup/asidefolders.h"
#include "backup/startcheck.h"
#include "backup/ui/backupwindows.h"
#include "base/background.h"
#include "base/clock.h"
#include "base/dberror.h"
#include "base/toplevel.h"
#include "dailyphoto/dailyphotos.h"
#include "photoimport/ui/photoimportwindows.h"
#include "reminders/ui/reminderwindows.h"
#include "reminders/ui/tform33.h"
#include "reminders/ui/tform34.h"
#include "storage/mediafolders.h"
#include "widgets/icons.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>

StartUp::StartUp(Services services)
    : m_services(services)
{
    m_context = std::unique_ptr<AppContext>(
        new AppContext{m_dm, m_services, InstallationSettings::load(ProgramFolder())});
    SetTopLevelErrorSink([this](const QString &text) {
        QWidget *parent = QApplication::activeModalWidget();
        if (!parent)
            parent = m_form1.get();
        m_services.prompter->show(parent, text, Prompter::Icon::Error);
    });
}

StartUp::~StartUp()
{
    m_sweep.waitForFinished();
    m_backup.reset();
    m_reminders.reset();
    m_accounts.reset();
    SetTopLevelErrorSink({});
}

QString StartUp::connectionFailureText(const QString &cause, const QString &makerUrl)
{
    return QStringLiteral("程序有误，请联系开发者（") + cause + QStringLiteral("。") + makerUrl + QStringLiteral("）");
}

void StartUp::createWindows()
{
    m_form1 = std::make_unique<TForm1>(*m_context);
    connectDatabase();
    createDialogs();
    for (QWidget *window : QApplication::topLevelWidgets())
        NameControlsForAccessibility(window);
}

void StartUp::connectDatabase()
{
    // Before anything opens the data: a restore that was interrupted is settled first.
    const QDateTime startedAt = appClock().now();
    const StartCheck::Result check = StartCheck::settle(ProgramFolder());
    if (!check.message.isEmpty()) {
        std::fprintf(stderr, "Pipalu: %s\n", check.message.toLocal8Bit().constData());
        m_services.prompter->show(m_form1.get(), check.message,
                                  check.warn ? Prompter::Icon::Warning : Prompter::Icon::Information);
    }
    if (!check.dataWhole)
        return;
    QString error;
    // Copies into a missing media folder must never succeed silently: the folders are
    // put back before anything is copied.
    if (!Media::ensureTopFolders(&error))
        m_services.prompter->show(m_form1.get(), error, Prompter::Icon::Error);
    const QString path = ProgramFolder() + QStringLiteral("bbfile50.dat");
    if (!m_dm.DataModuleCreate(path, m_context->installation.databasePassword, &error)) {
        const QString text = connectionFailureText(error, m_context->installation.makerUrl);
        std::fprintf(stderr, "Pipalu: %s\n", text.toLocal8Bit().constData());
        m_services.prompter->show(m_form1.get(), text, Prompter::Icon::Error);
        return;
    }
    // A daily photo change cut short (the program killed) may have left a file no row
    // names. Tidying is no reason to stop the start.
    try {
        RemoveOrphanDailyPhotos(m_dm);
    } catch (const DbError &) {
    }
    AsideFolders::markUsed(ProgramFolder()); // the restored data has now been used
    sweepUnfinishedCopies(startedAt);
}

void StartUp::sweepUnfinishedCopies(const QDateTime &startedAt)
{
    // A walk through every media folder: it need not hold up the first window. Copies
    // this run starts are told apart from a killed run's leftovers by their times.
    m_sweep = QtConcurrent::run(LongJobPool(), [folder = ProgramFolder(), startedAt] {
        StartCheck::removeUnfinishedCopies(folder, startedAt, true);
    });
}

void StartUp::createDialogs()
{
    // Each subsystem's windows are created here, in the order of the windows table,
    // and fill in the main window's hooks they serve. Record pages create their own
    // dialogs when they are first shown.
    m_accounts = std::make_unique<AccountWindows>(*m_context, *m_form1);
    m_reminders = std::make_unique<ReminderWindows>(*m_context, *m_form1);
    m_backup = std::make_unique<BackupWindows>(*m_context, *m_form1, [form1 = m_form1.get()] { form1->restartProgram(); });
    m_photoImport = std::make_unique<PhotoImportWindows>(*m_context, *m_form1);
    // The page on show reads its photos and themes again.
    QObject::connect(m_photoImport.get(), &PhotoImportWindows::imported, m_form1.get(),
                     [form1 = m_form1.get()] { form1->showPage(form1->currentPageName()); });
}

namespace {
// The calendar pop-ups name months and weekdays after their locale, not the
// translation: they get Chinese names whatever the system locale, while amounts keep
// the user's number format.
class ChineseCalendars : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto *calendar = qobject_cast<QCalendarWidget *>(watched))
                calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
        }
        return false;
    }
};
} // namespace

bool InstallQtChineseTranslation()
{
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    QCoreApplication::instance()->installEventFilter(new ChineseCalendars(translator));
    installed = translator;
    return true;
}

void ApplyApplicationLook()
{
    // Dates, sizes and file types in Qt's own dialogs (the file chooser's "类型" and
    // "修改日期" columns) follow the default locale: Chinese, as the rest of the interface.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    InstallFontSubstitutions();
    if (!InstallQtChineseTranslation())
        std::fprintf(stderr, "Pipalu: Qt's Chinese translation (qtbase_zh_CN.qm) is not installed\n");
    QApplication::setWindowIcon(Icons::application());
}

void InstallFontSubstitutions()
{
    const QStringList families = QFontDatabase::families();
    QString cjk;
    for (const char *candidate : {"Noto Sans CJK SC", "Noto Serif CJK SC", "WenQuanYi Micro Hei"}) {
        if (families.contains(QLatin1String(candidate))) {
            cjk = QLatin1String(candidate);
            break;
        }
    }
    if (cjk.isEmpty())
        return;
    for (const QString &name : {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("新宋体"),
                                QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"), QStringLiteral("黑体")})
        QFont::insertSubstitution(name, cjk);
    QFont font = QApplication::font();
    font.setFamilies({font.family(), cjk});
    QApplication::setFont(font);
}
