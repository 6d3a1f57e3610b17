#include <gtest/gtest.h>

#include <QDir>

#include <functional>
#include <map>
#include <random>
#include <vector>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Cp932Table.h"
#include "platform/runtime/TextFile.h"
#include "support/QStringPrinting.h"
#include "support/Utf16Bytes.h"
#include "support/TempFolder.h"

using namespace platform;

namespace {

// Each test gets a fresh folder of its own.
class TextFileTest : public ::testing::Test, protected TempFolder {};

}  // namespace

TEST_F(TextFileTest, LineEnds)
{
    struct Case {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},           // a last line without its end is read too
        {"a\rb\r", {"a", "b"}},           // a lone CR ends a line
        {"a\nb\r\n", {"a\nb"}},           // a lone LF is a character
        {"\r\n", {""}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\r\n", {"", ""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const std::optional<QStringList> lines = ReadTextLines(Put("f.dat", c.bytes));
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(*lines, c.lines) << c.bytes.toStdString();
    }
    EXPECT_FALSE(ReadTextLines(Path("missing.dat")).has_value());
}

TEST_F(TextFileTest, WritesUtf8WithCrLfAndReadsItBack)
{
    const QStringList lines = {QString::fromUtf16(u"漢字 x=1"), "", "a\nb", QString::fromUtf16(u"€")};
    ASSERT_TRUE(WriteTextLines(Path("out.dat"), lines));
    EXPECT_EQ(Bytes("out.dat"), QString::fromUtf16(u"漢字 x=1\r\n\r\na\nb\r\n€\r\n").toUtf8());
    EXPECT_EQ(ReadTextLines(Path("out.dat")), lines);
}

TEST_F(TextFileTest, CodePageFileReadsLikeItsUtf8Twin)
{
    const QString text = QString::fromUtf16(u"合計＝１２３\r\nｶﾅ\r\n");
    const QByteArray cp932 = ToCp932(text);
    ASSERT_NE(cp932, text.toUtf8());
    const auto fromCp932 = ReadTextLines(Put("sjis.dat", cp932));
    const auto fromUtf8 = ReadTextLines(Put("utf8.dat", text.toUtf8()));
    ASSERT_TRUE(fromCp932 && fromUtf8);
    EXPECT_EQ(*fromCp932, *fromUtf8);
    EXPECT_EQ(fromUtf8->value(0), QString::fromUtf16(u"合計＝１２３"));
}

// A file is read in the encoding its bytes show. After a byte-order mark: UTF-16 (little or big
// endian) or UTF-8, the mark no part of the text. Otherwise the whole file decides between UTF-8
// and code page 932: a UTF-8 file with a stray byte (at its start, in its middle, at its end) or
// a character cut off by its end is UTF-8, each byte that is no part of a character a U+FFFD
// where it stands; a code page 932 file is code page 932, also where a few of its bytes happen to
// form a UTF-8 character, each place that holds no character there a U+FFFD. UTF-16 without a
// mark where its ASCII characters alternate with NUL bytes.
TEST_F(TextFileTest, DecodeFileText)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    const QString fffd(QChar(0xFFFD));
    const auto u8 = [](const char16_t* text) { return QString::fromUtf16(text).toUtf8(); };
    const auto sjis = [](const char16_t* text) { return ToCp932(QString::fromUtf16(text)); };
    const QString memo = QString::fromUtf16(u"日本語のメモ\r\n二行目");
    const QString wide = QString::fromUtf16(u"[STATE]\r\nMemo0=漢字\U0001F600ｶﾅ\r\n");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"nothing", QByteArray(), ""},
        {"ASCII", "[STATE]\r\nRegInp=555\r\n", "[STATE]\r\nRegInp=555\r\n"},
        {"UTF-8", u8(u"x=漢字\r\n"), QString::fromUtf16(u"x=漢字\r\n")},
        {"UTF-8 with a stray byte at its start", "\xFF" + memo.toUtf8(), fffd + memo},
        {"UTF-8 with a stray byte in its middle", u8(u"日本語のメモ\r\n二行") + "\xFF" + u8(u"目"),
         QString::fromUtf16(u"日本語のメモ\r\n二行\uFFFD目")},
        {"UTF-8 with a stray byte at its end", memo.toUtf8() + "\xFF", memo + fffd},
        {"UTF-8 cut inside its last character", memo.toUtf8() + "\xE4\xB8", memo + fffd + fffd},
        {"one UTF-8 character and a stray byte", u8(u"x=日") + "\xFF", QString::fromUtf16(u"x=日\uFFFD")},
        {"UTF-8 with a Latin-1 letter", u8(u"メモ: caf") + "\xE9" + u8(u" と 二行目"),
         QString::fromUtf16(u"メモ: caf\uFFFD と 二行目")},
        {"UTF-8 with quotes of another code page", u8(u"Func 二倍(a)\r\n' ") + "\x93" "x" "\x94",
         QString::fromUtf16(u"Func 二倍(a)\r\n' \uFFFDx\uFFFD")},
        {"UTF-8 with the end of a character lost", u8(u"税込") + "\x8E" + u8(u"価格"),
         QString::fromUtf16(u"税込\uFFFD価格")},
        {"code page 932 kanji and kana", sjis(u"日本語のメモ\r\nﾒﾓ\r\n"), QString::fromUtf16(u"日本語のメモ\r\nﾒﾓ\r\n")},
        {"code page 932 half-width kana alone", sjis(u"ﾒﾓ"), QString::fromUtf16(u"ﾒﾓ")},
        // 先頭 is 90 E6 93 AA: E6 93 AA is a UTF-8 character.
        {"code page 932 holding a UTF-8 character", sjis(u"先頭"), QString::fromUtf16(u"先頭")},
        {"code page 932 lines holding UTF-8 characters", sjis(u"[STATE]\r\nMemo0=先頭\r\nMemo1=定価\r\n"),
         QString::fromUtf16(u"[STATE]\r\nMemo0=先頭\r\nMemo1=定価\r\n")},
        {"code page 932 cut inside its last character", sjis(u"合計") + "\x82",
         QString::fromUtf16(u"合計\uFFFD")},
        // Bytes that are no character in either reading.
        {"stray bytes and ASCII", "[STATE]\r\nMemo0=\xFF\xFE\x80" "abc\r\n",
         "[STATE]\r\nMemo0=" + fffd + fffd + fffd + "abc\r\n"},
        // Code page 932: a pair without a character is one place, a lead byte without its trail
        // another, its trail then read on its own.
        {"code page 932 with no character in its places", sjis(u"合計") + "\x85\x40" + sjis(u"税") + "\x81 ",
         QString::fromUtf16(u"合計\uFFFD税\uFFFD ")},
        {"a double-byte character alone, or a cut UTF-8 one", "x=\xE6\xBC",
         QString::fromUtf16(u"x=") + FromCp932("\xE6\xBC")},
        {"UTF-8 mark", bom + u8(u"[STATE]\r\nMemo0=漢字\r\n"), QString::fromUtf16(u"[STATE]\r\nMemo0=漢字\r\n")},
        {"UTF-8 mark and a line of stray bytes", bom + "[STATE]\r\nRegInp=555\r\nMemo0=\xFF\xFE\x80" "abc\r\n",
         "[STATE]\r\nRegInp=555\r\nMemo0=" + fffd + fffd + fffd + "abc\r\n"},
        {"UTF-8 mark and a character cut off", bom + "a=\xE6\xBC\r\nb=1", "a=" + fffd + fffd + "\r\nb=1"},
        {"UTF-8 mark and code page 932", bom + sjis(u"あ") + "\r\nx=1", fffd + fffd + "\r\nx=1"},
        {"UTF-8 mark alone", bom, ""},
        {"UTF-16 little endian", Utf16Bytes(wide, false), wide},
        {"UTF-16 big endian", Utf16Bytes(wide, true), wide},
        {"UTF-16 mark alone", "\xFF\xFE", ""},
        // Without a mark: the ASCII characters show the byte order.
        {"UTF-16 little endian without its mark", Utf16Bytes(wide, false, false), wide},
        {"UTF-16 big endian without its mark", Utf16Bytes(wide, true, false), wide},
        {"UTF-16 without its mark, its last byte cut off", Utf16Bytes(wide, false, false).chopped(1),
         wide.chopped(1) + fffd},
        // A file cut short and padded with NUL bytes is read as it was written.
        {"ASCII of an odd length padded with NUL bytes", "[STATE]\r\nRegInp=55\r\nx" + QByteArray(4095, '\0'),
         "[STATE]\r\nRegInp=55\r\nx" + QString(4095, QChar(0))},
        {"code page 932 padded with NUL bytes", sjis(u"めやす\r\nx") + QByteArray(9, '\0'),
         QString::fromUtf16(u"めやす\r\nx") + QString(9, QChar(0))},
        // A unit without its pair, and an odd byte at the end, stand as U+FFFD.
        {"UTF-16 with a lone surrogate and an odd byte", QByteArrayLiteral("\xFF\xFE" "a\0" "\x3D\xD8" "b\0" "c"),
         "a" + fffd + "b" + fffd},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeFileText(c.bytes), c.text) << c.name;
    ASSERT_EQ(FromCp932("\xE6\xBC").size(), 1);  // one double-byte character
    ASSERT_EQ(ToCp932(QString::fromUtf16(u"先頭")), QByteArray("\x90\xE6\x93\xAA"));

    // Read as lines, the file of stray bytes keeps every line.
    const std::optional<QStringList> lines =
        ReadTextLines(Put("marked.dat", bom + "[STATE]\r\nRegInp=555\r\nMemo0=\xFF\xFE\x80" "abc\r\n"));
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, QStringList({"[STATE]", "RegInp=555", "Memo0=" + fffd + fffd + fffd + "abc"}));
}

TEST_F(TextFileTest, AtomicWriteReplacesTheFileAndLeavesNothingBehind)
{
    Put("f.dat", "old contents that are longer");
    ASSERT_TRUE(WriteFileAtomic(Path("f.dat"), "new"));
    EXPECT_EQ(Bytes("f.dat"), "new");
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"f.dat"});
    EXPECT_FALSE(WriteFileAtomic(Path("no/such/folder/f.dat"), "x"));
}

namespace {

// The lines of a file's bytes, each with its line end (CR LF, a lone CR or a lone LF), in an
// encoding of one byte or (UTF-16) two bytes a unit, after `skip` bytes of a mark.
QList<QByteArray> ByteLines(const QByteArray& bytes, int width, bool bigEndian, int skip)
{
    QList<QByteArray> lines{bytes.left(skip)};
    const auto unit = [&](qsizetype at) -> unsigned {
        if (width == 1) return uint8_t(bytes[at]);
        return bigEndian ? uint8_t(bytes[at]) << 8 | uint8_t(bytes[at + 1]) : uint8_t(bytes[at + 1]) << 8 | uint8_t(bytes[at]);
    };
    qsizetype start = skip;
    for (qsizetype i = skip; i + width <= bytes.size(); i += width) {
        const unsigned c = unit(i);
        if (c != '\r' && c != '\n') continue;
        if (c == '\r' && i + 2 * width <= bytes.size() && unit(i + width) == '\n') i += width;
        lines.append(bytes.mid(start, i + width - start));
        start = i + width;
    }
    if (start < bytes.size()) lines.append(bytes.mid(start));
    return lines;
}

// Every character code page 932 has more than one code for, each code of it on a line of its own
// ("纊" of row 0xED and of row 0xFA, "∵" of rows 0x81, 0x87 and 0xFA ...).
QByteArray EveryDoubleCodedCharacter()
{
    std::map<char16_t, std::vector<uint16_t>> codes;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!cp932::IsLeadByte(lead)) continue;
        for (unsigned trail = cp932::kTrailFirst; trail <= unsigned(cp932::kTrailLast); ++trail) {
            if (!cp932::IsTrailByte(trail)) continue;
            const char16_t u = cp932::kDoubleByteTable[cp932::LeadIndex(lead) * cp932::kTrailCount + int(trail) - cp932::kTrailFirst];
            if (u != 0) codes[u].push_back(uint16_t(lead << 8 | trail));
        }
    }
    QByteArray bytes = ToCp932(QString::fromUtf16(u"二つの符号のある文字\r\n"));
    for (const auto& [u, list] : codes) {
        if (list.size() < 2) continue;
        for (const uint16_t code : list) {
            bytes += char(code >> 8);
            bytes += char(code & 0xFF);
            bytes += "\r\n";
        }
    }
    return bytes;
}

}  // namespace

// Whatever a file's bytes are read as, written back unchanged they are the same bytes; with one
// line changed, only that line's bytes differ (the line given in the file's own encoding).
TEST_F(TextFileTest, AFileWrittenBackKeepsItsBytesButForWhatChanged)
{
    const auto u8 = [](const char16_t* text) { return QString::fromUtf16(text).toUtf8(); };
    const auto sjis = [](const char16_t* text) { return ToCp932(QString::fromUtf16(text)); };
    const QString lines = QString::fromUtf16(u"[STATE]\r\nMemo0=漢字\U0001F600ｶﾅ\r\nRegInp=555\r\n");
    QByteArray latin1 = "caf\xE9 cr\xE8me\r\nna\xEFve\r\n";
    for (int b = 0xA0; b <= 0xFF; ++b) latin1 += char(b);
    latin1 += "\r\nend";
    QByteArray cut = u8(u"日本語のメモ\r\n二行目") + "\xE4\xB8";
    struct Case {
        const char* name;
        QByteArray bytes;
        int width = 1;
        bool bigEndian = false;
        int mark = 0;
    } cases[] = {
        {"UTF-8", u8(u"[STATE]\r\nMemo0=漢字\r\nRegInp=555\r\n")},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + u8(u"[STATE]\r\nMemo0=漢字\r\nRegInp=555\r\n"), 1, false, 3},
        {"UTF-8 with stray bytes", u8(u"日本語のメモ\r\n二行") + "\xFF" + u8(u"目\r\n' ") + "\x93tax\x94\r\n"},
        {"UTF-8 cut at its end", cut},
        {"UTF-8 with LF ends and none at the end", u8(u"一行目\n二行目\nx")},
        {"code page 932", sjis(u"めやす\r\nﾒｲﾘｵ\r\nﾃｽﾄ\r\n")},
        {"code page 932, every double-coded character in each code", EveryDoubleCodedCharacter()},
        {"code page 932 with no character in its places", sjis(u"合計\r\n") + "\x85\x40\xFD\r\n\x81 \r\n\x82"},
        {"UTF-16 little endian", Utf16Bytes(lines, false), 2, false, 2},
        {"UTF-16 big endian", Utf16Bytes(lines, true), 2, true, 2},
        {"UTF-16 little endian without its mark", Utf16Bytes(lines, false, false), 2, false},
        {"UTF-16 big endian without its mark", Utf16Bytes(lines, true, false), 2, true},
        {"UTF-16 with a lone surrogate and an odd byte", QByteArrayLiteral("\xFF\xFE" "a\0\r\0\n\0" "\x3D\xD8" "b\0\r\0\n\0" "c"),
         2, false, 2},
        {"Latin-1, every byte from A0 to FF", latin1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = DecodeFileText(c.bytes);
        EXPECT_EQ(EncodeFileText(text, c.bytes), c.bytes);
        const QList<QByteArray> byteLines = ByteLines(c.bytes, c.width, c.bigEndian, c.mark);
        ASSERT_GE(byteLines.size(), 3);
        // The second line (after the mark) becomes "x=1", its line end kept.
        const qsizetype changed = 2;
        const QString lineEnd = text.contains(u'\r') ? QStringLiteral("\r\n") : QStringLiteral("\n");
        QStringList newLines = text.split(lineEnd);
        newLines[changed - 1] = QStringLiteral("x=1");
        QByteArray expected;
        for (qsizetype i = 0; i < byteLines.size(); ++i) {
            if (i != changed) {
                expected += byteLines[i];
                continue;
            }
            const bool ended = i + 1 < byteLines.size() || text.endsWith(lineEnd);
            const QString line = QStringLiteral("x=1") + (ended ? lineEnd : QString());
            expected += c.width == 1 ? line.toLatin1() : Utf16Bytes(line, c.bigEndian, false);
        }
        EXPECT_EQ(EncodeFileText(newLines.join(lineEnd), c.bytes), expected);
    }
}

// Inside a line that changed, every character that is still there keeps its bytes (a stray byte,
// a character of two codes); new characters take the file's encoding, and where code page 932
// cannot hold one, the whole file goes into UTF-8, its stray bytes as they were. A new file, and
// one of ASCII alone, is UTF-8.
TEST_F(TextFileTest, AnEditChangesOnlyWhatWasEdited)
{
    const auto u = [](const char16_t* text) { return QString::fromUtf16(text); };
    const auto sjis = [&](const char16_t* text) { return ToCp932(u(text)); };
    const QString fffd(QChar(0xFFFD));
    struct Case {
        const char* name;
        QByteArray old;
        QString from, to;  // the text changed: `from` replaced by `to`
        QByteArray after;
    } cases[] = {
        {"a stray byte between two edits", "abc\xFF" "def\r\nx\xFE\r\n", "abc" + fffd + "def", "Xbc" + fffd + "deY",
         "Xbc\xFF" "deY\r\nx\xFE\r\n"},
        {"a line put in, one taken out", u(u"メモ\r\na").toUtf8() + "\xFF\r\nb\r\nc\xFE\r\n", u(u"b\r\n"),
         u(u"新しい行\r\nもう一行\r\n"), u(u"メモ\r\na").toUtf8() + "\xFF\r\n" + u(u"新しい行\r\nもう一行\r\n").toUtf8() + "c\xFE\r\n"},
        {"a character of two codes keeps its code; a new one takes the usual",
         sjis(u"理由\r\n") + "\x87\x9A" + sjis(u"だから\r\n"), u(u"∵だから"), u(u"∵それで∵"),
         sjis(u"理由\r\n") + "\x87\x9A" + sjis(u"それで∵\r\n")},
        {"code page 932 takes new characters it holds", sjis(u"めやす\r\nﾒｲﾘｵ\r\n"), u(u"ﾒｲﾘｵ"), u(u"ﾒｲﾘｵ＝税込"),
         sjis(u"めやす\r\nﾒｲﾘｵ＝税込\r\n")},
        {"code page 932 with a character it cannot hold: all UTF-8", sjis(u"めやす\r\n") + "\xFF\r\n" + sjis(u"税\r\n"),
         u(u"税"), u(u"세금"), u(u"めやす\r\n").toUtf8() + "\xFF\r\n" + u(u"세금\r\n").toUtf8()},
        {"code page 932 takes no look-alike", sjis(u"価格\r\n"), u(u"価格"), u(u"価格¥100"), u(u"価格¥100\r\n").toUtf8()},
        {"a U+FFFD put in is one", "abc\r\n", u(u"abc"), "a" + fffd, "a\xEF\xBF\xBD\r\n"},
        {"ASCII alone takes UTF-8", "[STATE]\r\nRegInp=0\r\n", u(u"RegInp=0"), u(u"Memo0=メモ"),
         u(u"[STATE]\r\nMemo0=メモ\r\n").toUtf8()},
        {"UTF-16 without its mark", Utf16Bytes(u(u"a=1\r\nb=2\r\n"), false, false), u(u"b=2"), u(u"b=二"),
         Utf16Bytes(u(u"a=1\r\nb=二\r\n"), false, false)},
        {"a new file", QByteArray(), QString(), u(u"新\r\n"), u(u"新\r\n").toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = DecodeFileText(c.old);
        ASSERT_TRUE(c.from.isEmpty() || text.contains(c.from)) << text.toStdString();
        text = c.from.isEmpty() ? c.to : text.replace(c.from, c.to);
        EXPECT_EQ(EncodeFileText(text, c.old), c.after);
    }
}

// A whole text is written with CR LF after it; where the file ends without a line end, and the
// text reads back the same without one, it keeps that end.
TEST_F(TextFileTest, AWholeTextKeepsTheEndItsFileHad)
{
    const auto sjis = [](const char16_t* text) { return ToCp932(QString::fromUtf16(text)); };
    struct Case {
        const char* name;
        QByteArray old;  // "-": no file
        QString text;
        QByteArray after;
    } cases[] = {
        {"no file", "-", "a", "a\r\n"},
        {"a file with its end", "b\r\n", "a", "a\r\n"},
        {"a file without", "b", "a", "a"},
        {"a file without, in code page 932", sjis(u"めやす"), QString::fromUtf16(u"めやす"), sjis(u"めやす")},
        {"a file without, the text ending in a line end", "b", "a\r\n", "a\r\n\r\n"},
        {"a file without, an empty text", "b", "", "\r\n"},
        {"a file ending in LF, a character of its last line", "b\n", "a\n", "a\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("f%1.dat").arg(&c - cases));
        if (c.old != "-") Put(QFileInfo(path).fileName(), c.old);
        ASSERT_TRUE(WriteWholeText(path, c.text));
        EXPECT_EQ(Bytes(QFileInfo(path).fileName()), c.after);
    }
    ASSERT_TRUE(WriteTextLines(Path("none.dat"), {}));
    EXPECT_EQ(Bytes("none.dat"), QByteArray());
}

// A document reads as its lines, whatever ends them, and is written back with each line's own
// end and no line added; a new line takes the end most of its lines have, and a new document CR LF.
TEST_F(TextFileTest, ADocumentKeepsTheLineEndsItHad)
{
    struct Case {
        const char* name;
        QByteArray old;   // "-": no file
        QString read;     // the text read
        QString written;  // the text then written
        QByteArray after;
    } cases[] = {
        {"LF ends", "a\nb\n", "a\r\nb", "a\r\nb\r\nc", "a\nb\nc\n"},
        {"LF ends, none at the end", "a\nb", "a\r\nb", "a\r\nb", "a\nb"},
        {"CR LF ends", "a\r\nb\r\n", "a\r\nb", "a\r\nc", "a\r\nc\r\n"},
        {"both, unchanged", "one\ntwo\r\nthree\nfour\n", "one\r\ntwo\r\nthree\r\nfour",
         "one\r\ntwo\r\nthree\r\nfour", "one\ntwo\r\nthree\nfour\n"},
        {"both, typed at the end", "one\ntwo\r\nthree\nfour\n", "one\r\ntwo\r\nthree\r\nfour",
         "one\r\ntwo\r\nthree\r\nfourx", "one\ntwo\r\nthree\nfourx\n"},
        {"both, a line put in", "a\nb\r\nc\n", "a\r\nb\r\nc", "a\r\nnew\r\nb\r\nc", "a\nnew\nb\r\nc\n"},
        {"CR ends", "one\rtwo\r", "one\r\ntwo", "one\r\ntwo\r\nthree", "one\rtwo\rthree\r"},
        {"a new document", "-", "", "a\r\nb", "a\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("doc%1.txt").arg(&c - cases);
        if (c.old != "-") {
            Put(name, c.old);
            EXPECT_EQ(ReadDocumentText(Path(name), MaxDocumentFileBytes, FileOwners::Any), c.read);
        }
        ASSERT_TRUE(WriteDocumentText(Path(name), c.written, FileOwners::Any));
        EXPECT_EQ(Bytes(name), c.after);
        EXPECT_EQ(ReadDocumentText(Path(name), MaxDocumentFileBytes, FileOwners::Any), c.written);
    }
}

// Edits of every kind, in many places at once, of files with stray bytes: what is written reads
// back as the new text, and each line no edit touched keeps its bytes (a file with its mark, so
// that the reading cannot change).
TEST_F(TextFileTest, ManyEditsReadBackAsTheirText)
{
    std::mt19937 random(20261218);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const QStringList words = {"x=1", QString::fromUtf16(u"税込"), QString::fromUtf16(u"ﾒﾓ"), QString(QChar(0xFFFD)),
                               QString::fromUtf16(u"\U0001F600"), "", "abc"};
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        QByteArray old = "\xEF\xBB\xBF";
        const int lines = 1 + pick(30);
        for (int i = 0; i < lines; ++i) {
            old += words[pick(int(words.size()))].toUtf8();
            if (pick(4) == 0) old += char(0x80 + pick(0x40));  // a stray byte
            old += words[pick(int(words.size()))].toUtf8();
            old += pick(5) == 0 ? "\n" : "\r\n";
        }
        QStringList text = DecodeFileText(old).split(QStringLiteral("\r\n"));
        const int edits = pick(6);
        for (int e = 0; e < edits; ++e) {
            const int at = pick(int(text.size()));
            // A place in the line, never inside a character of two units.
            int in = pick(int(text[at].size()) + 1);
            if (in > 0 && in < text[at].size() && text[at][in].isLowSurrogate()) --in;
            switch (pick(4)) {
            case 0: text.insert(at, words[pick(int(words.size()))]); break;
            case 1: text.removeAt(at); break;
            case 2: text[at].insert(in, words[pick(int(words.size()))]); break;
            default: text[at] = text[at].left(in); break;
            }
            if (text.isEmpty()) text.append(QString());
        }
        const QString changed = text.join(QStringLiteral("\r\n"));
        const QByteArray written = EncodeFileText(changed, old);
        EXPECT_EQ(DecodeFileText(written), changed);
        EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF"));
        if (edits == 0) EXPECT_EQ(written, old);
    }
}

// A byte the program could not read, and a character code page 932 has two codes for, keeps its
// bytes also where an edit is too large to be told apart line by line, or the line holding it
// is too long, or it was moved: each such character of the new text takes the next unused one
// of the old file.
TEST_F(TextFileTest, AByteKeepsItsPlaceThroughLargeEditsAndMoves)
{
    const auto u = [](const char16_t* text) { return QString::fromUtf16(text); };
    const auto sjis = [&](const QString& text) { return ToCp932(text); };
    // The file's lines in its bytes, and a change to them made on the bytes of ASCII alone.
    struct Case {
        const char* name;
        QList<QByteArray> lines;
        std::function<QList<QByteArray>(QList<QByteArray>)> change;
    };
    std::vector<Case> cases;
    {
        QList<QByteArray> lines;
        for (int i = 0; i < 300; ++i)
            lines.append(i == 150 ? sjis(u(u"メモ ")) + "\x80 \xED\x40 \x87\x9A abc\r\n"
                                  : sjis(u(u"行%1 abc\r\n").arg(i)));
        cases.push_back({"code page 932, every line replaced but for a stray byte and two codes", lines,
                         [](QList<QByteArray> l) {
                             for (QByteArray& x : l) x.replace("abc", "xyz");
                             return l;
                         }});
    }
    {
        QList<QByteArray> lines;
        for (int i = 0; i < 1000; ++i)
            lines.append(i == 500 ? QByteArray("stray \xFF here\r\n") : u(u"行 %1\r\n").arg(i).toUtf8());
        cases.push_back({"UTF-8, 450 lines changed around a stray byte", lines, [](QList<QByteArray> l) {
                             for (int i = 0; i < 900; i += 2) l[i] = "changed " + QByteArray::number(i) + "\r\n";
                             return l;
                         }});
    }
    {
        QList<QByteArray> lines;
        for (int i = 0; i < 600; ++i)
            lines.append(i == 300 ? QByteArray("\xED\x40\x87\x9A\xFA\x5B\x81\xE6\r\n") : sjis(u(u"漢字 %1\r\n").arg(i)));
        cases.push_back({"code page 932, 450 lines changed around characters of two codes", lines,
                         [](QList<QByteArray> l) {
                             for (int i = 0; i < 600; ++i)
                                 if (i % 4 != 0 && i != 300) l[i] = "x" + l[i];
                             return l;
                         }});
    }
    {
        const QByteArray line = QByteArray(100, 'a') + "\xFF" + QByteArray(40000, 'b') + "\r\n";
        cases.push_back({"UTF-8, a line of 40,000 characters with a stray byte, one character typed",
                         {line, "end\r\n"}, [](QList<QByteArray> l) {
                             l[0].insert(30000, 'Z');
                             return l;
                         }});
        const QByteArray kana = sjis(QString(30000, QChar(u'あ')));
        cases.push_back({"code page 932, a long line with a stray byte, one character typed",
                         {kana + "\x80\r\n", "end\r\n"}, [](QList<QByteArray> l) {
                             l[0].insert(100, 'Z');
                             return l;
                         }});
    }
    cases.push_back({"code page 932, a line with a stray byte moved to the end",
                     {sjis(u(u"一行目 ")) + "\x80\r\n", sjis(u(u"二行目\r\n")), sjis(u(u"三行目\r\n"))},
                     [](QList<QByteArray> l) {
                         l.move(0, 2);
                         return l;
                     }});
    cases.push_back({"UTF-8, a line with a stray byte moved past another with one",
                     {"a\xFF\r\n", "b\xFE\r\n", "c\r\n"}, [](QList<QByteArray> l) {
                         l.move(0, 2);
                         return l;
                     }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray old = c.lines.join();
        const QByteArray expected = c.change(c.lines).join();
        // The text the user made is the changed file as the program reads it.
        EXPECT_EQ(EncodeFileText(DecodeFileText(expected), old), expected);
    }
}
