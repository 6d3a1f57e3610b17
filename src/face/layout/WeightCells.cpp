#include "face/layout/WeightCells.h"

WeightCells::WeightCells(std::span<const double> entries, double containerSize)
{
    double sum = 0;
    for (double e : entries) {
        if (count_ == 21)
            break;
        entry_[count_++] = e;
        sum += e;
    }
    unit_ = containerSize / sum;
}

double WeightCells::CellPos(int n) const
{
    const int k = 2 * n - 1;
    double before = 0;
    for (int i = 0; i < k && i < count_; ++i)
        before += entry_[i];
    return before * unit_;
}

double WeightCells::CellSize(int n) const
{
    const int k = 2 * n - 1;
    return k >= 0 && k < count_ ? unit_ * entry_[k] : 0;
}

double WeightCells::EntrySum(int first, int last) const
{
    double sum = 0;
    for (int i = first; i <= last && i < count_; ++i)
        sum += entry_[i];
    return sum;
}
