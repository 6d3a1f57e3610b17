#pragma once
// What the companion's calculator core needs of its window, face and the desktop: the formula
// box, the main window's position, the display drawing, the memory menus, the clipboard and the
// system beep. The window and the face install the real routines when they load; until then
// the formula box and the position are kept in memory and everything else does nothing.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "common/services/Hook.h"

namespace companion {

// The formula box CboFormula: an editable combo box whose list is the formula history. Caret
// positions count characters of its text from 0; setting SelStart clears the selection.
class FormulaBoxControl {
public:
    virtual ~FormulaBoxControl() = default;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual int SelStart() const = 0;
    virtual void SetSelStart(int start) = 0;
    virtual int SelLength() const = 0;
    virtual void SetSelLength(int length) = 0;
    virtual int ListCount() const = 0;
    virtual QString List(int index) const = 0;
    // Inserts at the index (at the end when the index is outside 0..ListCount).
    virtual void AddItem(const QString& item, int index) = 0;
    virtual void RemoveItem(int index) = 0;
    virtual void ClearList() = 0;
    // The chosen list entry, -1 for none.
    virtual int ListIndex() const = 0;
    virtual void SetListIndex(int index) = 0;
};

// The formula box kept in memory, used until the window installs its own.
class FormulaBoxModel : public FormulaBoxControl {
public:
    QString Text() const override { return text_; }
    void SetText(const QString& text) override;
    int SelStart() const override { return selStart_; }
    void SetSelStart(int start) override;
    int SelLength() const override { return selLength_; }
    void SetSelLength(int length) override;
    int ListCount() const override { return int(list_.size()); }
    QString List(int index) const override;
    void AddItem(const QString& item, int index) override;
    void RemoveItem(int index) override;
    void ClearList() override { list_.clear(); listIndex_ = -1; }
    int ListIndex() const override { return listIndex_; }
    void SetListIndex(int index) override;

private:
    QString text_;
    int selStart_ = 0;
    int selLength_ = 0;
    QStringList list_;
    int listIndex_ = -1;
};

FormulaBoxControl& CboFormula();
// Puts a window's formula box in place of the one in memory (nullptr goes back to it).
void InstallFormulaBox(FormulaBoxControl* box);

// The position of the main window ZolveCalc in twips.
class MainWindowControl {
public:
    virtual ~MainWindowControl() = default;
    virtual double Left() const = 0;
    virtual void SetLeft(double twips) = 0;
    virtual double Top() const = 0;
    virtual void SetTop(double twips) = 0;
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    // True when the window is neither minimised nor maximised.
    virtual bool IsNormalState() const = 0;
    // Where the window stood when it was last in the normal state (where it stands, while it is).
    virtual double NormalLeft() const = 0;
    virtual double NormalTop() const = 0;
};

class MainWindowModel : public MainWindowControl {
public:
    double Left() const override { return left_; }
    void SetLeft(double twips) override { left_ = twips; }
    double Top() const override { return top_; }
    void SetTop(double twips) override { top_ = twips; }
    double Width() const override { return 0; }
    double Height() const override { return 0; }
    bool IsNormalState() const override { return true; }
    double NormalLeft() const override { return left_; }
    double NormalTop() const override { return top_; }

private:
    double left_ = 0;
    double top_ = 0;
};

MainWindowControl& MainWindowPlacement();
void InstallMainWindow(MainWindowControl* window);

// Services of the painted face.
struct FaceServices {
    // Clears the display area and draws the text in the large glyphs with its left edge at x and
    // its top at y (pixels of the face).
    Hook<void(const QString& text, int x, int y)> DrawDisplayText;
    // Erases, and draws, the operator mark of an OprMode value.
    Hook<void(int16_t oprMode)> EraseOperatorMark;
    Hook<void(int16_t oprMode)> DrawOperatorMark;
    // Takes the memory panel away (reset 1 also repaints the face).
    Hook<void(int16_t reset)> HideMemoryPanel;
    // Repaints the whole face, which shows the current value again.
    Hook<void()> RepaintFace;
    // Draws row n of the memory panel: a memory's display text (isValue 1) or the label of an
    // empty memory (isValue 0), right-aligned in the small glyphs.
    Hook<void(int16_t n, const QString& text, int16_t isValue)> DrawPanelMemory;
};
FaceServices& CompanionFaceHooks();

// Services of the main window and the desktop.
struct WindowServices {
    // Brings the memory items of the menus up to date.
    Hook<void(int16_t menuVsbl)> UpdateMemoryMenus;
    // The system beep.
    Hook<void()> Beep;
    // Starts the window's timer that puts the formula back into the box after a history choice.
    Hook<void()> StartFormulaRestoreTimer;
    // Runs one of the 69 commands as a key would (key sound included).
    Hook<void(int16_t index)> ExecuteCommand;
};
WindowServices& CompanionWindowHooks();

// The clipboard, plain text only.
struct ClipboardServices {
    Hook<void()> Clear;
    Hook<void(const QString& text)> SetText;
    Hook<QString()> GetText;
};
ClipboardServices& CompanionClipboardHooks();

// Connects the clipboard and the beep to the desktop. The program calls it once its
// application object exists; until then (and in tests) they do nothing.
void InstallDesktopServices();

// 1 while the memory panel covers the display (the face owns it).
extern int16_t MemoryPanelShown;

}  // namespace companion
