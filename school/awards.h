#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class TDM;

// An award of a semester record is one text: the award's name, a comma and the file name
// of its picture in the folder images/. The name is read back with SplitDelimited, so a
// name holding a blank, a comma, a double quote or a control character is written in
// double quotes (inner quotes doubled); a plain name is written as it is.

/// The stored value of an award called name whose picture is fileName.
QString AwardValue(const QString &name, const QString &fileName);
/// Piece n of an award value: 1 the name, 2 the picture's file name.
QString AwardField(int n, const QString &value);
/// The picture of an award value inside images/; empty when the value names no file or
/// a name that would leave the folder.
QString AwardPicturePath(const QString &value);

/// The award slot's picture size and its look: the picture stretched to fill it.
inline constexpr QSize kAwardSlotSize(65, 42);

/// Copies the picture at chosenPath into images/ under a name no file and no award
/// holds: the time stamp of now, advanced a second at a time while taken, and the
/// chosen file's extension. Never replaces a file. False with the reason on failure.
bool CopyAwardPicture(TDM &dm, const QString &chosenPath, QString *fileName, QString *error);
/// Removes a copy that no award came to name.
void DiscardAwardPicture(const QString &fileName);

/// The file name proposed when an award's picture is saved elsewhere: its name, made
/// fit for a file name, and the extension of its picture.
QString ProposedAwardFileName(const QString &value);
/// Copies the award picture source to target, replacing target (the user confirmed it)
/// only once the copy is complete. False with the reason on failure.
bool SaveAwardPictureAs(const QString &source, const QString &target, QString *error);

/// Reads the picture at path stretched to exactly size, as the award slots show it,
/// decoded no larger than needed. Null with the reason when it cannot be read.
QImage ReadAwardPicture(const QString &path, const QSize &size, QString *error = nullptr);
