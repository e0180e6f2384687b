#include "base/background.h"

#include <QThreadPool>

QThreadPool *LongJobPool()
{
    static QThreadPool pool;
    static const bool configured = [] {
        // Each long job waits mostly on the disk: a thread each, none kept idle for long.
        pool.setMaxThreadCount(4);
        pool.setExpiryTimeout(1000);
        return true;
    }();
    Q_UNUSED(configured);
    return &pool;
}
