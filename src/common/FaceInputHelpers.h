#pragma once
// Small routines of the face's input that both programs use: the remembered key event that the
// key maps are searched for, the inclusive rectangle test of the fixed faces' hit tests, and
// stepping a value round a range.
#include <cstdint>

// Remembers the shift state (1 Shift, 2 Ctrl, 4 Alt) and the virtual-key code of a key event in
// FaceInput.LastKeyShift and FaceInput.LastKeyCode, replacing the pair remembered before.
void SetLastKey(int16_t shift, int16_t keyCode);
// True when the remembered pair is {shift, keyCode}.
bool IsLastKey(int16_t shift, int16_t keyCode);

// 1 when `wanted` is `keyIndex`, or when `wanted` is -1 and the point (x, y) lies in the
// rectangle, its edges included (top <= y <= top + height, left <= x <= left + width); else 0.
int16_t MatchKeyRect(int16_t wanted, int16_t keyIndex, int16_t top, int16_t left, int16_t height,
                     int16_t width, float y, float x);

// value + 1 while value is below high, else low.
void CycleUp(int16_t& value, int16_t low, int16_t high);
// value - 1 while value is above low, else high.
void CycleDown(int16_t& value, int16_t low, int16_t high);
