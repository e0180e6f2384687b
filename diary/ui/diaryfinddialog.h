#pragma once

#include <QDialog>

class Prompter;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTextEdit;

// The find dialog of a diary editor: looks for a text from the caret onwards (or
// backwards) and selects it in the editor, which keeps its selection visible.
class DiaryFindDialog : public QDialog
{
    Q_OBJECT

public:
    DiaryFindDialog(QTextEdit *edit, Prompter &prompter);

    /// Shows the dialog with text as the text to find.
    void start(const QString &text);
    /// Selects the next place that holds the text; false when there is none.
    bool findNext();

private:
    QTextEdit *m_edit;
    Prompter &m_prompter;
    QLineEdit *m_text;
    QCheckBox *m_caseSensitive;
    QCheckBox *m_wholeWords;
    QRadioButton *m_up;
};
