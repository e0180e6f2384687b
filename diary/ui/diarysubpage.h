#pragma once

#include "diary/ui/themesubpage.h"

#include <memory>

struct AppContext;
class DiaryEditor;
class DiaryTextEdit;
class TForm21;
class TForm22;

// The sub-page tsTuPian3 "日记": the header line RzEdit5 over the diary editor of the
// theme last clicked. It owns the floating diary TForm22, to which 浮动日记 hands the
// page (every command here but 浮动日记 is off meanwhile), and the emoticon picker
// TForm21, which inserts into whichever editor is in use.
class DiarySubPage : public ThemeSubPage
{
    Q_OBJECT

public:
    DiarySubPage(AppContext &context, QWidget *parent = nullptr);
    ~DiarySubPage() override;

    DiaryEditor *diaryEditor() const { return m_editor; }
    TForm22 *floatingDiary() const { return m_form22.get(); }
    TForm21 *emoticonPicker() const { return m_form21.get(); }
    /// The editor the emoticon picker inserts into: the floating diary's while it is
    /// shown, else this page's.
    DiaryTextEdit *editorInUse() const;

    /// Asks "日记已改变，是否要保存？" when the page shown has unsaved changes; false
    /// (a failed save) keeps the theme shown.
    bool themeAboutToChange() override;
    /// Timer2Timer: shows theme's page.
    void loadTheme(const ThemeRow &theme) override;
    void clearTheme() override;

    /// Why the theme themeId cannot be deleted now, in words for the user; empty when it may.
    QString deleteRefusal(int themeId) const;
    /// Asked before the program ends: unsaved text in either editor asks Yes / No /
    /// Cancel; false keeps the program running.
    bool mayQuit();

private:
    void BtnNoteClick();
    void floatingDiaryClosed(int themeId, const QString &fileName);
    void showEmoticons();

    AppContext &m_context;
    DiaryEditor *m_editor;
    std::unique_ptr<TForm22> m_form22;
    std::unique_ptr<TForm21> m_form21;
};
