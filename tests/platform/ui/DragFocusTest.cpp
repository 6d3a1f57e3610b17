// OLE drag and drop as control events, focus and activation events, and the mouse wheel.
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"
#include "support/QStringPrinting.h"

using namespace platform;

namespace {

// A form with two text boxes that answer drags in opposite ways. Its handlers leave what they saw
// in `dropped` and `states`, which the tests read after sending events.
class DropForm : public Form {
public:
    // The boxes are members with initializers, so they exist before this body sizes them and binds
    // their handlers.
    DropForm() : Form(QStringLiteral("DropForm"))
    {
        Move(0, 0, 9000, 6000);
        TxtMessage.Move(0, 0, 3000, 300);
        TxtMemo.Move(0, 600, 3000, 1500);
        // Mode 1 lets the handlers bound below decide about a drag; with mode 0 a drag is refused
        // whatever they would say.
        TxtMessage.SetOLEDropMode(1);
        TxtMemo.SetOLEDropMode(1);
        // The message line takes files only; the memo refuses them.
        TxtMessage.OLEDragOver.Bind(this, &DropForm::TxtMessage_OLEDragOver);
        TxtMessage.OLEDragDrop.Bind(this, &DropForm::TxtMessage_OLEDragDrop);
        TxtMemo.OLEDragOver.Bind(this, &DropForm::TxtMemo_OLEDragOver);
        TxtMemo.OLEDragDrop.Bind(this, &DropForm::TxtMemo_OLEDragDrop);
    }
    void TxtMessage_OLEDragOver(DataObject& data, int32_t& effect, int16_t, int16_t, double,
                                double, int16_t)
    {
        // On entry `effect` holds what the source permits. An offer of copy and move is cut down
        // to copy, and a source that permits only a move is left with nothing.
        effect = data.GetFormat(CFFiles) ? (effect & DropEffectCopy) : DropEffectNone;
    }
    void TxtMessage_OLEDragDrop(DataObject& data, int32_t&, int16_t, int16_t, double, double)
    {
        // `last()` needs a non-empty list, which relies on the drag-over handler having turned
        // away data without files. Of several files only the last is kept.
        dropped = data.Files().last();
    }
    void TxtMemo_OLEDragOver(DataObject& data, int32_t& effect, int16_t, int16_t, double, double,
                             int16_t state)
    {
        // Noted before the format check, so refused drags leave their state here too.
        states.push_back(state);
        // For other data `effect` stays as it came in, which accepts whatever the source permits.
        if (data.GetFormat(CFFiles))
            effect = DropEffectNone;
    }
    void TxtMemo_OLEDragDrop(DataObject& data, int32_t& effect, int16_t, int16_t, double, double)
    {
        // The text goes in at the selection, so the result depends on where the caret stands when
        // the drop arrives.
        TxtMemo.SetSelText(data.GetData(CFText));
        effect = DropEffectCopy;
    }

    TextBox TxtMessage{this, QStringLiteral("TxtMessage")};
    TextBox TxtMemo{this, QStringLiteral("TxtMemo"), true, ScrollVertical};
    QString dropped;
    std::vector<int16_t> states;
};

// The caller owns the returned object; the tests hand it to DragAndDrop, which deletes it.
QMimeData* FilesData(const QStringList& files)
{
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& f : files)
        urls << QUrl::fromLocalFile(f);
    mime->setUrls(urls);
    return mime;
}

// Ownership passes to the caller, as with FilesData.
QMimeData* TextData(const QString& text)
{
    auto* mime = new QMimeData;
    mime->setText(text);
    return mime;
}

// Drags data over a widget and drops it; true when the drop was accepted.
bool DragAndDrop(QWidget* target, QMimeData* mime, bool drop = true)
{
    // A point close to the top left corner, which in a box with text puts the caret before the
    // first character.
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton,
                          Qt::NoModifier);
    // sendEvent returns only after the handlers have run, so the answer can be read on the next
    // line.
    QCoreApplication::sendEvent(target, &enter);
    bool accepted = enter.isAccepted();
    // A refused enter ends the drag, as it does in Qt, and the drop handler never runs. No move
    // event is sent between enter and drop.
    if (accepted && drop) {
        QDropEvent dropEvent(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton,
                             Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropEvent);
        // The drop's own answer replaces that of the enter, so both have to accept for a true
        // result.
        accepted = dropEvent.isAccepted();
    }
    // The events only borrow the data, so it may go once both have been delivered, and it must go
    // on the refused path too.
    delete mime;
    return accepted;
}

// A QPlainTextEdit is a scroll area whose viewport receives the drag events; other boxes take them
// on the widget itself.
QWidget* DropTarget(TextBox& box)
{
    if (auto* edit = qobject_cast<QPlainTextEdit*>(box.Widget()))
        return edit->viewport();
    return box.Widget();
}

}  // namespace

TEST(DragAndDrop, FilesOnlyWhereTheHandlerTakesThem)
{
    DropForm f;
    EXPECT_TRUE(DragAndDrop(DropTarget(f.TxtMessage),
                            FilesData({QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.ZPM")})));
    EXPECT_EQ(f.dropped, QStringLiteral("/tmp/b.ZPM"));
    EXPECT_FALSE(DragAndDrop(DropTarget(f.TxtMessage), TextData(QStringLiteral("text"))));
    EXPECT_FALSE(DragAndDrop(DropTarget(f.TxtMemo), FilesData({QStringLiteral("/tmp/a.txt")})));
    // The memo's drag-over refused the files, so no drop followed and its text is still empty.
    EXPECT_EQ(f.TxtMemo.Text(), QString());
}

TEST(DragAndDrop, TextDroppedThroughTheHandler)
{
    DropForm f;
    f.TxtMemo.SetText(QStringLiteral("ab"));
    // The caret starts behind "ab", so a drop that ignored the mouse position would give
    // "ab1\r\n2" instead.
    f.TxtMemo.SetSelStart(2);
    EXPECT_TRUE(DragAndDrop(DropTarget(f.TxtMemo), TextData(QStringLiteral("1\r\n2"))));
    // The caret followed the mouse to the start before the drop.
    EXPECT_EQ(f.TxtMemo.Text(), QStringLiteral("1\r\n2ab"));
    // Stops the test here if no drag-over was raised, since `front()` on an empty vector is
    // undefined.
    ASSERT_FALSE(f.states.empty());
    EXPECT_EQ(f.states.front(), DragEnter);
}

TEST(DragAndDrop, NoDropModeRefusesEverything)
{
    DropForm f;
    f.TxtMemo.SetOLEDropMode(0);
    // Plain text is what the memo's handler would accept, so the refusal comes from the mode
    // alone.
    EXPECT_FALSE(DragAndDrop(DropTarget(f.TxtMemo), TextData(QStringLiteral("x"))));
}

// OLEDrag raises OLEStartDrag to collect the data and the allowed effects, passes both to the
// runner, then hands the runner's result to OLECompleteDrag.
TEST(DragAndDrop, DragStartedByCodeReportsTheEffect)
{
    DropForm f;
    std::vector<QString> log;
    f.TxtMemo.OLEStartDrag.Bind([&](DataObject& data, int32_t& allowed) {
        data.SetData(QStringLiteral("dragged"));
        allowed = DropEffectCopy;
        log.push_back(QStringLiteral("start"));
    });
    f.TxtMemo.OLECompleteDrag.Bind([&](int32_t& effect) {
        log.push_back(QStringLiteral("complete %1").arg(effect));
    });
    // The runner stands in for a real drag, which would need a mouse. It logs what it was given
    // and answers copy, which prints as 1.
    SetDragRunner([&](UiObject& source, DataObject& data, int32_t allowed) {
        log.push_back(source.Name() + QLatin1Char(' ') + data.GetData() +
                      QStringLiteral(" %1").arg(allowed));
        return int32_t(DropEffectCopy);
    });
    f.TxtMemo.OLEDrag();
    // The runner is set globally and refers to this test's locals, so it must be removed before
    // they go out of scope.
    SetDragRunner(nullptr);
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("start"), QStringLiteral("TxtMemo dragged 1"),
                                         QStringLiteral("complete 1")}));
}

TEST(Focus, SetFocusRaisesLostThenGotAtOnce)
{
    DropForm f;
    std::vector<QString> log;
    f.TxtMessage.GotFocus.Bind([&] { log.push_back(QStringLiteral("message got")); });
    f.TxtMessage.LostFocus.Bind([&] { log.push_back(QStringLiteral("message lost")); });
    f.TxtMemo.GotFocus.Bind([&] {
        log.push_back(QStringLiteral("memo got"));
        // A box that may not keep the focus hands it on from its own GotFocus.
        f.TxtMessage.SetFocus();
    });
    f.TxtMemo.LostFocus.Bind([&] { log.push_back(QStringLiteral("memo lost")); });
    EXPECT_TRUE(f.TxtMessage.SetFocus());
    // The memo's GotFocus hands the focus back inside this call, which still returns true. The
    // nested SetFocus logs "memo lost" and the second "message got" before it returns.
    EXPECT_TRUE(f.TxtMemo.SetFocus());
    EXPECT_EQ(f.ActiveControl(), &f.TxtMessage);
    f.TxtMemo.SetVisible(false);
    // A hidden box refuses the focus and raises nothing, so the log gains no entry here.
    EXPECT_FALSE(f.TxtMemo.SetFocus());
    const std::vector<QString> expected = {QStringLiteral("message got"), QStringLiteral("message lost"),
                                           QStringLiteral("memo got"),    QStringLiteral("memo lost"),
                                           QStringLiteral("message got")};
    EXPECT_EQ(log, expected);
}

TEST(Activation, ShowActivatesAndTheOtherFormIsDeactivated)
{
    DropForm a;
    DropForm b;
    std::vector<QString> log;
    a.Activate.Bind([&] { log.push_back(QStringLiteral("a activate")); });
    a.Deactivate.Bind([&] { log.push_back(QStringLiteral("a deactivate")); });
    b.Activate.Bind([&] { log.push_back(QStringLiteral("b activate")); });
    a.Show();
    a.Show();  // already active
    // Showing without activation logs nothing; the Show after it deactivates the first form before
    // activating this one.
    b.ShowWithoutActivation();
    b.Show();
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("a activate"), QStringLiteral("a deactivate"),
                                         QStringLiteral("b activate")}));
    EXPECT_EQ(Form::ActiveForm(), &b);
}

// As on Windows: when another form of the program takes the keyboard, the focused control of
// the form it leaves loses the focus; the form's focused control gets it back with the form.
TEST(Activation, TheFocusedControlLosesTheFocusToAnotherFormAndGetsItBack)
{
    DropForm a;
    DropForm b;
    std::vector<QString> log;
    // Builds a handler that logs a fixed text. The pointer is kept as it is, so pass string
    // literals, which outlive the handler.
    auto note = [&log](const char* text) { return [&log, text] { log.push_back(QString::fromUtf8(text)); }; };
    a.Activate.Bind(note("a activate"));
    a.Deactivate.Bind(note("a deactivate"));
    a.TxtMemo.GotFocus.Bind(note("memo got"));
    a.TxtMemo.LostFocus.Bind(note("memo lost"));
    a.TxtMessage.GotFocus.Bind(note("message got"));
    a.TxtMessage.LostFocus.Bind(note("message lost"));
    b.Activate.Bind(note("b activate"));
    b.TxtMemo.GotFocus.Bind(note("b memo got"));
    a.Show();
    ASSERT_TRUE(a.TxtMemo.SetFocus());
    // Drops the entries of the setup, so the expected log starts with the switch to the other
    // form.
    log.clear();
    b.Show();
    ASSERT_TRUE(b.TxtMemo.SetFocus());
    // While the other form has the keyboard, a move of the focus by code waits for the return.
    ASSERT_TRUE(a.TxtMessage.SetFocus());
    EXPECT_EQ(a.ActiveControl(), &a.TxtMessage);
    // Raises "a activate" and then "message got", not "memo got", because the move made while the
    // form was inactive takes effect now.
    a.SetFocus();
    b.Show();
    // Unloading the active form and the Show after it add just one activation and one "message
    // got" between them.
    Unload(b);
    a.Show();
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("memo lost"), QStringLiteral("a deactivate"),
                                         QStringLiteral("b activate"), QStringLiteral("b memo got"),
                                         QStringLiteral("a activate"), QStringLiteral("message got"),
                                         QStringLiteral("message lost"), QStringLiteral("a deactivate"),
                                         QStringLiteral("b activate"), QStringLiteral("b memo got"),
                                         QStringLiteral("a activate"), QStringLiteral("message got")}));
}

TEST(MouseWheel, DeltaAndCancellation)
{
    DropForm f;
    ComboBox cbo(&f, QStringLiteral("Cbo"), ComboDropDownList);
    cbo.Move(0, 3000, 2000, 300);
    cbo.AddItem(QStringLiteral("a"));
    cbo.AddItem(QStringLiteral("b"));
    cbo.SetListIndex(0);
    std::vector<int> deltas;
    cbo.MouseWheel.Bind([&](int16_t& delta, int16_t shift) {
        // Packs both arguments into one number: a delta of -120 with Ctrl, which is 2, gives -1200
        // + 2 = -1198.
        deltas.push_back(delta * 10 + shift);
        delta = 0;  // the handler scrolls a page instead of changing the combo
    });
    // An angle delta of -120 is one wheel notch down. From item 0 of two there is a next item, so
    // an unchanged index shows that the zeroed delta cancelled the step.
    QWheelEvent wheel(QPointF(3, 3), cbo.Widget()->mapToGlobal(QPointF(3, 3)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(cbo.Widget(), &wheel);
    EXPECT_EQ(deltas, std::vector<int>{-1200 + 2});
    EXPECT_EQ(cbo.ListIndex(), 0);
}

TEST(InputMethod, OffOnAndBackToTheWidgetsOwn)
{
    DropForm f;
    QWidget* box = f.TxtMessage.Widget();
    // The later checks mean something only if the widget starts with input methods enabled.
    ASSERT_TRUE(box->testAttribute(Qt::WA_InputMethodEnabled));
    f.TxtMessage.SetIMEMode(2);
    EXPECT_FALSE(box->testAttribute(Qt::WA_InputMethodEnabled));
    // Mode 0 restores the widget's own setting, which was on before mode 2 switched it off.
    f.TxtMessage.SetIMEMode(0);
    EXPECT_TRUE(box->testAttribute(Qt::WA_InputMethodEnabled));
}
