#pragma once

#include "base/services.h"
#include "diary/ui/diaryicons.h"

#include <QWidget>

#include <functional>

struct AppContext;
struct RtfReadResult;
class DiaryFindDialog;
class DiaryFormatBar;
class DiaryTextEdit;
class QAction;
class QTextDocument;
class QToolBar;
class QToolButton;
class QVBoxLayout;

// The diary editor both diary windows use: RzToolbar1 (save, undo, redo, cut, copy,
// paste, find, insert picture, emoticon and object, export; on the diary sub-page also
// delete and 浮动日记), RzToolbar2 (DiaryFormatBar) and the editor RxRichEdit1 with its
// popup PopupMenu3. It is bound to one theme's page at a time and saves it through
// SaveDiaryPage(): the file first, the row second, never a half-written page.
class DiaryEditor : public QWidget
{
    Q_OBJECT

public:
    /// Docked: the diary sub-page tsTuPian3. Floating: TForm22, without 删除 and 浮动日记.
    enum class Mode { Docked, Floating };
    /// Writes doc to path atomically; false with a readable *error.
    using PageWriter = std::function<bool(const QTextDocument &doc, const QString &path, QString *error)>;

    DiaryEditor(Mode mode, AppContext &context, QWidget *parent = nullptr);
    ~DiaryEditor() override;

    Mode mode() const { return m_mode; }
    DiaryTextEdit *textEdit() const { return m_edit; }
    /// The theme whose page the editor shows; 0 while it shows none.
    int themeId() const { return m_themeId; }
    /// The page's file name (rijiName); empty while the theme has no page.
    QString fileName() const { return m_fileName; }
    bool isModified() const;

    /// Binds the editor to themeId's page fileName (empty: none yet) and shows it: the
    /// editor is emptied, the page file is read if it exists, and nothing is modified.
    void openPage(int themeId, const QString &fileName);
    /// Shows no theme: no page, empty, not modified.
    void closePage();

    /// saveExecute: saves the page. True when the text is safe on disk; on failure the
    /// reason is shown and the text stays modified.
    bool save();
    /// While the floating diary holds this editor's page, every command but 浮动日记 is off.
    void setHeldElsewhere(bool held);
    bool isHeldElsewhere() const { return m_held; }
    /// Puts header between the tool bars and the text (the floating diary's theme line).
    void setHeader(QWidget *header);
    /// How the page file is written (WriteRtfFile by default).
    void setPageWriter(PageWriter writer) { m_writer = std::move(writer); }

Q_SIGNALS:
    /// BtnNote: the page should move to the floating diary.
    void floatRequested();
    /// RzToolButton1 while a theme is shown: the emoticon picker should open.
    void emoticonsRequested();
    /// The page got a name (its first save) or lost it (deleted).
    void pageNamed(const QString &fileName);

private:
    void buildToolbar();
    QAction *addAction(const char *name, const char *button, DiaryIcon icon, const QString &caption, const QString &hint,
                       const QString &spoken, const QKeySequence &shortcut);
    QToolButton *addButton(const char *name, DiaryIcon icon, const QString &hint);
    void buildPopup();
    void updateActions();
    void showReadProblems(const QString &path, const RtfReadResult &result);
    bool saveIntoGoneTheme();
    QString chooseExportTarget(const QString &proposedName);
    void insertPicture(const QString &path);
    void tell(const QString &text, Prompter::Icon icon);
    bool ask(const QString &text);


    void saveExecute() { save(); }
    void BtnDeleteClick();
    void N14Click();
    void BtnFindClick();
    void BtnInsertImageClick();
    void RzToolButton1Click();
    void BtnMonthViewClick();
    void BtnExportClick();
    void BtnNoteClick();
    void RxRichEdit1KeyDown();

    Mode m_mode;
    AppContext &m_context;
    PageWriter m_writer;
    int m_themeId = 0;
    QString m_fileName;
    // Set when the page file could not be read as it is (plain text, parts dropped,
    // unreadable): saving over it asks first.
    QString m_overwriteQuestion;
    bool m_held = false;
    QVBoxLayout *m_layout = nullptr;
    QToolBar *m_bar1 = nullptr; // RzToolbar1
    DiaryFormatBar *m_bar2 = nullptr;
    DiaryTextEdit *m_edit = nullptr;
    DiaryFindDialog *m_find = nullptr;
    QAction *m_save = nullptr;  // save
    QAction *m_undo = nullptr;  // EditUndo1
    QAction *m_redo = nullptr;  // EditRedo1
    QAction *m_cut = nullptr;   // EditCut1
    QAction *m_copy = nullptr;  // EditCopy1
    QAction *m_paste = nullptr; // EditPaste1
    QList<QToolButton *> m_commands; // the plain buttons, BtnNote last on the sub-page
    QToolButton *m_note = nullptr;   // BtnNote
};
