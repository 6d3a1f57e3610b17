#pragma once
// The hidden picture store of the face: the off-screen work pictures that every key paint uses
// (the key under construction, the tint layer, the source of a stretched picture, the scaled
// icon) and the face's pointer pictures. Made on first use.
#include "platform/gdi/Bitmap.h"

struct TaskBarStore {
    platform::Bitmap PicTemp;
    platform::Bitmap PicTemp2;
    platform::Bitmap PicSource;
    platform::Bitmap PicTemp3;
    // Pointer picture 0 normal, 1 pressed, 2 and 3 the idle animation, 4 busy (kept once made).
    const platform::Bitmap& Cursor(int index);

private:
    platform::Bitmap cursors_[5];
};

TaskBarStore& TaskBar();
