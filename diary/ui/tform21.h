// TForm21 — emoticon picker (98 emoticons).
#pragma once

#include <QWidget>

#include <functional>

class ClipboardWriter;
class DiaryTextEdit;

// TForm21: the emoticon picker, a small stay-on-top palette of the 98 emoticons. A click
// on one puts it on the clipboard and inserts it at the caret of the diary editor in
// use (the floating diary's while that window is shown, else the diary sub-page's); the
// picker stays open so that several can be inserted in a row.
class TForm21 : public QWidget
{
    Q_OBJECT

public:
    /// target answers the editor in use at the moment of a click.
    TForm21(ClipboardWriter *clipboard, std::function<DiaryTextEdit *()> target, QWidget *parent = nullptr);

    /// Shows the picker, centred on the screen the first time.
    void showPicker();
    /// cxImage1Click: emoticon index (0-based) was clicked.
    void cxImage1Click(int index);

private:
    ClipboardWriter *m_clipboard;
    std::function<DiaryTextEdit *()> m_target;
    bool m_placed = false;
};
