/*
 * Weight entry: a MeasureEntryDialog on GrowthChart::Weight, adding nothing else.
 */
#include "growth/ui/tform27.h"

TForm27::TForm27(AppContext &context, std::function<int()> babyId)
    : MeasureEntryDialog(context, GrowthChart::Weight, std::move(babyId))
{
}
