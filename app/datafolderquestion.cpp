/*
 * Asks for and prepares the data folder of an installed program. AskDataFolder loops over a folder
 * chooser until the user cancels or picks a folder that can be made and written.
 * PrepareInstalledDataFolder readies the program folder and reports any failure in an error
 * message.
 */
#include "app/datafolderquestion.h"

#include "base/installation.h"
#include "base/services.h"
#include "storage/programlayout.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

std::optional<QString> AskDataFolder(FileChooser &files, Prompter &prompter)
{
    QString proposed = Placement::defaultDataFolder();
    for (;;) {
        const QString answer = files.proposedFolder(nullptr, QStringLiteral("数据保存在："), proposed);
        if (answer.isEmpty())
            return std::nullopt;
        // The answer is made absolute, so a relative answer does not depend on the current
        // directory.
        const QString folder = QDir(answer).absolutePath();
        // mkpath also succeeds for a folder that already exists. A refused folder is proposed
        // again so the user can adjust it.
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable()) {
            prompter.show(nullptr, QStringLiteral("不能把数据保存在 %1：无法在这里建立或写入文件夹。\n请另选一个文件夹。")
                                       .arg(QDir::toNativeSeparators(folder)),
                          Prompter::Icon::Warning);
            proposed = folder;
            continue;
        }
        QString error;
        // Not remembered, it is asked again next time; this run goes on with it.
        if (!Placement::rememberDataFolder(folder, &error))
            std::fprintf(stderr, "Pipalu: %s\n", error.toLocal8Bit().constData());
        return folder;
    }
}

bool PrepareInstalledDataFolder(Prompter &prompter)
{
    QString error;
    if (PrepareDataFolder(ProgramFolder(), &error))
        return true;
    prompter.show(nullptr, QStringLiteral("无法在 %1 准备数据文件夹：%2")
                               .arg(QDir::toNativeSeparators(ProgramFolder()), error),
                  Prompter::Icon::Error);
    return false;
}
