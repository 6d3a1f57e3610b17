// The key customisation dialog and the key-set files.
#include "DialogFixture.h"

using namespace companion;

TEST_F(CompanionDialogTest, KeyDialogCancelClosesIt)
{
    Open();
    Key& key = OpenDialog(KeyForm, CompanionDialog::Key);
    key.CmdCancel.SetValue(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(KeyForm.Loaded(), nullptr);
}
