#pragma once

#include "diary/ui/diaryicons.h"

#include <QToolBar>

class ColorChooser;
class DiaryTextEdit;
class QFontComboBox;
class QLineEdit;
class QSpinBox;
class QToolButton;

/// A tool button of the bar's look: an icon, hint as its tooltip and spoken name.
QToolButton *DiaryCommandButton(QToolBar *bar, const char *name, DiaryIcon icon, const QString &hint);
/// The tool button of an action that has no hint of its own shows no tooltip (not the
/// action's caption); spoken is what screen readers call it.
void WithoutToolTip(QWidget *button, const QString &spoken);

// RzToolbar2 of the diary editors: font, size, bold, italic, underline, text and
// background colour, alignment, bullets, superscript and subscript. Character commands
// act on CurrentTextAttributes of the editor, paragraph commands on the paragraphs of
// the caret or the selection; the pressed states follow the text at the caret.
class DiaryFormatBar : public QToolBar
{
    Q_OBJECT

public:
    /// The bar's actions belong to actionScope, whose shortcuts work while the focus is
    /// inside it.
    DiaryFormatBar(DiaryTextEdit *edit, ColorChooser *colours, QWidget *actionScope);

    /// Every command on or off (off while the floating diary holds the page).
    void setCommandsEnabled(bool enabled);
    /// The Update handlers: each pressed state follows the text at the caret.
    void updateActions();

private:
    QAction *addToggle(QWidget *scope, const char *actionName, const char *buttonName, DiaryIcon icon, const QString &caption,
                       const QString &hint, const QString &spoken, const QKeySequence &shortcut = {});
    void addFontBoxes();

    void RzFontComboBox1Change(const QString &family);
    void cxSpinEdit1Click();
    void RichEditBold1Execute();
    void RichEditItalic1Execute();
    void RichEditUnderline1Execute();
    void RichEditAlignExecute(Qt::Alignment alignment);
    void mynumberingExecute();
    void SuperscriptExecute();
    void SubscriptExecute();
    void RzToolButton2Click();
    void RzToolButton3Click();
    void RxRichEdit1SelectionChange();

    bool eventFilter(QObject *watched, QEvent *event) override;

    DiaryTextEdit *m_edit;
    ColorChooser *m_colours;
    QFontComboBox *m_font = nullptr; // RzFontComboBox1
    QSpinBox *m_size = nullptr;      // cxSpinEdit1
    QLineEdit *m_sizeText = nullptr; // its text part
    QAction *m_bold = nullptr;       // RichEditBold1
    QAction *m_italic = nullptr;     // RichEditItalic1
    QAction *m_underline = nullptr;  // RichEditUnderline1
    QAction *m_left = nullptr;       // RichEditAlignLeft1
    QAction *m_center = nullptr;     // RichEditAlignCenter1
    QAction *m_right = nullptr;      // RichEditAlignRight1
    QAction *m_bullets = nullptr;    // mynumbering
    QAction *m_super = nullptr;      // Superscript
    QAction *m_sub = nullptr;        // Subscript
    QList<QWidget *> m_colourButtons; // RzToolButton2, RzToolButton3
};
