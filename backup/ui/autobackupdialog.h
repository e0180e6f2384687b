#pragma once

#include <QDialog>

struct AppContext;
class QCheckBox;
class QLineEdit;

// The automatic backup's settings: on or off, the folder, the password. The stored
// password is never shown; leaving both password boxes empty keeps it.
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
};
