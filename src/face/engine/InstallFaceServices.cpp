#include "face/engine/InstallFaceServices.h"

#include "common/CalcWindow.h"
#include "common/Startup.h"
#include "common/services/FaceServices.h"
#include "face/engine/FaceButton.h"
#include "face/engine/FaceInputState.h"
#include "face/engine/FaceText.h"
#include "face/engine/Pointers.h"

void InstallFaceServices()
{
    FaceServices& hooks = FaceHooks();
    hooks.SetMainPointer = [](int16_t pointer, int16_t mode) { SetMainPointer(pointer, mode); };
    hooks.SetFormPointer = [](platform::Form& form, int16_t pointer, int16_t mode) {
        SetFormPointer(form, pointer, mode);
    };
    hooks.ClearPressedRect = [] { ClearPressedRect(); };
    hooks.DrawTextAt = [](int32_t x, int32_t y, const QString& text, double size, int32_t color,
                          const QString& fontName, int16_t bold, int16_t italic, int32_t boxWidth,
                          int32_t boxHeight) {
        if (MainForm)
            DrawTextAt(*MainForm, x, y, text, int32_t(size), color, fontName, bold, italic, boxWidth, boxHeight);
    };
    hooks.MeasureFormText = [](const QString& text, double size, const QString& fontName, int16_t bold,
                               int16_t italic) -> int32_t {
        if (!MainForm)
            return 0;
        return MeasureFormText(*MainForm, text, int16_t(size), 0, fontName, bold, italic);
    };
    hooks.InitFaceButton = [](platform::Control* control, FaceButton& key, const QString& caption,
                              int32_t fontSize, int16_t align, int32_t foreColor, int32_t shadowColor,
                              int32_t faceColor, int32_t gradientStyle, int32_t gradientOffset,
                              int32_t bevelWidth, const QString& fontName, int16_t fontBold, int16_t fontItalic,
                              int32_t bevelColor1, int32_t bevelColor2) {
        return InitFaceButton(control, key, caption, fontSize, align, foreColor, shadowColor, faceColor,
                              gradientStyle, gradientOffset, bevelWidth, fontName, fontBold, fontItalic,
                              bevelColor1, bevelColor2);
    };
    hooks.ButtonDown = [](FaceButton& key) { ButtonDown(key); };
    hooks.ButtonUp = [](FaceButton& key) { ButtonUp(key); };
    hooks.RepaintButton = [](FaceButton& key, int16_t flag) { RepaintButton(key, flag); };
}
