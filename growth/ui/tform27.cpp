#include "growth/ui/tform27.h"

#include "storage/datamodule.h"
#include "widgets/appcontext.h"

#include <QDoubleSpinBox>
#include <QPlainTextEdit>

TForm27::TForm27(AppContext &context, std::function<int()> babyId)
    : GrowthEntryDialog(context, context.dm.ADOQtizhong, std::move(babyId),
                        {QStringLiteral("录入体重"), QStringLiteral("测量日期"),
                         QStringLiteral("真的要保存该条体重记录吗？")})
    , m_measure(NewMeasureEdit(this))
    , m_remark(NewMemo(QStringLiteral("Memo1"), this))
{
    setObjectName(QStringLiteral("Form27"));
    addGroup(QStringLiteral("体重（kg）"), m_measure);
    addGroup(QStringLiteral("备注"), m_remark);
}

GrowthEntryDialog::FieldValues TForm27::values() const
{
    return {{QStringLiteral("tizhong"), MeasureValue(m_measure)},
            {QStringLiteral("beizhu"), m_remark->toPlainText().trimmed()}};
}

void TForm27::clearInputs()
{
    m_measure->setValue(0);
    m_remark->clear();
}
