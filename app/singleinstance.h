#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

// One running program per program folder: a second start hands over to the running
// window, which comes to the front, instead of opening the same database again with a
// reminder check of its own. The lock is the file pipalu.lock in the program folder,
// which other tools (a restore) also test; the hand-over goes through a local socket
// named after the folder's canonical path.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &programFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    /// Takes the lock and listens for later starts. False when another running program
    /// holds the folder (or the lock cannot be made; then error says why).
    bool acquire(QString *error = nullptr);
    /// Asks the running program to come to the front; false when it does not answer.
    bool handOver();

    static QString lockFileName() { return QStringLiteral("pipalu.lock"); }
    /// The socket name for a program folder: the same for every path to it.
    static QString serverName(const QString &programFolder);

Q_SIGNALS:
    /// A later start asked for the running window.
    void activationRequested();

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
