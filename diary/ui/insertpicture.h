#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTextFormat>

class ClipboardWriter;
class QTextEdit;

// Putting a picture file into a diary editor: "添加到日记" of the picture list and the
// editors' own picture button. A picture wider than 600 pixels is reduced to 600 wide.

/// The character format properties of an inserted picture that hold its encoded bytes
/// and their format ("jpeg", "png"), so that a diary page can be saved with the bytes
/// as they are rather than encoded again.
constexpr int kPictureBytesProperty = QTextFormat::UserProperty + 1;
constexpr int kPictureFormatProperty = QTextFormat::UserProperty + 2;

/// The size a picture of size is inserted at: wider than 600 gives 600 × (H div (W div
/// 600)), whole-number divisions (1000 × 750 gives 600 × 750, 1600 × 1200 gives 600 ×
/// 600); otherwise its own size.
QSize DiaryPictureSize(const QSize &picture);

/// A picture read for a diary page.
struct DiaryPicture
{
    QImage image;     // at DiaryPictureSize, EXIF orientation applied; null when unreadable
    QByteArray bytes; // encoded: the file's own bytes when they show exactly this image
    QByteArray format;
};
DiaryPicture ReadDiaryPicture(const QString &file, QString *error = nullptr);

/// Inserts the picture in file at editor's caret and puts it on the clipboard, which it
/// replaces. False, with error, when the file cannot be read as a picture.
bool InsertPictureIntoEditor(const QString &file, QTextEdit *editor, ClipboardWriter &clipboard,
                             QString *error = nullptr);
