// The notification-area icon through its stand-in.
#include <gtest/gtest.h>

#include "platform/shell/TrayIcon.h"
#include "support/QStringPrinting.h"

using namespace platform::shell;

// Takes one icon through refusal, showing, messages, removal and a refused add; the counters in
// the double show which calls got through to it.
TEST(TrayIcon, AddRemoveAndMessagesThroughTheStandIn)
{
    TrayDouble tray;
    SetTrayDouble(&tray);
    {
        NotifyIcon icon;
        std::vector<int> messages;
        icon.MessageReceived = [&messages](int m) { messages.push_back(m); };
        tray.available = false;
        EXPECT_FALSE(TrayAvailable());
        EXPECT_FALSE(icon.Add({}, QStringLiteral("tip")));
        tray.available = true;
        EXPECT_TRUE(TrayAvailable());
        EXPECT_TRUE(icon.Add({}, QStringLiteral("tip")));
        EXPECT_TRUE(icon.Add({}, QStringLiteral("tip")));  // already shown: no second icon
        EXPECT_EQ(tray.adds, 1);
        EXPECT_EQ(tray.tip, QStringLiteral("tip"));
        tray.Send(TrayLeftDown);
        tray.Send(TrayRightDown);
        // Literal numbers, so a changed value of either constant fails here; order counts too.
        EXPECT_EQ(messages, std::vector<int>({513, 516}));
        // The second call finds no icon on show and must not reach the double, so removes stays at
        // 1.
        icon.Remove();
        icon.Remove();
        EXPECT_EQ(tray.removes, 1);
        tray.Send(TrayLeftDown);  // no icon on show: nobody hears it
        EXPECT_EQ(messages.size(), 2u);
        // The tray is still available here, so this failure comes from the add itself.
        tray.refuseAdd = true;
        EXPECT_FALSE(icon.Add({}, QStringLiteral("tip")));
        EXPECT_FALSE(icon.Shown());
    }
    // Only after the inner block has destroyed the icon, which thus has the double for its whole
    // life.
    SetTrayDouble(nullptr);
}
