#include "load_text_file.h"

#include "line_breaks.h"
#include "open_error_message.h"
#include "platform/read_only_file.h"

#include <algorithm>
#include <string_view>

namespace charcount {

namespace {

// Read in pieces that stay in the processor's cache while they are checked
// and, where needed, normalised.
constexpr std::size_t kPiece = 256 * 1024;

const char* const kCapacityExceeded = "Text exceeds memo capacity";

// How much to ask of the file next. A regular file is read in pieces up to
// its reported size and then once more, to see its end (or that it grew);
// other files, and files that report no size, in whole pieces. Never more
// than one character past the capacity, which is enough to know it is
// exceeded.
std::size_t nextReadSize(std::uint64_t sizeHint, std::uint64_t consumed, std::size_t capacityLeft)
{
    std::size_t size = kPiece;
    if (consumed < sizeHint)
        size = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, sizeHint - consumed));
    else if (consumed == sizeHint && sizeHint != 0)
        size = 1;
    return capacityLeft < size ? capacityLeft + 1 : size;
}

// Every lone line break doubles at most, so twice the file's size is all the
// text can need. Reserved pages that are never written cost no memory, and
// the text then grows in place, without ever being copied.
std::size_t initialReservation(std::uint64_t sizeHint, std::size_t capacity)
{
    const std::uint64_t largest = std::min<std::uint64_t>(capacity, std::uint64_t{1} << 62);
    return static_cast<std::size_t>(std::min(sizeHint, largest) * 2 + 2);
}

Text readNormalised(platform::ReadOnlyFile& file, std::size_t capacity)
{
    Text text;
    text.reserve(initialReservation(file.sizeHint(), capacity));
    LineBreakNormaliser lineBreaks;
    // Pieces are read straight into the text, so that a file that needs no
    // change (CR LF line breaks) is kept as read. Once a piece needs changes,
    // the file most likely has LF or CR line breaks throughout: from then on
    // pieces are read aside, into a buffer kept in the cache, and normalised
    // from there into the text.
    Text aside;
    std::uint64_t consumed = 0;

    for (;;) {
        const std::size_t start = text.size();
        const std::size_t wanted = nextReadSize(file.sizeHint(), consumed, capacity - start);
        if (text.capacity() < start + 2 * wanted)
            text.reserve(std::max(start + 2 * wanted, 2 * text.capacity()));

        std::size_t got;
        std::string_view piece;
        if (aside.empty()) {
            text.resize(start + wanted);
            got = file.read(text.data() + start, wanted);
            piece = std::string_view(text.data() + start, got);
        } else {
            got = file.read(aside.data(), wanted);
            piece = std::string_view(aside.data(), got);
        }
        consumed += got;
        // The text area holds the text as a zero-terminated string.
        const std::size_t zero = piece.find('\0');
        piece = piece.substr(0, zero);

        if (aside.empty()) {
            const std::size_t growth = lineBreaks.growth(piece);
            if (growth == 0) {
                lineBreaks.keep(piece);
                text.resize(start + piece.size());
            } else {
                // The piece was read into the text: normalised from a copy.
                aside.assign(piece);
                aside.resize(kPiece);
                text.resize(start + piece.size() + growth);
                lineBreaks.normalise(std::string_view(aside.data(), piece.size()), text.data() + start);
            }
        } else {
            // Room for every character to become two, rather than a second
            // pass over the piece to count what it grows by.
            text.resize(start + 2 * piece.size());
            const char* const end = lineBreaks.normalise(piece, text.data() + start);
            text.resize(static_cast<std::size_t>(end - text.data()));
        }
        if (text.size() > capacity)
            throw LoadError(kCapacityExceeded);
        if (got == 0 || zero != std::string_view::npos)
            break;
    }
    text += lineBreaks.finish();
    if (text.size() > capacity)
        throw LoadError(kCapacityExceeded);
    return text;
}

} // namespace

Text loadTextFile(const std::filesystem::path& path, std::size_t capacity)
{
    try {
        platform::ReadOnlyFile file(path);
        return readNormalised(file, capacity);
    } catch (const platform::FileError& error) {
        throw LoadError(openErrorMessage(platform::fullPathName(path), error.what()));
    }
}

} // namespace charcount
