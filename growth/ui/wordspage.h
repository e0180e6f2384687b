#pragma once

#include "widgets/recordpage.h"

#include <memory>

struct AppContext;
class DataGrid;
class QComboBox;
class QLabel;
class QModelIndex;
class TForm11;
class TForm12;

// The page "童人童语" (tsNev8): one baby's sayings, twenty to a page, with a page
// selector, a sort order, entry and deletion, and correction by double-click. It owns
// the entry dialog TForm11 and the change dialog TForm12.
class WordsPage : public RecordPage
{
    Q_OBJECT

public:
    WordsPage(AppContext &context, Shell &shell, QWidget *parent = nullptr);
    ~WordsPage() override;

    void pageShown() override { tsNev8Show(); }

    /// The baby the selector shows; 0 when it names none.
    int babyId();
    int CountWordPages();
    void RebuildPageList();
    void LoadWordsPage();

    DataGrid *grid() const { return m_grid; }
    TForm11 *entryDialog() const { return m_form11.get(); }
    TForm12 *changeDialog() const { return m_form12.get(); }

private:
    QWidget *buildTopBar();
    QWidget *buildPageBar();
    void setUpGrid();
    int chosenPage() const;

    void tsNev8Show();
    void RzComboBox7Select();
    void RzComboBox22Select();
    void RzComboBox23Select();
    void SpeedButton14Click();
    void SpeedButton12Click();
    void DBGridEh4DblClick(const QModelIndex &index);
    void sayingSaved();

    AppContext &m_context;
    Shell &m_shell;
    bool m_shown = false;
    QComboBox *m_baby = nullptr;       // RzComboBox7
    QComboBox *m_order = nullptr;      // RzComboBox22
    QComboBox *m_pages = nullptr;      // RzComboBox23
    QLabel *m_pageNumber = nullptr;    // RzPanel213
    QLabel *m_pageCount = nullptr;     // RzPanel215
    DataGrid *m_grid = nullptr;        // DBGridEh4
    std::unique_ptr<TForm11> m_form11;
    std::unique_ptr<TForm12> m_form12;
};
