#pragma once

#include "widgets/recordpage.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

struct AppContext;
class DataGrid;
class QComboBox;
class QHBoxLayout;
class QVBoxLayout;

// A page of one baby's records. It holds what these pages share: the baby selector at
// the start of the top bar (chosen from its list only, never with the mouse wheel), the
// top bar's toolbar buttons, the first showing that loads the records, and the later
// showings that keep the chosen baby. The page builds its own controls and keeps its own
// logic.
class BabyRecordPage : public RecordPage
{
    Q_OBJECT

public:
    /// selectorName: the object name of the page's baby selector.
    BabyRecordPage(AppContext &context, Shell &shell, const QString &selectorName, QWidget *parent);

    /// The baby the selector shows; 0 when it names none.
    int babyId();
    /// Shows the records of the baby babyId, as when the user chose it; false when the
    /// selector does not list it.
    bool chooseBaby(int babyId);
    QComboBox *babySelector() const { return m_baby; }

protected:
    struct ToolButton
    {
        const char *name;
        const char *text;
        const char *glyph;
        std::function<void()> handler;
    };

    /// Builds the top bar: "宝宝" and the selector, to which the page adds its own controls.
    QHBoxLayout *startTopBar();
    QWidget *topBar() const { return m_topBar; }
    /// A sort order selector for the top bar ("按日期降序", "按日期升序") showing item index.
    QComboBox *newOrderSelector(const QString &name, int index);
    /// Adds "初始值" and a new sort order selector to the top bar.
    QComboBox *addOrderSelector(const QString &name, int index);
    /// Adds the toolbar buttons to the top bar, each calling its handler.
    void addToolButtons(std::initializer_list<ToolButton> buttons);
    /// The page's layout, the top bar first; the page adds what stands below it.
    QVBoxLayout *layOutPage();
    /// The grid's first column shows each baby's name; it is refreshed on every showing.
    void showBabyNames(DataGrid *grid);

    /// Fills the selector with the babies; the start of the page's show handler. Returns
    /// true on the first showing, where the page loads its records. A later showing keeps
    /// the chosen baby and, when that baby is gone, runs babySelected() for the one shown.
    bool showBabies();
    /// Runs when the user chose a baby (and on a later showing when the chosen one is gone).
    virtual void babySelected() = 0;
    /// Whether the selector lists a baby; says "请先填写宝宝信息！" when it lists none.
    bool babyListed();
    /// Makes a window of the page's own (an entry window): a window of its own, outside
    /// the main window's tree of controls, that lives as long as the page.
    template <class Window, class... Args>
    Window *makeWindow(Args &&...args)
    {
        auto window = std::make_unique<Window>(std::forward<Args>(args)...);
        Window *made = window.get();
        m_windows.push_back(std::move(window));
        return made;
    }
    /// Shows a window of the page's own (an entry window) in front.
    static void bringUp(QWidget *window);

    AppContext &m_context;
    Shell &m_shell;

private:
    QString m_selectorName;
    bool m_shown = false;
    QWidget *m_topBar = nullptr;
    QHBoxLayout *m_topBarLayout = nullptr;
    QComboBox *m_baby = nullptr;
    QList<DataGrid *> m_babyGrids;
    std::vector<std::unique_ptr<QWidget>> m_windows;
};
