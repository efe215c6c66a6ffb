// Checks the streaming line-break normaliser, fed in random pieces, and the
// count against plain byte-by-byte implementations of the same rules.
//
// Input: one byte for the needle, four that choose the piece sizes, and the
// text.
#include "core/count.h"
#include "core/line_breaks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

std::string normalisedOneByOne(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::size_t countOneByOne(std::string_view text, char needle)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), needle));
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    const char needle = static_cast<char>(data[0]);
    std::uint32_t pieceState;
    std::memcpy(&pieceState, data + 1, sizeof pieceState);
    // A copy of its own, so that reading past the text is seen.
    const std::size_t length = size - 5;
    const auto copy = std::make_unique<char[]>(length);
    std::memcpy(copy.get(), data + 5, length);
    const std::string_view text(copy.get(), length);

    check(normalisedInPieces(text, pieceState) == normalisedOneByOne(text), "normalised text differs");

    for (std::size_t from = 0; from < std::min<std::size_t>(text.size(), 33); from += 11) {
        const std::string_view part = text.substr(from);
        check(static_cast<std::size_t>(charcount::countCharacter(part, std::string_view(&needle, 1)))
                  == countOneByOne(part, needle),
              "count differs");
    }
    check(charcount::countCharacter(text, {}) == 0, "an empty needle matched");
    if (text.size() >= 2)
        check(charcount::countCharacter(text, text.substr(0, 2)) == 0, "a two-character needle matched");
    return 0;
}
