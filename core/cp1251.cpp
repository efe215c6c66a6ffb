#include "cp1251.h"

#include "x86_processor.h"

#include <algorithm>

#ifdef CHARCOUNT_X86_SSE2
#include <emmintrin.h>
#endif

namespace charcount::cp1251 {

namespace {

// The code of every Unicode character up to the highest one the code page
// holds, 0 where it has none (only U+0000 really has code 0): one lookup per
// character keeps encoding a large text linear and cheap.
constexpr std::size_t kFromUnicodeSize = *std::max_element(kToUnicode.begin(), kToUnicode.end()) + 1;

constexpr std::array<unsigned char, kFromUnicodeSize> kFromUnicode = [] {
    std::array<unsigned char, kFromUnicodeSize> table{};
    for (std::size_t code = 0; code < kToUnicode.size(); ++code)
        table[kToUnicode[code]] = static_cast<unsigned char>(code);
    return table;
}();

constexpr bool isHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool isLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

#ifdef CHARCOUNT_X86_SSE2
// Nearly all of a Russian text is ASCII and the letters А..я, whose
// characters follow from their codes by one addition, so such runs are
// converted many at once; anything else goes through the tables. On 100 MB of
// text this makes encoding 4-5 times and decoding about 3 times faster.
bool decodeSixteenCommon(const char* codes, char16_t* dest)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes));
    // As signed bytes, 0x00..0x7F and 0xC0..0xFF are exactly those above -65.
    if (_mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_set1_epi8(-65))) != 0xFFFF)
        return false;
    const __m128i zero = _mm_setzero_si128();
    const __m128i letters = _mm_cmplt_epi8(v, zero); // the codes from 0xC0 on
    const __m128i shift = _mm_set1_epi16(0x0410 - 0xC0);
    const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(v, zero), //
                                      _mm_and_si128(_mm_unpacklo_epi8(letters, letters), shift));
    const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(v, zero), //
                                       _mm_and_si128(_mm_unpackhi_epi8(letters, letters), shift));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 8), high);
    return true;
}

bool encodeEightCommon(const char16_t* units, char* dest)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    const __m128i zero = _mm_setzero_si128();
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
    const __m128i letters = _mm_cmpeq_epi16(
        _mm_and_si128(_mm_sub_epi16(v, _mm_set1_epi16(0x0410)), _mm_set1_epi16(static_cast<short>(0xFFC0))), zero);
    if (_mm_movemask_epi8(_mm_or_si128(ascii, letters)) != 0xFFFF)
        return false;
    const __m128i codes = _mm_sub_epi16(v, _mm_and_si128(letters, _mm_set1_epi16(0x0410 - 0xC0)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dest), _mm_packus_epi16(codes, codes));
    return true;
}
#endif

} // namespace

char16_t toUnicode(unsigned char code)
{
    return kToUnicode[code];
}

std::optional<unsigned char> fromUnicode(char32_t ch)
{
    if (ch >= kFromUnicodeSize || (kFromUnicode[ch] == 0 && ch != 0))
        return std::nullopt;
    return kFromUnicode[ch];
}

void decode(std::string_view text, char16_t* out)
{
    std::size_t i = 0;
    while (i < text.size()) {
#ifdef CHARCOUNT_X86_SSE2
        if (text.size() - i >= 16 && decodeSixteenCommon(text.data() + i, out)) {
            i += 16;
            out += 16;
            continue;
        }
#endif
        *out++ = kToUnicode[static_cast<unsigned char>(text[i++])];
    }
}

Text encode(std::u16string_view text, char replacement)
{
    // Never longer than the input: one code per UTF-16 unit at most.
    Text out(text.size(), '\0');
    char* dest = out.data();
    std::size_t i = 0;
    while (i < text.size()) {
#ifdef CHARCOUNT_X86_SSE2
        if (text.size() - i >= 8 && encodeEightCommon(text.data() + i, dest)) {
            i += 8;
            dest += 8;
            continue;
        }
#endif
        const char16_t u = text[i++];
        if (const std::optional<unsigned char> code = fromUnicode(u)) {
            *dest++ = static_cast<char>(*code);
            continue;
        }
        if (isHighSurrogate(u) && i < text.size() && isLowSurrogate(text[i]))
            ++i;
        *dest++ = replacement;
    }
    out.resize(static_cast<std::size_t>(dest - out.data()));
    return out;
}

} // namespace charcount::cp1251
