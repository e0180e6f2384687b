/*
 * Height entry: a MeasureEntryDialog on GrowthChart::Height, adding nothing else.
 */
#include "growth/ui/tform26.h"

TForm26::TForm26(AppContext &context, std::function<int()> babyId)
    : MeasureEntryDialog(context, GrowthChart::Height, std::move(babyId))
{
}
