#pragma once
// Rich text (RTF) for the memo: a small document model of paragraphs and formatted runs, our own
// writer and our own reader.
//
// The writer produces one fixed shape, in 7-bit text:
//
//   {\rtf1\ansi\ansicpg932\deff0{\fonttbl{\f0\fnil\fcharset128 NAME;}...}CR LF
//   {\colortbl ;\redR\greenG\blueB;...}CR LF                (only when a colour is used)
//   \viewkind4\uc1\pard <formats> text ...\par CR LF        (one line per paragraph)
//   }
//
// Characters of code page 932 beyond ASCII are written as their bytes (\'82\'a0), any other
// character as \uN? with N from 0 to 65535. Every control word ends with a blank, the body has
// no groups, and neither the header nor the body holds a "{\*" destination, a negative number
// or any of the characters , . - + * / ( ) < > [ ] outside the document's own text (font names
// have those written as \'xx): so text work on the RTF (the memo's formula colouring) touches
// only document text.
//
// The reader takes any RTF: it parses without recursion, caps the depth of nested groups (what
// lies deeper is skipped), skips \binN data, ignores unknown "{\*" destinations and the known
// destinations that hold no document text, and never fails on broken input; it gives nullopt
// only for a text that does not start with "{\rtf". Bytes in hex (\'xx) are characters of the
// current font's character set (\fcharsetN) where it names a code page, else of the document's
// code page (\ansicpgN; 932 when none is named); the two bytes of a double-byte character may
// come as two \'xx. Bold and italic given as associated formats (\ab, \ai) hold for the kind of
// text selected when they were given (\loch, \hich, \dbch, or \rtlch); text of a kind that has
// none takes \b and \i.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::rtf {

// Underline kinds, numbered as the rich-edit character format numbers them.
enum UnderlineKind : uint8_t {
    UnderlineNone = 0,
    UnderlineSingle = 1,
    UnderlineBroken = 4,  // the dotted ("broken line") underline
};

// The format of a run of characters. Colours are COLORREF values (0x00BBGGRR).
struct CharFormat {
    QString font;            // face name as the program names it ("" = the document's default)
    int32_t twips = 0;       // character height in twips (0 = not given)
    bool bold = false;
    bool italic = false;
    bool strike = false;
    uint8_t underline = UnderlineNone;
    bool protect = false;
    std::optional<uint32_t> color;  // text colour; nullopt = the automatic colour
    std::optional<uint32_t> back;   // character background; nullopt = none
    bool operator==(const CharFormat&) const = default;
};

struct Run {
    QString text;
    CharFormat format;
    bool operator==(const Run&) const = default;
};

using Paragraph = std::vector<Run>;

struct Document {
    // Font 0 of the font table: the face the document falls back to.
    QString defaultFont;
    std::vector<Paragraph> paragraphs;
    bool operator==(const Document&) const = default;
    // The plain text: paragraphs joined with CR LF.
    QString PlainText() const;
};

// Appends text in a format to a paragraph, joining it to the last run when the formats agree.
void AppendRun(Paragraph& paragraph, const QString& text, const CharFormat& format);

// The document as RTF in the shape above.
QString Write(const Document& document);

struct ReadLimits {
    // Groups nested deeper than this are skipped with everything in them.
    int maxDepth = 200;
};
// The document of an RTF text; nullopt when the text is not RTF at all.
std::optional<Document> Read(const QString& rtf, const ReadLimits& limits = ReadLimits());
// True when the text starts (after blanks and line breaks) with "{\rtf".
bool LooksLikeRtf(const QString& text);

}  // namespace platform::rtf
