#pragma once
// Small routines of the face's input that both programs use: the inclusive rectangle test of the
// fixed faces' hit tests and stepping a value round a range. The remembered key event that the key
// maps are searched for (SetLastKey, IsLastKey) stands beside its record in the face services.
#include <cstdint>

#include "common/services/FaceServices.h"

// 1 when `wanted` is `keyIndex`, or when `wanted` is -1 and the point (x, y) lies in the
// rectangle, its edges included (top <= y <= top + height, left <= x <= left + width); else 0.
int16_t MatchKeyRect(int16_t wanted, int16_t keyIndex, int16_t top, int16_t left, int16_t height,
                     int16_t width, float y, float x);

// value + 1 while value is below high, else low.
void CycleUp(int16_t& value, int16_t low, int16_t high);
// value - 1 while value is above low, else high.
void CycleDown(int16_t& value, int16_t low, int16_t high);
