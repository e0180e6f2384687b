#include "growth/ui/sayingdialog.h"

#include "base/dateformats.h"
#include "growth/wordpages.h"
#include "widgets/appcontext.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

SayingDialog::SayingDialog(AppContext &context, const QString &caption)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_date(new QDateEdit(this))
    , m_memo(new QPlainTextEdit(this))
    , m_save(new QPushButton(QStringLiteral("保存"), this))
{
    setWindowTitle(caption);
    // Modal: the page behind waits while a saying is entered or corrected.
    setWindowModality(Qt::ApplicationModal);
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(DateFormats::shortDate());
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setTabChangesFocus(true);
    m_memo->setFixedSize(420, 120);
    m_save->setObjectName(QStringLiteral("RzBitBtn1"));
    m_save->setToolTip(QStringLiteral("快捷键"));
    m_save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_save->setAutoDefault(false);

    auto *dateGroup = new QGroupBox(QStringLiteral("日期"), this);
    (new QHBoxLayout(dateGroup))->addWidget(m_date);
    auto *sayingGroup = new QGroupBox(QStringLiteral("童语"), this);
    (new QHBoxLayout(sayingGroup))->addWidget(m_memo);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed-size dialog
    layout->addWidget(dateGroup);
    layout->addWidget(sayingGroup);
    layout->addLayout(buttons);
}

QString SayingDialog::checkedSaying()
{
    const QString saying = m_memo->toPlainText().trimmed();
    if (saying.isEmpty()) {
        m_context.prompter().show(this, QStringLiteral("请先录入你宝宝有趣的话语"), Prompter::Icon::Information);
        m_memo->setFocus();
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
