#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace charcount {

// A count of characters, as the window shows it.
using Count = std::int32_t;

// How many characters of `text` equal the whole `needle`. Only a needle of
// exactly one character can be equal to a character; any other gives 0.
// Throws std::length_error when the text is longer than the largest Count,
// since its count might then not fit.
Count countCharacter(std::string_view text, std::string_view needle);

// Throws std::length_error, as countCharacter does, when a text of `length`
// characters is longer than the largest Count: a count over a text held in
// pieces checks the whole text's length here.
void checkCountable(std::size_t length);

// How many bytes of `bytes` equal `value`, with the fastest loop this
// processor runs; for buffers of any size, such as the text area's.
std::size_t countByte(std::string_view bytes, char value);

} // namespace charcount
