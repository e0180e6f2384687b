#pragma once

#include <QObject>

class ClickPanel;
class DataGrid;
class QBoxLayout;

// The browse/modify pair beside a record grid. Browse mode: the grid refuses edits and
// has the pale background; modify mode: existing rows are edited in place, white
// background. The selected panel carries the selected look.
class ModePair : public QObject
{
    Q_OBJECT

public:
    ModePair(ClickPanel *browse, ClickPanel *modify, DataGrid *grid, QObject *parent = nullptr);
    /// The pair with panels of its own, "浏览模式" and "修改模式", made children of parent.
    ModePair(const QString &browseName, const QString &modifyName, DataGrid *grid, QWidget *parent);

    ClickPanel *browsePanel() const { return m_browse; }
    ClickPanel *modifyPanel() const { return m_modifyPanel; }
    /// Adds the two panels to layout, side by side.
    void addPanelsTo(QBoxLayout *layout);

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
