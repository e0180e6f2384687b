#pragma once

#include "app/pagehost.h"

#include <QString>

struct PageEntry
{
    QString navName;    // "nev3"
    QString navCaption; // "成长消费 "
    QString glyph;      // the character drawn on the panel's icon
    PageFactory factory;
};

/// The pages of the main window, in the order of the navigation strip (nev1..nev9),
/// followed by the home page tsNev10 (navName empty).
QList<PageEntry> MainPages();
