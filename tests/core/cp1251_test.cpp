#include "core/cp1251.h"

#include "row_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#if __has_include(<iconv.h>)
#include <iconv.h>
#define CHARCOUNT_HAVE_ICONV 1
#endif

namespace charcount::cp1251 {
namespace {

std::string allNonZeroCodes()
{
    std::string codes;
    for (int code = 1; code < 256; ++code)
        codes.push_back(static_cast<char>(code));
    return codes;
}

std::u16string decoded(std::string_view text)
{
    // decode gets a bare pointer and no size, so the string must have its full length beforehand,
    // one UTF-16 unit for each byte.
    std::u16string out(text.size(), u'\0');
    decode(text, out.data());
    return out;
}

#ifdef CHARCOUNT_HAVE_ICONV
// The Unicode character glibc gives for one code, or nothing where it has none.
std::optional<char32_t> iconvToUnicode(iconv_t cd, unsigned char code)
{
    char in = static_cast<char>(code);
    char32_t out = 0;
    char* inPtr = &in;
    auto* outPtr = reinterpret_cast<char*>(&out);
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    // A call with null buffers puts the descriptor back in its initial state, so that one code, a
    // refused one included, cannot affect the next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    return out;
}

TEST(Cp1251, TableAgreesWithIconvOnEveryCodeItDefines)
{
    // Naming the byte order keeps a byte order mark out of the four-byte output, whose bytes then
    // read as a char32_t on a little-endian processor.
    const iconv_t cd = iconv_open("UTF-32LE", "CP1251");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "glibc lacks CP1251: errno " << errno;
    std::set<int> undefinedByIconv;
    for (int code = 0; code < 256; ++code) {
        const auto expected = iconvToUnicode(cd, static_cast<unsigned char>(code));
        if (!expected) {
            undefinedByIconv.insert(code);
            continue;
        }
        EXPECT_EQ(static_cast<char32_t>(toUnicode(static_cast<unsigned char>(code))), *expected)
            << "code 0x" << std::hex << code;
    }
    // The checks in the loop are EXPECTs, which do not return, so the descriptor is closed even
    // after a mismatch.
    iconv_close(cd);
    EXPECT_EQ(undefinedByIconv, std::set<int>{0x98});
}
#endif

TEST(Cp1251, UndefinedCode98StandsForU0098)
{
    // iconv gives nothing for this code, so the comparison above skips it and both directions are
    // pinned here.
    EXPECT_EQ(toUnicode(0x98), u'\u0098');
    EXPECT_EQ(fromUnicode(U'\u0098'), 0x98);
}

TEST(Cp1251, EveryNonZeroCodeRoundTripsThroughItsCharacter)
{
    std::set<char16_t> seen;
    for (int code = 1; code < 256; ++code) {
        const char16_t ch = toUnicode(static_cast<unsigned char>(code));
        EXPECT_NE(ch, u'\0');
        EXPECT_TRUE(seen.insert(ch).second) << "two codes for U+" << std::hex << int{ch};
        EXPECT_EQ(fromUnicode(ch), code);
    }
    const std::string codes = allNonZeroCodes();
    EXPECT_EQ(encode(decoded(codes)), Text(codes.begin(), codes.end()));
}

TEST(Cp1251, DecodesEveryCodeToItsCharacter)
{
    const std::u16string out = decoded(std::string(1, '\0') + allNonZeroCodes());
    ASSERT_EQ(out.size(), 256u);
    for (std::size_t code = 0; code < 256; ++code)
        EXPECT_EQ(out[code], toUnicode(static_cast<unsigned char>(code)));
    EXPECT_EQ(decoded("\xE0\xC0"
                      "a\r\n\xFF"),
              u"аАa\r\nя");
}

// Runs of ASCII and А..я are decoded sixteen codes at a time; every other code,
// wherever it falls in such a group, must come out as the table says.
TEST(Cp1251, DecodesLongMixedTextAsCodeByCode)
{
    std::mt19937 random(866);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> common(0, 0xBF); // mapped to 0x00..0x7F and 0xC0..0xFF
    std::uniform_int_distribution<int> rare(0x80, 0xBF);
    for (const int rarePercent : {0, 1, 10, 50}) {
        for (std::size_t length = 0; length < 70; ++length) {
            std::string text;
            for (std::size_t i = 0; i < length; ++i) {
                const int c = common(random);
                text.push_back(static_cast<char>(percent(random) < rarePercent ? rare(random)
                                                 : c < 0x80                    ? c
                                                                               : c + 0x40));
            }
            std::u16string expected;
            for (const char c : text)
                expected.push_back(toUnicode(static_cast<unsigned char>(c)));
            EXPECT_EQ(decoded(text), expected) << rarePercent << "% rare, length " << length;
        }
    }
}

TEST(Cp1251, ZeroIsTheCodeOfU0000)
{
    EXPECT_EQ(toUnicode(0), u'\0');
    EXPECT_EQ(fromUnicode(U'\0'), 0);
    EXPECT_EQ(encode(std::u16string_view(u"a\0b", 3)), Text("a\0b", 3));
}

TEST(Cp1251, CharactersOutsideTheCodePageHaveNoCode)
{
    // U+0450 comes straight after я and U+2123 after the trade mark sign, which both have codes.
    // U+00FF checks that a character number below 256 is not taken for a code, and 0x110000 is one
    // past the last code point.
    for (const char32_t ch : {U'\u00FF', U'\u0100', U'\u0450', U'\u4E2D', U'\uFFFD', U'\U0001F600', U'\U0010FFFF',
                              U'\u2123', static_cast<char32_t>(0x110000)})
        EXPECT_FALSE(fromUnicode(ch)) << "U+" << std::hex << static_cast<unsigned long>(ch);
}

struct EncodeCase {
    const char* name;
    std::u16string text;
    char replacement;
    Text expected;
};

void PrintTo(const EncodeCase& c, std::ostream* out)
{
    *out << c.name;
}

class Cp1251Encode : public testing::TestWithParam<EncodeCase> {};

TEST_P(Cp1251Encode, GivesOneCodeOrOneReplacementPerCharacter)
{
    EXPECT_EQ(encode(GetParam().text, GetParam().replacement), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cp1251Encode,
    testing::Values(EncodeCase{"Empty", u"", '?', ""},
                    EncodeCase{"CyrillicAndLineBreaks", u"Ёж\r\nёж №1 €", '?',
                               "\xA8\xE6\r\n\xB8\xE6 \xB9"
                               "1 \x88"},
                    EncodeCase{"NoCodeBecomesQuestionMark", u"a中b", '?', "a?b"},
                    EncodeCase{"OtherReplacement", u"中", '#', "#"},
                    EncodeCase{"SurrogatePairIsOneCharacter", u"a\U0001F600b", '?', "a?b"},
                    EncodeCase{"TwoPairsInARow", u"\U0001F600\U0010FFFF", '?', "??"},
                    EncodeCase{"LoneHighSurrogate", std::u16string{u'a', 0xD83D, u'b'}, '?', "a?b"},
                    EncodeCase{"LoneHighSurrogateAtTheEnd", std::u16string{u'a', 0xD83D}, '?', "a?"},
                    EncodeCase{"LoneLowSurrogate", std::u16string{0xDE00, u'b'}, '?', "?b"},
                    EncodeCase{"LowBeforeHighIsNoPair", std::u16string{0xDE00, 0xD83D}, '?', "??"}),
    charcount::test_support::rowName);

// One character at a time, as the table says: what encode must give however
// it groups the units.
Text encodeCharByChar(std::u16string_view text, char replacement)
{
    Text out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        // A pair yields one replacement, and the extra ++i steps over its low half: D83D DE00 b
        // gives "?b". The size check comes before text[i + 1], so a high surrogate at the end goes
        // on to fromUnicode as a lone unit.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out.push_back(replacement);
            ++i;
            continue;
        }
        const auto code = fromUnicode(u);
        out.push_back(code ? static_cast<char>(*code) : replacement);
    }
    return out;
}

// Long runs of ASCII and А..я are encoded eight units at a time; the other
// characters, pairs split across such a group included, must come out alike.
TEST(Cp1251, EncodesLongMixedTextAsCharacterByCharacter)
{
    using namespace std::string_literals;
    const std::vector<std::u16string> rare = {
        u"\0"s,
        u"ё",
        u"Ё",
        u"«",
        u"»",
        u"—",
        u"№",
        u"€",
        u"\u0098",
        u"\u00A0",
        u"中",
        u"\uFFFF",
        u"\U0001F600",
        std::u16string(1, char16_t{0xD83D}),
        std::u16string(1, char16_t{0xDE00}),
    };
    std::mt19937 random(1251);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> letter(0x0410, 0x044F);
    std::uniform_int_distribution<int> ascii(0x00, 0x7F);
    std::uniform_int_distribution<std::size_t> pick(0, rare.size() - 1);
    for (const int rarePercent : {0, 1, 10, 50}) {
        for (std::size_t length = 0; length < 70; ++length) {
            std::u16string text;
            while (text.size() < length) {
                const int p = percent(random);
                if (p < rarePercent)
                    text += rare[pick(random)];
                else
                    text.push_back(static_cast<char16_t>(p % 2 ? letter(random) : ascii(random)));
            }
            EXPECT_EQ(encode(text), encodeCharByChar(text, '?')) << rarePercent << "% rare, length " << length;
        }
    }
}

template <Utf8Literal S>
concept EncodableLiteral = requires
{
    typename std::integral_constant<std::size_t, literal<S>().size()>;
};

TEST(Cp1251Literal, GivesTheCodesOfItsCharacters)
{
    constexpr auto bytes = literal<u8"Ёж, ё: №1 a">();
    EXPECT_EQ(std::string_view(bytes.data(), bytes.size()), "\xA8\xE6, \xB8: \xB9"
                                                            "1 a");
    constexpr auto empty = literal<u8"">();
    EXPECT_EQ(empty.size(), 0u);
}

// A literal with a character the code page lacks must not build, so that the
// product can never show a wrong byte for it.
static_assert(EncodableLiteral<u8"текст \u0098 €">);
static_assert(!EncodableLiteral<u8"текст 中">);
static_assert(!EncodableLiteral<u8"\U0001F600">);

} // namespace
} // namespace charcount::cp1251
