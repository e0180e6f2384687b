/*
 * Dialog for recording a child's saying: a date picker and a fixed-size memo box, laid out with a
 * save button bound to Ctrl+S. checkedSaying() returns the trimmed text, or an empty string after
 * telling the user what is wrong: a blank saying gets an information prompt, and one too long gets
 * a warning with the limit and the current length. In both cases the memo gets focus back.
 */
#include "growth/ui/sayingdialog.h"

#include "growth/wordpages.h"
#include "widgets/appcontext.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

SayingDialog::SayingDialog(AppContext &context, const QString &objectName, const QString &caption)
    : DatedEntryDialog(context, Picker::Date, objectName, caption)
    , m_memo(new QPlainTextEdit(this))
    , m_save(newButton(QStringLiteral("保存")))
{
    m_memo->setObjectName(QStringLiteral("Memo1"));
    // Tab moves focus out of the memo instead of inserting a tab character.
    m_memo->setTabChangesFocus(true);
    m_memo->setFixedSize(420, 120);
    m_save->setToolTip(QStringLiteral("快捷键"));
    m_save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));

    auto *dateGroup = new QGroupBox(QStringLiteral("日期"), this);
    (new QHBoxLayout(dateGroup))->addWidget(datePicker());
    auto *sayingGroup = new QGroupBox(QStringLiteral("童语"), this);
    (new QHBoxLayout(sayingGroup))->addWidget(m_memo);
    layOut({dateGroup, sayingGroup}, m_save);
}

QString SayingDialog::checkedSaying()
{
    const QString saying = m_memo->toPlainText().trimmed();
    if (saying.isEmpty()) {
        m_context.prompter().show(this, QStringLiteral("请先录入你宝宝有趣的话语"), Prompter::Icon::Information);
        m_memo->setFocus();
        // A refused saying is returned as empty; a valid one is never empty, because blank input
        // is caught here first.
        return {};
    }
    // Refused whole rather than cut: the user decides what to leave out.
    if (!SayingFits(saying)) {
        m_context.prompter().show(this,
                                  QStringLiteral("童语最多只能保存 %1 个字符，现在有 %2 个字符，请删减后再保存！")
                                      .arg(kSayingMaxLength)
                                      .arg(SayingLength(saying)),
                                  Prompter::Icon::Warning);
        m_memo->setFocus();
        return {};
    }
    return saying;
}
