#pragma once

#include <optional>

// The command line for scripts and servers, run without a display:
//   pipalu --backup FILE [--password-file F] [--program-folder DIR]
//   pipalu --restore FILE [--password-file F] [--program-folder DIR]
//   pipalu --backup-incremental | --snapshots | --restore-snapshot ID|latest
//          [--repository REPO] [--password-file F] [--program-folder DIR]
//   pipalu --version
// Exit status: 0 done, 1 failed (nothing changed), 2 wrong use, 3 refused because
// Pipalu is running on that program folder, 4 backup done but files were left out.
namespace CommandLine {

enum Status { Done = 0, Failed = 1, Usage = 2, ProgramRunning = 3, DoneWithOmissions = 4 };

/// Runs the command the arguments ask for; nothing when they ask for the windows.
std::optional<int> run(int argc, char *argv[]);

/// Replaces this process with a new run of the program (after a restore).
void restartProgram(char *argv[]);

} // namespace CommandLine
