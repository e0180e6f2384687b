/*
 * Base class of the one-line entry dialogs. The constructor makes the line edit Edit1 and the
 * named button. layOut sets them side by side in a titled group box, with an optional widget
 * above. A subclass fills the dialog in FormShow and calls refuseEntry to turn down what was
 * typed. FormShow runs only for shows the program asks for.
 */
#include "widgets/entrydialog.h"

#include "widgets/appcontext.h"
#include "widgets/recordpage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

EntryDialog::EntryDialog(AppContext &context, const QString &objectName, const QString &title,
                         const QString &buttonText, const QString &buttonName)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_edit(new QLineEdit(this))
    , m_button(new QPushButton(buttonText, this))
{
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_button->setObjectName(buttonName);
    ClearImeNames(this);
}

void EntryDialog::layOut(const QString &boxTitle, QWidget *above)
{
    auto *group = new QGroupBox(boxTitle, this);
    auto *row = new QHBoxLayout(group);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    auto *layout = new QVBoxLayout(this);
    if (above)
        layout->addWidget(above);
    layout->addWidget(group);
    // With a minimum size constraint the dialog cannot shrink below what its contents need, but it
    // may still be made larger.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

void EntryDialog::refuseEntry(const QString &text)
{
    m_context.prompter().show(this, text, Prompter::Icon::Warning);
    m_edit->setFocus();
}

void EntryDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // They skip FormShow, so what the user typed is not filled over.
    if (!event->spontaneous())
        FormShow();
}
