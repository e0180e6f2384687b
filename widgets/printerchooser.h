#pragma once

class QPrinter;
class QWidget;

// The print dialog as a service: windows that print ask it for the printer, so that tests
// can answer it (with a PDF file in place of a printer) without a dialog on screen.
class PrinterChooser
{
public:
    virtual ~PrinterChooser() = default;
    /// Lets the user set up printer (which printer, copies, pages); false when cancelled.
    virtual bool choose(QPrinter *printer, QWidget *parent) = 0;
};

/// The print dialog of the desktop.
PrinterChooser &SystemPrinterChooser();
