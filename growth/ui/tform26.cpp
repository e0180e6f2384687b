#include "growth/ui/tform26.h"

#include "storage/datamodule.h"
#include "widgets/appcontext.h"

#include <QDoubleSpinBox>
#include <QPlainTextEdit>

TForm26::TForm26(AppContext &context, std::function<int()> babyId)
    : GrowthEntryDialog(context, context.dm.ADOQshengao, std::move(babyId),
                        {QStringLiteral("录入身高"), QStringLiteral("测量日期"),
                         QStringLiteral("真的要保存该条身高记录吗？")})
    , m_measure(NewMeasureEdit(this))
    , m_remark(NewMemo(QStringLiteral("Memo1"), this))
{
    setObjectName(QStringLiteral("Form26"));
    addGroup(QStringLiteral("身高（cm）"), m_measure);
    addGroup(QStringLiteral("备注"), m_remark);
}

GrowthEntryDialog::FieldValues TForm26::values() const
{
    return {{QStringLiteral("shengao"), MeasureValue(m_measure)},
            {QStringLiteral("beizhu"), m_remark->toPlainText().trimmed()}};
}

void TForm26::clearInputs()
{
    m_measure->setValue(0);
    m_remark->clear();
}
