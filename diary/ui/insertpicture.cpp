/*
 * Only a DiaryTextEdit takes the picture; the image it reports inserting goes onto the clipboard,
 * and the result is whether the error text stayed empty.
 */
#include "diary/ui/insertpicture.h"

#include "base/services.h"
#include "diary/ui/diarytextedit.h"

#include <QImage>

bool InsertPictureIntoEditor(const QString &file, QTextEdit *editor, ClipboardWriter &clipboard, QString *error)
{
    QString why;
    QImage inserted;
    auto *diary = qobject_cast<DiaryTextEdit *>(editor);
    if (!diary)
        why = QStringLiteral("没有可以放入图片的日记");
    else if (diary->insertPictureFile(file, &inserted, &why))
        clipboard.setImage(inserted);
    if (error)
        *error = why;
    return why.isEmpty();
}
