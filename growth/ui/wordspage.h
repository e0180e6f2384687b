#pragma once

#include "widgets/babyrecordpage.h"

class DataGrid;
class QComboBox;
class QLabel;
class QModelIndex;
class TForm11;
class TForm12;

// The page "童人童语" (tsNev8): one baby's sayings, twenty to a page, with a page
// selector, a sort order, entry and deletion, and correction by double-click. It owns
// the entry dialog TForm11 and the change dialog TForm12.
class WordsPage : public BabyRecordPage
{
    Q_OBJECT

public:
    WordsPage(AppContext &context, Shell &shell, QWidget *parent = nullptr);

    void pageShown() override { tsNev8Show(); }

    int CountWordPages();
    void RebuildPageList();
    void LoadWordsPage();

    DataGrid *grid() const { return m_grid; }
    TForm11 *entryDialog() const { return m_form11; }
    TForm12 *changeDialog() const { return m_form12; }

private:
    void buildTopBar();
    QWidget *buildPageBar();
    void setUpGrid();
    int chosenPage() const;

    void tsNev8Show();
    void babySelected() override { RzComboBox7Select(); }
    void RzComboBox7Select();
    void RzComboBox22Select();
    void RzComboBox23Select();
    void SpeedButton14Click();
    void SpeedButton12Click();
    void DBGridEh4DblClick(const QModelIndex &index);
    void sayingSaved();

    QComboBox *m_order = nullptr;      // RzComboBox22
    QComboBox *m_pages = nullptr;      // RzComboBox23
    QLabel *m_pageNumber = nullptr;    // RzPanel213
    QLabel *m_pageCount = nullptr;     // RzPanel215
    DataGrid *m_grid = nullptr;        // DBGridEh4
    TForm11 *m_form11 = nullptr;
    TForm12 *m_form12 = nullptr;
};
