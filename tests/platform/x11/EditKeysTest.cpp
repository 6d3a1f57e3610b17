// The edit keys the program promises, on the X11 platform, whose theme binds the toolkit's standard
// keys otherwise than the offscreen platform of the other suites (redo is Ctrl+Shift+Z alone
// there, Ctrl+U deletes a line, Ctrl+K the rest of one): the rich-text box and the memo window
// take them as their own, whatever the theme says.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "memo/MemoFixture.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TextBox.h"

using namespace platform;
using namespace platform::shell;

namespace {

constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// A key pressed and let go, as the toolkit hands it to the widget; `repeats` makes the press an
// auto-repeat of a key held down.
void Press(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text, bool repeats = false)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text, repeats);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text, repeats);
    QCoreApplication::sendEvent(w, &release);
}

void TypeInto(QWidget* w, const QString& text)
{
    for (const QChar c : text)
        Press(w, c == QLatin1Char('+') ? int(Qt::Key_Plus) : int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
}

// The control character a Ctrl+letter types.
QString CtrlChar(int key) { return QString(QChar(key - Qt::Key_A + 1)); }

class BoxForm : public Form {
public:
    BoxForm() : Form(QStringLiteral("BoxForm"))
    {
        Move(0, 0, 6000, 4000);
        Rich.Move(0, 0, 5000, 1500);
        Lines.Move(0, 1600, 5000, 1000);
        Line.Move(0, 2700, 5000, 400);
        Combo.Move(0, 3200, 5000, 400);
        Show();
    }
    RichTextBox Rich{this, QStringLiteral("Rich")};
    TextBox Lines{this, QStringLiteral("Lines"), true, ScrollVertical};
    TextBox Line{this, QStringLiteral("Line"), false, 0};
    ComboBox Combo{this, QStringLiteral("Combo")};
};

class EditKeysX11 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")); }
};

class MemoKeysX11 : public MemoFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        MemoFixture::SetUp();
    }
};

}  // namespace

// The rich-text box's own keys: Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo, Ctrl+A selects
// everything, Ctrl+C copies, Ctrl+X cuts, Ctrl+V pastes; and keys the theme would have edit the
// text otherwise (Ctrl+K, Ctrl+U, Ctrl+D) leave it as it is.
TEST_F(EditKeysX11, TheRichTextBoxTakesItsOwnKeys)
{
    BoxForm f;
    QWidget* w = f.Rich.Widget();
    f.Rich.SetFocus();
    const struct Step {
        const char* what;
        std::function<void()> act;
        const char* text;
        int selected;  // characters selected afterwards
    } steps[] = {
        {"1+2 typed", [&] { TypeInto(w, QStringLiteral("1+2")); }, "1+2", 0},
        {"Ctrl+Z", [&] { Press(w, Qt::Key_Z, kCtrl, CtrlChar(Qt::Key_Z)); }, "", 0},
        {"Ctrl+Y", [&] { Press(w, Qt::Key_Y, kCtrl, CtrlChar(Qt::Key_Y)); }, "1+2", 0},
        {"Ctrl+Z again", [&] { Press(w, Qt::Key_Z, kCtrl, CtrlChar(Qt::Key_Z)); }, "", 0},
        {"Ctrl+Shift+Z", [&] { Press(w, Qt::Key_Z, kCtrlShift, CtrlChar(Qt::Key_Z)); }, "1+2", 0},
        {"Ctrl+A", [&] { Press(w, Qt::Key_A, kCtrl, CtrlChar(Qt::Key_A)); }, "1+2", 3},
        {"Ctrl+C", [&] { Press(w, Qt::Key_C, kCtrl, CtrlChar(Qt::Key_C)); }, "1+2", 3},
        {"Ctrl+X", [&] { Press(w, Qt::Key_X, kCtrl, CtrlChar(Qt::Key_X)); }, "", 0},
        {"Ctrl+V", [&] { Press(w, Qt::Key_V, kCtrl, CtrlChar(Qt::Key_V)); }, "1+2", 0},
        {"Ctrl+V once more", [&] { Press(w, Qt::Key_V, kCtrl, CtrlChar(Qt::Key_V)); }, "1+21+2", 0},
        {"Home, Ctrl+K", [&] {
             Press(w, Qt::Key_Home, Qt::NoModifier, QString());
             Press(w, Qt::Key_K, kCtrl, CtrlChar(Qt::Key_K));
         }, "1+21+2", 0},
        {"Ctrl+U", [&] { Press(w, Qt::Key_U, kCtrl, CtrlChar(Qt::Key_U)); }, "1+21+2", 0},
        {"Ctrl+D", [&] { Press(w, Qt::Key_D, kCtrl, CtrlChar(Qt::Key_D)); }, "1+21+2", 0},
    };
    QApplication::clipboard()->clear();
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(f.Rich.Text().toStdString(), s.text) << "after " << s.what;
        EXPECT_EQ(f.Rich.SelLength(), s.selected) << "after " << s.what;
    }
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "1+2");
}

// The text boxes' own keys: Ctrl+V pastes through the box (within its MaxLength), Ctrl+A selects
// everything in a single-line box and nothing in a multi-line one, Ctrl+C copies, Ctrl+X cuts,
// Ctrl+Z undoes; the keys the theme would have delete text (Ctrl+U, also held down, Ctrl+K,
// Ctrl+D) leave it, and its redo (Ctrl+Shift+Z) is no key of a text box.
TEST_F(EditKeysX11, TheTextBoxesTakeTheirOwnKeys)
{
    BoxForm f;
    for (TextBox* box : {&f.Lines, &f.Line}) {
        SCOPED_TRACE(box == &f.Lines ? "multi-line" : "single-line");
        QWidget* w = box->Widget();
        QApplication::clipboard()->setText(QStringLiteral("12345"));
        box->SetText(QStringLiteral("ab"));
        box->SetSelStart(2);
        box->SetMaxLength(5);
        box->SetFocus();
        Press(w, Qt::Key_V, kCtrl, CtrlChar(Qt::Key_V));
        EXPECT_EQ(box->Text().toStdString(), "ab123");
        box->SetSelStart(1);
        Press(w, Qt::Key_A, kCtrl, CtrlChar(Qt::Key_A));
        EXPECT_EQ(box->SelLength(), box == &f.Lines ? 0 : 5);
        box->SetSelStart(1);
        for (const int key : {Qt::Key_U, Qt::Key_K, Qt::Key_D})
            Press(w, key, kCtrl, CtrlChar(key));
        Press(w, Qt::Key_U, kCtrl, CtrlChar(Qt::Key_U), true);
        EXPECT_EQ(box->Text().toStdString(), "ab123");
        box->SetSelStart(2);
        box->SetSelLength(2);
        Press(w, Qt::Key_C, kCtrl, CtrlChar(Qt::Key_C));
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "12");
        Press(w, Qt::Key_X, kCtrl, CtrlChar(Qt::Key_X));
        EXPECT_EQ(box->Text().toStdString(), "ab3");
        Press(w, Qt::Key_Z, kCtrl, CtrlChar(Qt::Key_Z));
        EXPECT_EQ(box->Text().toStdString(), "ab123");
        Press(w, Qt::Key_Z, kCtrlShift, CtrlChar(Qt::Key_Z));  // no redo of the theme's
        EXPECT_EQ(box->Text().toStdString(), "ab123");
    }
}

// メモ: 1+2 typed, アンドゥ (Ctrl+U) and Ctrl+Z take it back, Ctrl+Y and Ctrl+Shift+Z bring it back,
// and the close then asks about it. Ctrl+U held down undoes step by step and never deletes the
// line, as the theme's Ctrl+U would.
TEST_F(MemoKeysX11, UndoAndRedoKeysOfTheMemo)
{
    F_RichMemo& memo = Open();
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
    } undos[] = {{"Ctrl+U", Qt::Key_U, kCtrl}, {"Ctrl+Z", Qt::Key_Z, kCtrl}},
      redos[] = {{"Ctrl+Y", Qt::Key_Y, kCtrl}, {"Ctrl+Shift+Z", Qt::Key_Z, kCtrlShift}};
    Type(QStringLiteral("1+2"));
    for (const auto& undo : undos) {
        for (const auto& redo : redos) {
            SCOPED_TRACE(std::string(undo.name) + ", " + redo.name);
            Key(undo.key, undo.mods, CtrlChar(undo.key));
            EXPECT_EQ(Memo().Text(), QString());
            Key(redo.key, redo.mods, CtrlChar(redo.key));
            EXPECT_EQ(Memo().Text(), QStringLiteral("1+2"));
            EXPECT_EQ(Memo().Change_Flag(), 1);
        }
    }

    // Held down: its repeats undo as its press does.
    Key(Qt::Key_End);
    Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    Type(QStringLiteral("3"));
    Key(Qt::Key_Left);
    Type(QStringLiteral("4"));
    EXPECT_EQ(Memo().Text(), QStringLiteral("1+2\r\n43"));
    Key(Qt::Key_U, kCtrl, CtrlChar(Qt::Key_U));
    EXPECT_EQ(Memo().Text(), QStringLiteral("1+2\r\n3"));
    Press(Editor(), Qt::Key_U, kCtrl, CtrlChar(Qt::Key_U), true);
    Paint();
    EXPECT_NE(Memo().Text(), QString()) << "the repeat deleted the line";
    EXPECT_TRUE(Memo().Text().startsWith(QStringLiteral("1+2"))) << Memo().Text();

    answers::PushMsgBox(vbCancel);
    QCloseEvent close;
    QCoreApplication::sendEvent(memo.Widget(), &close);
    EXPECT_EQ(answers::Log().size(), 1u) << "the close asks about 1+2";
    answers::Clear();
}

// The edit part of a combo box takes the same keys as its own: Ctrl+A selects everything, Ctrl+C
// copies, Ctrl+X cuts, Ctrl+V pastes, Ctrl+Z undoes; Ctrl+U (also held down, as its repeats reach
// the box once the menu has taken its press), Ctrl+K and Ctrl+D leave the text; a locked box
// takes no cut, paste or undo.
TEST_F(EditKeysX11, AComboBoxTakesTheSameKeys)
{
    BoxForm f;
    ComboBox& box = f.Combo;
    auto* combo = qobject_cast<QComboBox*>(box.Widget());
    ASSERT_NE(combo, nullptr);
    QWidget* w = combo->lineEdit();
    box.SetText(QStringLiteral("ab123"));
    box.SetFocus();
    box.SetSelStart(1);
    for (const int key : {Qt::Key_U, Qt::Key_K, Qt::Key_D})
        Press(w, key, kCtrl, CtrlChar(key));
    Press(w, Qt::Key_U, kCtrl, CtrlChar(Qt::Key_U), true);
    EXPECT_EQ(box.Text().toStdString(), "ab123");
    Press(w, Qt::Key_A, kCtrl, CtrlChar(Qt::Key_A));
    EXPECT_EQ(box.SelLength(), 5);
    box.SetSelStart(2);
    box.SetSelLength(2);
    Press(w, Qt::Key_C, kCtrl, CtrlChar(Qt::Key_C));
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "12");
    Press(w, Qt::Key_X, kCtrl, CtrlChar(Qt::Key_X));
    EXPECT_EQ(box.Text().toStdString(), "ab3");
    Press(w, Qt::Key_Z, kCtrl, CtrlChar(Qt::Key_Z));
    EXPECT_EQ(box.Text().toStdString(), "ab123");
    box.SetSelStart(5);
    Press(w, Qt::Key_V, kCtrl, CtrlChar(Qt::Key_V));
    EXPECT_EQ(box.Text().toStdString(), "ab12312");
    box.SetLocked(true);
    box.SetSelStart(0);
    box.SetSelLength(2);
    Press(w, Qt::Key_X, kCtrl, CtrlChar(Qt::Key_X));
    Press(w, Qt::Key_V, kCtrl, CtrlChar(Qt::Key_V));
    EXPECT_EQ(box.Text().toStdString(), "ab12312");
}
