#pragma once
// The face routines that serve both faces. Each does the work common to both and hands the
// face-specific part to the branch of the live face: NFaceFlag 0 the fixed face (FixedFace.h),
// 1 the skinned face, whose branches its own code installs into SkinnedFaceBranches().
#include <QString>
#include <cstdint>

#include "common/services/Hook.h"

// The skinned face's branches of the shared routines (nothing until the skinned face installs
// them).
struct SkinnedFaceBranches {
    // The window fitting that follows the redraw of LayoutFace.
    Hook<void(int16_t& up, int16_t& down, int16_t& left, int16_t& right)> FitWindow;
    // Takes the hover highlight off MouseKey.
    Hook<void()> DrawHover;
    Hook<void(int16_t live, int16_t angle)> DrawAngleLamps;
    Hook<void(int16_t angle)> DrawAngleChoice;
    Hook<void(int16_t mode)> DrawPiKey;
    Hook<void(int16_t n)> SelectBaseKey;
    Hook<void(int16_t n)> ReleaseBaseKey;
    Hook<void(int16_t n)> SelectEditorTab;
    Hook<void(int16_t n)> ReleaseEditorTab;
    Hook<void(int16_t timeMode)> DrawTimeModeLamps;
    Hook<void(int16_t row, int16_t show)> SelectMemoryRow;
    Hook<void(int16_t page)> DrawMemoryFocus;
    Hook<void(int16_t page)> HideMemoryFocus;
    Hook<void(int16_t mode)> DrawFunctionCaptions;
    Hook<void(int16_t mode, const QString& opr, int32_t repaint)> DrawDisplayIndicators;
    Hook<void()> DrawSignKey;
    Hook<void()> DrawSeparatorKey;
};
SkinnedFaceBranches& SkinnedBranches();

// -1 while the pi key acts (the mode is DEC), else 0.
extern int16_t PiKeyLive;

// Brings the live face into line with the four panel flags: the fixed face sizes the window and
// sets the panel origins, both faces redraw their live content, the skinned face fits the window.
// width and height receive the fixed window's new outer size in twips.
void LayoutFace(int16_t& width, int16_t& height, int16_t& up, int16_t& down, int16_t& left, int16_t& right);
// Closes every panel group whose visibility flag is 0, removes the hover highlight and lays the
// face out again.
void ApplyBarVisibility(int16_t& up, int16_t& down, int16_t& left, int16_t& right);
// Takes a shown hover highlight away and cancels a pending one.
void RemoveHover();
// Mode 1 tints the rectangle, any other mode restores it (fixed face); the skinned face takes the
// highlight off MouseKey.
void DrawHover(int32_t top, int32_t left, int32_t height, int32_t width, int32_t mode);
// Steps the memory panel's keyboard focus (none, value rows, check marks, operator marks).
void CycleMemoryFocus(int16_t page);
// Ends the memory panel's keyboard focus when it has one.
void ResetMemoryFocus();
// Enables the memory cursor's blink timer for Csr 2, disables it for 0 and 1.
void SetCsrTimer(int16_t csr);

// Puts the shared routines into the face hooks that the earlier subsystems call.
void InstallFaceDispatch();
