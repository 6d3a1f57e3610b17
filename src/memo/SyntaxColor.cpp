/*
 * Colours the memo by rewriting its rich text as a string. SyntaxColor and SyntaxColorAfresh run
 * Recolour inside OwnRewrite, which brackets the change for the undo history; Recolour fetches the
 * RTF, settles the colour table, has ColorTokens put in the switches and writes the result back
 * with the caret where it was. ApplyColorMode decides whether any of this happens and sets the
 * flag the paint message looks at. Positions in the string work are 1-based with 0 for "not
 * found", while QString counts from 0, hence the many "- 1".
 */
#include "memo/SyntaxColor.h"

#include <cstdlib>
#include <functional>

#include "common/TextHelpers.h"
#include "memo/C_RichEdit.h"
#include "memo/F_RichMemo.h"

// The empty entry before the first semicolon is colour 0, the automatic one. The order of the rest
// fixes the numbers used in ColorTokens: 2 is blue, 3 red, 4 magenta and 5 green.
const QString MemoColorTable = QStringLiteral(
    "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green0\\blue0;"
    "\\red255\\green0\\blue255;\\red0\\green128\\blue0;}");

namespace {

// The line end is part of the mark, so "\pard" does not match it.
const QString kParagraphMark = QStringLiteral("\\par\r\n");

// The runtime's InStr: 1-based position of `find` at or after `start`, 0 when absent.
int32_t InStr(int32_t start, const QString& text, const QString& find)
{
    if (start < 1)
        start = 1;
    const qsizetype at = text.indexOf(find, start - 1);
    return at < 0 ? 0 : static_cast<int32_t>(at + 1);
}

// Replaces the first occurrence only.
void ReplaceFirst(QString& text, const QString& from, const QString& to)
{
    const qsizetype at = text.indexOf(from);
    if (at >= 0)
        text.replace(at, from.size(), to);
}

}  // namespace

void StripColorCodes(QString& text, int16_t n)
{
    // The blank belongs to the search text: removing "\cf1 " leaves "\cf10 " alone, and a switch
    // followed by something else stays.
    for (int i = 0; i <= n; ++i)
        text.remove(QStringLiteral("\\cf") + QString::number(i) + QLatin1Char(' '));
}

void ColorTokens(QString& text, int16_t inRegion)
{
    // Switches from an earlier colouring go first, or each pass would add another layer.
    StripColorCodes(text, 5);
    static const struct {
        char16_t c;
        const char* code;
    } kMarks[] = {{u',', "\\cf2 "}, {u'.', "\\cf3 "}, {u'-', "\\cf3 "}, {u'+', "\\cf2 "},
                  {u'*', "\\cf2 "}, {u'/', "\\cf3 "}, {u'(', "\\cf4 "}, {u')', "\\cf4 "},
                  {u'<', "\\cf4 "}, {u'>', "\\cf4 "}, {u'[', "\\cf4 "}, {u']', "\\cf4 "}};
    // None of the inserted switches contains one of the marks, so a later replacement does not hit
    // an earlier one's work. "a+b" becomes "a\cf2 +\cf0 b".
    for (const auto& mark : kMarks)
        text.replace(QChar(mark.c), QLatin1String(mark.code) + QChar(mark.c) + QLatin1String("\\cf0 "));

    // Comments: from each apostrophe that is not a hex escape to the end of its line.
    const QString comment(QChar{CommentMark});
    const QString crLf = QStringLiteral("\r\n");
    int32_t a = 0;
    if (inRegion == 1) {
        a = InStr(1, text, QStringLiteral("\\viewkind"));
        if (a == 0)
            a = 1;
    } else {
        // The search starts behind the first "}}", which leaves out the header groups before it.
        a = InStr(1, text, QStringLiteral("}}")) + 2;
    }
    QString done;
    QString block;
    for (int32_t i = 1;; ++i) {
        a = InStr(a, text, QStringLiteral("'"));
        if (a == 0)
            break;
        // The character before position a is at index a - 2. In "\'82" it is a backslash, so the
        // apostrophe begins a hex escape and is stepped over.
        if (a > 1 && text.at(a - 2) == QLatin1Char('\\')) {
            ++a;
        } else {
            // What lies before the apostrophe is finished and leaves the working text, which now
            // begins with the mark standing in for the apostrophe.
            block += text.left(a - 1);
            text = comment + text.mid(a);
            const int32_t b = InStr(1, text, crLf);
            if (b == 0) {
                // The comment runs to the end of the text; the search goes on behind its mark.
                a = 2;
            } else {
                QString line = text.left(b - 1);
                const QString before = line;
                // The operators inside a comment were coloured above; without their switches the
                // whole line stays green.
                StripColorCodes(line, 5);
                ReplaceFirst(text, before, line);
                // Looked up again because the line has become shorter.
                const int32_t end = InStr(1, text, crLf);
                block += text.left(end - 1);
                // Two marks stand for the line end that closes a comment; end + 1 is the index
                // just behind the CR LF.
                text = comment + comment + text.mid(end + 1);
                a = 1;
            }
        }
        // Finished text moves on in blocks, so that a long text is not copied on every pass.
        if (i % 1000 == 0) {
            done += block;
            block.clear();
        }
    }
    text = done + block + text;
    // The pairs must be replaced first, as the single replacement would take each half for an
    // apostrophe. A comment thus starts with "\cf5 '" and ends with "\cf0 " before its line break.
    text.replace(comment + comment, QStringLiteral("\\cf0 \r\n"));
    text.replace(comment, QStringLiteral("\\cf5 '"));
}

namespace {

// The colouring's rewrite of the memo's rich text.
void Recolour(C_RichEdit* memo, int16_t mode, int16_t scope)
{
    const int32_t line = memo->LineFromChar(memo->SelStart());
    // The font is evened out before the rich text is read, so the text fetched below already has
    // it. Only a pass in mode 0 does this and clears the flag.
    if (mode == 0 && memo->FontEffect_Flag == 1) {
        // The whole text in the memo's one font again.
        memo->SetFont(memo->Font(), memo->Size(), memo->Bold(), memo->Italic());
        memo->FontEffect_Flag = 0;
    }
    const int32_t caret = memo->SelStart();
    const std::optional<QString> rich = memo->TextRTF();
    if (!rich)
        return;  // nothing to colour: the memo keeps its content
    QString r = *rich;
    // A doubled CR or LF would keep kParagraphMark from matching: "\par\r\r\n" becomes "\par\r\n".
    r.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    r.replace(QStringLiteral("\r\r"), QStringLiteral("\r"));
    const QString crLf = QStringLiteral("\r\n");

    const int32_t tableAt = InStr(1, r, QStringLiteral("{\\colortbl"));
    if (tableAt > 0) {
        const int32_t close = InStr(tableAt, r, QStringLiteral("}"));
        const QString table = close > 0 ? r.mid(tableAt - 1, close - tableAt + 1) : r.mid(tableAt - 1);
        // Mode 0 works on the table alone and leaves the switches in the text. For scope 0 in mode
        // 1 the table is put in again before "\viewkind" below.
        if (scope == 0) {
            r.remove(table);
        } else {
            r.replace(table, MemoColorTable);
            r += crLf;
        }
    } else if (scope == 1 && r.contains(QStringLiteral("}}"))) {
        r.replace(QStringLiteral("}}"), QStringLiteral("}}") + crLf + MemoColorTable);
        r += crLf;
    }

    if (mode == 1) {
        const QString backslash(QChar{BackslashMark});
        // An escaped backslash followed by an apostrophe would look like a hex escape in
        // ColorTokens. Hidden behind the mark, it leaves the apostrophe free to start a comment;
        // the mark is turned back at the end.
        r.replace(QStringLiteral("\\\\"), backslash);
        const int32_t v = InStr(1, r, QStringLiteral("\\viewkind"));
        if (scope == 0) {
            if (v > 1)
                r.insert(v - 1, MemoColorTable + crLf);
            ColorTokens(r, 0);
        } else if (v > 1) {
            const int32_t q = memo->QuickHeight;
            if (line < 1) {
                const int32_t e = FindNth(v, r, kParagraphMark, q + line);
                if (e > 1) {
                    QString piece = r.mid(v - 1, e - v);
                    ColorTokens(piece, 1);
                    r = r.left(v - 1) + piece + crLf + r.mid(e - 1);
                }
            } else {
                const int32_t s = (line - q >= 1 && line >= 2) ? FindNth(v, r, kParagraphMark, line - q) : v;
                if (s > 1) {
                    const int32_t e = FindNth(s, r, kParagraphMark, q + line);
                    if (e > 1) {
                        QString piece = r.mid(s - 1, e - s);
                        ColorTokens(piece, 1);
                        r = r.left(s - 1) + piece + r.mid(e - 1);
                    } else {
                        // No such mark after the start: the piece runs to the end of the text.
                        QString piece = r.mid(s - 1);
                        ColorTokens(piece, 1);
                        r = r.left(s - 1) + piece;
                    }
                }
            }
        }
        r.replace(backslash, QStringLiteral("\\\\"));
    }

    memo->No_Paint = 1;
    memo->SetTextRTF(r);
    // Colour switches are not characters of the text, so the old caret position still fits.
    memo->SetSelStart(caret);
    memo->SetSelLength(0);
    if (mode == 1 && memo->FirstLine != memo->GetFirstVisibleLine())
        memo->LineScroll(std::abs(memo->FirstLine - memo->GetFirstVisibleLine()));
    memo->No_Paint = 0;
}

}  // namespace

namespace {

// The colours are the program's own work, not the user's edit: the memo takes what the rewrites
// come to at once, only where it differs from what it holds, as part of the user's last step of
// the undo history; a document unchanged before them stays unchanged.
void OwnRewrite(const std::function<void(C_RichEdit*)>& rewrite)
{
    C_RichEdit* memo = MemoRichEdit;
    if (!memo)
        return;
    memo->BeginOwnRewrite();
    rewrite(memo);
    // Recolour has cleared the flag on its way out, and ending the rewrite may change the box
    // again.
    memo->No_Paint = 1;
    memo->EndOwnRewrite();
    memo->No_Paint = 0;
}

}  // namespace

void SyntaxColor(int16_t mode, int16_t scope)
{
    OwnRewrite([&](C_RichEdit* memo) { Recolour(memo, mode, scope); });
}

void SyntaxColorAfresh(int16_t scope)
{
    // Both passes share one bracket, so the uncoloured state between them is not taken as a result
    // of its own.
    OwnRewrite([&](C_RichEdit* memo) {
        Recolour(memo, 0, scope);
        Recolour(memo, 1, scope);
    });
}

void ApplyColorMode(bool removeWhenOff)
{
    if (!MemoRichEdit)
        return;
    if (ColorMode == 1) {
        // The paint and click messages recolour only while this is 1.
        MemoRichEdit->Syntax_Color = 1;
        SyntaxColorAfresh(0);
        return;
    }
    MemoRichEdit->Syntax_Color = 0;
    // Without removeWhenOff the text is not touched, so a rich-text document just loaded keeps its
    // own colours.
    if (removeWhenOff)
        SyntaxColor(0, 0);
}
