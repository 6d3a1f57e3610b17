#pragma once
// One filling of a weight list laid along one side of a container: margin, cell, gap, cell, ...,
// cell, margin. Cells are numbered from 1 (entry 2n - 1 of the list). The unit is the
// container's size divided by the sum of all entries.
#include <initializer_list>
#include <span>

class WeightCells {
public:
    WeightCells(std::span<const double> entries, double containerSize);
    WeightCells(std::initializer_list<double> entries, double containerSize)
        : WeightCells(std::span<const double>(entries.begin(), entries.size()), containerSize) {}

    double Unit() const { return unit_; }
    // Left (or Top) of cell n: the entries before it, summed, times the unit.
    double CellPos(int n) const;
    // Width (or Height) of cell n: its entry times the unit.
    double CellSize(int n) const;
    // Entries first .. last (gaps included) times the unit, and their plain sum.
    double EntrySpan(int first, int last) const { return unit_ * EntrySum(first, last); }
    double EntrySum(int first, int last) const;

private:
    double entry_[21] = {};
    int count_ = 0;
    double unit_ = 0;
};
