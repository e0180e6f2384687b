#pragma once

#include <QString>

/// An SQLite result code that means trouble with the disk or the file, in words a user
/// can act on; empty for the codes whose engine text is the better message.
QString EngineErrorText(int code);
