#pragma once
// Shared set-up of the helper suites: the settings at their RESET values (the TIME column as
// the main window's load step sets it) and a recorder of calculation errors.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

#include "common/Settings.h"
#include "common/services/FormulaServices.h"
#include "support/QStringPrinting.h"

class HelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEnvironment();
        CmaEnbl[4] = CmaFig[4] = CmaForm[4] = 0;
        IntIn[4] = IntOut[4] = DecIn[4] = DecOut[4] = 28;
        FormulaHooks().SetCalcError = [this](const QString& message) { errors.append(message); };
    }
    void TearDown() override { FormulaHooks().SetCalcError.Reset(); }

    QStringList errors;
};
