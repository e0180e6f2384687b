#pragma once

#include <QDateEdit>

// A date field that may be left empty: it then shows nothing and date() reads as an
// invalid date. Delete empties it; a step or a key in an empty field starts from today,
// and its calendar opens on today's month.
class OptionalDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    OptionalDateEdit(const QString &objectName, QWidget *parent = nullptr);

    /// The date shown; invalid when the field is empty.
    QDate nullableDate() const;
    /// Shows date; an invalid date empties the field.
    void setNullableDate(const QDate &date);
    bool isEmpty() const;
    void clear() override;

    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void startFromToday();
};
