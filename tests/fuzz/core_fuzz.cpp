// Checks the streaming line-break normaliser, fed in random pieces, every
// count kernel the processor runs, and the file loader against plain
// byte-by-byte implementations of the same rules.
//
// Input: one byte for the needle, four that choose the piece sizes, one that
// grows the text by repetition (so that the kernels pass the point where
// their byte counters are summed), one that chooses whether the text is
// loaded from a file and with what capacity, and the text.
#include "core/count.h"
#include "core/count_kernels.h"
#include "core/line_breaks.h"
#include "core/load_text_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// The plain rules guide no fuzzing and run over texts grown to hundreds of
// kilobytes: kept out of line and without the fuzzer's instrumentation of
// every comparison, they cost a fraction of it.
#define PLAIN_RULE __attribute__((no_sanitize("coverage"), noinline))

PLAIN_RULE std::string normalisedOneByOne(std::string_view text)
{
    std::string out(2 * text.size(), '\0');
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out[end++] = '\r';
            out[end++] = '\n';
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out[end++] = text[i];
        }
    }
    out.resize(end);
    return out;
}

PLAIN_RULE std::size_t countOneByOne(std::string_view text, char needle)
{
    std::size_t count = 0;
    for (const char c : text)
        count += c == needle;
    return count;
}

// Sizes of 1 to 64, now and then up to 4 KiB, drawn from `state`.
std::size_t nextPieceSize(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    const std::uint32_t bits = state >> 8;
    return bits % 8 == 0 ? 1 + bits % 4096 : 1 + bits % 64;
}

void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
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
        const std::size_t expected
            = total - countOneByOne(text.substr(0, cut), needle) - countOneByOne(text.substr(cut + part.size()), needle);
        for (const charcount::detail::NamedCountKernel& kernel : charcount::detail::runnableCountKernels())
            check(kernel.count(part.data(), part.size(), needle) == expected, kernel.name);
    }
    check(static_cast<std::size_t>(charcount::countCharacter(text, std::string_view(&needle, 1))) == total,
          "count differs");
    check(charcount::countCharacter(text, {}) == 0, "an empty needle matched");
    if (text.size() >= 2)
        check(charcount::countCharacter(text, text.substr(0, 2)) == 0, "a two-character needle matched");
}

// A file of this process's own, removed when the process ends.
struct TempFile {
    std::filesystem::path path = std::filesystem::temp_directory_path()
        / ("core_fuzz-" + std::to_string(::getpid()));
    ~TempFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

// The file loaded with the text area's capacity, or one around its text's
// size, or half of it.
void checkLoad(std::string_view bytes, std::uint8_t capacityChoice)
{
    static const TempFile file;
    std::FILE* out = std::fopen(file.path.c_str(), "wb");
    check(out != nullptr, "the file cannot be written");
    check(std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size(), "the file cannot be written");
    check(std::fclose(out) == 0, "the file cannot be written");

    const std::string expected = normalisedOneByOne(bytes.substr(0, bytes.find('\0')));
    std::size_t capacity = 2'147'483'647;
    if (capacityChoice >= 0xF0)
        capacity = expected.size() / 2;
    else if (capacityChoice >= 0xC0)
        capacity = std::max<std::size_t>(expected.size(), 2) - 2 + capacityChoice % 5;
    try {
        const charcount::Text loaded = charcount::loadTextFile(file.path, capacity);
        check(expected.size() <= capacity, "a text over the capacity loaded");
        check(std::string_view(loaded) == expected, "loaded text differs");
    } catch (const charcount::LoadError& error) {
        check(expected.size() > capacity, "a text within the capacity was refused");
        check(std::string_view(error.what()) == "Text exceeds memo capacity", "the refusal says otherwise");
    }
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
    // Half the time: a load writes a file and fills the loader's buffers,
    // many times the cost of the rest.
    if (data[6] >= 0x80)
        checkLoad(text, data[6]);
    return 0;
}
