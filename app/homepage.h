#pragma once

#include "widgets/recordpage.h"

struct AppContext;
class QLabel;
class QListWidget;

// The home page "首页": one full-size picture, and over it the vaccinations due within
// two weeks or overdue for each baby, so that a parent sees them at start, and each
// baby's last first. The list
// stays hidden until the user has logged in: the page shows behind the login window.
class HomePage : public RecordPage
{
    Q_OBJECT

public:
    explicit HomePage(AppContext &context, QWidget *parent = nullptr);

    void pageShown() override;
    /// Shows (reading them afresh) or hides the babies' records on the page.
    void setRecordsShown(bool shown);

    QWidget *vaccinePanel() const { return m_panel; }
    QListWidget *vaccineList() const { return m_list; }
    /// The last first recorded for each baby.
    QLabel *lastFirsts() const { return m_firsts; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fillVaccineList();
    QLabel *buildLastFirsts();
    void fillLastFirsts();

    AppContext &m_context;
    bool m_recordsShown = false;
    QWidget *m_panel;
    QListWidget *m_list;
    QLabel *m_firsts;
};
