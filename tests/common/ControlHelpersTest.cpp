#include <gtest/gtest.h>

#include <vector>

#include "HelperFixture.h"
#include "common/ControlHelpers.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

namespace {

class BoxForm : public platform::Form {
public:
    BoxForm() : Form(QStringLiteral("BoxForm")) { Txt.Move(0, 0, 3000, 400); }
    platform::TextBox Txt{this, QStringLiteral("Txt")};
};

using ControlHelpersTest = HelperTest;

TEST_F(ControlHelpersTest, SendKeyToTypesCharactersAndSendsKeyDowns)
{
    BoxForm form;
    std::vector<int> keyDowns;
    std::vector<int> keyPresses;
    form.Txt.KeyDown.Bind([&](int16_t& code, int16_t shift) {
        keyDowns.push_back(code);
        EXPECT_EQ(shift, 0);
    });
    form.Txt.KeyPress.Bind([&](int16_t& ascii) { keyPresses.push_back(ascii); });

    SendKeyTo(form.Txt, 'A', 1);
    SendKeyTo(form.Txt, 'b', 1);
    EXPECT_EQ(form.Txt.Text(), "Ab");
    EXPECT_EQ(keyPresses, (std::vector<int>{'A', 'b'}));
    EXPECT_TRUE(keyDowns.empty());

    SendKeyTo(form.Txt, 37, 0);  // Left: the caret moves, nothing is typed
    EXPECT_EQ(keyDowns, (std::vector<int>{37}));
    EXPECT_EQ(form.Txt.Text(), "Ab");
    EXPECT_EQ(form.Txt.SelStart(), 1);
}

}  // namespace
