#pragma once

#include <QDialog>

// The first window of 恢复数据… when folders of data from before a restore are kept in
// the program folder: it says how many and how large they are, and offers to delete
// them once the program has run on the restored data, or to go on to choose a backup.
class RestoreWindow : public QDialog
{
    Q_OBJECT

public:
    enum class Choice { Cancel, ChooseArchive, DeleteOldData };

    RestoreWindow(const QString &programFolder, QWidget *parent = nullptr);
    /// Shows the window; what the parent chose.
    Choice choose();

private:
    Choice m_choice = Choice::Cancel;
};
