#pragma once

#include "home/babysummary.h"

#include <QFrame>

class QLabel;
class QListWidget;
class QToolButton;

// One baby on the home page: the avatar and the name on a bar that folds the card, and
// below it the age, the birthdays, the latest height and weight, the vaccinations due
// (each opens the plan at that dose) and the last first (which opens it).
class BabyCard : public QFrame
{
    Q_OBJECT

public:
    BabyCard(const BabySummary &summary, const QDate &today, QWidget *parent = nullptr);

    int babyId() const { return m_babyId; }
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
    QToolButton *m_fold;
    QWidget *m_body;
    QLabel *m_facts;
    QListWidget *m_doses;
    QLabel *m_lastFirst;
};
