#pragma once
// Small helpers the keypad's own files share: the face repaint areas of the fixed face, the
// message line and the system beep.
#include <QString>
#include <cstdint>

namespace keypad_detail {

// The repaint areas of the fixed face, copied to the screen after a key procedure drew into
// the main window's persistent picture (nothing on the skinned face).
enum class Area { DisplayStrip, OperatorLamp, MemoryPanel, Keypad, AngleLamps, BaseKeys, LinkCells };
void Blit(Area area);
bool FixedFace();
// The message line TxtMessage and its tooltip.
void SetMessage(const QString& text);
void SystemBeep();
// The display's pending-operator item.
void DrawIndicators(const QString& item, int16_t repaint);
// LastInpMode tests of the live record.
bool IsNum();
bool IsOpr();

}  // namespace keypad_detail
