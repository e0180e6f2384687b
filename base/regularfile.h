#pragma once

#include <QString>

class QFile;

// Files in the media folders are read by their names, but a name may hold a FIFO, a
// socket or a device: opening one of those for reading can wait for ever for a writer.

/// Whether path is a regular file or a link to one.
bool IsRegularFile(const QString &path);
/// Opens path for reading, refusing anything but a regular file (or a link to one)
/// before a read could wait. On refusal or failure returns false with the reason.
bool OpenRegularFile(QFile &file, const QString &path, QString *reason);
