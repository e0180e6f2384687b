#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QColor;
class QImage;
class QUrl;
class QWidget;
class Clock;

// The application's ways out to the user and the desktop. Windows reach message boxes,
// file choosers, sounds, the clipboard and the desktop only through these, so that tests
// can answer and observe every one of them.

class Prompter
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    virtual ~Prompter() = default;
    /// A message box with the application title as caption and an OK button.
    virtual void show(QWidget *parent, const QString &text, Icon icon) = 0;
    /// The same box with a caption of its own instead of the application title.
    virtual void showCaptioned(QWidget *parent, const QString &caption, const QString &text, Icon icon)
    {
        Q_UNUSED(caption);
        show(parent, text, icon);
    }
    /// A Yes/No question; true for Yes.
    virtual bool ask(QWidget *parent, const QString &text, Icon icon = Icon::Question) = 0;

    enum class Answer { Yes, No, Cancel };
    /// A Yes/No/Cancel question, for a step the user may still call off (ending the
    /// program with unsaved work). Without a Cancel button of its own it asks Yes/No.
    virtual Answer askOrCancel(QWidget *parent, const QString &text, Icon icon = Icon::Question)
    {
        return ask(parent, text, icon) ? Answer::Yes : Answer::No;
    }
};

class FileChooser
{
public:
    virtual ~FileChooser() = default;
    /// Each returns an empty result when the user cancels. The open dialogs show
    /// startFolder first.
    virtual QString openFile(QWidget *parent, const QString &caption, const QString &startFolder,
                             const QString &filter) = 0;
    virtual QStringList openFiles(QWidget *parent, const QString &caption, const QString &startFolder,
                                  const QString &filter) = 0;
    virtual QString saveFile(QWidget *parent, const QString &caption, const QString &suggestedName,
                             const QString &filter) = 0;
    virtual QString folder(QWidget *parent, const QString &caption) = 0;
    /// Asks for a folder, proposing one: label, then the proposed folder in a box the user
    /// may change or fill with "浏览..." (the folder chooser). Empty when cancelled.
    virtual QString proposedFolder(QWidget *parent, const QString &label, const QString &proposed) = 0;
};

class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    /// Plays a wave file without waiting; a new sound cuts off the one playing.
    virtual void play(const QString &path) = 0;
    virtual void stop() = 0;
};

class ClipboardWriter
{
public:
    virtual ~ClipboardWriter() = default;
    virtual void setText(const QString &text) = 0;
    virtual void setImage(const QImage &image) = 0;
};

class Desktop
{
public:
    virtual ~Desktop() = default;
    virtual bool openUrl(const QUrl &url) = 0;
    virtual bool openFolder(const QString &path) = 0;
    /// Opens a file with the program the desktop associates with its type; false when
    /// nothing could be started.
    virtual bool openWithDefault(const QString &path) = 0;
    /// Lets the user choose the program that opens the file. False only when a program
    /// was chosen and could not be started: a cancelled choice is no failure.
    virtual bool openWithChosen(QWidget *parent, const QString &path) = 0;
};

class ColorChooser
{
public:
    virtual ~ColorChooser() = default;
    /// Lets the user choose a colour, starting from *colour; false when cancelled, and
    /// *colour is then unchanged.
    virtual bool chooseColor(QWidget *parent, const QString &caption, QColor *colour) = 0;
};

class PasswordPrompter
{
public:
    virtual ~PasswordPrompter() = default;
    /// Asks for a new password, typed twice; nothing when the user cancels. The two
    /// entries agree and hold at least minimumLength characters.
    virtual std::optional<QString> newPassword(QWidget *parent, const QString &caption, int minimumLength) = 0;
    /// Asks for an existing password once; nothing when the user cancels.
    virtual std::optional<QString> password(QWidget *parent, const QString &caption) = 0;
};

/// The services one running application uses; windows receive it at construction.
struct Services
{
    Prompter *prompter = nullptr;
    FileChooser *files = nullptr;
    SoundPlayer *sound = nullptr;
    ClipboardWriter *clipboard = nullptr;
    Desktop *desktop = nullptr;
    PasswordPrompter *passwords = nullptr;
    ColorChooser *colours = nullptr;
};
