#pragma once

#include "widgets/clickableframe.h"

#include <QColor>

class QLabel;

// A small panel with an icon and a caption that acts as a button: the navigation
// panels, the browse/modify panels and the header-picture icons. Its look (background
// and text colour) is its state, as the pages read it.
class ClickPanel : public ClickableFrame
{
    Q_OBJECT

public:
    ClickPanel(const QString &objectName, const QString &caption, const QIcon &icon, QWidget *parent = nullptr);

    void setLook(const QColor &background, const QColor &text);
    QColor background() const { return m_background; }
    QColor textColor() const { return m_text; }
    QString caption() const;
    /// A new caption, which also names the panel for screen readers.
    void setCaption(const QString &caption);
    QLabel *iconLabel() const { return m_icon; }

private:
    QLabel *m_icon;
    QLabel *m_caption;
    QColor m_background;
    QColor m_text;
};

namespace Looks {
// Selected, unselected and hovered looks shared by the panels.
inline const QColor kSelectedBackground{204, 0, 1};
inline const QColor kModeUnselectedBackground{231, 241, 248};
inline const QColor kModeHoverBackground{255, 112, 115};
inline const QColor kNavUnselectedBackground{Qt::white};
inline const QColor kBrowseGridBackground{231, 241, 248};
} // namespace Looks
