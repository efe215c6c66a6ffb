#include "memo/char_classes.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using charcount::memo::CharClass;
using charcount::memo::classOf;

struct ClassCase {
    std::string_view name;
    // A view keeps its own length, so the row for code zero can hold a NUL byte; built from a bare
    // literal it would be empty and check nothing.
    std::string_view codes;
    CharClass expected;
};

// Windows-1251 codes written as bytes.
const ClassCase kClassCases[] = {
    {"line break", "\r\n", CharClass::Break},
    {"spaces", " \t\x0B\x0C\xA0", CharClass::Space},
    {"Latin letters and digits", "azAZ09_", CharClass::Word},
    {"Cyrillic letters",
     "\xC0\xDF\xE0\xFF\xA8\xB8\x80\x81\x8A\x9F\xA1\xA2\xA3\xA5\xAA\xAF\xB2\xB3\xB4\xBA\xBC\xBD\xBE\xBF",
     CharClass::Word},
    {"micro sign", "\xB5", CharClass::Word},
    {"punctuation", ".,-!?\"'()[]{}", CharClass::Sign},
    {"signs of the upper half",
     "\x82\x84\x85\x88\x89\x8B\x91\x96\x97\x99\xA4\xA6\xA7\xA9\xAB\xAC\xAD\xAE\xB0\xB1\xB6\xB7\xB9\xBB",
     CharClass::Sign},
    {"control characters", "\x01\x1C\x1F\x7F\x98", CharClass::Sign},
    {"zero", std::string_view("\0", 1), CharClass::Sign},
};

TEST(CharClasses, EachCodeHasTheClassOfItsCharacter)
{
    for (const ClassCase& c : kClassCases) {
        for (const char code : c.codes)
            EXPECT_EQ(classOf(code), c.expected)
                << c.name << ": code " << static_cast<int>(static_cast<unsigned char>(code));
    }
}

TEST(CharClasses, EveryCyrillicLetterOfTheCodePageIsAWordCharacter)
{
    // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
    // never end.
    for (int code = 0xC0; code <= 0xFF; ++code)
        EXPECT_EQ(classOf(static_cast<char>(code)), CharClass::Word) << code;
}

} // namespace
