// The toolbar control: buttons by key, check buttons and their values, alignment that follows
// the container, and the customise dialog's arrangement.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"
#include "support/QStringPrinting.h"

using namespace platform;

namespace {

// Exercises a toolbar on a small form and checks button values, clicks, alignment and customising.
// The form fills its bar with five entries, two of them separators with an empty key, and its
// handlers log each click as key plus value and count the Change events. The tests then drive the
// bar through its own methods or through the actions of the Qt widget beneath it, and compare the
// log, the count and the arrangement. Customising runs either a handler set for the test or the
// real dialog, and both settings are put back afterwards.
class BarForm : public Form {
public:
    BarForm() : Form(QStringLiteral("BarForm"))
    {
        Bar.AddButton(QString(), tbrSeparator);
        Bar.AddButton(QStringLiteral("A"), tbrCheck, 1, 1);
        Bar.AddButton(QStringLiteral("B"), tbrCheck, 2);
        Bar.AddButton(QString(), tbrSeparator);
        Bar.AddButton(QStringLiteral("C"), tbrDefault, 3);
        Bar.ButtonClick.Bind([this](const QString& key) { clicks << key + QString::number(Bar.Value(key)); });
        Bar.Change.Bind([this] { ++changes; });
    }
    Toolbar Bar{this, QStringLiteral("Bar")};
    QStringList clicks;
    int changes = 0;
};

// Finds a button by the key held in its action's data. The null result matters as much as a hit:
// the customise tests use it to show that a removed button has left the widget, not just the
// arrangement list.
QAction* ActionOf(Toolbar& bar, const QString& key)
{
    for (QAction* a : static_cast<QToolBar*>(bar.Widget())->actions())
        if (a->data().toString() == key)
            return a;
    return nullptr;
}

}  // namespace

TEST(ToolbarControl, ButtonsValuesAndClicks)
{
    BarForm form;
    LoadForm(form);
    Toolbar& bar = form.Bar;
    EXPECT_EQ(bar.ButtonCount(), 5);
    EXPECT_EQ(bar.Arrangement(), (QStringList{"", "A", "B", "", "C"}));
    EXPECT_EQ(bar.Value(QStringLiteral("A")), 1);
    // A user's click on a check button changes its value before ButtonClick.
    QAction* b = ActionOf(bar, QStringLiteral("B"));
    ASSERT_NE(b, nullptr);
    // Triggering the action takes the path of a user's click: B goes from 0 to 1, and the handler,
    // reading the value during the event, logs "B1".
    b->trigger();
    EXPECT_EQ(form.clicks, QStringList{"B1"});
    // A click from code toggles too, so B returns to 0. C is no check button and stays at 0, hence
    // "C0".
    bar.ClickButton(QStringLiteral("B"));
    bar.ClickButton(QStringLiteral("C"));
    EXPECT_EQ(form.clicks, (QStringList{"B1", "B0", "C0"}));
    // Values set from code raise nothing and show on the button.
    bar.SetValue(QStringLiteral("A"), 0);
    EXPECT_FALSE(ActionOf(bar, QStringLiteral("A"))->isChecked());
    EXPECT_EQ(form.clicks.size(), 3);
    bar.SetButtonToolTipText(QStringLiteral("C"), QStringLiteral("tip"));
    EXPECT_EQ(ActionOf(bar, QStringLiteral("C"))->toolTip(), QStringLiteral("tip"));
}

TEST(ToolbarControl, AlignedToolbarFollowsItsContainer)
{
    BarForm form;
    LoadForm(form);
    form.Show();
    form.Move(0, 0, 300 * 15, 200 * 15);
    form.Bar.SetAlign(vbAlignBottom);
    // Read once and used again after the second Move, so the test also requires that resizing the
    // form leaves the bar's height alone.
    const double h = form.Bar.Height();
    EXPECT_GT(h, 0);
    EXPECT_EQ(form.Bar.Width(), form.ScaleWidth());
    EXPECT_EQ(form.Bar.Top(), form.ScaleHeight() - h);
    form.Move(0, 0, 400 * 15, 300 * 15);
    EXPECT_EQ(form.Bar.Width(), form.ScaleWidth());
    EXPECT_EQ(form.Bar.Top(), form.ScaleHeight() - h);
    form.Bar.SetAlign(vbAlignTop);
    EXPECT_EQ(form.Bar.Top(), 0);
}

TEST(ToolbarControl, CustomiseRearrangesAndReportsAChange)
{
    BarForm form;
    LoadForm(form);
    Toolbar& bar = form.Bar;
    SetToolbarCustomizeHandler([](Toolbar& t) {
        // The second "C" and the unknown key are dropped, and B goes because it isn't listed,
        // which leaves C, separator, A.
        t.SetArrangement({QStringLiteral("C"), QString(), QStringLiteral("A"),
                          QStringLiteral("C"), QStringLiteral("nothing")});
    });
    bar.Customize();
    EXPECT_EQ(bar.Arrangement(), (QStringList{"C", "", "A"}));
    EXPECT_EQ(form.changes, 1);
    EXPECT_EQ(ActionOf(bar, QStringLiteral("B")), nullptr);
    // A button taken away cannot be clicked; one put back can.
    bar.ClickButton(QStringLiteral("B"));
    EXPECT_TRUE(form.clicks.isEmpty());
    // Nothing changed: no Change.
    SetToolbarCustomizeHandler([](Toolbar&) {});
    bar.Customize();
    EXPECT_EQ(form.changes, 1);
    // Reset to the design order.
    SetToolbarCustomizeHandler([](Toolbar& t) { t.SetArrangement(t.DesignArrangement()); });
    bar.Customize();
    EXPECT_EQ(bar.Arrangement(), (QStringList{"", "A", "B", "", "C"}));
    EXPECT_EQ(form.changes, 2);
    // The handler is set through a free function and not on this bar, so it is cleared here to
    // keep it out of later tests.
    SetToolbarCustomizeHandler(nullptr);
}

// The customise dialog changes the toolbar as the user works in it, not only when it closes:
// the toolbar stays in sight beside the dialog and must show what the lists say.
TEST(ToolbarControl, CustomiseDialogShowsEachChangeOnTheToolbarAtOnce)
{
    BarForm form;
    Toolbar& bar = form.Bar;
    bar.SetAllowCustomize(true);
    RunToolbarDialogInTests(true);
    QStringList whileOpen;
    QStringList afterReset;
    // Queued before Customize, which blocks while the modal dialog is open; the dialog's own event
    // loop then runs this. The captured locals outlive it because Customize returns only after the
    // dialog closes.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        const QList<QListWidget*> lists = dialog->findChildren<QListWidget*>();
        QPushButton* remove = nullptr;
        QPushButton* reset = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text().contains(QStringLiteral("削除")))
                remove = b;
            if (b->text().contains(QStringLiteral("リセット")))
                reset = b;
        }
        if (lists.size() != 2 || remove == nullptr || reset == nullptr) {
            // Closes the dialog even when its parts aren't found; otherwise Customize would never
            // return and the test would hang instead of failing.
            dialog->reject();
            return;
        }
        QListWidget* current = lists[1];
        // Rows follow the design order: separator, A, B, separator, C.
        current->setCurrentRow(2);  // "B"
        remove->click();
        whileOpen = bar.Arrangement();
        reset->click();
        afterReset = bar.Arrangement();
        current->setCurrentRow(1);  // "A"
        remove->click();
        dialog->accept();
    });
    bar.Customize();
    RunToolbarDialogInTests(false);
    EXPECT_EQ(whileOpen, QStringList({QString(), "A", QString(), "C"}));
    EXPECT_EQ(afterReset, bar.DesignArrangement());
    EXPECT_EQ(bar.Arrangement(), QStringList({QString(), "B", QString(), "C"}));
    EXPECT_FALSE(ActionOf(bar, QStringLiteral("A")));
    // Two removals and a reset altered the bar while the dialog was open, yet Change is raised
    // once for the whole session.
    EXPECT_EQ(form.changes, 1);
}
