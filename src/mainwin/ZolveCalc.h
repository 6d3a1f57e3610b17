#pragma once
// The main window with the fixed face: one picture of display, keypads and panels. The user
// cannot resize it; its size follows its open panels. When its resizing fails it hands over to
// the skinned window.
#include <array>

#include "mainwin/MainWindow.h"
#include "platform/ui/Image.h"

class ZolveCalc : public MainWindowBase {
public:
    ZolveCalc();
    ~ZolveCalc() override;

    int16_t IsSkinnedFace() const override { return 0; }
    platform::PictureBox* EditorPanel() override { return &PicBlack; }
    // The hover timer's tick; with ResizeFallback 1 it replaces this window by the skinned one.
    void Timer_Timer() override;

    // The display panel of the editors and a tiny box whose Paint tells of a repaint.
    platform::PictureBox PicBlack{this, QStringLiteral("PicBlack")};
    platform::PictureBox PicDummy{this, QStringLiteral("PicDummy")};
    // The current screen and parts pictures, and the built-in ones.
    platform::Image QX_SCR{this, QStringLiteral("QX_SCR")};
    platform::Image QX_PARTS{this, QStringLiteral("QX_PARTS")};
    platform::Image ImgOrgQX_SCR{this, QStringLiteral("ImgOrgQX_SCR")};
    platform::Image ImgOrgQX_PARTS{this, QStringLiteral("ImgOrgQX_PARTS")};
    platform::Image ImgOrgQX_PIC{this, QStringLiteral("ImgOrgQX_PIC")};

    // The face's mouse events: the window turns the mouse position into a key of the face.
    void Form_MouseDown(int16_t button, int16_t shift, double x, double y);
    void Form_MouseMove(int16_t button, int16_t shift, double x, double y);
    void Form_MouseUp(int16_t button, int16_t shift, double x, double y);
    void Form_FaceDblClick();
    void Form_Click();
    void PicBlack_MouseMove(int16_t button, int16_t shift, double x, double y);
    void PicDummy_Paint();

protected:
    void FirstActivationStart() override;
    void ResizeWindow() override;

private:
    // The controls that lie inside the editor panel PicBlack.
    std::array<platform::Control*, 7> PanelControls();
    // MouseX and MouseY: the event's position in whole pixels of the client area.
    void TakeMousePosition(double x, double y);
    // Shows the face cursor n (0 normal, 1 pressed) as the window's pointer.
    void ShowFaceCursor(int16_t n);
    // Draws the held key released and forgets its command; the hint goes.
    void CancelHeldKey();
};

// The fixed window; touching it loads it.
extern platform::FormRef<ZolveCalc> ZolveCalcForm;
