/*
 * Makes two ClickPanels act as a browse/modify switch for a DataGrid. A click selects one panel,
 * repaints both and turns the grid's editing on for the modify panel. Hovering an unselected panel
 * highlights it until the mouse leaves. Which panel is selected is read back from its background
 * colour, and m_hoveredWasSelected carries the hovered panel's state from enter to leave.
 */
#include "widgets/modepair.h"

#include "widgets/clickpanel.h"
#include "widgets/datagrid.h"
#include "widgets/icons.h"

#include <QBoxLayout>

namespace {
void setSelected(ClickPanel *panel)
{
    panel->setLook(Looks::kSelectedBackground, Qt::white);
}
void setUnselected(ClickPanel *panel)
{
    panel->setLook(Looks::kModeUnselectedBackground, Qt::black);
}
ClickPanel *modePanel(const QString &name, const QString &caption, const QString &glyph, QWidget *parent)
{
    return new ClickPanel(name, caption, Icons::glyph(glyph, QColor(40, 110, 180)), parent);
}
} // namespace

ModePair::ModePair(ClickPanel *browse, ClickPanel *modify, DataGrid *grid, QObject *parent)
    : QObject(parent)
    , m_browse(browse)
    , m_modifyPanel(modify)
    , m_grid(grid)
{
    for (ClickPanel *panel : {browse, modify}) {
        // Each lambda captures its own panel, so one set of handlers serves both panels.
        connect(panel, &ClickPanel::clicked, this, [this, panel] { select(panel); });
        connect(panel, &ClickPanel::entered, this, [this, panel] { enter(panel); });
        connect(panel, &ClickPanel::left, this, [this, panel] { leave(panel); });
    }
    select(browse); // every grid starts in browse mode
}

ModePair::ModePair(const QString &browseName, const QString &modifyName, DataGrid *grid, QWidget *parent)
    : ModePair(modePanel(browseName, QStringLiteral("浏览模式 "), QStringLiteral("览"), parent),
               modePanel(modifyName, QStringLiteral("修改模式 "), QStringLiteral("改"), parent), grid, parent)
{
}

void ModePair::addPanelsTo(QBoxLayout *layout)
{
    layout->addWidget(m_browse);
    layout->addWidget(m_modifyPanel);
}

bool ModePair::isSelected(const ClickPanel *panel)
{
    // A panel shown in the hover colour counts as unselected.
    return panel->background() == Looks::kSelectedBackground;
}

void ModePair::select(ClickPanel *panel)
{
    for (ClickPanel *p : {m_browse, m_modifyPanel}) {
        if (isSelected(p))
            setUnselected(p);
    }
    setSelected(panel);
    m_modify = panel == m_modifyPanel;
    // The click comes while the mouse is over the panel, so its later leave restores the selected
    // look instead of the unselected one.
    m_hoveredWasSelected = true; // the clicked panel keeps its look when the mouse leaves
    m_grid->setEditing(m_modify);
}

void ModePair::enter(ClickPanel *panel)
{
    // Hovering the selected panel changes nothing, and its leave paints it selected again.
    m_hoveredWasSelected = isSelected(panel);
    if (!m_hoveredWasSelected)
        panel->setLook(Looks::kModeHoverBackground, Qt::white);
}

void ModePair::leave(ClickPanel *panel)
{
    if (m_hoveredWasSelected)
        setSelected(panel);
    else
        setUnselected(panel);
}
