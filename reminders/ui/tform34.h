// TForm34 "闹钟提醒" — alarm window.
#pragma once

#include <QWidget>

struct AppContext;
class DataGrid;
class QLabel;
class QPushButton;

// TForm34, the alarm window "闹钟提醒": a stay-on-top window of its own, without owner,
// listing every reminder that went off since start-up (TDM::ADOQtx). It shows also
// while the main window sits in the tray.
class TForm34 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm34(AppContext &context);
    ~TForm34() override;

    /// Shows the window centred on the screen, above the others, unless it is showing.
    void showAlarm();

Q_SIGNALS:
    /// 添加提醒: the window has closed; the manager is to be shown.
    void addReminderRequested();

private:
    void SpeedButton1Click();

    AppContext &m_context;
    QLabel *m_heading = nullptr;
    QPushButton *m_SpeedButton1 = nullptr;
    DataGrid *m_DBGridEh4 = nullptr;
};
