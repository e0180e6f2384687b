#pragma once

#include <QDialog>

class DataGrid;
class Prompter;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The find dialog of a record grid (Ctrl+F): looks for a text in the cells as the grid
// shows them, in every column or one, from the row after the current one onwards and
// round again from the top.
class GridFindDialog : public QDialog
{
    Q_OBJECT

public:
    GridFindDialog(DataGrid *grid, Prompter &prompter);

    /// Opens the dialog for grid's current columns.
    void start();
    /// Moves to the next cell that holds the text; false when there is none.
    bool findNext();

private:
    bool matches(int row, int column) const;

    DataGrid *m_grid;
    Prompter &m_prompter;
    QLineEdit *m_text;
    QComboBox *m_scope;
    QCheckBox *m_caseSensitive;
};

/// Gives grid its find dialog on Ctrl+F.
void InstallGridFind(DataGrid *grid, Prompter &prompter);
