#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QQueue>
#include <QStringList>
#include <QTimer>

#include <functional>

// Drives the modal windows that a blocking call (exec()) opens: each expected window,
// named by its objectName, gets the next action once it is the active modal window.
// A window named in `refused` that opens when no action waits for it is recorded and
// closed, and after a time limit every modal window is closed, so that a test fails
// instead of hanging.
class ModalDriver : public QObject
{
public:
    using Action = std::function<void(QDialog *)>;

    explicit ModalDriver(QStringList refused = {})
        : m_refused(std::move(refused))
    {
        connect(&m_poll, &QTimer::timeout, this, &ModalDriver::tick);
        m_poll.start(20);
        m_clock.start();
    }

    void expect(const QString &window, Action action) { m_actions.enqueue({window, std::move(action)}); }
    bool done() const { return m_actions.isEmpty(); }

    QStringList handled;    // windows an action ran on, in order
    QStringList unexpected; // refused windows that opened without an action

private:
    void tick()
    {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal || m_running)
            return;
        const QString name = modal->objectName();
        if (m_clock.elapsed() > kTimeLimitMs) {
            unexpected.append(name);
            modal->done(QDialog::Rejected);
            return;
        }
        if (!m_actions.isEmpty() && m_actions.head().first == name) {
            const Action action = m_actions.dequeue().second;
            handled.append(name);
            m_running = true; // an action may wait in an event loop of its own
            action(modal);
            m_running = false;
        } else if (m_refused.contains(name)) {
            unexpected.append(name);
            modal->done(QDialog::Rejected);
        }
    }

    static constexpr qint64 kTimeLimitMs = 30000;
    QStringList m_refused;
    QElapsedTimer m_clock;
    QQueue<QPair<QString, Action>> m_actions;
    QTimer m_poll;
    bool m_running = false;
};
