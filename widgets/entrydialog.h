#pragma once

#include <QDialog>

struct AppContext;
class QLineEdit;
class QPushButton;

// A small dialog that asks for one line of text: the entry and its button stand side by
// side in a titled box, and the dialog grows with what it holds. It fills itself in
// FormShow whenever the program shows it.
class EntryDialog : public QDialog
{
    Q_OBJECT

protected:
    EntryDialog(AppContext &context, const QString &objectName, const QString &title, const QString &buttonText,
                const QString &buttonName);

    /// Lays the dialog out: above (when given) over the box titled boxTitle.
    void layOut(const QString &boxTitle, QWidget *above = nullptr);
    /// Warns with text and puts the focus back in the entry.
    void refuseEntry(const QString &text);

    void showEvent(QShowEvent *event) override;
    virtual void FormShow() = 0;

    AppContext &m_context;
    QLineEdit *m_edit;
    QPushButton *m_button;
};
