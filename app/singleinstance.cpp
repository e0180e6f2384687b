/*
 * Keeps one program per program folder by means of a lock file and a local socket. acquire takes
 * the lock and, once it holds it, opens a socket server whose name serverName derives from the
 * folder. A later start whose acquire fails calls handOver, which sends a show request to that
 * server and waits for an answer. The running program emits activationRequested when the request
 * arrives.
 */
#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace {
// The server looks for this word without its newline anywhere in what it reads.
const QByteArray kShowRequest = "show\n";
// Each of handOver's three waits (connect, write, answer) may take this long, so a program that
// stays silent costs up to nine seconds.
constexpr int kHandOverWaitMs = 3000;
} // namespace

SingleInstance::SingleInstance(const QString &programFolder, QObject *parent)
    : QObject(parent)
    , m_folder(programFolder)
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &programFolder)
{
    // canonicalFilePath resolves links and is empty when the folder does not exist; in that case
    // the absolute path is used instead.
    QString canonical = QFileInfo(programFolder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir(programFolder).absolutePath();
    // The first 20 hex digits of the path's SHA-1 keep the name short and free of the path's
    // separators.
    const QByteArray digest = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("pipalu-") + QString::fromLatin1(digest.left(20));
}

bool SingleInstance::acquire(QString *error)
{
    m_lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(lockFileName()));
    // A lock left by a program that is gone is taken over; a live one is never old.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        // LockFailedError means another program holds the lock. Only other failures, such as a
        // folder that cannot be written, fill in the error, so an empty error tells the caller to
        // hand over.
        if (error && m_lock->error() != QLockFile::LockFailedError)
            *error = QStringLiteral("无法在程序文件夹 %1 中建立文件 %2")
                         .arg(QDir::toNativeSeparators(m_folder), lockFileName());
        // Dropping the lock object means a failed acquire leaves nothing held.
        m_lock.reset();
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = serverName(m_folder);
    // A socket file left by a program that ended without cleaning up would block it.
    QLocalServer::removeServer(name);
    m_server->listen(name);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // The reply goes out whatever was read, so handOver's check for "ok" only tells
                // that the program answered.
                if (socket->readAll().contains(kShowRequest.trimmed()))
                    Q_EMIT activationRequested();
                socket->write("ok\n");
                socket->flush();
            });
        }
    });
    return true;
}

bool SingleInstance::handOver()
{
    QLocalSocket socket;
    socket.connectToServer(serverName(m_folder));
    if (!socket.waitForConnected(kHandOverWaitMs))
        return false;
    socket.write(kShowRequest);
    if (!socket.waitForBytesWritten(kHandOverWaitMs))
        return false;
    return socket.waitForReadyRead(kHandOverWaitMs) && socket.readAll().startsWith("ok");
}
