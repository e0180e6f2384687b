// TForm26 "录入身高" — height entry.
#pragma once

#include "growth/ui/growthentrydialog.h"

// TForm26, "录入身高": enters heights for the baby the growth page shows.
class TForm26 : public MeasureEntryDialog
{
    Q_OBJECT

public:
    TForm26(AppContext &context, std::function<int()> babyId);
};
