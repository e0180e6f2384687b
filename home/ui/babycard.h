#pragma once

#include "home/babysummary.h"

#include <QFrame>
#include <QImage>

class QLabel;
class QListWidget;
class QToolButton;

/// The avatar at path read at the card's size; the default picture when path is empty or
/// unreadable. Safe on any thread.
QImage ReadAvatar(const QString &path);

// One baby on the home page: the avatar and the name on a bar that folds the card, and
// below it the age, the birthdays, the latest height and weight, the vaccinations due
// (each opens the plan at that dose) and the last first (which opens it).
class BabyCard : public QFrame
{
    Q_OBJECT

public:
    BabyCard(const BabySummary &summary, const QDate &today, QWidget *parent = nullptr);

    int babyId() const { return m_babyId; }
    const QString &avatarPath() const { return m_avatarPath; }
    /// The avatar, read small (ReadAvatar) on a worker; a null image leaves the place empty.
    void setAvatar(const QImage &avatar);
    QLabel *avatar() const { return m_avatar; }
    bool isFolded() const;
    void setFolded(bool folded);

    QToolButton *foldButton() const { return m_fold; }
    /// Age, birthdays and measurements, one a line.
    QLabel *facts() const { return m_facts; }
    QListWidget *doseList() const { return m_doses; }
    QLabel *lastFirst() const { return m_lastFirst; }

Q_SIGNALS:
    void doseChosen(int babyId, const QString &doseKey);
    void firstChosen(int babyId, int firstId);
    void foldToggled(int babyId, bool folded);

private:
    QWidget *buildBar(const BabySummary &summary);
    void fillFacts(const BabySummary &summary);
    void fillDoses(const BabySummary &summary, const QDate &today);
    void fillLastFirst(const BabySummary &summary);

    int m_babyId = 0;
    QString m_avatarPath;
    QLabel *m_avatar = nullptr;
    QToolButton *m_fold;
    QWidget *m_body;
    QLabel *m_facts;
    QListWidget *m_doses;
    QLabel *m_lastFirst;
};
