// TForm12 "童人童语修改" — saying change.
#pragma once

#include "growth/ui/sayingdialog.h"

// TForm12, "童人童语修改": corrects the date and text of the saying that is the current
// row of the child's-words grid.
class TForm12 : public SayingDialog
{
    Q_OBJECT

public:
    TForm12(AppContext &context);

private:
    void FormShow() override;
    void RzBitBtn1Click();
};
