/*
 * Routes reported error texts to the installed sink, or to a Qt warning when none is set.
 */
#include "base/toplevel.h"

#include <QDebug>

namespace {
ErrorSink g_sink;
}

void SetTopLevelErrorSink(ErrorSink sink)
{
    g_sink = std::move(sink);
}

void ReportTopLevelError(const QString &text)
{
    if (g_sink)
        g_sink(text);
    else
        qWarning().noquote() << text;
}
