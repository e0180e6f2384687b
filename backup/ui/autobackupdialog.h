#pragma once

#include <QDialog>

struct AppContext;
class IncrementalPage;
class QCheckBox;
class QLineEdit;

// 备份设置: the automatic ZIP backup's settings (on or off, the folder, the password)
// and, on a page of its own, the incremental backup's. A stored password is never
// shown; leaving both password boxes empty keeps it.
class AutoBackupDialog : public QDialog
{
    Q_OBJECT

public:
    AutoBackupDialog(AppContext &context, const QString &programFolder, QWidget *parent = nullptr);

private:
    void chooseFolder();
    void save();

    AppContext &m_context;
    QString m_programFolder;
    QString m_storedPassword;
    QCheckBox *m_enabled;
    QLineEdit *m_folder;
    QLineEdit *m_password;
    QLineEdit *m_repeat;
    IncrementalPage *m_incremental;
};
