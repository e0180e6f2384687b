// TForm23 "添加图片" — add a daily photo.
#pragma once

#include "dailyphoto/ui/photodatedialog.h"

// TForm23 "添加图片": the day of a new daily photo, then the picture file for it. A day on
// which the baby already has a photo is refused; the dialog stays open until a photo
// has been added or the user closes it.
class TForm23 : public PhotoDateDialog
{
    Q_OBJECT

public:
    TForm23(AppContext &context, std::function<int()> babyId);

Q_SIGNALS:
    /// The baby's photo of day was added.
    void photoAdded(const QDate &day);

private:
    void RzBitBtn1Click() override;
};
