#pragma once
// The weight arithmetic every layout of the skinned face shares. A table of 21 slots holds a
// list of weights laid along one side of a container: the container's size divided by the sum
// of the slots is the unit, a cell's position is the sum of the slots before it times the unit,
// its size its own slot times the unit. The window-style tables keep weight i in slot 2i + 1
// (the even slots stay 0); the panel layouts fill the slots as gap, cell, gap, ... . The
// window-style layouts give every width they compute one pixel more (TwipsPerPixelX); heights
// and positions never get it.
#include <array>
#include <initializer_list>

struct WeightTable {
    std::array<double, 21> Slot{};

    // All slots 0.
    void Clear();
    // Slots 0, 1, 2, ... from the values (the slots after them keep what they hold).
    void SetList(std::initializer_list<double> values);
    // Weight i into slot 2i + 1, every even slot 0 (the slots after the table keep their values).
    void SetWeights(std::initializer_list<double> weights);
    // The sum of all 21 slots.
    double Sum() const;
    // The container's size divided by the sum.
    double Unit(double containerSize) const;
    // The position of the cell in `slot`: (slot 0 + ... + slot - 1) times the unit.
    double Position(int slot, double unit) const;
    // The size of the cell in `slot`: the unit times its weight.
    double Size(int slot, double unit) const;
    // The size of a control covering the slots first to last (gaps between them included).
    double Span(int first, int last, double unit) const;
};

// Slot of weight i of a window-style table.
constexpr int WeightSlot(int i) { return 2 * i + 1; }
