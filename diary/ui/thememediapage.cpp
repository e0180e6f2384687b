/*
 * A theme sub-page that lists the files in a theme's picture or video folder as editable icon
 * entries. Each entry keeps its file name under kNameRole, apart from its shown text. Adding files
 * and copying them out share one background copy job shown in the shell's busy window. While it
 * runs, setCopying disables the add button, the actions marked as changing, and name editing.
 * Adding and deleting check the theme id and folder again after each wait, so a theme shown
 * meanwhile is left alone. They update the theme's media flag and refresh the theme dataset.
 * Results come in one message whose name lists are cut at fifteen.
 */
#include "diary/ui/thememediapage.h"

#include "base/toplevel.h"
#include "diary/thememedia.h"
#include "storage/datamodule.h"
#include "storage/filecopy.h"
#include "storage/mediafiles.h"
#include "widgets/appcontext.h"
#include "widgets/busywindow.h"
#include "widgets/icons.h"
#include "widgets/recordpage.h"
#include "widgets/uistate.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QSet>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kListedNames = 15; // a message lists this many names, then says how many more

QString nameLines(const QStringList &names)
{
    // mid takes at most fifteen names; a list of 20 shows 15 lines and then a line counting all
    // 20.
    QStringList lines = names.mid(0, kListedNames);
    if (names.size() > kListedNames)
        lines.append(QStringLiteral("……等共 %1 个文件").arg(names.size()));
    return lines.join(u'\n');
}

QString failureLines(const QList<Media::CopyFailure> &failures)
{
    QStringList lines;
    for (const Media::CopyFailure &f : failures)
        lines.append(f.name + QStringLiteral("：") + f.reason);
    // Each failure becomes one "name：reason" line, cut the same way.
    return nameLines(lines);
}

// What a cancel left undone, for a copy whose verb is "添加" or "复制".
QString cancelledLine(const QString &verb, const Media::CopyReport &report, const QString &measure,
                      const QString &noun)
{
    // The verb fills all three %1 places; with verb 复制, 3 copied and 2 not copied, %2 becomes 3
    // and %5 becomes 2.
    return QStringLiteral("%1已取消：已%1 %2 %3%4，其余 %5 %3%4没有%1")
        .arg(verb, QString::number(report.copied.size()), measure, noun, QString::number(report.notCopied.size()));
}

} // namespace

ThemeMediaPage::ThemeMediaPage(Kind kind, Texts texts, AppContext &context, Shell &shell, QWidget *parent)
    : ThemeSubPage(kind, parent)
    , m_texts(std::move(texts))
    , m_context(context)
    , m_shell(shell)
    , m_list(new QListWidget(this))
    , m_menu(new QMenu(m_list))
    , m_copyJob(new Media::CopyJob(this))
{
    m_list->setViewMode(QListView::IconMode);
    m_list->setMovement(QListView::Static); // arranged by the list, never dragged about
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A double-click opens the file; a click on a selected entry or F2 edits its name.
    m_list->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_list->setUniformItemSizes(true);
    m_list->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setAccessibleName(m_texts.noun + QStringLiteral("列表"));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in viewport coordinates, so it is mapped from the viewport before the
    // menu pops up.
    connect(m_list, &QWidget::customContextMenuRequested, m_menu,
            [this](const QPoint &at) { m_menu->popup(m_list->viewport()->mapToGlobal(at)); });
    // itemChanged fires for any data change, so entryEdited compares with the stored name before
    // treating it as a rename; the places that set texts themselves block the list's signals.
    connect(m_list, &QListWidget::itemChanged, this, Guarded([this](QListWidgetItem *item) { entryEdited(item); }));
    contentLayout()->addWidget(m_list);

    m_addButton = PageToolButton(this, m_texts.addButton, m_texts.addCaption, QStringLiteral("+"));
    headerRow()->addWidget(m_addButton);
}

ThemeMediaPage::~ThemeMediaPage()
{
    // A copy still running ends here and leaves no partial file; nothing is reported.
    disconnect(m_copyJob, nullptr, this, nullptr);
}

void ThemeMediaPage::cancelCopyAndWait()
{
    // Returns at once when no copy runs; otherwise it cancels and blocks until the job has ended.
    if (!m_copyJob->isRunning())
        return;
    m_copyJob->cancel();
    m_copyJob->waitForFinished(); // delivers the report: the flag and the message
}

QAction *ThemeMediaPage::addMenuEntry(const QString &objectName, const QString &text, std::function<void()> handler)
{
    // Subclasses build the context menu with this; the returned action can be passed to
    // markAsChanging.
    QAction *action = m_menu->addAction(text);
    action->setObjectName(objectName);
    connect(action, &QAction::triggered, this, Guarded(std::move(handler)));
    return action;
}

void ThemeMediaPage::markAsChanging(QAction *action)
{
    // Actions listed here are disabled and re-enabled by setCopying together with the add button.
    m_changing.append(action);
}

ThemeMedia ThemeMediaPage::mediaKind() const
{
    // Any kind other than Videos counts as pictures.
    return kind() == Kind::Videos ? ThemeMedia::Videos : ThemeMedia::Pictures;
}

QString ThemeMediaPage::folderPath() const
{
    // An empty path means the theme has no folder yet; the file actions below then do nothing.
    return ThemeMediaFolder(mediaKind(), storedName());
}

QStringList ThemeMediaPage::entryNames() const
{
    QStringList names;
    // Names come from kNameRole, not from the item text, so a caption being edited is not taken
    // for the file name.
    for (int row = 0; row < m_list->count(); ++row)
        names.append(m_list->item(row)->data(kNameRole).toString());
    return names;
}

QStringList ThemeMediaPage::selectedNames() const
{
    QStringList names;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->isSelected())
            names.append(m_list->item(row)->data(kNameRole).toString());
    }
    return names;
}

QStringList ThemeMediaPage::entryPaths() const
{
    QStringList paths;
    const QDir folder(folderPath());
    for (const QString &name : entryNames())
        paths.append(folder.filePath(name));
    return paths;
}

QString ThemeMediaPage::firstSelectedPath() const
{
    const QStringList names = selectedNames();
    // The open actions use only the first selected name, in list order.
    return names.isEmpty() || folderPath().isEmpty() ? QString() : QDir(folderPath()).filePath(names.first());
}

void ThemeMediaPage::loadTheme(const ThemeRow &theme)
{
    // Entries of the previous theme are cleared first; a theme without a folder leaves the list
    // empty.
    clearEntries();
    ThemeSubPage::loadTheme(theme);
    if (!folderPath().isEmpty()) {
        QStringList names;
        for (const QString &path : ListFolderFiles(folderPath()))
            names.append(QFileInfo(path).fileName());
        // Only file names are kept; a full path is rebuilt from folderPath when needed.
        entriesAdded(appendEntries(names));
    }
    showCount();
}

void ThemeMediaPage::clearTheme()
{
    clearEntries();
    ThemeSubPage::clearTheme();
    showCount();
}

QList<QListWidgetItem *> ThemeMediaPage::appendEntries(const QStringList &names)
{
    QList<QListWidgetItem *> items;
    const QSignalBlocker quiet(m_list); // a new caption is no rename
    for (const QString &name : names) {
        auto *item = new QListWidgetItem(name);
        item->setData(kNameRole, name);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
        m_list->addItem(item);
        items.append(item);
    }
    return items;
}

void ThemeMediaPage::removeEntries(const QStringList &names)
{
    // A set for lookup; names that match no entry are ignored.
    const QSet<QString> gone(names.begin(), names.end());
    // Walks backwards, so taking a row does not shift the rows still to be visited.
    for (int row = m_list->count() - 1; row >= 0; --row) {
        QListWidgetItem *item = m_list->item(row);
        if (gone.contains(item->data(kNameRole).toString())) {
            // entryRemoving sees each item before it is taken and deleted.
            entryRemoving(item);
            delete m_list->takeItem(row);
        }
    }
}

void ThemeMediaPage::clearEntries()
{
    // entryRemoving gets null before all items are cleared at once, where removeEntries passes
    // each item.
    entryRemoving(nullptr);
    m_list->clear();
}

void ThemeMediaPage::setCopying(bool copying)
{
    m_copying = copying;
    m_addButton->setEnabled(!copying);
    for (QAction *action : m_changing)
        action->setEnabled(!copying);
    // Name editing is switched off during a copy and set back to the constructor's triggers
    // afterwards.
    m_list->setEditTriggers(copying ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
}

void ThemeMediaPage::refreshThemeList()
{
    // The grid's flag icons; the current row stays.
    m_context.dm.ADOQtupianrji.refresh();
}

void ThemeMediaPage::runCopy(const QList<Media::CopyItem> &items, const QString &caption, const CopyDone &done)
{
    // An empty plan still calls done with an empty report, so the caller's report logic runs as
    // usual.
    if (items.isEmpty()) {
        done(Media::CopyReport());
        return;
    }
    // The busy window belongs to the shell and is shared; the lambdas below capture it by
    // reference.
    TForm13 &busy = m_shell.busyWindow();
    setCopying(true);
    busy.showFiles(caption, int(items.size()));
    // The connections sit in a shared list that the finish lambda holds, so it can cut all three,
    // itself included, and the next copy starts with none left over.
    auto connections = std::make_shared<QList<QMetaObject::Connection>>();
    // Cancel in the busy window goes straight to the job.
    connections->append(connect(&busy, &TForm13::cancelRequested, m_copyJob, &Media::CopyJob::cancel));
    connections->append(connect(m_copyJob, &Media::CopyJob::progressed, &busy, [&busy](const Media::CopyProgress &p) {
        busy.setFileProgress(p.fileIndex, p.filesTotal, p.name, p.fileBytesDone, p.fileBytes, p.bytesDone,
                             p.bytesTotal);
    }));
    connections->append(connect(m_copyJob, &Media::CopyJob::finished, this,
                                Guarded([this, &busy, connections, done](const Media::CopyReport &report) {
                                    // Disconnected first, so no later progress can reach the
                                    // closed busy window.
                                    for (const QMetaObject::Connection &c : *connections)
                                        disconnect(c);
                                    busy.closeBusy();
                                    setCopying(false);
                                    // done runs last, after the page and the busy window are idle
                                    // again.
                                    done(report);
                                })));
    m_copyJob->start(items);
}

void ThemeMediaPage::addFiles()
{
    Prompter &prompter = m_context.prompter();
    if (themeId() == 0) {
        prompter.show(m_shell.window(), QStringLiteral("请先新建主题或选择已存在的主题"), Prompter::Icon::Information);
        return;
    }
    // Also refused while the busy window shows another file copy, such as one from another page.
    if (m_copying || m_shell.busyWindow().showsFiles()) {
        prompter.show(m_shell.window(), QStringLiteral("正在复制文件，请等复制完成后再试"), Prompter::Icon::Information);
        return;
    }
    // Videos and pictures remember separate last folders for the file dialog.
    const QString &folderKey = mediaKind() == ThemeMedia::Videos ? kVideoFolderKey : kPictureFolderKey;
    const QStringList chosen = OpenFilesRemembered(m_context.files(), m_shell.window(), m_texts.addCaption,
                                                    m_texts.addFilter, folderKey);
    if (chosen.isEmpty())
        return;
    // The id is taken before the folder is prepared, so the completion reports for this theme even
    // if another is shown by then.
    const int id = themeId();
    const MediaFolderResult folder = PrepareThemeMediaFolder(m_context.dm, mediaKind(), id, storedName());
    if (folder.themeGone || !folder.error.isEmpty()) {
        prompter.show(m_shell.window(), folder.themeGone ? ThemeGoneText() : folder.error, Prompter::Icon::Error);
        return;
    }
    // The returned folder name is stored on the page and the theme list is refreshed before
    // copying starts.
    setStoredName(folder.name);
    refreshThemeList();
    // The plan splits the chosen files into items to copy and skipped names; the skipped names are
    // reported later along with those the job skipped.
    const CopyInPlan plan = PlanCopyIn(chosen, folder.path);
    runCopy(plan.items, QStringLiteral("正在添加") + m_texts.noun,
            [this, id, path = folder.path, skipped = plan.skipped](const Media::CopyReport &report) {
                copiedIn(id, path, skipped, report);
            });
}

void ThemeMediaPage::copiedIn(int themeId, const QString &folder, const QStringList &skipped,
                              const Media::CopyReport &report)
{
    Prompter &prompter = m_context.prompter();
    if (!UpdateThemeMediaFlag(m_context.dm, mediaKind(), themeId, folder)) {
        // Deleted while its files were copied: nothing may stay behind for it.
        for (const QString &path : report.copiedPaths)
            QFile::remove(path);
        prompter.show(m_shell.window(), ThemeGoneText(), Prompter::Icon::Error);
        return;
    }
    refreshThemeList();
    // Entries are added only while the page still shows the same theme and folder.
    if (this->themeId() == themeId && folderPath() == folder) {
        // The theme may have been left and shown again meanwhile, listing some copies already.
        const QStringList listed = entryNames();
        QStringList fresh;
        // Only names not already listed are appended, so no entry appears twice.
        for (const QString &name : report.copied) {
            if (!listed.contains(name))
                fresh.append(name);
        }
        entriesAdded(appendEntries(fresh));
        showCount();
    }
    QStringList sections;
    // Names skipped by the plan and names skipped by the job are reported together.
    const QStringList notAdded = skipped + report.skipped;
    if (!notAdded.isEmpty())
        sections.append(QStringLiteral("以下%1在当前主题中已有同名文件，没有添加：\n").arg(m_texts.noun)
                        + nameLines(notAdded));
    if (!report.failed.isEmpty())
        sections.append(QStringLiteral("以下%1没有添加成功：\n").arg(m_texts.noun) + failureLines(report.failed));
    if (report.cancelled)
        sections.append(cancelledLine(QStringLiteral("添加"), report, m_texts.measure, m_texts.noun));
    // No message when nothing went wrong; the icon is an error only when something failed.
    if (!sections.isEmpty())
        prompter.show(m_shell.window(), sections.join(QStringLiteral("\n\n")),
                      report.failed.isEmpty() ? Prompter::Icon::Information : Prompter::Icon::Error);
}

void ThemeMediaPage::deleteSelected()
{
    // What is deleted is fixed before the question: a theme loaded meanwhile changes nothing.
    const QString folder = folderPath();
    const QStringList names = selectedNames();
    const int id = themeId();
    // A running copy blocks deleting, without a message.
    if (folder.isEmpty() || names.isEmpty() || m_copying)
        return;
    if (!m_context.prompter().ask(m_shell.window(), m_texts.deleteQuestion, Prompter::Icon::Warning))
        return;
    const DeleteReport report = deleteFiles(folder, names);
    // Only deleted names leave the list, and only if the page still shows that theme and folder;
    // names that failed stay listed.
    if (themeId() == id && folderPath() == folder)
        removeEntries(report.deleted);
    // The flag is updated for the id taken above, even when the page has moved on; a false result
    // skips the refresh.
    if (UpdateThemeMediaFlag(m_context.dm, mediaKind(), id, folder))
        refreshThemeList();
    showCount();
    if (!report.failed.isEmpty())
        m_context.prompter().show(m_shell.window(),
                                  QStringLiteral("以下%1无法删除：\n").arg(m_texts.noun) + failureLines(report.failed),
                                  Prompter::Icon::Error);
}

DeleteReport ThemeMediaPage::deleteFiles(const QString &folder, const QStringList &names)
{
    return DeleteMediaFiles(folder, names);
}

void ThemeMediaPage::entryEdited(QListWidgetItem *item)
{
    const QString oldName = item->data(kNameRole).toString();
    const QString edited = item->text();
    if (edited == oldName)
        return; // its picture changed, not its name
    const QString folder = folderPath();
    const QString newName = NameKeepingExtension(oldName, edited);
    QString reason;
    // The typed text itself must be a plain name: "..", "a/b" and "" are refused as typed.
    const bool renamed = !folder.isEmpty() && !m_copying && Media::fileNameProblem(edited).isEmpty()
                         && !edited.trimmed().isEmpty() && Media::renameInFolder(folder, oldName, newName, &reason);
    {
        // Blocked so that setting the final text does not call entryEdited again through
        // itemChanged.
        const QSignalBlocker quiet(m_list);
        // On refusal the old caption returns, so the list does not show a name the file lacks.
        item->setText(renamed ? newName : oldName);
        if (renamed)
            item->setData(kNameRole, newName);
    }
    if (!renamed) {
        m_context.prompter().show(m_shell.window(), m_texts.renameRefused, Prompter::Icon::Error);
        return;
    }
    // entryRenamed gets full old and new paths, built from the folder read before the rename.
    entryRenamed(item, QDir(folder).filePath(oldName), QDir(folder).filePath(newName));
}

void ThemeMediaPage::copySelectedOut()
{
    const QStringList names = selectedNames();
    if (names.isEmpty() || folderPath().isEmpty())
        return;
    if (m_copying || m_shell.busyWindow().showsFiles()) {
        m_context.prompter().show(m_shell.window(), QStringLiteral("正在复制文件，请等复制完成后再试"),
                                  Prompter::Icon::Information);
        return;
    }
    // An empty target means the folder dialog was cancelled.
    const QString target = m_context.files().folder(m_shell.window(), m_texts.copyOutCaption);
    if (target.isEmpty())
        return;
    runCopy(PlanCopyOut(folderPath(), names, target), QStringLiteral("正在复制") + m_texts.noun,
            [this, target](const Media::CopyReport &report) { copiedOut(target, report); });
}

void ThemeMediaPage::copiedOut(const QString &target, const Media::CopyReport &report)
{
    Prompter &prompter = m_context.prompter();
    QStringList sections;
    if (!report.skipped.isEmpty())
        sections.append(QStringLiteral("以下%1在目标文件夹中已有同名文件，没有复制：\n").arg(m_texts.noun)
                        + nameLines(report.skipped));
    if (!report.failed.isEmpty())
        sections.append(QStringLiteral("以下%1复制失败：\n").arg(m_texts.noun) + failureLines(report.failed));
    if (report.cancelled)
        sections.append(cancelledLine(QStringLiteral("复制"), report, m_texts.measure, m_texts.noun));
    // A message appears only when there were problems, and it starts with how many files were
    // copied; a copy without problems goes straight to the question below.
    if (!sections.isEmpty())
        prompter.show(m_shell.window(),
                      QStringLiteral("已复制 %1 %2%3。\n\n").arg(report.copied.size()).arg(m_texts.measure, m_texts.noun)
                          + sections.join(QStringLiteral("\n\n")),
                      report.failed.isEmpty() ? Prompter::Icon::Warning : Prompter::Icon::Error);
    if (report.copied.isEmpty())
        return;
    // Opening the folder is offered only when at least one file was copied.
    if (prompter.ask(m_shell.window(), m_texts.copiedQuestion, Prompter::Icon::Question)
        && !m_context.services.desktop->openFolder(target))
        prompter.show(m_shell.window(), QStringLiteral("无法打开文件夹：%1").arg(target), Prompter::Icon::Error);
}

void ThemeMediaPage::copySelectedPaths()
{
    const QStringList names = selectedNames();
    if (names.isEmpty() || folderPath().isEmpty())
        return;
    // The selected files' paths, built from the folder and the names, go to the clipboard as text.
    m_context.services.clipboard->setText(PathListText(folderPath(), names));
    m_context.prompter().show(m_shell.window(), m_texts.pathsCopied, Prompter::Icon::Information);
}

void ThemeMediaPage::openFolder()
{
    if (folderPath().isEmpty())
        return;
    const QString path = QDir::cleanPath(folderPath()); // no trailing separator
    // A folder removed outside the program fails the isDir check and gets the same message as a
    // failed open.
    if (!QFileInfo(path).isDir() || !m_context.services.desktop->openFolder(path))
        m_context.prompter().show(m_shell.window(), QStringLiteral("无法打开文件夹：%1").arg(path),
                                  Prompter::Icon::Error);
}

void ThemeMediaPage::openSelectedWithDefault()
{
    const QString path = firstSelectedPath();
    if (!path.isEmpty() && !m_context.services.desktop->openWithDefault(path))
        m_context.prompter().show(m_shell.window(), QStringLiteral("无法打开文件：%1").arg(path),
                                  Prompter::Icon::Error);
}

void ThemeMediaPage::openSelectedWithChosen()
{
    const QString path = firstSelectedPath();
    if (!path.isEmpty() && !m_context.services.desktop->openWithChosen(m_shell.window(), path))
        m_context.prompter().show(m_shell.window(), QStringLiteral("无法用所选的程序打开文件：%1").arg(path),
                                  Prompter::Icon::Error);
}

void ThemeMediaPage::selectAll()
{
    m_list->selectAll();
}
