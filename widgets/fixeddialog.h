#pragma once

#include <QMargins>

#include <initializer_list>

class QAbstractButton;
class QDialog;
class QHBoxLayout;
class QPushButton;
class QString;
class QVBoxLayout;
class QWidget;

// The small dialogs of fixed size (a password, a name, a confirmation): their rows stand
// in one column, the buttons at its foot on the right, and the dialog takes exactly the
// size its contents need.

/// The dialog's column, with margins and the usual spacing; add the rows, then the
/// button row.
QVBoxLayout *FixedDialogColumn(QDialog *dialog, const QMargins &margins);

/// The buttons side by side at the right of a row.
QHBoxLayout *ButtonRow(std::initializer_list<QAbstractButton *> buttons);

/// The dialog's default button (Enter presses it), called objectName.
QPushButton *DefaultButton(const QString &text, const QString &objectName, QDialog *dialog);

/// The width of count Chinese characters in widget's font: room for a text of that length.
int ChineseCharsWidth(const QWidget *widget, int count);
