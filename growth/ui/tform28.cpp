/*
 * Health visit entry window on dm.ADOQjiankang. The shared base supplies the visit date picker,
 * captions and confirmation, and this class adds a hospital line and two memos. values pairs yiy,
 * zb and xxi with the trimmed texts of hospital, illness and details. clearInputs empties all
 * three.
 */
#include "growth/ui/tform28.h"

#include "storage/datamodule.h"
#include "widgets/appcontext.h"

#include <QLineEdit>
#include <QPlainTextEdit>

TForm28::TForm28(AppContext &context, std::function<int()> babyId)
    : GrowthEntryDialog(context, context.dm.ADOQjiankang, std::move(babyId),
                        {QStringLiteral("录入健康信息"), QStringLiteral("就诊日期"),
                         QStringLiteral("真的要保存该条健康信息吗？")})
    , m_hospital(new QLineEdit(this))
    , m_illness(NewMemo(QStringLiteral("Memo1"), this))
    , m_details(NewMemo(QStringLiteral("Memo2"), this))
{
    setObjectName(QStringLiteral("Form28"));
    m_hospital->setObjectName(QStringLiteral("Edit1"));
    m_hospital->setMaxLength(50); // jiankang.yiy
    addGroup(QStringLiteral("就诊医院"), m_hospital);
    addGroup(QStringLiteral("疾病描述"), m_illness);
    addGroup(QStringLiteral("详细描述"), m_details);
}

GrowthEntryDialog::FieldValues TForm28::values() const
{
    return {{QStringLiteral("yiy"), m_hospital->text().trimmed()},
            {QStringLiteral("zb"), m_illness->toPlainText().trimmed()},
            {QStringLiteral("xxi"), m_details->toPlainText().trimmed()}};
}

void TForm28::clearInputs()
{
    m_hospital->clear();
    m_illness->clear();
    m_details->clear();
}
