/*
 * Helpers for fixed-size dialogs: a column layout owned by the dialog, a right-aligned button row
 * to add into it, a default button, and a width measured in Chinese characters.
 */
#include "widgets/fixeddialog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QVBoxLayout *FixedDialogColumn(QDialog *dialog, const QMargins &margins)
{
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(margins);
    layout->setSpacing(14);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return layout;
}

QHBoxLayout *ButtonRow(std::initializer_list<QAbstractButton *> buttons)
{
    auto *row = new QHBoxLayout;
    // The stretch before the buttons pushes them to the right end of the row.
    row->addStretch();
    for (QAbstractButton *button : buttons)
        row->addWidget(button);
    return row;
}

QPushButton *DefaultButton(const QString &text, const QString &objectName, QDialog *dialog)
{
    auto *button = new QPushButton(text, dialog);
    button->setObjectName(objectName);
    button->setDefault(true);
    return button;
}

int ChineseCharsWidth(const QWidget *widget, int count)
{
    // One character's advance times count, so count 24 gives room for 24 such characters.
    return widget->fontMetrics().horizontalAdvance(QStringLiteral("汉")) * count;
}
