/*
 * The dialog for adding a daily photo. On OK it takes the picked day and refuses a day the baby
 * already has a photo on. It then asks for a picture file, adds the photo, emits photoAdded and
 * closes. A refusal, a cancelled file choice or a failed add each leave the dialog open.
 */
#include "dailyphoto/ui/tform23.h"

#include "base/clock.h"
#include "dailyphoto/dailyphotos.h"
#include "widgets/appcontext.h"
#include "widgets/uistate.h"

#include <QDateTimeEdit>

TForm23::TForm23(AppContext &context, std::function<int()> babyId)
    : PhotoDateDialog(context, std::move(babyId), QStringLiteral("Form23"), QStringLiteral("添加图片"))
{
    datePicker()->setDate(appClock().today()); // set once; later openings keep the last day picked
    finishLayout(QStringLiteral("日期"));
}

void TForm23::RzBitBtn1Click()
{
    const QDate day = datePicker()->date();
    const int baby = m_babyId();
    // An id other than 0 means a photo for that day is already stored.
    if (DailyPhotoOn(m_context.dm, baby, day).id != 0) {
        m_context.prompter().show(this, QStringLiteral("该日期的照片已存在，不能再添加"), Prompter::Icon::Error);
        return;
    }
    const QString source = OpenFileRemembered(m_context.files(), this, QStringLiteral("选择图片"), DailyPhotoFilter(),
                                                kPictureFolderKey);
    // An empty path ends the click without a message, and the dialog stays open.
    if (source.isEmpty())
        return;
    QString error;
    if (!AddDailyPhoto(m_context.dm, baby, day, source, &error)) {
        m_context.prompter().show(this, QStringLiteral("图片没有添加：%1").arg(error), Prompter::Icon::Error);
        return;
    }
    Q_EMIT photoAdded(day);
    close();
}
