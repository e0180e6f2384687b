#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The application's small icons, drawn at run time so that no picture file has to
// be shipped for them.
namespace Icons {
QIcon glyph(const QString &text, const QColor &background, const QColor &foreground = Qt::white);
QIcon application();
} // namespace Icons
