#pragma once

#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QWidget;

// A row of fields side by side, each after its caption, a gap between them.
struct CaptionedField
{
    QString caption;
    QWidget *field;
    int stretch = 0;
};

/// The fields in one row, their captions children of parent.
QHBoxLayout *CaptionedRow(std::initializer_list<CaptionedField> fields, QWidget *parent);
