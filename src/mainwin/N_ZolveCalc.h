#pragma once
// The main window with the skinned face: a face frame of panels with owner-drawn image keys,
// laid out by the window style (WindowStyle 1 to 7) and resizable by the user.
#include "mainwin/MainWindow.h"
#include "platform/ui/Image.h"

class N_ZolveCalc : public MainWindowBase {
public:
    N_ZolveCalc();
    ~N_ZolveCalc() override;

    void StartScreen() override;
    int16_t IsSkinnedFace() const override { return 1; }
    platform::PictureBox* FaceFrame() override { return &Frame_N_ZolveCalc; }
    platform::PictureBox* EditorPanel() override { return &Frame2; }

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
    platform::PictureBox Frame4_Angle{&Frame_N_ZolveCalc, QStringLiteral("Frame4_Angle")};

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

    // The key arrays; the face layouts load their elements.
    platform::ControlArray<platform::Image> ImgButton_Bar{&Frame_N_ZolveCalc, QStringLiteral("ImgButton_Bar"), {}};
    platform::ControlArray<platform::Image> ImgButton_F0{&Frame0, QStringLiteral("ImgButton_F0"), {}};
    platform::ControlArray<platform::Image> ImgButton_F1{&Frame1_Calc, QStringLiteral("ImgButton_F1"), {}};
    platform::ControlArray<platform::Image> ImgButton_F1_Memory{&Frame1_Memory, QStringLiteral("ImgButton_F1_Memory"), {}};
    platform::ControlArray<platform::Image> ImgButton_F3_Top{&Frame3_Top, QStringLiteral("ImgButton_F3_Top"), {}};
    platform::ControlArray<platform::Image> ImgButton_F3_Middle{&Frame3_Middle, QStringLiteral("ImgButton_F3_Middle"), {}};
    platform::ControlArray<platform::Image> ImgButton_F3_Bottom{&Frame3_Bottom, QStringLiteral("ImgButton_F3_Bottom"), {}};
    platform::ControlArray<platform::Image> ImgButton_F4_Top{&Frame4_Top, QStringLiteral("ImgButton_F4_Top"), {}};
    platform::ControlArray<platform::Image> ImgButton_F4_Middle{&Frame4_Middle, QStringLiteral("ImgButton_F4_Middle"), {}};
    platform::ControlArray<platform::Image> ImgButton_F4_Bottom{&Frame4_Bottom, QStringLiteral("ImgButton_F4_Bottom"), {}};
    platform::ControlArray<platform::Image> ImgButton_F4_Angle{&Frame4_Angle, QStringLiteral("ImgButton_F4_Angle"), {}};

protected:
    void FirstActivationStart() override;
    void ResizeWindow() override;
};

// The skinned window; touching it loads it.
extern platform::FormRef<N_ZolveCalc> N_ZolveCalcForm;
