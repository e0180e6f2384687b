/*
 * Builds the second diary tool bar, which applies character and paragraph formats to a
 * DiaryTextEdit and mirrors the format at the caret. Its checkable actions are also added to the
 * scope widget, so their shortcuts work anywhere inside it. Each click reads the action's new
 * checked state and merges a matching QTextCharFormat into the edit. After every cursor, selection
 * or format change, updateActions re-reads the format and resets the checks and both boxes, with
 * the boxes' signals blocked. DiaryCommandButton and WithoutToolTip are also used by the editor's
 * first tool bar.
 */
#include "diary/ui/diaryformatbar.h"

#include "base/services.h"
#include "base/toplevel.h"
#include "diary/ui/diarytextedit.h"

#include <QAction>
#include <QEvent>
#include <QFontComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextList>
#include <QToolButton>

namespace {

// Swallows only ToolTip events and lets every other event through.
class ToolTipEater : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::ToolTip; }
};

} // namespace

// Appends an auto-raise button at the end of the bar. The hint is used as both its tool tip and
// its accessible name.
QToolButton *DiaryCommandButton(QToolBar *bar, const char *name, DiaryIcon icon, const QString &hint)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setIcon(DiaryIconFor(icon));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

void WithoutToolTip(QWidget *button, const QString &spoken)
{
    // The filter is parented to the button, so it lives exactly as long as the button does.
    button->installEventFilter(new ToolTipEater(button));
    button->setAccessibleName(spoken);
}

// actionScope is both the tool bar's parent and the owner of its actions. The order of the add
// calls sets the order of the controls: font and size, bold, italic and underline, the colours,
// alignment, bullets, then superscript and subscript.
DiaryFormatBar::DiaryFormatBar(DiaryTextEdit *edit, ColorChooser *colours, QWidget *actionScope)
    : QToolBar(actionScope)
    , m_edit(edit)
    , m_colours(colours)
{
    setObjectName(QStringLiteral("RzToolbar2"));
    setIconSize(QSize(16, 16));
    addFontBoxes();
    m_bold = addToggle(actionScope, "RichEditBold1", "BtnBold", DiaryIcon::Bold, QStringLiteral("&Bold"),
                       QStringLiteral("Bold"), QStringLiteral("粗体"), QKeySequence(Qt::CTRL | Qt::Key_B));
    m_italic = addToggle(actionScope, "RichEditItalic1", "BtnItalic", DiaryIcon::Italic, QStringLiteral("&Italic"),
                         QStringLiteral("Italic"), QStringLiteral("斜体"), QKeySequence(Qt::CTRL | Qt::Key_I));
    m_underline = addToggle(actionScope, "RichEditUnderline1", "BtnUnderline", DiaryIcon::Underline,
                            QStringLiteral("&Underline"), QStringLiteral("Underline"), QStringLiteral("下划线"),
                            QKeySequence(Qt::CTRL | Qt::Key_U));
    QToolButton *fontColour = DiaryCommandButton(this, "RzToolButton2", DiaryIcon::FontColour, QStringLiteral("字体颜色"));
    QToolButton *backColour = DiaryCommandButton(this, "RzToolButton3", DiaryIcon::BackColour, QStringLiteral("背景颜色"));
    // Kept so that setCommandsEnabled can reach the two colour buttons, which have no actions.
    m_colourButtons = {fontColour, backColour};
    m_left = addToggle(actionScope, "RichEditAlignLeft1", "BtnLeftJustify", DiaryIcon::AlignLeft,
                       QStringLiteral("Align &Left"), QStringLiteral("Align Left|Aligns text at the left indent"), QStringLiteral("左对齐"));
    m_center = addToggle(actionScope, "RichEditAlignCenter1", "BtnCenterJustify", DiaryIcon::AlignCenter,
                         QStringLiteral("&Center"), QStringLiteral("Center|Centers text between margins"), QStringLiteral("居中"));
    m_right = addToggle(actionScope, "RichEditAlignRight1", "BtnRightJustify", DiaryIcon::AlignRight,
                        QStringLiteral("Align &Right"), QStringLiteral("Align Right|Aligns text at the right indent"), QStringLiteral("右对齐"));
    m_bullets = addToggle(actionScope, "mynumbering", "RzToolButton6", DiaryIcon::Bullets, QStringLiteral("numbering"),
                          QString(), QStringLiteral("项目符号"));
    m_super = addToggle(actionScope, "Superscript", "RzToolButton4", DiaryIcon::Superscript,
                        QStringLiteral("Superscript"), QString(), QStringLiteral("上标"));
    m_sub = addToggle(actionScope, "Subscript", "RzToolButton5", DiaryIcon::Subscript, QStringLiteral("Subscript"),
                      QString(), QStringLiteral("下标"));

    connect(m_bold, &QAction::triggered, this, Guarded(this, &DiaryFormatBar::RichEditBold1Execute));
    connect(m_italic, &QAction::triggered, this, Guarded(this, &DiaryFormatBar::RichEditItalic1Execute));
    connect(m_underline, &QAction::triggered, this, Guarded(this, &DiaryFormatBar::RichEditUnderline1Execute));
    // The three alignment actions share one handler and pass it their alignment.
    connect(m_left, &QAction::triggered, this, [this] { RichEditAlignExecute(Qt::AlignLeft); });
    connect(m_center, &QAction::triggered, this, [this] { RichEditAlignExecute(Qt::AlignHCenter); });
    connect(m_right, &QAction::triggered, this, [this] { RichEditAlignExecute(Qt::AlignRight); });
    connect(m_bullets, &QAction::triggered, this, Guarded(this, &DiaryFormatBar::mynumberingExecute));
    connect(m_super, &QAction::triggered, this, Guarded(this, &DiaryFormatBar::SuperscriptExecute));
    connect(m_sub, &QAction::triggered, this, Guarded(this, &DiaryFormatBar::SubscriptExecute));
    connect(fontColour, &QToolButton::clicked, this, Guarded(this, &DiaryFormatBar::RzToolButton2Click));
    connect(backColour, &QToolButton::clicked, this, Guarded(this, &DiaryFormatBar::RzToolButton3Click));

    // The buttons follow the text: whenever the caret, the selection or the format moves.
    for (auto signal : {&QTextEdit::cursorPositionChanged, &QTextEdit::selectionChanged})
        connect(m_edit, signal, this, &DiaryFormatBar::updateActions);
    connect(m_edit, &QTextEdit::currentCharFormatChanged, this, &DiaryFormatBar::updateActions);
    // Brings the controls in line with the edit's format from the start.
    updateActions();
}

// Works like the editor's addAction but makes the action checkable. The hint is split at the first
// '|' into tool tip and status tip. With no hint, the button's tool tip is suppressed.
QAction *DiaryFormatBar::addToggle(QWidget *scope, const char *actionName, const char *buttonName, DiaryIcon icon,
                                   const QString &caption, const QString &hint, const QString &spoken,
                                   const QKeySequence &shortcut)
{
    auto *action = new QAction(DiaryIconFor(icon), caption, scope);
    action->setObjectName(QLatin1String(actionName));
    action->setCheckable(true);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (!hint.isEmpty()) {
        action->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
        action->setStatusTip(hint.section(QLatin1Char('|'), 1));
    }
    scope->addAction(action);
    addAction(action);
    QWidget *button = widgetForAction(action);
    button->setObjectName(QLatin1String(buttonName));
    button->setAccessibleName(spoken);
    if (hint.isEmpty())
        WithoutToolTip(button, spoken);
    return action;
}

void DiaryFormatBar::addFontBoxes()
{
    m_font = new QFontComboBox(this);
    m_font->setObjectName(QStringLiteral("RzFontComboBox1"));
    m_font->setToolTip(QStringLiteral("字体"));
    m_font->setAccessibleName(QStringLiteral("字体"));
    m_font->setEditable(true);
    m_font->setMinimumWidth(140);
    // The diary's standard face, by its own name although it is shown in the mapped CJK font.
    m_font->setEditText(QStringLiteral("宋体"));
    addWidget(m_font);
    m_size = new QSpinBox(this);
    m_size->setObjectName(QStringLiteral("cxSpinEdit1"));
    m_size->setToolTip(QStringLiteral("大小"));
    m_size->setAccessibleName(QStringLiteral("大小"));
    m_size->setRange(0, 1638); // RTF keeps sizes in half-points of 16 bits
    // The initial size shown before the first caret update replaces it.
    m_size->setValue(10);
    // A click lands on the box's text part as often as on its arrows: both apply the size.
    m_size->installEventFilter(this);
    // The spin box's inner line edit receives clicks on the text part, so it is filtered as well
    // when it can be found.
    m_sizeText = m_size->findChild<QLineEdit *>();
    if (m_sizeText)
        m_sizeText->installEventFilter(this);
    addWidget(m_size);
    // textActivated fires on a choice or on Enter, not while the name is being typed.
    connect(m_font, &QComboBox::textActivated, this,
            Guarded([this](const QString &family) { RzFontComboBox1Change(family); }));
}

void DiaryFormatBar::setCommandsEnabled(bool enabled)
{
    // Covers all nine toggles plus the font box, the size box and both colour buttons.
    for (QAction *action : {m_bold, m_italic, m_underline, m_left, m_center, m_right, m_bullets, m_super, m_sub})
        action->setEnabled(enabled);
    for (QWidget *w : QList<QWidget *>{m_font, m_size} + m_colourButtons)
        w->setEnabled(enabled);
}

void DiaryFormatBar::updateActions()
{
    const QTextCharFormat format = m_edit->currentTextAttributes();
    // Weights from DemiBold (600) upward count as bold, so 600 checks the button and Medium (500)
    // does not.
    m_bold->setChecked(format.fontWeight() >= QFont::DemiBold);
    m_italic->setChecked(format.fontItalic());
    m_underline->setChecked(format.fontUnderline());
    const Qt::Alignment align = m_edit->alignment() & Qt::AlignHorizontal_Mask;
    m_center->setChecked(align & Qt::AlignHCenter);
    // Right counts only without the left bit. Left is checked when the paragraph is neither
    // centred, right nor justified, so a justified paragraph checks none of the three.
    m_right->setChecked((align & Qt::AlignRight) && !(align & Qt::AlignLeft));
    m_left->setChecked(!m_center->isChecked() && !m_right->isChecked() && !(align & Qt::AlignJustify));
    m_bullets->setChecked(m_edit->textCursor().currentList() != nullptr);
    m_super->setChecked(format.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    m_sub->setChecked(format.verticalAlignment() == QTextCharFormat::AlignSubScript);
    RxRichEdit1SelectionChange();
}

// Shows the caret's font family and size. When the format has no family or no size above 0, the
// document's default font is used. The size is rounded, so 10.5 points shows as 11. The blockers
// keep these updates from emitting the boxes' signals.
void DiaryFormatBar::RxRichEdit1SelectionChange()
{
    const QTextCharFormat format = m_edit->currentTextAttributes();
    const QStringList families = format.fontFamilies().toStringList();
    const QFont standard = m_edit->document()->defaultFont();
    const QSignalBlocker fontBlocker(m_font);
    m_font->setEditText(families.isEmpty() ? standard.family() : families.first());
    const double points = format.fontPointSize() > 0 ? format.fontPointSize() : standard.pointSizeF();
    const QSignalBlocker sizeBlocker(m_size);
    m_size->setValue(qRound(points));
}

void DiaryFormatBar::RzFontComboBox1Change(const QString &family)
{
    // A blank or whitespace-only name is ignored. Focus goes back to the text so that typing
    // continues there.
    if (family.trimmed().isEmpty())
        return;
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family.trimmed()});
    m_edit->mergeTextAttributes(format);
    m_edit->setFocus();
}

void DiaryFormatBar::cxSpinEdit1Click()
{
    // The range allows 0, which is ignored here.
    if (m_size->value() <= 0)
        return;
    QTextCharFormat format;
    format.setFontPointSize(m_size->value());
    m_edit->mergeTextAttributes(format);
}

bool DiaryFormatBar::eventFilter(QObject *watched, QEvent *event)
{
    // Only clicks and Enter apply a size, and only while the box is enabled. interpretText commits
    // typed digits before the value is read, so typing "14" and pressing Enter merges 14 points.
    // Enter is consumed so the spin box does not handle it a second time.
    if ((watched == m_size || (watched == m_sizeText && m_sizeText)) && m_size->isEnabled()) {
        // A click on the box (its arrows step first) or Enter applies the size; typing alone does not.
        if (event->type() == QEvent::MouseButtonRelease) {
            m_size->interpretText();
            Guarded(this, &DiaryFormatBar::cxSpinEdit1Click)();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_size->interpretText();
                Guarded(this, &DiaryFormatBar::cxSpinEdit1Click)();
                m_edit->setFocus();
                return true;
            }
        }
    }
    return QToolBar::eventFilter(watched, event);
}

void DiaryFormatBar::RichEditBold1Execute()
{
    QTextCharFormat format;
    // When triggered fires, the action's checked state has already toggled, so it gives the state
    // to apply.
    format.setFontWeight(m_bold->isChecked() ? QFont::Bold : QFont::Normal);
    m_edit->mergeTextAttributes(format);
}

void DiaryFormatBar::RichEditItalic1Execute()
{
    QTextCharFormat format;
    format.setFontItalic(m_italic->isChecked());
    m_edit->mergeTextAttributes(format);
}

void DiaryFormatBar::RichEditUnderline1Execute()
{
    QTextCharFormat format;
    format.setFontUnderline(m_underline->isChecked());
    m_edit->mergeTextAttributes(format);
}

void DiaryFormatBar::RichEditAlignExecute(Qt::Alignment alignment)
{
    // AlignAbsolute keeps left and right from being swapped in right-to-left text. updateActions
    // runs again so the three buttons show the new alignment.
    m_edit->setAlignment(alignment | Qt::AlignAbsolute);
    updateActions();
}

// The edit block makes the change one undo step. Switching on creates a disc list unless the caret
// is already in a list. Switching off takes every block from the selection start through the block
// holding the selection end out of its list and resets its indent to 0.
void DiaryFormatBar::mynumberingExecute()
{
    QTextCursor cursor = m_edit->textCursor();
    cursor.beginEditBlock();
    if (m_bullets->isChecked()) {
        if (!cursor.currentList()) {
            QTextListFormat bullets;
            bullets.setStyle(QTextListFormat::ListDisc);
            cursor.createList(bullets);
        }
    } else {
        const QTextBlock last = m_edit->document()->findBlock(cursor.selectionEnd());
        for (QTextBlock block = m_edit->document()->findBlock(cursor.selectionStart()); block.isValid();
             block = block.next()) {
            if (QTextList *list = block.textList()) {
                list->remove(block);
                QTextBlockFormat plain = block.blockFormat();
                plain.setIndent(0);
                QTextCursor(block).setBlockFormat(plain);
            }
            if (block == last)
                break;
        }
    }
    cursor.endEditBlock();
    updateActions();
}

void DiaryFormatBar::SuperscriptExecute()
{
    QTextCharFormat format;
    // Superscript and subscript share one property, so setting one replaces the other.
    // updateActions then unchecks the other button. Unchecking sets the alignment back to normal.
    format.setVerticalAlignment(m_super->isChecked() ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
    m_edit->mergeTextAttributes(format);
    updateActions();
}

void DiaryFormatBar::SubscriptExecute()
{
    QTextCharFormat format;
    format.setVerticalAlignment(m_sub->isChecked() ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
    m_edit->mergeTextAttributes(format);
    updateActions();
}

void DiaryFormatBar::RzToolButton2Click()
{
    // The chooser starts at the current text colour. Without a chooser, or when the choice is
    // cancelled, nothing changes.
    QColor colour = m_edit->currentTextAttributes().foreground().color();
    if (!m_colours || !m_colours->chooseColor(window(), QStringLiteral("字体颜色"), &colour))
        return;
    QTextCharFormat format;
    format.setForeground(colour);
    m_edit->mergeTextAttributes(format);
}

void DiaryFormatBar::RzToolButton3Click()
{
    const QBrush current = m_edit->currentTextAttributes().background();
    // Text with no background brush starts the chooser at white.
    QColor colour = current.style() == Qt::NoBrush ? QColor(Qt::white) : current.color();
    if (!m_colours || !m_colours->chooseColor(window(), QStringLiteral("背景颜色"), &colour))
        return;
    QTextCharFormat format;
    format.setBackground(colour);
    m_edit->mergeTextAttributes(format);
}
