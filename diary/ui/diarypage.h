#pragma once

#include "diary/ui/themesubpage.h"
#include "widgets/recordpage.h"

#include <array>
#include <functional>
#include <memory>

struct AppContext;
struct ThemeStatement;
class ClickPanel;
class DataGrid;
class QModelIndex;
class QTextEdit;
class QTabWidget;
class QTimer;
class TForm14;
class TForm15;
class TForm16;
class TForm17;
class TForm18;
class TForm22;
class ThemeMediaPage;

// The page "图片日记" (tsNev1): the list of themes, sorted and filtered by the initial
// values, with the new-theme, initial-value and search buttons above it, and the three
// sub-pages (pictures, videos, diary) of the theme last clicked. A click on a theme only
// asks about an unsaved diary, stops running loads and starts the three 10 ms timers;
// each timer loads its sub-page from the row that is current when it fires. The page
// owns the dialogs TForm14 to TForm18.
class DiaryPage : public RecordPage
{
    Q_OBJECT

public:
    /// Why the theme themeId cannot be deleted now (the floating diary holds its page),
    /// in words for the user; empty when it may be.
    using DeleteGuard = std::function<QString(int themeId)>;

    DiaryPage(AppContext &context, Shell &shell, QWidget *parent = nullptr);
    ~DiaryPage() override;

    void pageShown() override { tsNev1Show(); }
    /// A running copy of pictures or videos, and unsaved diary text, ask before the
    /// program ends.
    bool mayQuit() override;
    /// A copy still running is cancelled; what it copied is kept and reported.
    void aboutToQuit() override;

    /// (Re)opens the theme list with the initial values and shows the count.
    void LoadThemeList();
    /// Makes theme id (dated day) the current theme and shows its diary page. A theme
    /// outside the list's range is found by its day, as the search box's date search does.
    void openThemeDiary(int id, const QDate &day);
    int CountAllThemes();

    void setDeleteGuard(DeleteGuard guard) { m_deleteGuard = std::move(guard); }
    /// Where "添加到日记" of the pictures puts a picture: the floating diary's editor while
    /// that window is shown, null otherwise.
    void setFloatingEditor(std::function<QTextEdit *()> editor);
    ThemeSubPage *subPage(ThemeSubPage::Kind kind) const;
    /// The floating diary (its editor: TForm22::editor(); shown: TForm22::holdsPage()).
    TForm22 *floatingDiary() const;
    /// The floating diary's editor while that window holds a page (is shown), else
    /// nullptr: where 添加到日记 puts a picture.
    QTextEdit *floatingDiaryEditor() const;
    ThemeSubPage::Kind activeSubPage() const;
    DataGrid *grid() const { return m_grid; }

    TForm14 *newThemeDialog() const { return m_form14.get(); }
    TForm15 *categoryDialog() const { return m_form15.get(); }
    TForm16 *modifyDialog() const { return m_form16.get(); }
    TForm17 *initialValuesDialog() const { return m_form17.get(); }
    TForm18 *searchDialog() const { return m_form18.get(); }

private:
    QWidget *buildLeftHalf();
    QWidget *buildRightHalf();
    QWidget *buildSwitchPanels();
    void setUpGrid();
    void returnToShownTheme();
    QList<ThemeMediaPage *> mediaPages() const;
    /// Makes the theme id the grid's and the dataset's current row; false when not listed.
    bool moveToTheme(int id);
    void refreshShownHeaders();
    void markRow(int row);
    void createDialogs();
    void connectDialogs();
    /// The sub-page of kind; the pictures, videos and diary pages are built here.
    ThemeSubPage *makeSubPage(ThemeSubPage::Kind kind);

    void tsNev1Show();
    void DBGridEh5CellClick(const QModelIndex &index);
    void DBGridEh5DblClick();
    void N27Click();
    void Image37Click();
    void Image36Click();
    void Image33Click();
    void TuPian1Click(ThemeSubPage::Kind kind);
    void TuPian1MouseEnter(ThemeSubPage::Kind kind);
    void TuPian1MouseLeave(ThemeSubPage::Kind kind);
    /// Timer1Timer, Timer2Timer, Timer3Timer: load one sub-page from the current row.
    void loadDueSubPage(ThemeSubPage::Kind kind);

    /// Selects the current row's theme for the three sub-pages, as a click on it does.
    void selectCurrentTheme();
    void themeCreated(int id);
    void themeModified(int id, const QString &shows);
    void showSearchResult(const ThemeStatement &statement);
    void showThemeCount();

    AppContext &m_context;
    Shell &m_shell;
    bool m_shown = false;
    DeleteGuard m_deleteGuard;
    DataGrid *m_grid = nullptr;                  // DBGridEh5
    QTabWidget *m_subPages = nullptr;            // cxPageControl6
    std::array<ThemeSubPage *, 3> m_pages{};     // tsTuPian1..3
    std::array<ClickPanel *, 3> m_switches{};    // TuPian1..3
    std::array<QTimer *, 3> m_timers{};          // Timer1 (pictures), Timer3 (videos), Timer2 (diary)
    std::unique_ptr<TForm14> m_form14;
    std::unique_ptr<TForm16> m_form16;
    std::unique_ptr<TForm17> m_form17;
    std::unique_ptr<TForm18> m_form18;
    // Last: it may live inside TForm14 or TForm16 as their child window, so it goes first.
    std::unique_ptr<TForm15> m_form15;
};
