#pragma once

class QLineEdit;
class QWidget;

// Small pieces the account windows share.

/// Moves window to the middle of the screen it is on (the primary screen at first).
void CentreOnScreen(QWidget *window);

/// Makes edit a password box whose characters show as "*".
void MakePasswordBox(QLineEdit *edit);
