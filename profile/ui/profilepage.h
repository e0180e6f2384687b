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
    /// Shows the baby at index of the selector: nothing of the baby shown before stays.
    void showBaby(int index);
    void loadProfile();
    void applyRow(const ProfileRow &row);
    void applyDate(const ProfileRow &row);
    /// Why the shown profile must not be saved over the stored one; empty when it may.
    QString saveRefusal() const;
    void clearProfileControls(const QDateTime &now);
    ProfileValues shownValues() const;
    void showBirthDateText();
    /// Loads a picture into Image10, decoded at the size it is shown at. A missing or
    /// unreadable file leaves the frame empty; false with the reason in error.
    bool showAvatar(const QString &path, QString *error = nullptr);
    void showDefaultAvatar();
    void openCustomFields();
    void closeCustomFields();
    void commitGridEditor();
    void warnAboutName(const QString &text);

    TDM &m_dm;
    AppContext &m_context;
    bool m_shown = false;
    // The baby whose profile the page shows; 0 while a new, unsaved baby is entered.
    int m_currentBaby = 0;
    // False while the shown baby's stored rows have not all been read: a save would write
    // empty or made-up values over them.
    bool m_profileLoaded = true;
    // Stored dates of the shown baby that read as no date, by field; a field leaves the
    // list once the user chooses its date anew.
    QStringList m_unreadDates;

    QComboBox *m_selector = nullptr;      // RzComboBox1
    QLineEdit *m_name = nullptr;          // RzEdit1
    QPlainTextEdit *m_reason = nullptr;   // RichEdit1
    QDateEdit *m_dueDate = nullptr;       // DateTimePicker1
    QDateEdit *m_birthDate = nullptr;     // DateTimePicker2
    QTimeEdit *m_birthTime = nullptr;     // DateTimePicker3
    QLabel *m_lunar = nullptr;            // RzPanel79
    QLineEdit *m_hospital = nullptr;      // RzEdit2
    QComboBox *m_delivery = nullptr;      // ComboBox1
    QComboBox *m_sex = nullptr;           // xbComboBox1, beside the name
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
