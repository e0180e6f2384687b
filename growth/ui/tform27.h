// TForm27 "录入体重" — weight entry.
#pragma once

#include "growth/ui/growthentrydialog.h"

// TForm27, "录入体重": enters weights for the baby the growth page shows.
class TForm27 : public MeasureEntryDialog
{
    Q_OBJECT

public:
    TForm27(AppContext &context, std::function<int()> babyId);
};
