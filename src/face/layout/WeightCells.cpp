/*
 * Fills the table from slot 0, ignoring entries past slot 20, then derives the unit.
 */
#include "face/layout/WeightCells.h"

WeightCells::WeightCells(std::span<const double> entries, double containerSize)
{
    size_t i = 0;
    for (double e : entries)
        if (i < table_.Slot.size())
            table_.Slot[i++] = e;
    unit_ = table_.Unit(containerSize);
}
