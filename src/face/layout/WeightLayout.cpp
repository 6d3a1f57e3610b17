/*
 * Turns a list of weights into positions and sizes by scaling slot sums with a unit that callers
 * get from Unit and pass back in.
 */
#include "face/layout/WeightLayout.h"

#include <cstddef>

using std::size_t;

void WeightTable::Clear()
{
    Slot.fill(0);
}

void WeightTable::SetList(std::initializer_list<double> values)
{
    size_t i = 0;
    for (double v : values)
        if (i < Slot.size())
            Slot[i++] = v;
}

void WeightTable::SetWeights(std::initializer_list<double> weights)
{
    size_t i = 0;
    for (double w : weights) {
        // Ten weights fit; an eleventh would need slot 21 and is dropped.
        if (2 * i + 1 >= Slot.size())
            break;
        Slot[2 * i] = 0;
        Slot[2 * i + 1] = w;
        ++i;
    }
    if (2 * i < Slot.size())
        Slot[2 * i] = 0;
}

double WeightTable::Sum() const
{
    double sum = 0;
    for (double v : Slot)
        sum += v;
    return sum;
}

double WeightTable::Unit(double containerSize) const
{
    const double sum = Sum();
    // An empty table gives unit 0, so sizes and positions become 0 instead of dividing by zero.
    return sum != 0 ? containerSize / sum : 0;
}

double WeightTable::Position(int slot, double unit) const
{
    double before = 0;
    // A slot past the end yields the sum of the whole table.
    for (int i = 0; i < slot && i < int(Slot.size()); ++i)
        before += Slot[i];
    return before * unit;
}

double WeightTable::Size(int slot, double unit) const
{
    return slot >= 0 && slot < int(Slot.size()) ? unit * Slot[slot] : 0;
}

double WeightTable::Span(int first, int last, double unit) const
{
    double sum = 0;
    for (int i = first; i <= last && i < int(Slot.size()); ++i)
        sum += Slot[i];
    return unit * sum;
}
