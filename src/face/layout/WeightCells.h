#pragma once
// One filling of the layout engine's weight table laid along one side of a container, with the
// unit of that filling: margin, cell, gap, cell, ..., cell, margin. Cells are numbered from 1
// (slot 2n - 1 of the table).
#include <initializer_list>
#include <span>

#include "face/layout/WeightLayout.h"

class WeightCells {
public:
    WeightCells(std::span<const double> entries, double containerSize);
    WeightCells(std::initializer_list<double> entries, double containerSize)
        : WeightCells(std::span<const double>(entries.begin(), entries.size()), containerSize) {}

    double Unit() const { return unit_; }
    // Left (or Top) of cell n: the slots before it, summed, times the unit.
    double CellPos(int n) const { return table_.Position(WeightSlot(n - 1), unit_); }
    // Width (or Height) of cell n: its weight times the unit.
    double CellSize(int n) const { return table_.Size(WeightSlot(n - 1), unit_); }
    // Slots first .. last (gaps included) times the unit, and their plain sum.
    double EntrySpan(int first, int last) const { return table_.Span(first, last, unit_); }
    double EntrySum(int first, int last) const { return table_.Span(first, last, 1); }

private:
    WeightTable table_;
    double unit_ = 0;
};
