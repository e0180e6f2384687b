// TForm22 "浮动日记" — floating diary.
#pragma once

#include <QWidget>

struct AppContext;
class DiaryEditor;
class DiaryTextEdit;
class QLineEdit;

// TForm22 "浮动日记": a second, stay-on-top editor for the diary page of a theme. The
// diary sub-page hands its page over (open()); closing asks about unsaved text, stays
// open when the save fails, and otherwise gives the page back (closed()), so that the
// sub-page shows the saved text and is usable again. It remembers its place and size
// for the run.
class TForm22 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm22(AppContext &context, QWidget *parent = nullptr);
    ~TForm22() override;

    DiaryEditor *diaryEditor() const { return m_editor; }
    /// RxRichEdit1, where 添加到日记 and the emoticon picker insert while the window is shown.
    DiaryTextEdit *editor() const;
    /// Whether the window holds a theme's page now (it is shown).
    bool holdsPage() const { return isVisible(); }
    /// The theme whose page it holds or held last; 0 before the first opening.
    int themeId() const;

    /// Takes the page fileName (empty: none yet) of themeId, shows themeLine above the
    /// text and shows the window.
    void open(int themeId, const QString &fileName, const QString &themeLine);
    /// The line above the text that names the theme, after the theme or its category changed.
    void setThemeLine(const QString &themeLine);

Q_SIGNALS:
    /// The window has closed: the page of themeId is fileName as last saved (empty when
    /// it never was).
    void closed(int themeId, const QString &fileName);

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    /// Asks about unsaved text; false keeps the window open.
    bool FormClose();

    DiaryEditor *m_editor;
    QLineEdit *m_themeLine; // RzEdit5
    AppContext &m_context;
};
