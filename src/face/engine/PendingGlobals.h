/*
 * Declares two 16-bit globals that including files share by name.
 */
#pragma once
#include <cstdint>
extern int16_t PiKeyLive;
extern int16_t HoverPending;
