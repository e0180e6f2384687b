#pragma once

#include "base/services.h"

#include <memory>

class QSoundEffect;

// The real services: Qt message boxes and file dialogs, Qt Multimedia sounds, the
// system clipboard, and the freedesktop desktop.

class QtPrompter final : public Prompter
{
public:
    void show(QWidget *parent, const QString &text, Icon icon) override;
    void showCaptioned(QWidget *parent, const QString &caption, const QString &text, Icon icon) override;
    bool ask(QWidget *parent, const QString &text, Icon icon) override;
    Answer askOrCancel(QWidget *parent, const QString &text, Icon icon) override;
};

/// A file dialog filter that also matches the upper-case names cameras write: "*.jpg"
/// becomes "*.jpg *.JPG" (file dialogs on Linux may match names with their letter case).
QString FilterWithUpperCase(const QString &filter);

class QtFileChooser final : public FileChooser
{
public:
    QString openFile(QWidget *parent, const QString &caption, const QString &startFolder,
                     const QString &filter) override;
    QStringList openFiles(QWidget *parent, const QString &caption, const QString &startFolder,
                          const QString &filter) override;
    QString saveFile(QWidget *parent, const QString &caption, const QString &suggestedName,
                     const QString &filter) override;
    QString folder(QWidget *parent, const QString &caption) override;
    QString proposedFolder(QWidget *parent, const QString &label, const QString &proposed) override;
};

class QtSoundPlayer final : public SoundPlayer
{
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    void play(const QString &path) override;
    void stop() override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
};

class QtClipboard final : public ClipboardWriter
{
public:
    void setText(const QString &text) override;
    void setImage(const QImage &image) override;
};

class QtColorChooser final : public ColorChooser
{
public:
    bool chooseColor(QWidget *parent, const QString &caption, QColor *colour) override;
};

class XdgDesktop final : public Desktop
{
public:
    bool openUrl(const QUrl &url) override;
    bool openFolder(const QString &path) override;
    bool openWithDefault(const QString &path) override;
    bool openWithChosen(QWidget *parent, const QString &path) override;
};
