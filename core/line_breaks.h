#pragma once

#include <cstddef>
#include <string_view>

namespace charcount {

// Makes every line break of a text that arrives in pieces one CR LF pair: a
// CR LF pair stays as it is, a CR not followed by LF and an LF not preceded by
// CR each become CR LF. No other character changes. A CR that ends one piece
// is paired with an LF that starts the next.
class LineBreakNormaliser {
public:
    // How many characters normalising `piece`, the next piece of the text,
    // adds to it. A CR at its very end is settled by the next piece or by
    // finish(), and counts there.
    std::size_t growth(std::string_view piece) const;

    // Writes `piece` normalised to `out` and returns the end of what it wrote.
    // REQUIRES: `out` has room for piece.size() + growth(piece) characters
    // and does not overlap `piece`.
    char* normalise(std::string_view piece, char* out);

    // How long `piece`, the next piece of the text, is once normalised, for a
    // text that is only measured: moves on past it as normalise() does.
    std::size_t measure(std::string_view piece);

    // Takes `piece` as it is, for a piece that needs no change.
    // REQUIRES: growth(piece) == 0.
    void keep(std::string_view piece);

    // What the text needs after its last piece: an LF after a final lone CR.
    std::string_view finish() const;

private:
    bool afterCR_ = false;
};

} // namespace charcount
