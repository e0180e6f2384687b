// TForm11 "童人童语录入" — saying entry.
#pragma once

#include "growth/ui/sayingdialog.h"

#include <functional>

// TForm11, "童人童语录入": enters a saying for the baby the child's-words page shows.
class TForm11 : public SayingDialog
{
    Q_OBJECT

public:
    /// babyId names the baby the page's selector shows (0: none).
    TForm11(AppContext &context, std::function<int()> babyId);

Q_SIGNALS:
    /// A saying was added to tongrentongyu.
    void sayingSaved();

private:
    void FormShow() override;
    void RzBitBtn1Click();

    std::function<int()> m_babyId;
};
