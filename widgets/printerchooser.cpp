/*
 * Gives the program one shared chooser that opens a modal QPrintDialog on the given printer and
 * reports whether the user accepted it.
 */
#include "widgets/printerchooser.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

class DialogPrinterChooser final : public PrinterChooser
{
public:
    bool choose(QPrinter *printer, QWidget *parent) override
    {
        QPrintDialog dialog(printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
};

} // namespace

PrinterChooser &SystemPrinterChooser()
{
    static DialogPrinterChooser chooser;
    return chooser;
}
