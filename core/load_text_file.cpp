#include "load_text_file.h"

#include "line_breaks.h"
#include "open_error_message.h"
#include "platform/read_only_file.h"
#include "zero_byte.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

namespace charcount {

namespace {

// Read in pieces that stay in the processor's cache while they are checked
// and, where needed, normalised.
constexpr std::size_t kPiece = 256 * 1024;

// What of the file is read: a file that has a size is read up to the size it
// had when it was opened, so that a file another program goes on writing (a
// log) gives the text it had then rather than what it grows to; a pipe or a
// device, which has none, and a file that reports none (under /proc), up to
// its end.
std::uint64_t readLimit(const platform::ReadOnlyFile& file)
{
    return file.sizeAtOpen() != 0 ? file.sizeAtOpen() : std::numeric_limits<std::uint64_t>::max();
}

// How much to ask of the file next: a piece, no more than is left of
// `limit`, and never more than one character past the capacity, which is
// enough to know it is exceeded.
std::size_t nextReadSize(std::uint64_t limit, std::uint64_t consumed, std::size_t capacityLeft)
{
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, limit - consumed));
    return capacityLeft < size ? capacityLeft + 1 : size;
}

// The text ends before the first zero byte: the text area holds it as a
// zero-terminated string. Returns whether the piece held one.
bool cutAtZero(std::string_view& piece)
{
    const std::size_t zero = firstZeroByte(piece);
    piece = piece.substr(0, zero);
    return zero != std::string_view::npos;
}

// For a file larger than the capacity, which can fit only if a zero byte
// cuts it short: its first `limit` bytes read in pieces into one buffer and
// measured, holding nothing, up to its first zero byte or until the text is
// known to exceed the capacity. Returns how many of its bytes make the text,
// which then fits.
std::uint64_t bytesOfAFittingText(platform::ReadOnlyFile& file, std::uint64_t limit, std::size_t capacity)
{
    Text buffer(kPiece, '\0');
    LineBreakNormaliser lineBreaks;
    std::uint64_t consumed = 0;
    std::uint64_t length = 0;
    for (;;) {
        const std::size_t got =
            file.read(buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, limit - consumed)));
        std::string_view piece(buffer.data(), got);
        const bool cut = cutAtZero(piece);
        consumed += piece.size();
        length += lineBreaks.measure(piece);
        if (length > capacity)
            throw CapacityExceeded();
        if (cut || got == 0 || consumed == limit)
            break;
    }
    if (length + lineBreaks.finish().size() > capacity)
        throw CapacityExceeded();
    return consumed;
}

// Every lone line break doubles at most, so twice what is read is all the
// text can need. Reserved pages that are never written cost no memory, and
// the text then grows in place, without ever being copied.
std::size_t initialReservation(std::uint64_t limit, std::size_t capacity)
{
    // A capacity may be as large as std::size_t goes; a size bounded by 2^62
    // doubles (plus 2) without wrapping around 64 bits.
    const std::uint64_t largest = std::min<std::uint64_t>(capacity, std::uint64_t{1} << 62);
    return static_cast<std::size_t>(std::min(limit, largest) * 2 + 2);
}

// Reads up to `limit` bytes of the file, normalising them as it goes.
Text readNormalised(platform::ReadOnlyFile& file, std::uint64_t limit, std::size_t capacity)
{
    Text text;
    text.reserve(initialReservation(file.sizeAtOpen() != 0 ? limit : 0, capacity));
    // The text so far is [0, length); the text's size runs ahead of it, over
    // room already made, so that room is made (and filled with zeros) once
    // only, however much of each piece's room its line breaks use.
    std::size_t length = 0;
    const auto roomFor = [&](std::size_t characters) {
        if (text.capacity() < length + characters)
            text.reserve(std::max(length + characters, 2 * text.capacity()));
        if (text.size() < length + characters)
            text.resize(length + characters);
        return text.data() + length;
    };
    LineBreakNormaliser lineBreaks;
    // Pieces are read straight into the text, so that a file that needs no
    // change (CR LF line breaks) is kept as read. Once a piece needs changes,
    // the file most likely has LF or CR line breaks throughout: from then on
    // pieces are read aside, into a buffer kept in the cache, and normalised
    // from there into the text.
    Text aside;
    std::uint64_t consumed = 0;

    while (consumed < limit) {
        const std::size_t wanted = nextReadSize(limit, consumed, capacity - length);
        std::size_t got;
        std::string_view piece;
        if (aside.empty()) {
            char* const into = roomFor(wanted);
            got = file.read(into, wanted);
            piece = std::string_view(into, got);
        } else {
            got = file.read(aside.data(), wanted);
            piece = std::string_view(aside.data(), got);
        }
        consumed += got;
        const bool cut = cutAtZero(piece);

        if (aside.empty()) {
            const std::size_t growth = lineBreaks.growth(piece);
            if (growth == 0) {
                lineBreaks.keep(piece);
                length += piece.size();
            } else {
                // The piece was read into the text: normalised from a copy.
                aside.assign(piece);
                aside.resize(kPiece);
                const std::size_t size = piece.size();
                lineBreaks.normalise(std::string_view(aside.data(), size), roomFor(size + growth));
                length += size + growth;
            }
        } else {
            // Room for every character to become two, rather than a second
            // pass over the piece to count what it grows by.
            const char* const end = lineBreaks.normalise(piece, roomFor(2 * piece.size()));
            length = static_cast<std::size_t>(end - text.data());
        }
        if (length > capacity)
            throw CapacityExceeded();
        if (got == 0 || cut)
            break;
    }
    text.resize(length);
    text += lineBreaks.finish();
    if (text.size() > capacity)
        throw CapacityExceeded();
    return text;
}

} // namespace

Text loadTextFile(const std::filesystem::path& path, std::size_t capacity)
{
    try {
        platform::ReadOnlyFile file(path);
        std::uint64_t limit = readLimit(file);
        // A file larger than the capacity is refused without holding it,
        // unless a zero byte cuts its text short enough to fit: then only
        // that much is read again, into the text.
        if (file.sizeAtOpen() > capacity) {
            limit = bytesOfAFittingText(file, limit, capacity);
            file.rewind();
        }
        return readNormalised(file, limit, capacity);
    } catch (const platform::FileError& error) {
        throw LoadError(openErrorMessage(platform::fullPathName(path), error.what()));
    }
}

} // namespace charcount
