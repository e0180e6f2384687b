/*
 * Implements the Qt-backed services: message boxes, file, folder and colour dialogs, sound,
 * clipboard and desktop opening. Every dialog gets its parent from DialogOwner and is placed with
 * PlaceAboveProgramWindows before its modal exec(). The message boxes all run through
 * execAboveProgram, which widens each box for its caption and raises it once it is shown. The open
 * and folder choosers share execChooser, which widens filters with FilterWithUpperCase and sizes
 * the dialog with giveRoom.
 */
#include "widgets/qtservices.h"

#include "widgets/dialogplacement.h"
#include "widgets/folderproposaldialog.h"
#include "widgets/openwithdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpacerItem>
#include <QSoundEffect>
#include <QUrl>

namespace {
QMessageBox::Icon toQt(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Information:
        return QMessageBox::Information;
    case Prompter::Icon::Warning:
        return QMessageBox::Warning;
    case Prompter::Icon::Error:
        return QMessageBox::Critical;
    case Prompter::Icon::Question:
        return QMessageBox::Question;
    case Prompter::Icon::None:
        break;
    }
    // Icon::None, and any value outside the enumeration, gives a box without an icon.
    return QMessageBox::NoIcon;
}

// A box opens above every window of the program, stay-on-top ones included, or it can
// open hidden behind the window that waits for it. It is also wide enough for its
// caption, which the title bar would otherwise cut to "Pi…lu".
int execAboveProgram(QMessageBox &box)
{
    PlaceAboveProgramWindows(&box, box.parentWidget());
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        // The spacer sets a minimum width equal to the caption's text width plus 160 pixels. It
        // goes in a new bottom row that spans every column. Nothing is added when the box's layout
        // is not a QGridLayout.
        const int captionRoom = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160;
        grid->addItem(new QSpacerItem(captionRoom, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                      0, 1, grid->columnCount());
    }
    // The call is queued, so raise and activate run only after exec() has started its event loop
    // and the box is on screen; run earlier, they would act on a window not yet shown.
    QMetaObject::invokeMethod(
        &box,
        [&box] {
            box.raise();
            box.activateWindow();
        },
        Qt::QueuedConnection);
    // Returns the StandardButton value of the button that closed the box; the callers compare
    // against it.
    return box.exec();
}

// A file dialog with room for its name, size, type and date columns, within the screen.
void giveRoom(QFileDialog &dialog)
{
    // The default size is 900×560, capped at nine tenths of the screen's available area. With
    // 800×600 available, the cap is 720×540, and that becomes the size.
    QSize size(900, 560);
    if (const QScreen *screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(size);
}
} // namespace

QString FilterWithUpperCase(const QString &filter)
{
    // Matches "*." followed by letters or digits, but only where a space, ')' or the end comes
    // next.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.[A-Za-z0-9]+(?=[ )]|$)"));
    QString result;
    qsizetype from = 0;
    // Each match is copied along with the text before it, and its upper-case form follows after a
    // space. "Images (*.jpg *.png)" becomes "Images (*.jpg *.JPG *.png *.PNG)". The text after the
    // last match is added at the end.
    for (const QRegularExpressionMatch &match : pattern.globalMatch(filter)) {
        const QString found = match.captured();
        result += filter.mid(from, match.capturedEnd() - from);
        from = match.capturedEnd();
        const QString upper = found.toUpper();
        // No form is added when upper-casing changes nothing, as with "*.123", or when the filter
        // already contains it anywhere, so "*.jpg *.JPG" stays as it is.
        if (upper != found && !filter.contains(upper))
            result += u' ' + upper;
    }
    return result + filter.mid(from);
}

namespace {
QStringList execChooser(QWidget *parent, const QString &caption, const QString &startFolder, const QString &filter,
                        QFileDialog::FileMode mode)
{
    QFileDialog dialog(DialogOwner(parent), caption, startFolder, FilterWithUpperCase(filter));
    dialog.setFileMode(mode);
    // Folder mode shows folders only.
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    giveRoom(dialog);
    PlaceAboveProgramWindows(&dialog, dialog.parentWidget());
    // Cancelling gives an empty list; callers that want one name use value(0), which turns that
    // into an empty string.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}
} // namespace

void QtPrompter::show(QWidget *parent, const QString &text, Icon icon)
{
    // The caption is the application's display name.
    showCaptioned(parent, QApplication::applicationDisplayName(), text, icon);
}

void QtPrompter::showCaptioned(QWidget *parent, const QString &caption, const QString &text, Icon icon)
{
    QMessageBox box(toQt(icon), caption, text, QMessageBox::Ok, DialogOwner(parent));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    execAboveProgram(box);
}

bool QtPrompter::ask(QWidget *parent, const QString &text, Icon icon)
{
    QMessageBox box(toQt(icon), QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No, DialogOwner(parent));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    // No is the default button, so pressing Enter does not confirm. Only Yes returns true.
    box.setDefaultButton(QMessageBox::No);
    return execAboveProgram(box) == QMessageBox::Yes;
}

Prompter::Answer QtPrompter::askOrCancel(QWidget *parent, const QString &text, Icon icon)
{
    QMessageBox box(toQt(icon), QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, DialogOwner(parent));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Cancel);
    // Escape answers Cancel, and any result other than Yes or No is treated as Cancel.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (execAboveProgram(box)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

QString QtFileChooser::openFile(QWidget *parent, const QString &caption, const QString &startFolder,
                               const QString &filter)
{
    return execChooser(parent, caption, startFolder, filter, QFileDialog::ExistingFile).value(0);
}

QStringList QtFileChooser::openFiles(QWidget *parent, const QString &caption, const QString &startFolder,
                                     const QString &filter)
{
    return execChooser(parent, caption, startFolder, filter, QFileDialog::ExistingFiles);
}

QString QtFileChooser::saveFile(QWidget *parent, const QString &caption, const QString &suggestedName,
                                const QString &filter)
{
    // The filter is passed as given, without the upper-case forms added for the open dialogs.
    QFileDialog dialog(DialogOwner(parent), caption, suggestedName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    giveRoom(dialog);
    PlaceAboveProgramWindows(&dialog, dialog.parentWidget());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QString QtFileChooser::folder(QWidget *parent, const QString &caption)
{
    return execChooser(parent, caption, QString(), QString(), QFileDialog::Directory).value(0);
}

QString QtFileChooser::proposedFolder(QWidget *parent, const QString &label, const QString &proposed)
{
    // The dialog is given this chooser. Cancelling returns an empty string.
    FolderProposalDialog dialog(*this, label, proposed, DialogOwner(parent));
    PlaceAboveProgramWindows(&dialog, dialog.parentWidget());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.folder();
}

QtSoundPlayer::QtSoundPlayer()
    : m_effect(std::make_unique<QSoundEffect>())
{}

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::play(const QString &path)
{
    // Stopping first ends a sound still playing before the new file takes its place; the one
    // effect plays one sound at a time.
    m_effect->stop();
    m_effect->setSource(QUrl::fromLocalFile(path));
    m_effect->play();
}

void QtSoundPlayer::stop()
{
    m_effect->stop();
}

void QtClipboard::setText(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

void QtClipboard::setImage(const QImage &image)
{
    QApplication::clipboard()->setImage(image);
}

bool QtColorChooser::chooseColor(QWidget *parent, const QString &caption, QColor *colour)
{
    // An invalid colour starts the dialog at black. The caller's colour is written only when the
    // user accepts a valid colour, so on false it is left unchanged.
    QColorDialog dialog(colour->isValid() ? *colour : QColor(Qt::black), DialogOwner(parent));
    dialog.setWindowTitle(caption);
    PlaceAboveProgramWindows(&dialog, dialog.parentWidget());
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return false;
    *colour = dialog.selectedColor();
    return true;
}

bool XdgDesktop::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool XdgDesktop::openFolder(const QString &path)
{
    // Opening a local folder path hands it to the desktop's default handler for folders, just as
    // openWithDefault does for files.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool XdgDesktop::openWithDefault(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool XdgDesktop::openWithChosen(QWidget *parent, const QString &path)
{
    OpenWithDialog dialog(path, DialogOwner(parent));
    PlaceAboveProgramWindows(&dialog, dialog.parentWidget());
    // Cancelling the dialog counts as success; otherwise the result is whether the chosen program
    // started.
    return dialog.exec() != QDialog::Accepted || dialog.launch();
}
