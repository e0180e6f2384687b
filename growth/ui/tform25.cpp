/*
 * Vaccination entry window on dm.ADOQyimiao. The shared base supplies the date picker, captions
 * and confirmation, and this class adds the vaccine name and a remark. values pairs ymiao and
 * beizhu with the trimmed inputs, and clearInputs empties both. prefill sets the vaccine and date
 * from the plan and empties the remark.
 */
#include "growth/ui/tform25.h"

#include "storage/datamodule.h"
#include "widgets/appcontext.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

TForm25::TForm25(AppContext &context, std::function<int()> babyId)
    : GrowthEntryDialog(context, context.dm.ADOQyimiao, std::move(babyId),
                        {QStringLiteral("录入疫苗接种记录"), QStringLiteral("接种日期"),
                         QStringLiteral("真的要保存该条疫苗记录吗？")})
    , m_vaccine(new QLineEdit(this))
    , m_remark(NewMemo(QStringLiteral("Memo1"), this))
{
    setObjectName(QStringLiteral("Form25"));
    m_vaccine->setObjectName(QStringLiteral("Edit1"));
    m_vaccine->setMaxLength(50); // ymiaojlu.ymiao
    addGroup(QStringLiteral("疫苗名称"), m_vaccine);
    addGroup(QStringLiteral("备注"), m_remark);
}

GrowthEntryDialog::FieldValues TForm25::values() const
{
    return {{QStringLiteral("ymiao"), m_vaccine->text().trimmed()},
            {QStringLiteral("beizhu"), m_remark->toPlainText().trimmed()}};
}

void TForm25::clearInputs()
{
    m_vaccine->clear();
    m_remark->clear();
}

void TForm25::prefill(const QString &vaccine, const QDate &date)
{
    m_vaccine->setText(vaccine);
    m_remark->clear();
    datePicker()->setDate(date);
}
