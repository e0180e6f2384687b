#pragma once

#include <QString>

#include <optional>

class FileChooser;
class Prompter;

/// The first start of an installed Pipalu: asks "数据保存在：", proposing ~/Pipalu,
/// until the answer is a folder that exists or can be made, and remembers it for the
/// next starts. Nothing when the user cancels: the program then ends without writing
/// anything.
std::optional<QString> AskDataFolder(FileChooser &files, Prompter &prompter);

/// Gets the data folder of an installed program ready before the windows open: made when
/// missing, laid out when it has no database yet. False, after saying why, when it cannot
/// be.
bool PrepareInstalledDataFolder(Prompter &prompter);
