// FilmDialog — "生成成长视频": a film of a baby's daily photos.
#pragma once

#include "film/film.h"

#include <QDialog>
#include <QFutureWatcher>

#include <memory>

struct AppContext;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QPushButton;
class Shell;

// The film's choices: the baby, the period (a year of age, a calendar year or any days),
// how long each photo stays, the transition (the ten in turn or one), the day and age
// in the corner, and the size. "生成" asks where to save it and makes it on the pool of
// long jobs while the busy window shows the photos done and offers a cancel; the end says
// what was written and which photos were left out.
class FilmDialog : public QDialog
{
    Q_OBJECT

public:
    FilmDialog(AppContext &context, Shell &shell, QWidget *parent = nullptr);
    ~FilmDialog() override;

    /// The main window's film dialog (made on first use), showing babyName.
    static FilmDialog *showFor(AppContext &context, Shell &shell, const QString &babyName);

    /// Chooses the baby by name and lists its periods.
    void chooseBaby(const QString &name);
    /// The settings the controls describe.
    FilmSettings settings() const;
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    /// A film ended: written, cancelled or failed (after the user was told).
    void filmEnded(const FilmResult &result);

private:
    void buildControls();
    void fillPeriods();
    void periodChosen();
    void start();
    void run(const QList<FilmPhoto> &photos, const QString &target);
    void showProgress(const FilmProgress &progress);
    void finished(const QString &target);
    QString chooseTarget();

    AppContext &m_context;
    Shell &m_shell;
    QComboBox *m_baby = nullptr;
    QComboBox *m_period = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QDoubleSpinBox *m_hold = nullptr;
    QComboBox *m_effect = nullptr;
    QCheckBox *m_corner = nullptr;
    QComboBox *m_size = nullptr;
    QPushButton *m_start = nullptr;

    QList<FilmPeriod> m_periods;
    std::shared_ptr<FilmToken> m_token;
    QFutureWatcher<FilmResult> m_watcher;
    QMetaObject::Connection m_cancel;
    bool m_running = false;
};
