#include "school/ui/tform8.h"

#include "base/toplevel.h"
#include "school/schoolrecords.h"
#include "widgets/appcontext.h"
#include "widgets/dialogplacement.h"
#include "widgets/recordpage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TForm8::TForm8(AppContext &context)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_question(new QLabel(this))
    , m_edit(new QLineEdit(this))
    , m_delete(new QPushButton(QStringLiteral("确定删除"), this))
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("删除操作"));
    setModal(true);
    m_question->setObjectName(QStringLiteral("Label1"));
    m_question->setTextFormat(Qt::RichText);
    m_question->setWordWrap(true);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_delete->setObjectName(QStringLiteral("BitBtn1"));

    auto *group = new QGroupBox(QStringLiteral("请输入1234"), this);
    auto *row = new QHBoxLayout(group);
    row->addWidget(m_edit, 1);
    row->addWidget(m_delete);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_question);
    layout->addWidget(group);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    m_question->setMinimumWidth(m_question->fontMetrics().horizontalAdvance(QStringLiteral("汉")) * 28);

    connect(m_delete, &QPushButton::clicked, this, Guarded(this, &TForm8::BitBtn1Click));
    ClearImeNames(this);
}

bool TForm8::confirmDelete(int babyId, const QString &name)
{
    m_babyId = babyId;
    m_name = name;
    // Sized for the question about this school before it shows: a size taken before
    // the text was set squeezes the entry box and cuts the button.
    FormShow();
    adjustSize();
    PlaceAboveProgramWindows(this);
    return exec() == QDialog::Accepted;
}

void TForm8::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm8::FormShow()
{
    m_edit->clear();
    const QString red = QStringLiteral("<span style=\"color:#ff0000\">%1</span>");
    m_question->setText(red.arg(QStringLiteral("危险操作：")) + QStringLiteral("真的要删除学校 [")
                        + red.arg(m_name.toHtmlEscaped())
                        + QStringLiteral("]吗？相关的参数将全部被删除，且不可恢复"));
    m_edit->setFocus();
}

void TForm8::BitBtn1Click()
{
    if (m_edit->text().trimmed() != QLatin1String("1234")) {
        m_context.prompter().show(this, QStringLiteral("请先在编辑框中输入1234"), Prompter::Icon::Warning);
        m_edit->setFocus();
        return;
    }
    const int id = SchoolIdOf(m_context.dm, m_babyId, m_name);
    if (id != 0)
        DeleteSchool(m_context.dm, id);
    accept();
}
