/*
 * The dialog for moving a daily photo to another day. edit() loads the photo's day and its tab
 * caption, then shows and focuses the dialog. OK refuses an unchanged day or a day that already
 * has a photo, asks for confirmation, changes the date and file, emits dateChanged and closes.
 * Each refusal puts the focus back on the date picker so the user can pick again.
 */
#include "dailyphoto/ui/tform24.h"

#include "base/dateformats.h"
#include "dailyphoto/dailyphotos.h"
#include "widgets/appcontext.h"

#include <QDateTimeEdit>
#include <QLineEdit>

#include <utility>

TForm24::TForm24(AppContext &context, std::function<int()> babyId)
    : PhotoDateDialog(context, std::move(babyId), QStringLiteral("Form24"), QStringLiteral("修改日期"))
    , m_RzEdit1(new QLineEdit(this))
{
    m_RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    m_RzEdit1->setReadOnly(true);
    addRow(QStringLiteral("原日期"), m_RzEdit1);
    finishLayout(QStringLiteral("新日期"));
}

void TForm24::edit(const QDate &day, const QString &caption)
{
    m_day = day;
    m_RzEdit1->setText(caption);
    // The format is set on each edit, so the picker shows the same short form that the
    // confirmation question uses for the new day.
    datePicker()->setDisplayFormat(DateFormats::shortDate());
    datePicker()->setDate(day);
    show();
    raise();
    activateWindow();
    datePicker()->setFocus();
}

void TForm24::refuse(const QString &text)
{
    m_context.prompter().show(this, text, Prompter::Icon::Error);
    datePicker()->setFocus();
}

void TForm24::RzBitBtn1Click()
{
    const QDate to = datePicker()->date();
    if (to == m_day) {
        refuse(QStringLiteral("请先修改日期"));
        return;
    }
    const int baby = m_babyId();
    if (DailyPhotoOn(m_context.dm, baby, to).id != 0) {
        refuse(QStringLiteral("已存在该日期的图片，不能修改"));
        return;
    }
    const QString question = QStringLiteral("真的要将日期 [%1] 修改为 [%2] 吗？")
                                 .arg(m_RzEdit1->text(), DateFormats::formatShortDate(to));
    if (!m_context.prompter().ask(this, question, Prompter::Icon::Warning))
        return;
    QString error;
    if (!ChangeDailyPhotoDate(m_context.dm, baby, m_day, to, &error)) {
        // The photo keeps its day and its file.
        m_context.prompter().show(this, QStringLiteral("无法修改图片文件名：%1").arg(error), Prompter::Icon::Error);
        return;
    }
    // m_day takes the new day, so a later click without a new edit compares against it; from keeps
    // the old day for the signal.
    const QDate from = std::exchange(m_day, to);
    Q_EMIT dateChanged(from, to);
    close();
}
