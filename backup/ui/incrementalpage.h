#pragma once

#include <QWidget>

struct AppContext;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The "增量备份" page of the backup settings: on exit or not, the place (a folder on a
// USB disk, or a WebDAV, SFTP or S3-compatible cloud drive with its login) and the
// backup password. Stored passwords are never shown; empty boxes keep them.
class IncrementalPage : public QWidget
{
    Q_OBJECT

public:
    IncrementalPage(AppContext &context, const QString &programFolder, QWidget *parent = nullptr);

    /// Checks what was typed, writes the settings and makes the repository (or checks
    /// that the one there opens with the password); false, after telling why, when not.
    bool save();

private:
    void chooseFolder();
    void showKind();
    bool refuse(const QString &text);

    AppContext &m_context;
    QString m_programFolder;
    QString m_storedPassword;
    QCheckBox *m_enabled;
    QComboBox *m_kind;
    QLineEdit *m_folder;
    QPushButton *m_browse;
    QLabel *m_addressLabel;
    QLineEdit *m_address;
    QLabel *m_userLabel;
    QLineEdit *m_user;
    QLabel *m_secretLabel;
    QLineEdit *m_secret;
    QLineEdit *m_remotePath;
    QLineEdit *m_password;
    QLineEdit *m_repeat;
};
