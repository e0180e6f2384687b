/*
 * Lets a theme's diary page be edited either in the docked DiaryEditor or in the floating TForm22:
 * BtnNoteClick marks the docked editor as held elsewhere and opens the page in the floating
 * window, and TForm22's closed signal brings control back through floatingDiaryClosed. The
 * questions about unsaved text (theme change, quit) and the refusals to delete a theme check which
 * of the two editors holds the page. The emoticon picker gets a callback to editorInUse, so it
 * inserts into whichever editor is in use when it fires.
 */
#include "diary/ui/diarysubpage.h"

#include "base/services.h"
#include "base/toplevel.h"
#include "diary/themes.h"
#include "diary/ui/diaryeditor.h"
#include "diary/ui/diarytextedit.h"
#include "diary/ui/tform21.h"
#include "diary/ui/tform22.h"
#include "widgets/appcontext.h"

#include <QVBoxLayout>

namespace {
// Shared by the theme-change question and the quit question.
const QString kChangedQuestion = QStringLiteral("日记已改变，是否要保存？");
}

DiarySubPage::DiarySubPage(AppContext &context, QWidget *parent)
    : ThemeSubPage(Kind::Diary, parent)
    , m_context(context)
    , m_editor(new DiaryEditor(DiaryEditor::Mode::Docked, context, this))
    , m_form22(std::make_unique<TForm22>(context))
    , m_form21(std::make_unique<TForm21>(context.services.clipboard, [this] { return editorInUse(); }))
{
    contentLayout()->addWidget(m_editor);
    connect(m_editor, &DiaryEditor::floatRequested, this, Guarded(this, &DiarySubPage::BtnNoteClick));
    connect(m_editor, &DiaryEditor::pageNamed, this, [this](const QString &name) { setStoredName(name); });
    connect(m_form22.get(), &TForm22::closed, this,
            Guarded([this](int themeId, const QString &fileName) { floatingDiaryClosed(themeId, fileName); }));
    // Both editors send emoticon requests to the one picker.
    for (DiaryEditor *editor : {m_editor, m_form22->diaryEditor()})
        connect(editor, &DiaryEditor::emoticonsRequested, this, &DiarySubPage::showEmoticons);
}

DiarySubPage::~DiarySubPage()
{
    // The floating diary hides while it is destroyed: nothing may come back here then.
    disconnect(m_form22.get(), nullptr, this, nullptr);
}

DiaryTextEdit *DiarySubPage::editorInUse() const
{
    // While the floating window holds a page its editor is in use, even if the docked editor shows
    // a theme; a theme id of 0 means no page, hence nullptr.
    if (m_form22->holdsPage())
        return m_form22->themeId() != 0 ? m_form22->editor() : nullptr;
    // An editor that shows no theme has no page to put anything into.
    return m_editor->themeId() != 0 ? m_editor->textEdit() : nullptr;
}

bool DiarySubPage::themeAboutToChange()
{
    if (m_editor->themeId() == 0 || !m_editor->isModified())
        return true;
    // Only a Yes answer saves; a failed save returns false and the caller keeps the current theme.
    if (!m_context.prompter().ask(window(), kChangedQuestion, Prompter::Icon::Warning))
        return true; // the load of the next theme drops the changes
    return m_editor->save();
}

void DiarySubPage::loadTheme(const ThemeRow &theme)
{
    // The base class is updated first, then the editor opens the theme's stored page by its diary
    // name.
    ThemeSubPage::loadTheme(theme);
    m_editor->openPage(theme.id, theme.diaryName);
}

void DiarySubPage::clearTheme()
{
    ThemeSubPage::clearTheme();
    m_editor->closePage();
}

QString DiarySubPage::deleteRefusal(int themeId) const
{
    // The floating window is checked first, as it can hold the page whether or not the docked text
    // is modified.
    if (m_form22->holdsPage() && m_form22->themeId() == themeId)
        return QStringLiteral("浮动日记正在编辑该主题的日记，请先关闭浮动日记再删除主题");
    if (m_editor->themeId() == themeId && m_editor->isModified())
        return QStringLiteral("该主题的日记已改变但还没有保存，请先保存日记再删除主题");
    return {};
}

bool DiarySubPage::mayQuit()
{
    DiaryEditor *floating = m_form22->diaryEditor();
    DiaryEditor *changed = nullptr;
    // When both editors have unsaved text only the floating one is asked about, over the TForm22
    // window.
    if (m_form22->holdsPage() && floating->themeId() != 0 && floating->isModified())
        changed = floating;
    else if (m_editor->themeId() != 0 && m_editor->isModified())
        changed = m_editor;
    if (!changed)
        return true;
    QWidget *over = changed == floating ? static_cast<QWidget *>(m_form22.get()) : window();
    switch (m_context.prompter().askOrCancel(over, kChangedQuestion, Prompter::Icon::Warning)) {
    case Prompter::Answer::Yes:
        return changed->save();
    case Prompter::Answer::No:
        return true;
    case Prompter::Answer::Cancel:
        break;
    }
    // Cancel reaches here; false keeps the program running.
    return false;
}

void DiarySubPage::BtnNoteClick()
{
    // A page already floating is only brought to the front; it is not handed over a second time.
    if (m_form22->holdsPage()) {
        m_form22->raise();
        m_form22->activateWindow();
        return;
    }
    if (m_editor->themeId() == 0)
        return;
    // Unsaved text is not handed over, so the floating window opens the page as saved on disk.
    if (m_editor->isModified()) {
        m_context.prompter().show(window(), QStringLiteral("日记已改动，请先保存"), Prompter::Icon::Warning);
        return;
    }
    m_editor->setHeldElsewhere(true);
    m_form22->open(m_editor->themeId(), m_editor->fileName(), headerText());
}

void DiarySubPage::floatingDiaryClosed(int themeId, const QString &fileName)
{
    // Enabled first: whatever happens below, the editor must not stay locked.
    m_editor->setHeldElsewhere(false);
    // The page is reopened only if the docked editor still shows the same theme and a file name
    // came back; setStoredName records a name the floating window may have given the file.
    if (themeId == m_editor->themeId() && !fileName.isEmpty()) {
        setStoredName(fileName);
        m_editor->openPage(themeId, fileName);
    }
}

void DiarySubPage::showEmoticons()
{
    m_form21->showPicker();
}
