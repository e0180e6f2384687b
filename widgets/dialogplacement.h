#pragma once

class QWidget;

// Where a question or dialog of the program opens. Several windows of the program stay
// on top of the others (the floating diary, the school editor, the search box, the slide
// show); a modal dialog opened below one of them looks like a frozen program, because the
// window the user can see no longer answers.

/// The window a dialog asked for with requested belongs over: requested's window when it
/// is on screen, else the program's active window, else its topmost visible window.
QWidget *DialogOwner(QWidget *requested);

/// Makes a dialog that is about to open stay above every visible window of the program:
/// it opens over owner (its transient parent when it has no parent of its own) and stays
/// on top while any window of the program does. Call it before showing the dialog.
void PlaceAboveProgramWindows(QWidget *dialog, QWidget *owner = nullptr);

/// Moves a window that has not been shown yet to the middle of over's window, kept on
/// over's screen: without it a window of its own may open in the screen's corner.
void CentreOver(QWidget *window, const QWidget *over);
