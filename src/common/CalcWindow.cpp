#include "common/CalcWindow.h"

#include "common/Startup.h"

CalcWindow::CalcWindow(const QString& name, const QString& indentAdjustCaption, const QString& homePageName)
    : platform::Form(name), MnuHomePage(&MnuHelp, homePageName)
{
    SetCaption(MainCaption);

    platform::ApplyMenuDesign({
        {&MnuFile, u"ﾌｧｲﾙ(&F)", ""},
        {&MnuLoad, u"読み込み(&O)...", ""},
        {&MnuSave, u"保存(&S)...", ""},
        {&MnuLine000, u"-", ""},
        {&MnuRun, u"起動(&N)", ""},
        {&MnuExit, u"終了(&X)", ""},
        {&MnuEdit, u"編集(&E)", ""},
        {&MnuClear, u"クリア(&B)", "Ctrl+B"},
        {&MnuUndo, u"アンドゥ(&U)", "Ctrl+U"},
        {&MnuLine100, u"-", ""},
        {&MnuPasteCopy, u"貼り付け＆コピー(&Z)   ", "Ctrl+Z"},
        {&MnuCopy, u"コピー(&C)", "Ctrl+C"},
        {&MnuPaste, u"貼り付け(&P)", "Ctrl+V"},
        {&MnuLine110, u"-", ""},
        {&MnuFind, u"検索(&F)", "Ctrl+F"},
        {&MnuLine120, u"-", ""},
        {&MnuErrJump, u"エラージャンプ(&L)", "Ctrl+R"},
        {&MnuLine130, u"-", ""},
        {&MnuCommentIns, u"コメント入力(&I)", "Ctrl+I"},
        {&MnuCommentDel, u"コメント削除(&O)", "Ctrl+O"},
        {&MnuLine131, u"-", ""},
        {&MnuAllSelect, u"すべて選択(&A)", ""},
        {&MnuLine140, u"-", ""},
        {&MnuIndent, u"インデント(&T)", ""},
        {&MnuUnIndent, u"インデント解除(&Y)", ""},
        {&MnuLine141, u"-", ""},
        {&MnuTxtRestore, u"テキスト修復(&R)", ""},
        {&MnuCalc, u"計算(&C)", ""},
        {&MnuSet, u"設定(&O)", ""},
        {&MnuOLEDragMode, u"ドラッグモード(&D)", ""},
        {&MnuFormulaJoin, u"数式／電卓接続(&J)", ""},
        {&MnuTop, u"常時トップ(&T)", ""},
        {&MnuLine300, u"-", ""},
        {&MnuEnv, u"環境設定(&E)... ", "Ctrl+Q"},
        {&MnuExEnv, u"詳細設定(&X)...", "Ctrl+G"},
        {&MnuClip, u"クリップボード設定(&C)...  ", "Ctrl+W"},
        {&MnuLine310, u"-", ""},
        {&MnuUserFun, u"ユーザー定義関数(&F)...", ""},
        {&MnuPatternMatch, u"パターンマッチ(&M)...", ""},
        {&MnuRichMemo, u"メモ(&W)...", ""},
        {&MnuHelp, u"ヘルプ(&H)", ""},
        {&MnuExplanation, u"説明書(&E)...", ""},
        {&MnuZolveCalc, u"ｿﾞﾙﾍﾞ電卓について(&A)...", ""},
        {&MnuLine400, u"-", ""},
        {&MnuHomePage, u"ｿﾞﾙﾍﾞ電卓 ﾎｰﾑﾍﾟｰｼﾞ(&W)", ""},
    });
    MnuIndentAdjust.SetCaption(indentAdjustCaption);
    const char16_t* reports[] = {u"合計(&G)", u"平均(&A)", u"個数(&C)", u"最小値(&S)",
                                 u"中央値(&M)", u"最大値(&L)", u"標準偏差(&D)", u"相乗平均(&R)"};
    for (int i = 0; i < 8; ++i)
        MnuReport[i].SetCaption(QString::fromUtf16(reports[i]));

    // The editors, the message line and the hidden controls. The editors' and the message
    // line's font is given by the editor design when the window loads, before it is first shown;
    // a font given here as well would only have each box lay itself out in a font it never shows.
    for (platform::TextBox* box : {&TxtFormula, &TxtMFormula, &TxtMemo, &TxtClip, &TxtMVal})
        box->SetMaxLength(60000);
    TxtMessage.SetLocked(true);
    TxtMessage.SetTabStop(false);
    ZPM.SetText(QStringLiteral("ZPM"));
    ZPM.SetVisible(false);
    ZPM.SetTabStop(false);
    GetKey.Move(0, 0, 15, 15);

    // Timers: the hover timer is switched on by the first activation, the others when needed.
    Timer.SetInterval(35);
    Timer.SetEnabled(false);
    TimerClip.SetInterval(300);
    TimerClip.SetEnabled(false);
    TimerCsr.SetInterval(500);
    TimerCsr.SetEnabled(false);
    TimerCtrl.SetInterval(1);
    TimerCtrl.SetEnabled(false);
}

CalcWindow::~CalcWindow() = default;
