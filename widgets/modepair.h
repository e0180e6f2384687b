#pragma once

#include <QObject>

class ClickPanel;
class DataGrid;

// The browse/modify pair beside a record grid. Browse mode: the grid refuses edits and
// has the pale background; modify mode: existing rows are edited in place, white
// background. The selected panel carries the selected look.
class ModePair : public QObject
{
    Q_OBJECT

public:
    ModePair(ClickPanel *browse, ClickPanel *modify, DataGrid *grid, QObject *parent = nullptr);

    bool isModifyMode() const { return m_modify; }
    void select(ClickPanel *panel);

private:
    void enter(ClickPanel *panel);
    void leave(ClickPanel *panel);
    static bool isSelected(const ClickPanel *panel);

    ClickPanel *m_browse;
    ClickPanel *m_modifyPanel;
    DataGrid *m_grid;
    bool m_modify = false;
    bool m_hoveredWasSelected = false;
};
