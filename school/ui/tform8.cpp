/*
 * A modal dialog that confirms deleting one school. confirmDelete records the baby and the school
 * name, shows a red warning naming the school and waits. The button deletes the school only when
 * the entry holds 1234, then accepts.
 */
#include "school/ui/tform8.h"

#include "base/toplevel.h"
#include "school/schoolrecords.h"
#include "widgets/appcontext.h"
#include "widgets/dialogplacement.h"
#include "widgets/fixeddialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TForm8::TForm8(AppContext &context)
    : EntryDialog(context, QStringLiteral("Form8"), QStringLiteral("删除操作"), QStringLiteral("确定删除"),
                  QStringLiteral("BitBtn1"))
    , m_question(new QLabel(this))
{
    m_question->setObjectName(QStringLiteral("Label1"));
    m_question->setTextFormat(Qt::RichText);
    m_question->setWordWrap(true);
    // Lays out the entry prompt above the question label.
    layOut(QStringLiteral("请输入1234"), m_question);
    m_question->setMinimumWidth(ChineseCharsWidth(m_question, 28));

    connect(m_button, &QPushButton::clicked, this, Guarded(this, &TForm8::BitBtn1Click));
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

void TForm8::FormShow()
{
    m_edit->clear();
    // The school name is HTML-escaped because the label renders rich text, so characters such as <
    // in a name show as typed.
    const QString red = QStringLiteral("<span style=\"color:#ff0000\">%1</span>");
    m_question->setText(red.arg(QStringLiteral("危险操作：")) + QStringLiteral("真的要删除学校 [")
                        + red.arg(m_name.toHtmlEscaped())
                        + QStringLiteral("]吗？相关的参数将全部被删除，且不可恢复"));
    m_edit->setFocus();
}

void TForm8::BitBtn1Click()
{
    // Surrounding spaces are trimmed, so " 1234 " is accepted.
    if (m_edit->text().trimmed() != QLatin1String("1234")) {
        refuseEntry(QStringLiteral("请先在编辑框中输入1234"));
        return;
    }
    // The id is looked up at click time. An id of 0 skips the delete, but the dialog still
    // accepts.
    const int id = SchoolIdOf(m_context.dm, m_babyId, m_name);
    if (id != 0)
        DeleteSchool(m_context.dm, id);
    accept();
}
