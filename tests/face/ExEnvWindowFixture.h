#pragma once
// The real skinned main window with the dialogs installed, for tests that change settings through
// the extended settings window (詳細設定) while the program runs.
#include "face/FaceWindowFixture.h"

#include "dialogs/FrmQXExEnv.h"
#include "dialogs/InstallDialogs.h"
#include "editing/CommandProcedures.h"

class ExEnvWindowFixture : public FaceWindowFixture {
protected:
    void SetUp() override
    {
        FaceWindowFixture::SetUp();
        InstallDialogs();
    }
    void TearDown() override
    {
        if (FrmQXExEnv* window = FrmQXExEnvForm.Loaded())
            platform::Unload(*window);
        FaceWindowFixture::TearDown();
    }
};
