#pragma once

#include <QMargins>

#include <initializer_list>

class QAbstractButton;
class QDialog;
class QHBoxLayout;
class QVBoxLayout;

// The small dialogs of fixed size (a password, a name, a confirmation): their rows stand
// in one column, the buttons at its foot on the right, and the dialog takes exactly the
// size its contents need.

/// The dialog's column, with margins and the usual spacing; add the rows, then the
/// button row.
QVBoxLayout *FixedDialogColumn(QDialog *dialog, const QMargins &margins);

/// The buttons side by side at the right of a row.
QHBoxLayout *ButtonRow(std::initializer_list<QAbstractButton *> buttons);
