// Checks the streaming line-break normaliser, fed in random pieces (empty
// ones too), every line-break and count kernel the processor runs, the file
// loader, the code page and the result line against plain byte-by-byte
// implementations of the same rules.
//
// Input: one byte for the needle, four that choose the piece sizes and the
// kernels' output alignment, one that grows the text by repetition (so that
// the kernels pass the point where their byte counters are summed), one that
// chooses whether the text is loaded from a file (or files that cannot be
// read), with what capacity, grown past the loader's first read or not, and
// the text.
#include "code_page_checks.h"
#include "fuzz_input.h"
#include "line_break_rule.h"

#include "core/count.h"
#include "core/count_kernels.h"
#include "core/line_break_kernels.h"
#include "core/line_breaks.h"
#include "core/load_text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// The tests' line-break rule, compiled as a plain rule.
PLAIN_RULE std::string normalisedOneByOne(std::string_view text)
{
    return charcount::test_support::normalisedByTheRule(text);
}

PLAIN_RULE std::size_t countOneByOne(std::string_view text, char needle)
{
    std::size_t count = 0;
    for (const char c : text)
        count += c == needle;
    return count;
}

// Sizes of 0 to 64, now and then up to 4 KiB, drawn from `state`.
std::size_t nextPieceSize(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    const std::uint32_t bits = state >> 8;
    return bits % 8 == 0 ? 1 + bits % 4096 : bits % 65;
}

std::string normalisedInPieces(std::string_view text, std::uint32_t pieceState)
{
    charcount::LineBreakNormaliser normaliser;
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view piece = text.substr(at, nextPieceSize(pieceState));
        at += piece.size();
        const std::size_t growth = normaliser.growth(piece);
        if (growth == 0 && pieceState % 2) {
            normaliser.keep(piece);
            out += piece;
            continue;
        }
        // Exactly the room normalise() may use, so that the sanitizer sees
        // any write past it.
        const std::size_t room = piece.size() + growth;
        const auto buffer = std::make_unique<char[]>(room);
        check(normaliser.normalise(piece, buffer.get()) == buffer.get() + room,
              "normalise wrote other than its growth");
        out.append(buffer.get(), room);
    }
    out += normaliser.finish();
    return out;
}

// At least 1 KiB to 64 KiB when the byte is 0xC0 or more: up to twice past
// the 255 steps of 128 bytes (64 for SSE2) after which the kernels sum their
// counters. Otherwise the text's own size.
std::size_t grownSize(std::uint8_t grow, std::size_t size)
{
    return grow < 0xC0 || size == 0 ? size : std::max(size, std::size_t{grow - 0xBFu} * 1024);
}

// Every kernel, on the text and on the text less a few characters at each
// end, so that its vectors start and end off their alignment.
void checkCounts(std::string_view text, char needle)
{
    const std::size_t total = countOneByOne(text, needle);
    for (std::size_t cut = 0; 2 * cut <= text.size() && cut < 33; cut += 11) {
        const std::string_view part = text.substr(cut, text.size() - 2 * cut);
        const std::size_t expected =
            total - countOneByOne(text.substr(0, cut), needle) - countOneByOne(text.substr(cut + part.size()), needle);
        for (const charcount::detail::NamedCountKernel& kernel : charcount::detail::runnableCountKernels())
            check(kernel.count(part.data(), part.size(), needle) == expected, kernel.name);
    }
    check(static_cast<std::size_t>(charcount::countCharacter(text, std::string_view(&needle, 1))) == total,
          "count differs");
    check(charcount::countCharacter(text, {}) == 0, "an empty needle matched");
    if (text.size() >= 2)
        check(charcount::countCharacter(text, text.substr(0, 2)) == 0, "a two-character needle matched");
}

// `size` bytes `offset` bytes past a 64-byte boundary, ending where their
// allocation ends, so that the sanitizer sees any write past them.
class OffsetBuffer {
public:
    static constexpr std::align_val_t kAlignment{64};
    OffsetBuffer(std::size_t offset, std::size_t size)
        : allocation_(static_cast<char*>(::operator new(offset + size, kAlignment)))
        , offset_(offset)
    {
    }
    ~OffsetBuffer() { ::operator delete(allocation_, kAlignment); }
    OffsetBuffer(const OffsetBuffer&) = delete;
    OffsetBuffer& operator=(const OffsetBuffer&) = delete;
    char* data() const { return allocation_ + offset_; }

private:
    char* allocation_;
    std::size_t offset_;
};

// What a line-break kernel writes for `part`: the character before it taken
// as no CR, and a CR last written alone, its LF being the caller's.
std::string kernelOutputOf(std::string_view part)
{
    std::string expected = normalisedOneByOne(part);
    if (!part.empty() && part.back() == '\r')
        expected.pop_back();
    return expected;
}

// One line-break kernel over `part`, writing at `alignment` past a 64-byte
// boundary into exactly the room it may use.
void checkLineBreakKernel(const charcount::detail::NamedLineBreakKernel& kernel, std::string_view part,
                          const std::string& expected, std::size_t alignment)
{
    const OffsetBuffer out(alignment, expected.size());
    check(kernel.normalise(part.data(), part.size(), out.data()) == out.data() + expected.size(), kernel.name);
    check(std::string_view(out.data(), expected.size()) == expected, kernel.name);
}

// The widest vector a kernel stores, so that the output starts at each place
// within one.
constexpr std::size_t kVectorBytes = 32;

// The lone breaks of `part` past its first character, a CR last not
// counted: what a line-break kernel adds to the part.
PLAIN_RULE std::size_t loneBreaksOneByOne(std::string_view part)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '\r')
            count += i + 1 < part.size() && part[i + 1] != '\n';
        else if (part[i] == '\n')
            count += i > 0 && part[i - 1] != '\r';
    }
    return count;
}

void checkLoneBreakCounts(std::string_view part)
{
    if (part.empty())
        return;
    const std::size_t loneBreaks = loneBreaksOneByOne(part);
    for (const charcount::detail::NamedLineBreakKernel& kernel : charcount::detail::runnableLineBreakKernels())
        check(kernel.countLoneBreaks(part.data(), part.size() - 1) == loneBreaks, kernel.name);
}

// Every line-break kernel pair. The counts on the text (grown past the
// steps after which the vector kernels sum their counters); on the input
// and on the input less a few characters at each end, the counts and the
// normalising loops at an alignment chosen by `alignment`; and those on its
// start at every alignment within a vector.
void checkLineBreakKernels(std::string_view text, std::string_view input, std::size_t alignment)
{
    const auto kernels = charcount::detail::runnableLineBreakKernels();
    if (text.size() > input.size())
        checkLoneBreakCounts(text);
    for (std::size_t cut = 0; 2 * cut <= input.size() && cut < 33; cut += 11) {
        const std::string_view part = input.substr(cut, input.size() - 2 * cut);
        checkLoneBreakCounts(part);
        const std::string expected = kernelOutputOf(part);
        for (const charcount::detail::NamedLineBreakKernel& kernel : kernels)
            checkLineBreakKernel(kernel, part, expected, (alignment + cut) % kVectorBytes);
    }
    const std::string_view start = input.substr(0, 4 * kVectorBytes + 7);
    const std::string expected = kernelOutputOf(start);
    for (std::size_t at = 0; at < kVectorBytes; ++at)
        for (const charcount::detail::NamedLineBreakKernel& kernel : kernels)
            checkLineBreakKernel(kernel, start, expected, at);
}

// A file of this process's own, removed when the process ends.
struct TempFile {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("core_fuzz-" + std::to_string(::getpid()));
    ~TempFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

const std::filesystem::path& tempFile()
{
    static const TempFile file;
    return file.path;
}

// The loader reads a file in pieces of this size.
constexpr std::size_t kLoaderRead = 256 * 1024;

// The bytes up to the first zero byte repeated past the loader's first read,
// by `extra` times 512 bytes more, then the rest: a zero byte, if any, comes
// after the first read too.
std::string pastOneRead(std::string_view bytes, std::uint8_t extra)
{
    const std::size_t zero = std::min(bytes.find('\0'), bytes.size());
    return Input::repeated(std::string(bytes.substr(0, zero)), kLoaderRead + 1 + extra * std::size_t{512})
           + std::string(bytes.substr(zero));
}

void writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    check(out != nullptr, "the file cannot be written");
    check(std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size(), "the file cannot be written");
    check(std::fclose(out) == 0, "the file cannot be written");
}

// The file loaded with the text area's capacity, or one around its text's
// size, or half of it; now and then grown past one read of the loader,
// which costs as much as many loads of short texts.
void checkLoad(std::string_view text, std::uint8_t choice)
{
    const std::string grown = choice % 16 == 15 ? pastOneRead(text, choice) : std::string();
    const std::string_view bytes = grown.empty() ? text : grown;
    writeFile(tempFile(), bytes);

    const std::string expected = normalisedOneByOne(bytes.substr(0, bytes.find('\0')));
    std::size_t capacity = 2'147'483'647;
    if (choice >= 0xF0)
        capacity = expected.size() / 2;
    else if (choice >= 0xC0)
        capacity = std::max<std::size_t>(expected.size(), 2) - 2 + choice % 5;
    try {
        const charcount::Text loaded = charcount::loadTextFile(tempFile(), capacity);
        check(expected.size() <= capacity, "a text over the capacity loaded");
        check(std::string_view(loaded) == expected, "loaded text differs");
    } catch (const charcount::LoadError& error) {
        check(expected.size() > capacity, "a text within the capacity was refused");
        check(std::string_view(error.what()) == "Text exceeds memo capacity", "the refusal says otherwise");
    }
}

// `what` fails to load with "Cannot open file "<path>". <reason>".
void checkRefused(const std::filesystem::path& what, std::string_view reason)
{
    try {
        (void)charcount::loadTextFile(what, 2'147'483'647);
        check(false, "a file that cannot be read loaded");
    } catch (const charcount::LoadError& error) {
        check(error.what() == "Cannot open file \"" + what.string() + "\". " + std::string(reason),
              "the refusal of a file that cannot be read says otherwise");
    }
}

// A file that does not exist, a folder, and a file this process holds open
// for writing (refused where the file system lets the loader see the writer,
// else loaded as it is).
void checkLoadErrors(std::string_view text)
{
    const std::filesystem::path& file = tempFile();
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    checkRefused(file, std::strerror(ENOENT));
    checkRefused(file.parent_path(), std::strerror(EISDIR));

    std::FILE* out = std::fopen(file.c_str(), "wb");
    check(out != nullptr, "the file cannot be written");
    check(std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0,
          "the file cannot be written");
    try {
        const charcount::Text loaded = charcount::loadTextFile(file, 2'147'483'647);
        check(std::string_view(loaded) == normalisedOneByOne(text.substr(0, text.find('\0'))), "loaded text differs");
    } catch (const charcount::LoadError& error) {
        check(error.what()
                  == "Cannot open file \"" + file.string() + "\". Another program has the file open for writing",
              "the refusal of a file open for writing says otherwise");
    }
    check(std::fclose(out) == 0, "the file cannot be written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 7)
        return 0;
    const char needle = static_cast<char>(data[0]);
    std::uint32_t pieceState;
    std::memcpy(&pieceState, data + 1, sizeof pieceState);
    const std::string_view input(reinterpret_cast<const char*>(data + 7), size - 7);

    check(normalisedInPieces(input, pieceState) == normalisedOneByOne(input), "normalised text differs");

    // A copy of its own, so that reading past the text is seen.
    const std::size_t length = grownSize(data[5], input.size());
    const auto copy = std::make_unique<char[]>(length);
    std::memcpy(copy.get(), input.data(), std::min(input.size(), length));
    for (std::size_t at = input.size(); at < length; at *= 2) // the text so far, again
        std::memcpy(copy.get() + at, copy.get(), std::min(at, length - at));
    const std::string_view text(copy.get(), length);

    checkCounts(text, needle);
    checkLineBreakKernels(text, input, pieceState >> 24);
    checkCodePage(input, needle);
    checkResultLine(pieceState, input.substr(0, data[5] % 8));
    // Half the time: a load writes a file and fills the loader's buffers,
    // many times the cost of the rest.
    if (data[6] >= 0x80)
        checkLoad(text, data[6]);
    else if (data[6] == 0x7F)
        checkLoadErrors(text);
    return 0;
}
