#pragma once
// The find-and-replace dialog FrmQXFind: a modeless dialog that searches the text of one edit
// box and replaces the match it selected, or every occurrence. Its target is chosen by
// EditTarget when it opens: the main window's editor of TextMode, the user-function editor's
// box or the memo's rich-edit box. The search and replacement texts keep a history of 30 items
// each across runs.
//
// Openers reach it by its name "FrmQXFind" through the popup placement (PlacePopup,
// PlaceFindDialog), which creates it afresh and shows it beside their window.
#include "platform/ui/Buttons.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

class FormulaBoxAccess;
namespace platform {
class Control;
}

// Places a dialog control by its design values (twips) and gives it its tab place and, when a
// font is named, its font.
void DesignControl(platform::Control& control, double left, double top, double width, double height, int16_t tab,
                   const QString& font = QString(), double fontSize = 0);

class FrmQXFind : public platform::Form {
public:
    FrmQXFind();

    platform::ComboBox CboFind{this, QStringLiteral("CboFind")};
    platform::ComboBox CboReplace{this, QStringLiteral("CboReplace")};
    platform::CommandButton BtnFind{this, QStringLiteral("BtnFind")};
    platform::CommandButton BtnReplace{this, QStringLiteral("BtnReplace")};
    platform::CheckBox ChkUpperLower{this, QStringLiteral("ChkUpperLower")};
    platform::CheckBox ChkAllReplace{this, QStringLiteral("ChkAllReplace")};
    platform::CommandButton CmdCancel{this, QStringLiteral("CmdCancel")};
    // Finishes a pick from a history list 35 ms after it.
    platform::Timer Timer{this, QStringLiteral("Timer")};

    void Form_Load();
    void Form_Activate();
    void Form_QueryUnload(int16_t& cancel, int16_t unloadMode);
    void Form_Unload(int16_t& cancel);
    void Form_MouseMove(int16_t button, int16_t shift, double x, double y);
    void BtnFind_Click();
    void BtnReplace_Click();
    void CmdCancel_Click();
    void ChkUpperLower_Click();
    void ChkAllReplace_Click();
    void CboFind_Click();
    void CboReplace_Click();
    void CboFind_KeyPress(int16_t& keyAscii);
    void CboFind_GotFocus();
    void CboFind_LostFocus();
    void CboReplace_GotFocus();
    void CboReplace_LostFocus();
    void Timer_Timer();
    // The lists go into FindHistory and ReplaceHistory (its close keeps them so).
    void KeepHistories();

private:
    // The box the buttons act on (null when there is none).
    FormulaBoxAccess* Target() const;
    // Puts a picked history item at the top of its list.
    void PickToTop(platform::ComboBox& combo, int16_t which);
    void ShowMatchState();

    int16_t UpperLowerValue = 0;
    int16_t AllReplaceValue = 0;
    int16_t FirstActivate = 0;
    int16_t ComboPicked = 0;
};
extern platform::FormRef<FrmQXFind> FrmQXFindForm;

// A switch of the main window's editor forgets the selected match (the replace button goes off).
void ForgetFindMatch();
// The open dialog's lists go into FindHistory and ReplaceHistory, as its close keeps them.
void KeepFindHistories();
