#include "core/text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace charcount {
namespace {

std::uintptr_t address(const Text& text)
{
    return reinterpret_cast<std::uintptr_t>(text.data());
}

// A file read into storage 16 bytes past a page boundary reads several times
// slower; huge pages need their own boundary.
TEST(Text, LargeStorageStartsOnAPageAndHugeStorageOnAHugePage)
{
    Text large;
    large.reserve(100 * 1024);
    EXPECT_EQ(address(large) % 4096, 0u);

    Text huge;
    huge.reserve(8 * 1024 * 1024);
    EXPECT_EQ(address(huge) % (2 * 1024 * 1024), 0u);
    huge.assign(8 * 1024 * 1024, 'a');
    EXPECT_EQ(Text(huge), huge);
}

} // namespace
} // namespace charcount
