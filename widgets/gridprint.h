#pragma once

#include "widgets/gridsnapshot.h"

class QPrinter;
class QWidget;

/// Prints snapshot on printer as the grid shows it: the column titles, every row and the
/// footer row, each column as wide as on screen (not stretched or shrunk to the page),
/// in black on white, without page headers. Rows run on over as many pages as they
/// need, with the titles at the top of each; columns that do not fit across the page
/// continue on further pages.
void PrintGrid(const GridSnapshot &snapshot, QPrinter *printer);

/// Opens the print preview of snapshot, from which the user chooses a printer (or a
/// PDF file) and prints.
void ShowGridPrintPreview(const GridSnapshot &snapshot, QWidget *parent);
