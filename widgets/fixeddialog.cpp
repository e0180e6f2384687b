#include "widgets/fixeddialog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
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
    row->addStretch();
    for (QAbstractButton *button : buttons)
        row->addWidget(button);
    return row;
}
