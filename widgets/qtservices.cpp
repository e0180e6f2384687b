#include "widgets/qtservices.h"

#include "widgets/openwithdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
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
    return QMessageBox::NoIcon;
}

// A box over a stay-on-top window (a full-screen slide show) must stay on top too, or
// it can open hidden behind the window that waits for it.
void keepAboveParent(QMessageBox &box, const QWidget *parent)
{
    if (parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
}
} // namespace

void QtPrompter::show(QWidget *parent, const QString &text, Icon icon)
{
    showCaptioned(parent, QApplication::applicationDisplayName(), text, icon);
}

void QtPrompter::showCaptioned(QWidget *parent, const QString &caption, const QString &text, Icon icon)
{
    QMessageBox box(toQt(icon), caption, text, QMessageBox::Ok, parent);
    keepAboveParent(box, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

bool QtPrompter::ask(QWidget *parent, const QString &text, Icon icon)
{
    QMessageBox box(toQt(icon), QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    box.setDefaultButton(QMessageBox::No);
    keepAboveParent(box, parent);
    return box.exec() == QMessageBox::Yes;
}

Prompter::Answer QtPrompter::askOrCancel(QWidget *parent, const QString &text, Icon icon)
{
    QMessageBox box(toQt(icon), QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    keepAboveParent(box, parent);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

QString QtFileChooser::openFile(QWidget *parent, const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QStringList QtFileChooser::openFiles(QWidget *parent, const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, QString(), filter);
}

QString QtFileChooser::saveFile(QWidget *parent, const QString &caption, const QString &suggestedName,
                                const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggestedName, filter);
}

QString QtFileChooser::folder(QWidget *parent, const QString &caption)
{
    return QFileDialog::getExistingDirectory(parent, caption);
}

QtSoundPlayer::QtSoundPlayer()
    : m_effect(std::make_unique<QSoundEffect>())
{}

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::play(const QString &path)
{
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
    const QColor chosen = QColorDialog::getColor(colour->isValid() ? *colour : QColor(Qt::black), parent, caption);
    if (!chosen.isValid())
        return false;
    *colour = chosen;
    return true;
}

bool XdgDesktop::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool XdgDesktop::openFolder(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool XdgDesktop::openWithDefault(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool XdgDesktop::openWithChosen(QWidget *parent, const QString &path)
{
    OpenWithDialog dialog(path, parent);
    return dialog.exec() != QDialog::Accepted || dialog.launch();
}
