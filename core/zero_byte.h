#pragma once

#include <cstddef>
#include <string_view>

namespace charcount {

// Where the first zero byte of `text` is, or npos when it holds none: where a
// loaded file's text ends. The C library's memchr would do, and does on
// Linux (glibc's vector code), but the one a Windows build links (msvcrt)
// looks at one byte at a time: 4 GB/s under Wine, a third of the time of a
// 100 MB load. SSE2, which every x86-64 processor has, finds it at the speed
// of the cache.
std::size_t firstZeroByte(std::string_view text);

} // namespace charcount
