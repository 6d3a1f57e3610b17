/*
 * Defines the two shared globals, both zero at program start.
 */
#include "face/engine/PendingGlobals.h"
int16_t PiKeyLive = 0;
int16_t HoverPending = 0;
