#include "core/count.h"
#include "core/count_kernels.h"

#include "kernel_names.h"

#include "row_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define CHARCOUNT_HAVE_MMAP 1
#endif

namespace charcount {
namespace {

struct CountCase {
    const char* name;
    std::string text;
    std::string needle;
    Count expected;
};

void PrintTo(const CountCase& c, std::ostream* out)
{
    *out << c.name;
}

class CountCharacter : public testing::TestWithParam<CountCase> {};

TEST_P(CountCharacter, CountsCharactersEqualToTheWholeNeedle)
{
    EXPECT_EQ(countCharacter(GetParam().text, GetParam().needle), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CountCharacter,
    testing::Values(CountCase{"EmptyText", "", "\xE0", 0}, CountCase{"EmptyNeedle", "abc \r\n", "", 0},
                    CountCase{"BothEmpty", "", "", 0}, CountCase{"TwoCharacterNeedleNeverMatches", "abab", "ab", 0},
                    CountCase{"DoubledCharacterNeedleNeverMatches", "aaaa", "aa", 0},
                    CountCase{"SmallCyrillicA",
                              "\xE0\xC0"
                              "a\xE0",
                              "\xE0", 2},
                    CountCase{"CapitalCyrillicA",
                              "\xE0\xC0"
                              "a\xE0",
                              "\xC0", 1},
                    CountCase{"LatinA",
                              "\xE0\xC0"
                              "a\xE0",
                              "a", 1},
                    CountCase{"LetterAcrossCrLf", "a\r\na", "a", 2}, CountCase{"CrOfCrLf", "a\r\na\r\n", "\r", 2},
                    CountCase{"LfOfCrLf", "a\r\na\r\n", "\n", 2}, CountCase{"Space", "a b  c ", " ", 4},
                    CountCase{"One", "x", "x", 1}, CountCase{"CodeFF", "\xFF\xFE\xFF", "\xFF", 2},
                    CountCase{"Code98",
                              "\x98"
                              "a\x98",
                              "\x98", 2},
                    CountCase{"ZeroByte", std::string("a\0b\0", 4), std::string(1, '\0'), 2},
                    CountCase{"LongTextOfOneLetter", std::string(100'003, '\xE0'), "\xE0", 100'003}),
    charcount::test_support::rowName);

TEST(CountCharacter, GivesTheSameCountWhenAskedTwice)
{
    const std::string text = "\xE0\xE1\xE0\r\n";
    EXPECT_EQ(countCharacter(text, "\xE0"), countCharacter(text, "\xE0"));
}

#ifdef CHARCOUNT_HAVE_MMAP
// Address space that reads as zeros and costs no memory until read.
class ZeroPages {
public:
    explicit ZeroPages(std::size_t size)
        : size_(size)
        , data_(mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0))
    {
    }
    ~ZeroPages()
    {
        if (data_ != MAP_FAILED)
            munmap(data_, size_);
    }
    ZeroPages(const ZeroPages&) = delete;
    ZeroPages& operator=(const ZeroPages&) = delete;

    bool mapped() const { return data_ != MAP_FAILED; }
    std::string_view text() const { return {static_cast<const char*>(data_), size_}; }

private:
    std::size_t size_;
    void* data_;
};

// A count there could reach 2^31, which a Count cannot hold.
TEST(CountCharacter, RefusesTextLongerThanTheLargestCount)
{
    // The limit is widened to std::size_t before 1 is added, so the sum cannot overflow a Count:
    // 2'147'483'647 + 1 gives 2'147'483'648 bytes.
    const ZeroPages pages(std::size_t{std::numeric_limits<Count>::max()} + 1);
    if (!pages.mapped())
        GTEST_SKIP() << "cannot reserve 2 GiB of address space";
    EXPECT_THROW(countCharacter(pages.text(), std::string(1, '\0')), std::length_error);
    // On a short text this needle gives 0, but here the length must be refused first, whatever the
    // needle.
    EXPECT_THROW(countCharacter(pages.text(), "ab"), std::length_error);
}

// The same bound for a text held in pieces, told by its length alone.
TEST(CheckCountable, RefusesALengthPastTheLargestCount)
{
    const std::size_t largest = std::numeric_limits<Count>::max();
    EXPECT_NO_THROW(checkCountable(0));
    EXPECT_NO_THROW(checkCountable(largest));
    EXPECT_THROW(checkCountable(largest + 1), std::length_error);
}

// The text area's buffers are not bounded by what a Count holds.
TEST(CountByte, CountsBuffersLongerThanTheLargestCount)
{
    const std::size_t size = std::size_t{std::numeric_limits<Count>::max()} + 2;
    const ZeroPages pages(size);
    if (!pages.mapped())
        GTEST_SKIP() << "cannot reserve 2 GiB of address space";
    // All the bytes are zero, so the count equals the size, two more than the largest Count; a
    // running total kept in a Count would go wrong.
    EXPECT_EQ(countByte(pages.text(), '\0'), size);
    EXPECT_EQ(countByte(pages.text(), '\n'), 0u);
}
#endif

struct ByteCase {
    const char* name;
    std::string bytes;
    char value;
    std::size_t expected;
};

void PrintTo(const ByteCase& c, std::ostream* out)
{
    *out << c.name;
}

class CountByteTable : public testing::TestWithParam<ByteCase> {};

TEST_P(CountByteTable, CountsTheBytesEqualToTheValue)
{
    EXPECT_EQ(countByte(GetParam().bytes, GetParam().value), GetParam().expected);
}

// One row a case, as tables are laid out here.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, CountByteTable,
    testing::Values(ByteCase{"Empty", "", '\n', 0},
                    ByteCase{"LineFeedsOfCrLf", "a\r\nb\r\n\r\n", '\n', 3},
                    ByteCase{"CarriageReturnsOfCrLf", "a\r\nb\r\n\r\n", '\r', 3},
                    ByteCase{"NoneEqual", "abc", 'd', 0},
                    ByteCase{"CodeFF", "\xFF\x7F\xFF\x80", '\xFF', 2},
                    ByteCase{"ZeroByte", std::string("\0a\0", 3), '\0', 2},
                    ByteCase{"LongerThanAVector", std::string(1'000, '\n') + "x" + std::string(33, '\n'), '\n', 1'033}),
    charcount::test_support::rowName);
// clang-format on

// --- The kernels: every one this processor runs, checked byte by byte. ---

class CountKernel : public testing::TestWithParam<detail::NamedCountKernel> {
protected:
    std::size_t count(std::string_view text, char needle) const
    {
        return GetParam().count(text.data(), text.size(), needle);
    }
    // The reference every kernel, the plain one included, must agree with.
    static std::size_t byteByByte(std::string_view text, char needle)
    {
        std::size_t matches = 0;
        for (const char c : text)
            matches += c == needle ? 1 : 0;
        return matches;
    }
};

// Values run down from 0xFF: 3 distinct values give 0xFD, 0xFE and 0xFF. The generator is taken by
// reference, so a later call continues its sequence. distinctValues must lie from 1 to 256, as 0
// would give the distribution an empty range.
std::string randomBytes(std::size_t size, std::mt19937& random, int distinctValues = 256)
{
    std::uniform_int_distribution<int> byte(0, distinctValues - 1);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(0xFF - byte(random)); // includes 0xFF, and 0x00 at 256 values
    return bytes;
}

TEST_P(CountKernel, AgreesWithAByteByByteCountOnRandomData)
{
    std::mt19937 random(1251);
    for (const int distinctValues : {2, 3, 17, 256}) {
        const std::string text = randomBytes(100'000, random, distinctValues);
        // With 2 distinct values the text holds just 0xFE and 0xFF, so the other five needles must
        // count 0. 0x7F and 0x80 would show a comparison that goes wrong at the sign bit.
        for (const int needle : {0x00, 0x01, 0x7F, 0x80, 0xE0, 0xFE, 0xFF}) {
            const char c = static_cast<char>(needle);
            EXPECT_EQ(count(text, c), byteByByte(text, c)) << distinctValues << " values, needle " << needle;
        }
    }
}

// A byte counter per lane wraps after 255 matches unless it is flushed in time.
TEST_P(CountKernel, CountsEveryByteWhenAllBytesMatch)
{
    // 255 * 128 is 32'640; one byte less and one more show a late flush or a lost tail. The last
    // two sizes pass that length three times and more.
    for (const std::size_t size : {std::size_t{255 * 64}, std::size_t{255 * 128 - 1}, std::size_t{255 * 128},
                                   std::size_t{255 * 128 + 1}, std::size_t{256 * 128 * 3 + 77}, std::size_t{1} << 20}) {
        for (const char needle : {'\0', '\xFF', 'a'}) {
            const std::string text(size, needle);
            EXPECT_EQ(count(text, needle), size) << "size " << size << ", needle " << int{needle};
            // No byte equals needle + 1, so a count above 0 is a false match. For '\xFF' the cast
            // gives '\0'.
            EXPECT_EQ(count(text, static_cast<char>(needle + 1)), 0u) << "size " << size;
        }
    }
}

// The buffer ends exactly where the text ends, so that a sanitizer sees any
// read past it, and the bytes before the start are all the needle, so that a
// read before the start shows in the count.
TEST_P(CountKernel, CountsExactlyFromEveryStartOffsetToEveryTailLength)
{
    std::mt19937 random(866);
    const char needle = '\xFE'; // one of the four values of the text
    for (std::size_t offset = 0; offset < 64; ++offset) {
        for (std::size_t tail = 0; tail < 64; ++tail) {
            for (const std::size_t body : {std::size_t{0}, std::size_t{512}}) {
                const std::size_t length = body + tail;
                std::vector<char> buffer(offset + length, needle);
                const std::string text = randomBytes(length, random, 4);
                std::copy(text.begin(), text.end(), buffer.begin() + static_cast<std::ptrdiff_t>(offset));
                const std::string_view view(buffer.data() + offset, length);
                ASSERT_EQ(count(view, needle), byteByByte(view, needle))
                    << "offset " << offset << ", length " << length;
            }
        }
    }
}

// Goes through the public function instead of a named kernel; the start moves while the end stays,
// so 4'096 down to 4'033 bytes are counted.
TEST(CountByte, AgreesWithAByteByByteCountFromEveryStartOffset)
{
    std::mt19937 random(1251);
    const std::string bytes = randomBytes(4'096, random, 3);
    for (std::size_t offset = 0; offset < 64; ++offset) {
        const std::string_view view = std::string_view(bytes).substr(offset);
        ASSERT_EQ(countByte(view, '\xFE'), static_cast<std::size_t>(std::count(view.begin(), view.end(), '\xFE')))
            << "offset " << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(Runnable, CountKernel,
                         testing::ValuesIn(detail::runnableCountKernels().begin(),
                                           detail::runnableCountKernels().end()),
                         charcount::test_support::rowName);

// The suite above runs whatever the list holds, so a kernel dropped from the list would go
// untested without a failure; for SSE2 and AVX2 this test makes that show.
TEST(CountKernels, IncludeTheVectorKernelsThisBuildHas)
{
    expectTheKernelsThisBuildAndProcessorHave(detail::runnableCountKernels());
}

} // namespace
} // namespace charcount

namespace charcount::detail {
// Lookup by argument searches the type's own namespace, so this stands in detail and not in the
// anonymous namespace above.
void PrintTo(const NamedCountKernel& kernel, std::ostream* out)
{
    *out << kernel.name;
}
} // namespace charcount::detail
