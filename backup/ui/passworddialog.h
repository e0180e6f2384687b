#pragma once

#include "base/services.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The password of a backup: typed twice when a backup is made, once when it is opened.
// The text is never shown, stored or logged.
class PasswordDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { New, Existing };
    PasswordDialog(Mode mode, const QString &caption, int minimumLength, QWidget *parent = nullptr);

    QString password() const;

private:
    void updateState();

    Mode m_mode;
    int m_minimumLength;
    QLineEdit *m_password;
    QLineEdit *m_repeat = nullptr;
    QLabel *m_hint;
    QPushButton *m_ok;
};

class QtPasswordPrompter final : public PasswordPrompter
{
public:
    std::optional<QString> newPassword(QWidget *parent, const QString &caption, int minimumLength) override;
    std::optional<QString> password(QWidget *parent, const QString &caption) override;
};
