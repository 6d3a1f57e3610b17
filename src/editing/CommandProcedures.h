#pragma once
// The command procedures behind every menu of the program, its popup menus and some keys: one
// procedure per command, shared by every place that offers it.
//
// Edit commands act on the box that last had the focus (FocusBox: paste, copy, cut, clear, undo,
// comment, indent), on the active editor (TextMode: the undo snapshot, the error jump) or on the
// edit target (EditTarget: select all, indent, find). Joined mode (TextMode 0 or 1, the editor
// panel open and FormulaJoin on) makes the keypad's clear, cut and undo act on the formula box
// too. Every command first closes the word-completion list.
//
// Window commands open the program's other windows by their registered names
// (RegisterFormLoader): "QXEnv", "FrmQXExEnv", "QXClip", "QXVer", "SelectFile", "FrmQXFind";
// a window that is not built yet is simply not opened.
#include <QString>
#include <cstdint>

class FormulaBoxAccess;

// The address the home-page command offers.
extern const QString HomePageAddress;

// ---- Edit commands ----
void PasteIntoActive();
void CopyActiveText();
void CutActive();
void ClearActive();
void UndoActive();
// Clears the recorded error and the message line, then cuts the active editor's selection.
void CutFormulaText();
void ToggleSelectAll();
void ToggleSelectAllMemo();
// The memo's test for a selection of all of its text: with line breaks folded to one character,
// the text is not empty and the selection misses at most one character of it.
bool WholeMemoSelected(FormulaBoxAccess& box);
void ToggleIndentAdjust();
void JumpToErrorLine();
void MemoStrikeOut();
void MemoUndecked();
// Kind 0 no underline, 1 solid (style 1), 2 broken line (style 4).
void MemoUnderLine(int16_t kind);

// ---- Window commands ----
void ToggleTopMost();
void ShowFindDialog();
void ShowSaveSlots();
void ShowLoadSlots();
void ShowEnvDialog();
void ShowExEnvDialog();
void ShowClipDialog();
void ShowAboutBox();
void ShowRichMemo();
void ShowUserFunEditor();
void ShowPatternEditor();
// Opens the help file at its contents; says so when the file is missing.
void ShowHelp();
// Asks whether to open the home page, and opens it in the browser on Yes.
void OpenHomePage();
// Starts another instance of the program with the arguments this one received.
void StartNewInstance();
void RunNewInstance();
void UnloadMainForm();

// Puts the command procedures into the command, editing and main-window services.
void InstallCommandProcedures();
