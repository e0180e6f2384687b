/*
 * Implements the diary editor's find dialog: a text box, case and whole-word options and an
 * up/down choice, above a find-next and a cancel button. findNext turns the options into
 * QTextDocument find flags and leaves the search and selection to QTextEdit::find, starting from
 * the edit's cursor. The find-next button shows a notice when nothing is found. start shows the
 * same modeless dialog again, raised and with its text selected.
 */
#include "diary/ui/diaryfinddialog.h"

#include "base/services.h"
#include "widgets/fixeddialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

// The dialog is parented to the edit, so it is destroyed with the edit and stays above it.
DiaryFindDialog::DiaryFindDialog(QTextEdit *edit, Prompter &prompter)
    : QDialog(edit)
    , m_edit(edit)
    , m_prompter(prompter)
    , m_text(new QLineEdit(this))
    , m_caseSensitive(new QCheckBox(QStringLiteral("区分大小写"), this))
    , m_wholeWords(new QCheckBox(QStringLiteral("全字匹配"), this))
    , m_up(new QRadioButton(QStringLiteral("向上"), this))
{
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("查找"));
    m_text->setObjectName(QStringLiteral("FindText"));
    m_text->setAccessibleName(QStringLiteral("查找内容"));
    // The two radio buttons end up in the same group box, so they exclude each other. Only m_up is
    // kept, because "down" simply means the backward flag is not set.
    auto *down = new QRadioButton(QStringLiteral("向下"), this);
    down->setChecked(true);
    auto *direction = new QGroupBox(QStringLiteral("方向"), this);
    auto *directions = new QHBoxLayout(direction);
    directions->addWidget(m_up);
    directions->addWidget(down);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("查找内容："), m_text);
    form->addRow(QString(), m_caseSensitive);
    form->addRow(QString(), m_wholeWords);
    form->addRow(QString(), direction);
    auto *next = new QPushButton(QStringLiteral("查找下一个"), this);
    next->setObjectName(QStringLiteral("FindNext"));
    auto *close = new QPushButton(QStringLiteral("取消"), this);
    next->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({next, close}));
    // With an empty text the button does nothing. A failed search shows the text that was not
    // found.
    connect(next, &QPushButton::clicked, this, [this] {
        if (!m_text->text().isEmpty() && !findNext())
            m_prompter.show(this, QStringLiteral("找不到“%1”").arg(m_text->text()), Prompter::Icon::Information);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

// Uses show and not exec, so the user can keep editing while the dialog is open.
void DiaryFindDialog::start(const QString &text)
{
    if (!text.isEmpty())
        m_text->setText(text);
    show();
    raise();
    activateWindow();
    m_text->setFocus();
    m_text->selectAll();
}

// For example, with case-sensitive and up checked, the flags are FindCaseSensitively |
// FindBackward.
bool DiaryFindDialog::findNext()
{
    QTextDocument::FindFlags flags;
    if (m_caseSensitive->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (m_wholeWords->isChecked())
        flags |= QTextDocument::FindWholeWords;
    if (m_up->isChecked())
        flags |= QTextDocument::FindBackward;
    return m_edit->find(m_text->text(), flags);
}
