#pragma once

#include "widgets/recordpage.h"

#include <QDateTime>

class ClickPanel;
class DataGrid;
class ModePair;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;
class QToolButton;
class TDM;
struct AppContext;
struct ProfileRow;
struct ProfileValues;

// The page "宝宝信息" (tsNev2): creates babies and keeps each baby's profile, avatar and
// fifteen custom fields.
class ProfilePage : public RecordPage
{
    Q_OBJECT

public:
    ProfilePage(AppContext &context, Shell &shell, QWidget *parent = nullptr);

    void pageShown() override { tsNev2Show(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QWidget *buildSelectorBar();
    QWidget *buildProfileForm();
    QWidget *buildCustomFields();
    void connectHandlers();

    // Handlers
    void tsNev2Show();
    void RzComboBox1Select();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton5Click();
    void Image10DblClick();
    void DateTimePicker2Change();

    void fillSelector();
    void loadProfile();
    void applyRow(const ProfileRow &row);
    void clearProfileControls(const QDateTime &now);
    ProfileValues shownValues() const;
    void showBirthDateText();
    /// Loads a picture into Image10; a missing or unreadable file raises DbError.
    void showAvatar(const QString &path);
    void openCustomFields();
    void closeCustomFields();
    void commitGridEditor();
    void warnAboutName(const QString &text);

    TDM &m_dm;
    AppContext &m_context;
    bool m_shown = false;
    // The baby whose profile the page shows; 0 while a new, unsaved baby is entered.
    int m_currentBaby = 0;

    QComboBox *m_selector = nullptr;      // RzComboBox1
    QLineEdit *m_name = nullptr;          // RzEdit1
    QPlainTextEdit *m_reason = nullptr;   // RichEdit1
    QDateEdit *m_dueDate = nullptr;       // DateTimePicker1
    QDateEdit *m_birthDate = nullptr;     // DateTimePicker2
    QTimeEdit *m_birthTime = nullptr;     // DateTimePicker3
    QLabel *m_lunar = nullptr;            // RzPanel79
    QLineEdit *m_hospital = nullptr;      // RzEdit2
    QComboBox *m_delivery = nullptr;      // ComboBox1
    QLineEdit *m_weight = nullptr;        // RzEdit3
    QLineEdit *m_length = nullptr;        // RzEdit4
    QLabel *m_avatar = nullptr;           // Image10
    QToolButton *m_newBaby = nullptr;     // SpeedButton1
    QToolButton *m_save = nullptr;        // SpeedButton2
    QToolButton *m_saveFields = nullptr;  // SpeedButton5
    ClickPanel *m_browsePanel = nullptr;  // xxms1
    ClickPanel *m_modifyPanel = nullptr;  // xxms2
    DataGrid *m_grid = nullptr;           // DBGridEh1
    ModePair *m_modes = nullptr;
};
