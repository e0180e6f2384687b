#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QToolButton;
class QWidget;

// The application's small icons, drawn at run time so that no picture file has to
// be shipped for them.
namespace Icons {
QIcon glyph(const QString &text, const QColor &background, const QColor &foreground = Qt::white);
QIcon application();
} // namespace Icons

/// A record page's toolbar button: caption beside a red glyph icon, flat until hovered.
QToolButton *PageToolButton(QWidget *parent, const QString &name, const QString &text, const QString &glyph);

/// A dialog's text-only tool button.
QToolButton *TextToolButton(QWidget *parent, const QString &name, const QString &text);
