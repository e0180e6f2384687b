/*
 * Builds the diary editor widget from a command tool bar, the DiaryFormatBar and a DiaryTextEdit
 * stacked in one vertical layout, and binds it to a theme id and page file name. openPage and
 * closePage reset that binding and the overwrite question. showReadProblems fills the question
 * from the read result, and save asks it before passing the document to SaveDiaryPage through
 * m_writer. Every change of state ends in updateActions, which enables the commands from the
 * document's modified, undo, redo and selection state and from m_held. Export and picture
 * insertion do nothing while no theme is bound (themeId 0), and delete does nothing while the page
 * has no file name.
 */
#include "diary/ui/diaryeditor.h"

#include "base/regularfile.h"
#include "base/toplevel.h"
#include "diary/diarypages.h"
#include "diary/rtf/rtfreader.h"
#include "diary/rtf/rtfwriter.h"
#include "diary/ui/diaryfinddialog.h"
#include "diary/ui/diaryformatbar.h"
#include "diary/ui/diarytextedit.h"
#include "storage/datamodule.h"
#include "storage/mediafiles.h"
#include "storage/picturereader.h"
#include "widgets/appcontext.h"
#include "widgets/uistate.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown when saving, or on each key press, while no theme is bound.
const QString kNoTheme = QStringLiteral("请先新建主题或选择已存在的主题");
// Export refuses while the document is modified.
const QString kSaveFirst = QStringLiteral("日记已改动，请先保存");
// The key under which StartFolder and RememberFolder keep the export folder.
const QString kExportFolderKey = QStringLiteral("diary/export");

// Builds the picture dialog's filter from fixed GIF, JPEG, BMP and HEIC/HEIF entries, then one
// last entry listing every readable suffix; for example {"png","jpg"} gives "*.png *.jpg" inside
// its parentheses.
QString pictureFilter()
{
    QStringList patterns;
    for (const QString &suffix : ReadablePictureSuffixes())
        patterns.append(QStringLiteral("*.") + suffix);
    return QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp *.heic *.heif);;CompuServe GIF Image (*.gif);;JPEG Image File (*.jpg);;"
                          "JPEG Image File (*.jpeg);;Bitmaps (*.bmp);;所有图片 (")
           + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace

DiaryEditor::DiaryEditor(Mode mode, AppContext &context, QWidget *parent)
    : QWidget(parent)
    , m_mode(mode)
    , m_context(context)
    , m_writer([](const QTextDocument &doc, const QString &path, QString *error) {
        // The default writer; setPageWriter can replace it, and both save and saveIntoGoneTheme
        // call only m_writer.
        return WriteRtfFile(doc, path, error);
    })
    , m_edit(new DiaryTextEdit(this))
{
    setObjectName(QStringLiteral("DiaryEditor"));
    // buildToolbar connects its actions to m_edit, so the edit must already exist. buildPopup
    // reuses m_cut, m_copy and m_paste, so it must come after buildToolbar.
    buildToolbar();
    m_bar2 = new DiaryFormatBar(m_edit, context.services.colours, this);
    buildPopup();
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
    m_layout->addWidget(m_bar1);
    m_layout->addWidget(m_bar2);
    // The stretch factor 1 gives the text all spare height. setHeader later inserts at index 2,
    // which is between the format bar and this edit.
    m_layout->addWidget(m_edit, 1);

    // Text the edit refuses to take is reported as a warning box.
    m_edit->setRefusalHandler([this](const QString &text) { tell(text, Prompter::Icon::Warning); });
    connect(m_edit, &DiaryTextEdit::keyPressed, this, Guarded(this, &DiaryEditor::RxRichEdit1KeyDown));
    // These signals, together with modificationChanged, keep save, undo, redo, cut and copy in
    // step with the document.
    for (auto signal : {&QTextEdit::undoAvailable, &QTextEdit::redoAvailable, &QTextEdit::copyAvailable})
        connect(m_edit, signal, this, &DiaryEditor::updateActions);
    connect(m_edit->document(), &QTextDocument::modificationChanged, this, &DiaryEditor::updateActions);
    // At the start nothing is modified or selected, so save, undo, redo, cut and copy begin
    // disabled.
    updateActions();
}

DiaryEditor::~DiaryEditor() = default;

// The action is also added to this widget, so with the WidgetWithChildrenShortcut context its
// shortcut works whenever focus is anywhere inside the editor. The hint is split at the first '|':
// the part before it becomes the tool tip and the rest the status tip, so "Cut|Cuts the
// selection…" gives the tool tip "Cut". Without a hint, the button's tool tip is suppressed and
// only the spoken name remains.
QAction *DiaryEditor::addAction(const char *name, const char *button, DiaryIcon icon, const QString &caption,
                                const QString &hint, const QString &spoken, const QKeySequence &shortcut)
{
    auto *action = new QAction(DiaryIconFor(icon), caption, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QWidget::addAction(action);
    m_bar1->addAction(action);
    QWidget *widget = m_bar1->widgetForAction(action);
    widget->setObjectName(QLatin1String(button));
    widget->setAccessibleName(spoken);
    if (!hint.isEmpty()) {
        action->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
        action->setStatusTip(hint.section(QLatin1Char('|'), 1));
    } else {
        WithoutToolTip(widget, spoken);
    }
    return action;
}

// Plain buttons are collected in m_commands so that updateActions can switch them on and off as a
// group.
QToolButton *DiaryEditor::addButton(const char *name, DiaryIcon icon, const QString &hint)
{
    QToolButton *button = DiaryCommandButton(m_bar1, name, icon, hint);
    m_commands.append(button);
    return button;
}

// The order of the addAction and addButton calls sets the button order on the bar. Delete and
// BtnNote exist only in Docked mode, so m_note stays null in Floating mode.
void DiaryEditor::buildToolbar()
{
    m_bar1 = new QToolBar(this);
    m_bar1->setObjectName(QStringLiteral("RzToolbar1"));
    m_bar1->setIconSize(QSize(16, 16));
    m_save = addAction("save", "BtnSave", DiaryIcon::Save, QStringLiteral("save"), QString(), QStringLiteral("保存"),
                       QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_save, &QAction::triggered, this, Guarded(this, &DiaryEditor::saveExecute));
    if (m_mode == Mode::Docked) {
        connect(addButton("BtnDelete", DiaryIcon::Delete, QStringLiteral("删除")), &QToolButton::clicked, this,
                Guarded(this, &DiaryEditor::BtnDeleteClick));
    }
    m_undo = addAction("EditUndo1", "BtnUndo", DiaryIcon::Undo, QStringLiteral("&Undo"), QString(), QStringLiteral("撤销"),
                       QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redo = addAction("EditRedo1", "BtnRedo", DiaryIcon::Redo, QStringLiteral("EditRedo1"), QString(),
                       QStringLiteral("重做"), {});
    m_cut = addAction("EditCut1", "BtnCut", DiaryIcon::Cut, QStringLiteral("剪切"),
                      QStringLiteral("Cut|Cuts the selection and puts it on the Clipboard"), QStringLiteral("剪切"),
                      QKeySequence(Qt::CTRL | Qt::Key_X));
    m_copy = addAction("EditCopy1", "BtnCopy", DiaryIcon::Copy, QStringLiteral("复制"),
                       QStringLiteral("Copy|Copies the selection and puts it on the Clipboard"), QStringLiteral("复制"),
                       QKeySequence(Qt::CTRL | Qt::Key_C));
    m_paste = addAction("EditPaste1", "BtnPaste", DiaryIcon::Paste, QStringLiteral("粘贴"),
                        QStringLiteral("Paste|Inserts Clipboard contents"), QStringLiteral("粘贴"),
                        QKeySequence(Qt::CTRL | Qt::Key_V));
    // The edit commands go straight to QTextEdit's own slots. updateActions only decides whether
    // they are enabled.
    connect(m_undo, &QAction::triggered, m_edit, &QTextEdit::undo);
    connect(m_redo, &QAction::triggered, m_edit, &QTextEdit::redo);
    connect(m_cut, &QAction::triggered, m_edit, &QTextEdit::cut);
    connect(m_copy, &QAction::triggered, m_edit, &QTextEdit::copy);
    connect(m_paste, &QAction::triggered, m_edit, &QTextEdit::paste);
    // Each row gives a button's name, icon, hint and handler. The loop below wires every row in
    // the same way.
    const struct
    {
        const char *name;
        DiaryIcon icon;
        const char *hint;
        void (DiaryEditor::*handler)();
    } commands[] = {
        {"BtnFind", DiaryIcon::Find, "查找", &DiaryEditor::BtnFindClick},
        {"BtnInsertImage", DiaryIcon::Picture, "插入图片", &DiaryEditor::BtnInsertImageClick},
        {"RzToolButton1", DiaryIcon::Emoticon, "插入表情", &DiaryEditor::RzToolButton1Click},
        {"BtnMonthView", DiaryIcon::Object, "插入对象", &DiaryEditor::BtnMonthViewClick},
        {"BtnExport", DiaryIcon::Export, "导出", &DiaryEditor::BtnExportClick},
    };
    for (const auto &c : commands)
        connect(addButton(c.name, c.icon, QString::fromUtf8(c.hint)), &QToolButton::clicked, this, Guarded(this, c.handler));
    if (m_mode == Mode::Docked) {
        m_note = addButton("BtnNote", DiaryIcon::Floating, QStringLiteral("浮动日记"));
        connect(m_note, &QToolButton::clicked, this, Guarded(this, &DiaryEditor::BtnNoteClick));
    }
}

// The menu is parented to m_edit and replaces QTextEdit's standard context menu. It shares the
// cut, copy and paste actions with the tool bar, so their enabled state carries over.
void DiaryEditor::buildPopup()
{
    auto *menu = new QMenu(m_edit);
    menu->setObjectName(QStringLiteral("PopupMenu3"));
    QAction *all = menu->addAction(QStringLiteral("全选"));
    all->setObjectName(QStringLiteral("N14"));
    connect(all, &QAction::triggered, this, &DiaryEditor::N14Click);
    menu->addSeparator();
    menu->addActions({m_cut, m_copy, m_paste});
    m_edit->setContextMenuPolicy(Qt::CustomContextMenu);
    // A QAbstractScrollArea reports the request in viewport coordinates, so the position is mapped
    // from the viewport and not from the edit itself.
    connect(m_edit, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &at) { menu->popup(m_edit->viewport()->mapToGlobal(at)); });
}

void DiaryEditor::setHeader(QWidget *header)
{
    // Index 2 is the slot after m_bar1 and m_bar2, just above the text.
    m_layout->insertWidget(2, header);
}

bool DiaryEditor::isModified() const
{
    return m_edit->document()->isModified();
}

// While the page is held elsewhere, every command is off except m_note. When not held, save needs
// a modified document, cut and copy need a selection, and paste is always on. In Floating mode
// m_note is null, so no plain button stays on there.
void DiaryEditor::updateActions()
{
    const bool on = !m_held;
    m_save->setEnabled(on && isModified());
    m_undo->setEnabled(on && m_edit->document()->isUndoAvailable());
    m_redo->setEnabled(on && m_edit->document()->isRedoAvailable());
    m_cut->setEnabled(on && m_edit->textCursor().hasSelection());
    m_copy->setEnabled(on && m_edit->textCursor().hasSelection());
    m_paste->setEnabled(on);
    for (QToolButton *button : std::as_const(m_commands))
        button->setEnabled(on || button == m_note);
}

// Besides the tool bar, this also disables the text itself and the format bar. An open find dialog
// is closed because it would search a disabled editor.
void DiaryEditor::setHeldElsewhere(bool held)
{
    m_held = held;
    m_edit->setEnabled(!held);
    m_bar2->setCommandsEnabled(!held);
    if (m_find && held)
        m_find->close();
    updateActions();
}

void DiaryEditor::tell(const QString &text, Prompter::Icon icon)
{
    m_context.prompter().show(window(), text, icon);
}

bool DiaryEditor::ask(const QString &text)
{
    return m_context.prompter().ask(window(), text, Prompter::Icon::Warning);
}

void DiaryEditor::openPage(int themeId, const QString &fileName)
{
    m_themeId = themeId;
    m_fileName = fileName;
    // Cleared before reading, so a question left over from the previous page never applies to this
    // one. showReadProblems may set it again.
    m_overwriteQuestion.clear();
    m_edit->clearPage();
    if (DiaryPageExists(fileName))
        showReadProblems(DiaryPagePath(fileName), m_edit->loadPage(DiaryPagePath(fileName)));
    updateActions();
}

void DiaryEditor::closePage()
{
    m_themeId = 0;
    m_fileName.clear();
    m_overwriteQuestion.clear();
    m_edit->clearPage();
    updateActions();
}

// At most one question is stored, chosen in this order: a failed read, a plain-text read, then
// read warnings. A clean RTF read leaves the question empty, as openPage cleared it.
void DiaryEditor::showReadProblems(const QString &path, const RtfReadResult &result)
{
    if (!result.ok) {
        // The page stays empty, and saving would put this empty page in the file's place.
        m_edit->clearPage();
        tell(QStringLiteral("无法读取这篇日记：%1").arg(result.error), Prompter::Icon::Error);
        m_overwriteQuestion = QStringLiteral("这篇日记的原文件“%1”未能读入（%2）。保存将替换原文件，原来的内容将丢失。是否保存？")
                                  .arg(path, result.error);
    } else if (result.source == RtfReadResult::Source::PlainText) {
        m_overwriteQuestion = QStringLiteral("这篇日记原来不是RTF格式，是按纯文本读入的。保存后原文件将以RTF格式替换。是否保存？");
    } else if (!result.warnings.isEmpty()) {
        m_overwriteQuestion = QStringLiteral("这篇日记读入时有内容未能读入（%1）。保存将替换原文件，这些内容将丢失。是否保存？")
                                  .arg(result.warnings.join(QStringLiteral("；")));
    }
}

// The steps are: refuse without a theme, ask the overwrite question if there is one, then let
// SaveDiaryPage write the file through m_writer. A gone theme leads to the export offer. On
// failure the document stays modified, because setModified(false) is reached only after success. A
// DbError is reported and gives false.
bool DiaryEditor::save()
{
    if (m_themeId == 0) {
        tell(kNoTheme, Prompter::Icon::Information);
        return false;
    }
    if (!m_overwriteQuestion.isEmpty() && !ask(m_overwriteQuestion))
        return false;
    const QTextDocument &doc = *m_edit->document();
    try {
        const DiarySaveResult result = SaveDiaryPage(m_context.dm, m_themeId, m_fileName,
                                                     [&](const QString &path, QString *error) { return m_writer(doc, path, error); });
        if (result.outcome == DiarySaveResult::Outcome::ThemeGone)
            return saveIntoGoneTheme();
        if (result.outcome == DiarySaveResult::Outcome::Failed) {
            tell(QStringLiteral("日记没有保存：%1").arg(result.error), Prompter::Icon::Error);
            return false;
        }
        // Once saved, the file holds this editor's RTF, so later saves no longer ask.
        m_overwriteQuestion.clear();
        m_edit->document()->setModified(false);
        // A different name means the page was just named, for example on its first save. Listeners
        // and the open picture list are told.
        if (result.name != m_fileName) {
            m_fileName = result.name;
            Q_EMIT pageNamed(m_fileName);
            if (m_context.dm.ADOQtupianrji.isOpen())
                m_context.dm.ADOQtupianrji.refresh(); // the list shows the page's flag
        }
    } catch (const DbError &e) {
        ReportTopLevelError(e.text());
        return false;
    }
    return true;
}

// Offers to write the page to an RTF file of the user's choice. Only after a successful write is
// the document marked unmodified, which turns save off again.
bool DiaryEditor::saveIntoGoneTheme()
{
    if (!ask(QStringLiteral("该主题已不存在，日记无法保存到主题中。是否把这篇日记导出为RTF文件？")))
        return false;
    // The proposal gets an empty title, since the theme it belonged to is gone.
    const QString target = chooseExportTarget(Media::proposedFileName(QString(), QStringLiteral(".rtf"), QStringLiteral("日记")));
    if (target.isEmpty())
        return false;
    QString error;
    if (!m_writer(*m_edit->document(), target, &error)) {
        tell(QStringLiteral("日记导出失败：%1").arg(error), Prompter::Icon::Error);
        return false;
    }
    tell(QStringLiteral("日记成功导出"), Prompter::Icon::Information);
    m_edit->document()->setModified(false);
    return true;
}

// Returns the chosen path, or empty when the dialog is cancelled or replacing a file is refused.
// The folder is remembered as soon as a path is chosen, even if the replace question is then
// refused.
QString DiaryEditor::chooseExportTarget(const QString &proposedName)
{
    QString path = m_context.files().saveFile(window(), QStringLiteral("导出日记"),
                                              QDir(StartFolder(kExportFolderKey)).filePath(proposedName),
                                              QStringLiteral("rtf文件 (*.rtf)"));
    if (path.isEmpty())
        return {};
    RememberFolder(kExportFolderKey, path);
    // For example, "notes" becomes "notes.rtf"; if that file exists, the user is asked before it
    // is replaced.
    if (QFileInfo(path).suffix().isEmpty()) {
        // The default extension: the save dialog only asked about the name as typed.
        path += QStringLiteral(".rtf");
        if (QFileInfo::exists(path) && !ask(QStringLiteral("%1 已存在。\n要替换它吗？").arg(path)))
            return {};
    }
    return path;
}

// Does nothing without a file name. A failed DeleteDiaryPage is reported and the page is kept. On
// success the list is refreshed, the name is cleared and pageNamed gets an empty name.
void DiaryEditor::BtnDeleteClick()
{
    if (m_fileName.isEmpty())
        return;
    if (!ask(QStringLiteral("真的要删除这篇日记吗？删除后无法恢复")))
        return;
    QString error;
    if (!DeleteDiaryPage(m_context.dm, m_themeId, m_fileName, &error)) {
        tell(error, Prompter::Icon::Error);
        return;
    }
    if (m_context.dm.ADOQtupianrji.isOpen())
        m_context.dm.ADOQtupianrji.refresh();
    // The theme stays: a later save makes a new page under a new name.
    m_fileName.clear();
    m_overwriteQuestion.clear();
    m_edit->clearPage();
    Q_EMIT pageNamed(QString());
    updateActions();
}

// Export needs a theme and an unmodified document. ExportDiaryPage is given only the page's file
// name, so unsaved edits would not reach the export.
void DiaryEditor::BtnExportClick()
{
    if (m_themeId == 0)
        return;
    if (isModified()) {
        tell(kSaveFirst, Prompter::Icon::Warning);
        return;
    }
    const QString proposed = Media::proposedFileName(ThemeTitle(m_context.dm, m_themeId), QStringLiteral(".rtf"),
                                                     QStringLiteral("日记"));
    // This covers both cases: no page chosen yet, or its file is missing from disk.
    if (!DiaryPageExists(m_fileName)) {
        tell(QStringLiteral("不能导出(原因：你还没有选择要导出的日记或原文件丢失)"), Prompter::Icon::Error);
        return;
    }
    const QString target = chooseExportTarget(proposed);
    if (target.isEmpty())
        return;
    QString error;
    if (!ExportDiaryPage(m_fileName, target, &error)) {
        tell(QStringLiteral("日记导出失败：%1").arg(error), Prompter::Icon::Error);
        return;
    }
    tell(QStringLiteral("日记成功导出"), Prompter::Icon::Information);
}

void DiaryEditor::BtnNoteClick()
{
    Q_EMIT floatRequested();
}

void DiaryEditor::N14Click()
{
    m_edit->selectAll();
}

// The dialog is made once, parented to the edit through its constructor, and reused afterwards. An
// empty selection keeps the text of the last search, because start ignores empty text.
void DiaryEditor::BtnFindClick()
{
    if (!m_find)
        m_find = new DiaryFindDialog(m_edit, m_context.prompter());
    m_find->start(m_edit->textCursor().selectedText());
}

void DiaryEditor::BtnInsertImageClick()
{
    if (m_themeId == 0)
        return;
    // This shares its remembered folder key with object insertion.
    const QString path = OpenFileRemembered(m_context.files(), window(), QStringLiteral("插入图片"), pictureFilter(),
                                                 kPictureFolderKey);
    if (!path.isEmpty())
        insertPicture(path);
}

// Any file may be chosen, but only a regular file that ProbePicture gives a valid size for is
// inserted. The QFile is used only for that check and closes when it goes out of scope.
void DiaryEditor::BtnMonthViewClick()
{
    if (m_themeId == 0)
        return;
    const QString path = OpenFileRemembered(m_context.files(), window(), QStringLiteral("插入对象"),
                                                 QStringLiteral("所有文件 (*)"), kPictureFolderKey);
    if (path.isEmpty())
        return;
    // Only pictures can be embedded in a page that other word processors read back.
    QFile file;
    QString refusal;
    if (!OpenRegularFile(file, path, &refusal) || !ProbePicture(path).size.isValid()) {
        tell(QStringLiteral("“%1”不是图片，不能插入。插入对象只能插入图片文件").arg(QFileInfo(path).fileName()),
             Prompter::Icon::Warning);
        return;
    }
    insertPicture(path);
}

void DiaryEditor::insertPicture(const QString &path)
{
    // insertPictureFile hands back the image it inserted, which is what goes to the clipboard
    // below.
    QImage inserted;
    QString error;
    if (!m_edit->insertPictureFile(path, &inserted, &error)) {
        tell(error, Prompter::Icon::Warning);
        return;
    }
    // As the picture went in by way of the clipboard in earlier versions, it is left there too.
    if (ClipboardWriter *clipboard = m_context.services.clipboard)
        clipboard->setImage(inserted);
}

void DiaryEditor::RzToolButton1Click()
{
    // The emoticon picker is requested only while a theme is bound.
    if (m_themeId != 0)
        Q_EMIT emoticonsRequested();
}

void DiaryEditor::RxRichEdit1KeyDown()
{
    // The key press itself is not blocked here; the notice only tells the user that no theme is
    // chosen.
    if (m_themeId == 0)
        tell(kNoTheme, Prompter::Icon::Information);
}
