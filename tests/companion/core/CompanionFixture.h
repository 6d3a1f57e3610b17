#pragma once
// A companion calculator with its default settings and the face, window and clipboard hooks
// replaced by recorders, so that a test can read what the display, the clipboard and the beep
// received.
#include <gtest/gtest.h>

#include <QString>
#include <ostream>
#include <QStringList>

#include "companion/core/CalculatorCore.h"
#include "companion/core/CompanionServices.h"
#include "companion/core/CompanionSettings.h"
#include "companion/core/DisplayValues.h"
#include "support/QStringPrinting.h"

class CompanionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace companion;
        FillDefaultEnvironment(EnvSettings);
        SetFixedSettings();
        for (QString& memory : KeypadState[0].MemReg)
            memory = QStringLiteral(" ");
        KeypadState[0].LastInpMode = QStringLiteral("OFF");
        KeypadState[1] = KeypadState[0];
        CompanionFaceHooks().DrawDisplayText = [this](const QString& text, int x, int) {
            display = text;
            displayX = x;
        };
        CompanionFaceHooks().DrawPanelMemory = [this](int16_t n, const QString& text, int16_t) {
            panel[n] = text;
        };
        CompanionWindowHooks().Beep = [this]() { ++beeps; };
        CompanionClipboardHooks().Clear = [this]() { clipboard.clear(); };
        CompanionClipboardHooks().SetText = [this](const QString& text) { clipboard = text; };
        CompanionClipboardHooks().GetText = [this]() { return clipboard; };
    }

    static companion::KeypadStateRecord& State() { return companion::KeypadState[0]; }
    static QString BoxText() { return companion::CboFormula().Text(); }

    QString display;
    int displayX = 0;
    QString panel[3];
    QString clipboard;
    int beeps = 0;
};
