#include "core/zero_byte.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using charcount::firstZeroByte;

// Every place a zero can stand in texts longer and shorter than the vector
// steps, at every alignment of their start, with non-zero bytes of every
// value around it.
TEST(FirstZeroByte, FindsTheFirstZeroWhereverItStands)
{
    std::string buffer(512, '\0');
    for (std::size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<char>(1 + i % 255);
    for (std::size_t shift = 0; shift < 16; ++shift) {
        for (std::size_t size : {0, 1, 15, 63, 64, 65, 127, 128, 200, 300}) {
            std::string text = buffer.substr(0, shift + size);
            const std::string_view view = std::string_view(text).substr(shift);
            ASSERT_EQ(firstZeroByte(view), std::string_view::npos) << "size " << size << ", shift " << shift;
            for (std::size_t zero = 0; zero < size; ++zero) {
                text[shift + zero] = '\0';
                if (zero + 3 < size)
                    text[shift + zero + 3] = '\0'; // a later zero changes nothing
                ASSERT_EQ(firstZeroByte(view), zero) << "size " << size << ", shift " << shift;
                text[shift + zero] = buffer[shift + zero];
                if (zero + 3 < size)
                    text[shift + zero + 3] = buffer[shift + zero + 3];
            }
        }
    }
}

} // namespace
