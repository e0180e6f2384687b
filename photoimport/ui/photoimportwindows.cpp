/*
 * Runs the photo import from the shell: ImportPhotosClick checks that nothing is copying and asks
 * for a folder, scanFolder reads it on a worker pool while the busy window shows progress, scanned
 * saves what the scan learnt of the library and shows the preview dialog, and runImport starts the
 * importer with the chosen plan. m_scan exists only from scanFolder until scanned, and while it
 * exists no new import can be started. Both the scan and the import can be cancelled from the busy
 * window.
 */
#include "photoimport/ui/photoimportwindows.h"

#include "base/background.h"
#include "base/dberror.h"
#include "base/toplevel.h"
#include "photoimport/ui/photoimportdialog.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/babyselector.h"
#include "widgets/busywindow.h"
#include "widgets/recordpage.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

// A folder being read: its token and the watcher that brings the result back.
struct PhotoImportWindows::Scan
{
    // The worker holds a raw pointer to this token, so the Scan must live until the job has
    // finished.
    ScanToken token;
    QFutureWatcher<ScanResult> watcher;
};

PhotoImportWindows::PhotoImportWindows(AppContext &context, Shell &shell)
    : m_context(context)
    , m_shell(shell)
    , m_importer(context.dm)
{
    m_shell.hooks().showPhotoImport = [this] { ImportPhotosClick(); };
}

PhotoImportWindows::~PhotoImportWindows()
{
    // The hook is cleared first so the shell can't start an import during teardown; the running
    // scan and import are then cancelled and awaited so no worker outlives the token or the
    // importer.
    m_shell.hooks().showPhotoImport = nullptr;
    if (m_scan) {
        m_scan->token.cancel();
        m_scan->watcher.waitForFinished();
    }
    m_importer.cancel();
    m_importer.waitForFinished();
}

void PhotoImportWindows::waitForFinished()
{
    if (m_scan) {
        m_scan->watcher.waitForFinished();
        QCoreApplication::sendPostedEvents(&m_scan->watcher); // its finished signal: the preview and the import
    }
    // Waited on last because delivering the scan's finished signal may start an import.
    m_importer.waitForFinished();
}

void PhotoImportWindows::ImportPhotosClick()
{
    QWidget *window = m_shell.window();
    // One job at a time: a running scan, a running import or other files shown in the busy window
    // all refuse a new one.
    if (m_scan || m_importer.isRunning() || m_shell.busyWindow().showsFiles()) {
        m_context.prompter().show(window, QStringLiteral("正在复制文件，请等复制完成后再试"), Prompter::Icon::Information);
        return;
    }
    // The count passed is 0 when no baby exists, else 1.
    if (!BabyChosen(m_context.dm.BabyNames().isEmpty() ? 0 : 1, m_context.prompter(), window))
        return;
    const QString folder = m_context.files().folder(window, QStringLiteral("选择照片所在的文件夹（手机或存储卡）"));
    // An empty name means no folder was chosen.
    if (!folder.isEmpty())
        scanFolder(folder);
}

void PhotoImportWindows::scanFolder(const QString &folder)
{
    // The library's rows are read here (the connection belongs to this thread), its
    // folders listed on the worker.
    const QList<LibraryPhoto> stored = StoredPhotoHashes(m_context.dm);
    // From here until scanned releases it, m_scan makes ImportPhotosClick refuse.
    m_scan = std::make_unique<Scan>();
    TForm13 &busy = m_shell.busyWindow();
    busy.showFiles(QStringLiteral("正在读取照片…"), 1);
    QPointer<TForm13> shown(&busy);
    // Called on the worker thread; the update is queued to the busy window and dropped if that
    // window is gone.
    m_scan->token.onProgress = [shown](const ScanProgress &p) {
        QMetaObject::invokeMethod(
            shown.data(),
            [shown, p] {
                if (shown)
                    shown->setFileProgress(qMax(0, p.done - 1), p.total, QStringLiteral("已读取 %1 个文件").arg(p.done),
                                           1, 1, 0, 0);
            },
            Qt::QueuedConnection);
    };
    // With the watcher as context, this cancel link ends when the Scan is deleted.
    connect(&busy, &TForm13::cancelRequested, &m_scan->watcher, [this] { m_scan->token.cancel(); });
    connect(&m_scan->watcher, &QFutureWatcher<ScanResult>::finished, this,
            Guarded([this] { scanned(m_scan->watcher.result()); }));
    ScanToken *token = &m_scan->token;
    // folder and stored are copied into the job; only the token is shared with this thread.
    m_scan->watcher.setFuture(QtConcurrent::run(LongJobPool(), [folder, stored, token] {
        return ScanFolder(folder, CurrentLibrary(stored), *token);
    }));
}

void PhotoImportWindows::scanned(const ScanResult &result)
{
    // The watcher is inside its own signal: it goes once that has returned.
    QTimer::singleShot(0, this, [done = m_scan.release()] { delete done; });
    m_shell.busyWindow().closeBusy();
    // What the scan learnt of the library is kept, also when the parent goes no further.
    QSet<QString> present;
    for (const LibraryPhoto &p : result.library)
        present.insert(p.path);
    QStringList gone;
    // Paths stored before but not in what the scan found are passed to SavePhotoHashes as gone.
    for (const LibraryPhoto &p : StoredPhotoHashes(m_context.dm))
        if (!present.contains(p.path))
            gone.append(p.path);
    // A cancelled scan saves nothing and shows no preview.
    if (!result.cancelled)
        SavePhotoHashes(m_context.dm, result.library, gone);
    if (result.cancelled)
        return;
    if (result.files.isEmpty()) {
        m_context.prompter().show(m_shell.window(), QStringLiteral("该文件夹中没有照片或视频"),
                                  Prompter::Icon::Information);
        return;
    }
    PhotoImportDialog dialog(m_context, result, m_shell.window());
    // previewHook, when set, takes the place of exec and decides acceptance itself.
    const bool accepted = previewHook ? previewHook(dialog) : dialog.exec() == QDialog::Accepted;
    if (accepted)
        runImport(dialog.plan());
}

void PhotoImportWindows::runImport(const ImportPlan &plan)
{
    // Checked again because the plan can carry a baby id of 0.
    if (!BabyChosen(plan.babyId, m_context.prompter(), m_shell.window()))
        return;
    TForm13 &busy = m_shell.busyWindow();
    busy.showFiles(QStringLiteral("正在导入照片"), 1);
    // Shared so the finished handler, which holds a copy, can disconnect all three links, itself
    // included, once the import ends; each import gets fresh links.
    auto connections = std::make_shared<QList<QMetaObject::Connection>>();
    connections->append(connect(&busy, &TForm13::cancelRequested, &m_importer, &PhotoImporter::cancel));
    connections->append(connect(&m_importer, &PhotoImporter::progressed, &busy, [&busy](const Media::CopyProgress &p) {
        busy.setFileProgress(p.fileIndex, p.filesTotal, p.name, p.fileBytesDone, p.fileBytes, p.bytesDone,
                             p.bytesTotal);
    }));
    connections->append(connect(&m_importer, &PhotoImporter::finished, this,
                                Guarded([this, &busy, connections](const ImportSummary &summary) {
                                    for (const QMetaObject::Connection &c : *connections)
                                        disconnect(c);
                                    busy.closeBusy();
                                    Q_EMIT imported(summary);
                                    // Any skipped file or a cancel turns the closing message into
                                    // a warning.
                                    m_context.prompter().show(m_shell.window(), summary.text(),
                                                              summary.skipped.isEmpty() && !summary.cancelled
                                                                  ? Prompter::Icon::Information
                                                                  : Prompter::Icon::Warning);
                                })));
    m_importer.start(plan);
}
