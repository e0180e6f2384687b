#include "school/ui/tform9.h"

#include "base/toplevel.h"
#include "widgets/appcontext.h"
#include "widgets/dialogplacement.h"
#include "widgets/recordpage.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Room for the name, its quotes and the picture's file name in the 255 characters of
// an award column.
constexpr int kNameLength = 100;
} // namespace

TForm9::TForm9(AppContext &context)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_edit(new QLineEdit(this))
    , m_ok(new QPushButton(QStringLiteral("确定"), this))
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("奖状名称"));
    setModal(true);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setMaxLength(kNameLength);
    m_ok->setObjectName(QStringLiteral("RzBitBtn1"));
    m_ok->setDefault(true);

    auto *group = new QGroupBox(QStringLiteral("请输入奖状的名称，最好5个字以内。例如：三好学生"), this);
    auto *row = new QHBoxLayout(group);
    row->addWidget(m_edit, 1);
    row->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("汉")) * 16);

    connect(m_ok, &QPushButton::clicked, this, Guarded(this, &TForm9::RzBitBtn1Click));
    ClearImeNames(this);
}

QString TForm9::askAwardName(bool closable, const QString &current)
{
    m_closable = closable;
    m_current = current;
    setWindowFlag(Qt::WindowCloseButtonHint, closable);
    PlaceAboveProgramWindows(this);
    exec();
    return m_awardName;
}

void TForm9::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm9::FormShow()
{
    m_awardName.clear();
    m_edit->setText(m_current); // a rename starts from the name it changes
    m_edit->selectAll();
    m_edit->setFocus();
}

void TForm9::RzBitBtn1Click()
{
    const QString name = m_edit->text().trimmed();
    if (name.isEmpty()) {
        m_context.prompter().show(this, QStringLiteral("请输入奖状的名称"), Prompter::Icon::Warning);
        m_edit->setFocus();
        return;
    }
    m_awardName = name;
    accept();
}

void TForm9::reject()
{
    if (m_closable)
        QDialog::reject();
}

void TForm9::closeEvent(QCloseEvent *event)
{
    if (m_closable)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
