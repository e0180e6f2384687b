#pragma once

#include <QDialog>

class FileChooser;
class QLineEdit;
class QPushButton;

// A folder the program proposes and the user may keep, type over or choose with
// "浏览..." (the folder chooser of the file service).
class FolderProposalDialog : public QDialog
{
    Q_OBJECT

public:
    FolderProposalDialog(FileChooser &files, const QString &label, const QString &proposed, QWidget *parent = nullptr);

    QString folder() const;

private:
    void browse();

    FileChooser &m_files;
    QString m_label;
    QLineEdit *m_folder;
    QPushButton *m_ok;
};
