#include "widgets/modepair.h"

#include "widgets/clickpanel.h"
#include "widgets/datagrid.h"

namespace {
void setSelected(ClickPanel *panel)
{
    panel->setLook(Looks::kSelectedBackground, Qt::white);
}
void setUnselected(ClickPanel *panel)
{
    panel->setLook(Looks::kModeUnselectedBackground, Qt::black);
}
} // namespace

ModePair::ModePair(ClickPanel *browse, ClickPanel *modify, DataGrid *grid, QObject *parent)
    : QObject(parent)
    , m_browse(browse)
    , m_modifyPanel(modify)
    , m_grid(grid)
{
    for (ClickPanel *panel : {browse, modify}) {
        connect(panel, &ClickPanel::clicked, this, [this, panel] { select(panel); });
        connect(panel, &ClickPanel::entered, this, [this, panel] { enter(panel); });
        connect(panel, &ClickPanel::left, this, [this, panel] { leave(panel); });
    }
    select(browse); // every grid starts in browse mode
}

bool ModePair::isSelected(const ClickPanel *panel)
{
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
    m_hoveredWasSelected = true; // the clicked panel keeps its look when the mouse leaves
    m_grid->setEditing(m_modify);
}

void ModePair::enter(ClickPanel *panel)
{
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
