#pragma once

#include <cassert>
#include <concepts>
#include <cstddef>
#include <limits>
#include <utility>

// Places in the text area's text, and lengths of it, in characters as the
// model counts them (one byte each, a line break's CR and LF two), and their
// crossing to the integer types of the interfaces outside the model.
namespace charcount::memo {

// A place in the text (before the character it counts up to) or a length of
// text. Plain std::size_t, so that the model's arithmetic stays as cheap as
// it is; the name says what the number is.
using Offset = std::size_t;

// No place in the text: the end of a walk past the last line, or a place
// that is not set.
inline constexpr Offset kNoOffset = std::numeric_limits<Offset>::max();

// An offset leaving the model as the `Int` of an interface outside it: int
// for what a screen reader or an input method asks, qint64 for the text
// area's signals. A text never holds more than Document::kCapacity =
// 2^31 - 1 characters, so every offset in one fits both. One that does not
// (kNoOffset, or a place worked out wrongly) fails an assertion in debug
// builds and becomes Int's largest value in release builds: past any text,
// never wrapped round to a place inside it or to a negative number.
template <std::signed_integral Int>
constexpr Int narrowOffset(Offset offset)
{
    assert(std::in_range<Int>(offset) && "an offset too large for the integer it is passed on as");
    return std::in_range<Int>(offset) ? static_cast<Int>(offset) : std::numeric_limits<Int>::max();
}

// A place coming into the model as the `Int` a screen reader or an input
// method gives, taken into [0, end]: a negative one is the start, one past
// `end` is `end`. What comes from outside may be anything, so nothing here
// asserts.
template <std::signed_integral Int>
constexpr Offset offsetFrom(Int value, Offset end)
{
    if (value < 0)
        return 0;
    return std::cmp_less(value, end) ? static_cast<Offset>(value) : end;
}

} // namespace charcount::memo
