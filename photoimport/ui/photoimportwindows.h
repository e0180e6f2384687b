// PhotoImportWindows — "导入照片…": folder, scan, preview and import, started from the 文件 menu and the photo pages.
#pragma once

#include "photoimport/photoimporter.h"

#include <QObject>

#include <functional>
#include <memory>

struct AppContext;
class PhotoImportDialog;
class Shell;

// Runs "导入照片…": the parent chooses a folder (a phone or a card shows as one), the
// folder is read on worker threads under the busy window (with cancel), the preview
// (PhotoImportDialog) shows the days, and "导入" copies on the copy engine under the busy
// window; the summary says what went in and what was skipped. Fills ShellHooks'
// showPhotoImport while it lives.
class PhotoImportWindows : public QObject
{
    Q_OBJECT

public:
    PhotoImportWindows(AppContext &context, Shell &shell);
    ~PhotoImportWindows() override;

    /// "导入照片…".
    void ImportPhotosClick();

    /// Tests see the preview before it runs; a false answer cancels it.
    std::function<bool(PhotoImportDialog &)> previewHook;
    /// Waits until a started scan or import has ended and delivered its end.
    void waitForFinished();

Q_SIGNALS:
    /// An import ended; pages that show photos read them again.
    void imported(const ImportSummary &summary);

private:
    void scanFolder(const QString &folder);
    void scanned(const ScanResult &result);
    void runImport(const ImportPlan &plan);

    AppContext &m_context;
    Shell &m_shell;
    PhotoImporter m_importer;
    struct Scan;
    std::unique_ptr<Scan> m_scan; // while a folder is read
};
