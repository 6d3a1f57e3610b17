#pragma once
// The main window with the skinned face: a face frame of panels with owner-drawn image keys,
// laid out by the window style (WindowStyle 1 to 7) and resizable by the user.
#include "mainwin/MainWindow.h"
#include <array>

#include "platform/ui/Image.h"

class N_ZolveCalc : public MainWindowBase {
public:
    N_ZolveCalc();
    // The editors and combos live in frames of this window but belong to the window's contract:
    // they go back to the window before the frames go.
    ~N_ZolveCalc() override;

    void StartScreen() override;
    int16_t IsSkinnedFace() const override { return 1; }
    platform::PictureBox* FaceFrame() override { return &Frame_N_ZolveCalc; }
    platform::PictureBox* EditorPanel() override { return &Frame2; }
    std::optional<HeldFace> HeldNormalFace() override;

    // The drop-target timer, 35 ms.
    platform::Timer TimerDragOver{this, QStringLiteral("TimerDragOver")};

    // The face frame and its panels.
    platform::PictureBox Frame_N_ZolveCalc{this, QStringLiteral("Frame_N_ZolveCalc")};
    platform::PictureBox Frame0{&Frame_N_ZolveCalc, QStringLiteral("Frame0")};
    platform::PictureBox Frame1_Calc{&Frame_N_ZolveCalc, QStringLiteral("Frame1_Calc")};
    platform::PictureBox Frame1_Memory{&Frame_N_ZolveCalc, QStringLiteral("Frame1_Memory")};
    platform::PictureBox Frame2{&Frame_N_ZolveCalc, QStringLiteral("Frame2")};
    platform::PictureBox Frame3_Top{&Frame_N_ZolveCalc, QStringLiteral("Frame3_Top")};
    platform::PictureBox Frame3_Middle{&Frame_N_ZolveCalc, QStringLiteral("Frame3_Middle")};
    platform::PictureBox Frame3_Bottom{&Frame_N_ZolveCalc, QStringLiteral("Frame3_Bottom")};
    platform::PictureBox Frame4_Top{&Frame_N_ZolveCalc, QStringLiteral("Frame4_Top")};
    platform::PictureBox Frame4_Middle{&Frame_N_ZolveCalc, QStringLiteral("Frame4_Middle")};
    platform::PictureBox Frame4_Bottom{&Frame_N_ZolveCalc, QStringLiteral("Frame4_Bottom")};
    // The angle keys' frame lies inside the function-key panel.
    platform::PictureBox Frame4_Angle{&Frame4_Bottom, QStringLiteral("Frame4_Angle")};

    // The panel pictures.
    platform::Image ImgFrame0{&Frame0, QStringLiteral("ImgFrame0")};
    platform::Image ImgFrame1_Bin{&Frame1_Calc, QStringLiteral("ImgFrame1_Bin")};
    platform::Image ImgFrame1_Oct{&Frame1_Calc, QStringLiteral("ImgFrame1_Oct")};
    platform::Image ImgFrame1_Dec{&Frame1_Calc, QStringLiteral("ImgFrame1_Dec")};
    platform::Image ImgFrame1_Hex{&Frame1_Calc, QStringLiteral("ImgFrame1_Hex")};
    platform::Image ImgFrame1_Time{&Frame1_Calc, QStringLiteral("ImgFrame1_Time")};
    platform::Image ImgFrame1_Memory{&Frame1_Memory, QStringLiteral("ImgFrame1_Memory")};
    platform::Image ImgFrame2{&Frame2, QStringLiteral("ImgFrame2")};
    platform::Image ImgFrame3_Top{&Frame3_Top, QStringLiteral("ImgFrame3_Top")};
    platform::Image ImgFrame3_Middle{&Frame3_Middle, QStringLiteral("ImgFrame3_Middle")};
    platform::Image ImgFrame3_Bottom{&Frame3_Bottom, QStringLiteral("ImgFrame3_Bottom")};
    platform::Image ImgFrame4_Top{&Frame4_Top, QStringLiteral("ImgFrame4_Top")};
    platform::Image ImgFrame4_Middle{&Frame4_Middle, QStringLiteral("ImgFrame4_Middle")};
    platform::Image ImgFrame4_Bottom{&Frame4_Bottom, QStringLiteral("ImgFrame4_Bottom")};
    platform::Image ImgFrame4_Angle{&Frame4_Angle, QStringLiteral("ImgFrame4_Angle")};
    platform::Image Img_F3_Left{&Frame3_Middle, QStringLiteral("Img_F3_Left")};
    platform::Image Img_F3_Right{&Frame3_Middle, QStringLiteral("Img_F3_Right")};
    platform::Image Img_F3_Enter{&Frame3_Middle, QStringLiteral("Img_F3_Enter")};
    platform::Image ImgCursorBar{&Frame1_Memory, QStringLiteral("ImgCursorBar")};

    // The key arrays (design: Tags, initial visibility; the layouts place them, the skins
    // colour them).
    platform::ControlArray<platform::Image> ImgButton_Bar{&Frame_N_ZolveCalc, QStringLiteral("ImgButton_Bar"), 0, 28};
    platform::ControlArray<platform::Image> ImgButton_F0{&Frame0, QStringLiteral("ImgButton_F0"), 0, 6};
    platform::ControlArray<platform::Image> ImgButton_F1{&Frame1_Calc, QStringLiteral("ImgButton_F1"), 0, 28};
    platform::ControlArray<platform::Image> ImgButton_F1_Memory{&Frame1_Memory, QStringLiteral("ImgButton_F1_Memory"), 0, 25};
    platform::ControlArray<platform::Image> ImgButton_F3_Top{&Frame3_Top, QStringLiteral("ImgButton_F3_Top"), 0, 4};
    platform::ControlArray<platform::Image> ImgButton_F3_Middle{&Frame3_Middle, QStringLiteral("ImgButton_F3_Middle"), 0, 3};
    platform::ControlArray<platform::Image> ImgButton_F3_Bottom{&Frame3_Bottom, QStringLiteral("ImgButton_F3_Bottom"), 0, 14};
    platform::ControlArray<platform::Image> ImgButton_F4_Top{&Frame4_Top, QStringLiteral("ImgButton_F4_Top"), 0, 1};
    platform::ControlArray<platform::Image> ImgButton_F4_Middle{&Frame4_Middle, QStringLiteral("ImgButton_F4_Middle"), 0, 9};
    platform::ControlArray<platform::Image> ImgButton_F4_Bottom{&Frame4_Bottom, QStringLiteral("ImgButton_F4_Bottom"), 0, 14};
    platform::ControlArray<platform::Image> ImgButton_F4_Angle{&Frame4_Angle, QStringLiteral("ImgButton_F4_Angle"), 0, 5};

    // The frames' events: the outer frame lays out the whole face on a resize and tells of a
    // repaint; every inner frame lays out its own keys on a resize.
    void Frame_N_ZolveCalc_Resize();
    void Frame_N_ZolveCalc_Paint();
    void Frame_Resize(platform::PictureBox& frame);
    // The key arrays' events, by key set (FaceKeySet), forwarded to the face engine.
    template <int16_t KeySet>
    void ImgButton_MouseDown(int16_t index, int16_t button, int16_t shift, double x, double y);
    template <int16_t KeySet>
    void ImgButton_MouseMove(int16_t index, int16_t button, int16_t shift, double x, double y);
    template <int16_t KeySet>
    void ImgButton_MouseUp(int16_t index, int16_t button, int16_t shift, double x, double y);
    template <int16_t KeySet>
    void ImgButton_DblClick(int16_t index);
    template <int16_t KeySet>
    void ImgButton_Click(int16_t index);
    template <int16_t KeySet>
    void ImgButton_OLEDragOver(int16_t index, platform::DataObject& data, int32_t& effect, int16_t button,
                               int16_t shift, double x, double y, int16_t state);
    void ImgButton_OLEDragDrop(int16_t index, platform::DataObject& data, int32_t& effect, int16_t button,
                               int16_t shift, double x, double y);
    void ImgButton_OLECompleteDrag(int16_t index, int32_t& effect);
    // The hover and press timer, and the drop timer.
    void Timer_Timer() override;
    void TimerDragOver_Timer();

protected:
    void FirstActivationStart() override;
    void ResizeWindow() override;

private:
    void SetDesignData();
    void BindFaceEvents();
    template <int16_t KeySet>
    void BindKeyArray(platform::ControlArray<platform::Image>& keys, bool dropTarget);
    // The inner frames: the ten panels and the angle panel.
    std::array<platform::PictureBox*, 11> InnerFrames();
};

// The skinned window; touching it loads it.
extern platform::FormRef<N_ZolveCalc> N_ZolveCalcForm;
