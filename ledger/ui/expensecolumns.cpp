/*
 * Shows and edits two kinds of ledger grid cells through item delegates. MoneyColumnDelegate
 * formats amounts as right-aligned red text. PickButtonDelegate replaces typing with a read-only
 * text field and an ellipsis button, and the button runs a callback supplied by the page.
 */
#include "ledger/ui/expensecolumns.h"

#include "base/toplevel.h"
#include "ledger/money.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

QString MoneyColumnDelegate::displayText(const QVariant &value, const QLocale &) const
{
    return value.isValid() ? YuanText(value.toDouble()) : QString();
}

void MoneyColumnDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call fills in font, state and text first, so the colour and alignment set below
    // override its choices.
    QStyledItemDelegate::initStyleOption(option, index);
    // Red on white; on a selected row's blue the highlight's own white reads better.
    option->palette.setColor(QPalette::Text, Qt::red);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

PickButtonDelegate::PickButtonDelegate(std::function<void()> pick, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_pick(std::move(pick))
{}

QWidget *PickButtonDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The editor is a plain container filled with the window background so the cell underneath
    // does not show through. Its line edit and button are children, so they go away with it when
    // the view closes the editor.
    auto *editor = new QWidget(parent);
    editor->setAutoFillBackground(true);
    auto *text = new QLineEdit(editor);
    text->setReadOnly(true);
    text->setFrame(false);
    auto *button = new QToolButton(editor);
    button->setObjectName(QStringLiteral("EditButton"));
    button->setText(QStringLiteral("…"));
    auto *layout = new QHBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(text);
    layout->addWidget(button);
    // Focus goes to the text field, so the view's focus handling reaches a real input widget and
    // not the bare container.
    editor->setFocusProxy(text);
    // The callback is copied into the lambda by the init-capture, so the connection does not reach
    // into the delegate. With editor as the context, the connection ends when the editor is
    // destroyed.
    connect(button, &QToolButton::clicked, editor, Guarded([pick = m_pick] { pick(); }));
    return editor;
}

void PickButtonDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // When the editor has no QLineEdit child, the call does nothing. Otherwise the field shows the
    // cell's display text, not its raw value.
    if (auto *text = editor->findChild<QLineEdit *>())
        text->setText(index.data(Qt::DisplayRole).toString());
}

void PickButtonDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const
{
    // The editor changes nothing itself: the value comes from the pick.
}
