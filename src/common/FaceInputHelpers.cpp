/*
 * Tests a point or key index against a key's rectangle and steps a value round a range.
 */
#include "common/FaceInputHelpers.h"

int16_t MatchKeyRect(int16_t wanted, int16_t keyIndex, int16_t top, int16_t left, int16_t height,
                     int16_t width, float y, float x)
{
    if (wanted == keyIndex)
        return 1;
    // The sums are formed in int, so they cannot overflow 16 bits.
    if (wanted == -1 && y >= top && y <= top + height && x >= left && x <= left + width)
        return 1;
    return 0;
}

void CycleUp(int16_t& value, int16_t low, int16_t high)
{
    value = value < high ? int16_t(value + 1) : low;
}

void CycleDown(int16_t& value, int16_t low, int16_t high)
{
    value = value > low ? int16_t(value - 1) : high;
}
