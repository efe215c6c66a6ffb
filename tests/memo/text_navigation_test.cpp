#include "memo/text_navigation.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>
#include <utility>

namespace {

using charcount::Text;
using charcount::memo::Document;

using Range = std::pair<std::size_t, std::size_t>;

struct StepCase {
    std::string_view text;
    std::size_t from;
    std::size_t expected;
};

void load(Document& document, std::string_view text)
{
    document.load(Text(text));
}

TEST(TextNavigation, NextWordSkipsTheRunAndTheSpacesAfterIt)
{
    const StepCase cases[] = {
        {"one two", 0, 4},                   // a word and its space
        {"one two", 2, 4},                   // from inside a word
        {"one   two", 3, 6},                 // spaces alone
        {"a.,b", 1, 3},                      // a run of signs
        {"one\r\ntwo", 3, 5},                // over the line break
        {"one\r\ntwo", 0, 3},                // a word stops at the line break
        {"\xEF\xF0\xE8 \xE2\xE5\xF2", 0, 4}, // Cyrillic letters are a word
        {"one", 3, 3},                       // at the end
        {"one", 9, 3},                       // past the end
        {"\xE0-\xE1", 0, 1},                 // a hyphen is a sign between words
    };
    for (const StepCase& c : cases) {
        Document document;
        load(document, c.text);
        EXPECT_EQ(charcount::memo::nextWord(document, c.from), c.expected) << c.text << " from " << c.from;
    }
}

TEST(TextNavigation, PreviousWordGoesToTheStartOfTheWordBefore)
{
    const StepCase cases[] = {
        {"one two", 7, 4},      {"one two", 4, 0},                       // over the space to the word before
        {"one two", 5, 4},                                               // from inside a word
        {"one   ", 6, 0},       {"a.,b", 3, 1},    {"one\r\ntwo", 5, 3}, // over the line break, to its start
        {"one\r\n  two", 7, 5},                                          // over the spaces to the line's start
        {"one\r\n", 5, 3},      {"", 0, 0},
    };
    for (const StepCase& c : cases) {
        Document document;
        load(document, c.text);
        EXPECT_EQ(charcount::memo::previousWord(document, c.from), c.expected) << c.text << " from " << c.from;
    }
}

TEST(TextNavigation, WordAroundIsTheRunHoldingTheCharacter)
{
    const struct {
        std::string_view text;
        std::size_t offset;
        Range expected;
    } cases[] = {
        {"one two", 1, {0, 3}},        {"one two", 3, {3, 4}}, // the space between
        {"one two", 7, {4, 7}},                                // at the end, the word before
        {"one\r\ntwo", 3, {0, 3}},                             // at a line's end, the word before
        {"one\r\n\r\ntwo", 5, {5, 5}},                         // an empty line: nothing
        {"a..b", 2, {1, 3}},           {"", 0, {0, 0}},
    };
    for (const auto& c : cases) {
        Document document;
        load(document, c.text);
        EXPECT_EQ(charcount::memo::wordAround(document, c.offset), c.expected) << c.text << " at " << c.offset;
    }
}

TEST(TextNavigation, LineAroundIsTheHardLineWithItsLineBreak)
{
    Document document;
    load(document, "one\r\ntwo three\r\n");
    const std::pair<std::size_t, Range> cases[] = {
        {0, {0, 5}}, {3, {0, 5}}, {5, {5, 16}}, {10, {5, 16}}, {16, {16, 16}},
    };
    for (const auto& [offset, expected] : cases)
        EXPECT_EQ(charcount::memo::lineAround(document, offset), expected) << offset;
}

} // namespace
