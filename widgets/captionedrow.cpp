/*
 * Lays captioned fields out in one horizontal row, each label before its field, with a 12-pixel
 * gap between pairs.
 */
#include "widgets/captionedrow.h"

#include <QHBoxLayout>
#include <QLabel>

QHBoxLayout *CaptionedRow(std::initializer_list<CaptionedField> fields, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    for (const CaptionedField &f : fields) {
        if (row->count() > 0)
            row->addSpacing(12);
        row->addWidget(new QLabel(f.caption, parent));
        row->addWidget(f.field, f.stretch);
    }
    return row;
}
