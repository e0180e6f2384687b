#pragma once

#include "base/services.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QQueue>
#include <QUrl>

#include <functional>

// Test stand-ins for the services: they record every call and answer from queues.

class FakePrompter final : public Prompter
{
public:
    struct Shown
    {
        QString text;
        Icon icon;
        bool question;
        QString caption; // empty: the application title
        QWidget *parent = nullptr;
    };
    QList<Shown> shown;
    QQueue<bool> answers;       // answers to questions, in order; empty: the default below
    bool defaultAnswer = false;
    QQueue<Answer> choices;     // answers to Yes/No/Cancel questions; empty: the default below
    Answer defaultChoice = Answer::Cancel;
    std::function<void(const QString &)> onShow; // runs while the box would be open

    void show(QWidget *parent, const QString &text, Icon icon) override
    {
        showCaptioned(parent, QString(), text, icon);
    }
    void showCaptioned(QWidget *parent, const QString &caption, const QString &text, Icon icon) override
    {
        shown.append({text, icon, false, caption, parent});
        if (onShow)
            onShow(text);
    }
    bool ask(QWidget *parent, const QString &text, Icon icon) override
    {
        shown.append({text, icon, true, QString(), parent});
        if (onShow)
            onShow(text);
        return answers.isEmpty() ? defaultAnswer : answers.dequeue();
    }
    Answer askOrCancel(QWidget *parent, const QString &text, Icon icon) override
    {
        shown.append({text, icon, true, QString(), parent});
        if (onShow)
            onShow(text);
        return choices.isEmpty() ? defaultChoice : choices.dequeue();
    }
    QStringList texts() const
    {
        QStringList t;
        for (const Shown &s : shown)
            t.append(s.text);
        return t;
    }
    QString last() const { return shown.isEmpty() ? QString() : shown.last().text; }
    void clear() { shown.clear(); }
};

class FakeFileChooser final : public FileChooser
{
public:
    QQueue<QStringList> answers; // each call takes one answer; empty list: cancelled
    QStringList captions;
    QStringList suggestedNames; // what each save dialog proposed
    QStringList startFolders;   // where each open dialog started

    QString openFile(QWidget *, const QString &caption, const QString &startFolder, const QString &) override
    {
        startFolders.append(startFolder);
        return take(caption).value(0);
    }
    QStringList openFiles(QWidget *, const QString &caption, const QString &startFolder, const QString &) override
    {
        startFolders.append(startFolder);
        return take(caption);
    }
    QString saveFile(QWidget *, const QString &caption, const QString &suggestedName, const QString &) override
    {
        suggestedNames.append(suggestedName);
        return take(caption).value(0);
    }
    QString folder(QWidget *, const QString &caption) override { return take(caption).value(0); }
    QStringList proposals; // what each folder question proposed
    QString proposedFolder(QWidget *, const QString &label, const QString &proposed) override
    {
        proposals.append(proposed);
        return take(label).value(0);
    }

private:
    QStringList take(const QString &caption)
    {
        captions.append(caption);
        return answers.isEmpty() ? QStringList() : answers.dequeue();
    }
};

class FakeSoundPlayer final : public SoundPlayer
{
public:
    QStringList played;
    QString playing;
    void play(const QString &path) override
    {
        played.append(path);
        playing = path; // a new sound cuts off the one playing
    }
    void stop() override { playing.clear(); }
};

class FakeClipboard final : public ClipboardWriter
{
public:
    QString text;
    QImage image;
    void setText(const QString &t) override { text = t; }
    void setImage(const QImage &i) override { image = i; }
};

class FakeColorChooser final : public ColorChooser
{
public:
    QQueue<QColor> answers; // each call takes one; empty queue or an invalid colour: cancelled
    QStringList captions;
    QList<QColor> offered;  // the colour each dialog started from
    bool chooseColor(QWidget *, const QString &caption, QColor *colour) override
    {
        captions.append(caption);
        offered.append(*colour);
        const QColor answer = answers.isEmpty() ? QColor() : answers.dequeue();
        if (!answer.isValid())
            return false;
        *colour = answer;
        return true;
    }
};

class FakeDesktop final : public Desktop
{
public:
    QList<QUrl> urls;
    QStringList opened;
    QStringList chosen;
    QStringList folders;
    bool browserStarts = true; // false: as on a desktop without a web browser
    bool programsStart = true; // false: no program opens files of the type, or the folder
    bool openUrl(const QUrl &url) override
    {
        urls.append(url);
        return browserStarts;
    }
    bool openFolder(const QString &path) override
    {
        folders.append(path);
        return programsStart;
    }
    bool openWithDefault(const QString &path) override
    {
        opened.append(path);
        return programsStart;
    }
    bool openWithChosen(QWidget *, const QString &path) override
    {
        chosen.append(path);
        return programsStart;
    }
};

class FakePasswordPrompter final : public PasswordPrompter
{
public:
    QQueue<std::optional<QString>> answers; // each call takes one; empty queue: cancelled
    QStringList captions;
    std::optional<QString> newPassword(QWidget *, const QString &caption, int) override { return take(caption); }
    std::optional<QString> password(QWidget *, const QString &caption) override { return take(caption); }

private:
    std::optional<QString> take(const QString &caption)
    {
        captions.append(caption);
        return answers.isEmpty() ? std::nullopt : answers.dequeue();
    }
};

struct FakeServices
{
    FakePrompter prompter;
    FakeFileChooser files;
    FakeSoundPlayer sound;
    FakeClipboard clipboard;
    FakeDesktop desktop;
    FakePasswordPrompter passwords;
    FakeColorChooser colours;

    Services services() { return Services{&prompter, &files, &sound, &clipboard, &desktop, &passwords, &colours}; }
};
