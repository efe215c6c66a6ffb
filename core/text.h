#pragma once

#include <cstddef>
#include <new>
#include <string>

namespace charcount {

namespace detail {

// Blocks of Text from kHugeBlock bytes on. They start on a 2 MiB boundary and,
// where the system has transparent huge pages, are backed by them: the first
// write to fresh 4 KiB pages costs a page fault each (about 2.9 us), which
// alone would hold a loader into fresh memory near 1.4 GB/s.
inline constexpr std::size_t kHugeBlock = 4 * 1024 * 1024;
void* allocateHugeBlock(std::size_t bytes);
void deallocateHugeBlock(void* block) noexcept;

} // namespace detail

// Storage for Text. Large blocks start on a page boundary: reading a file into
// a page-aligned destination is several times faster than into one 16 bytes
// past the boundary, which is where the default allocator puts large blocks.
template <class T>
struct TextAllocator {
    using value_type = T;

    static constexpr std::size_t kPageSize = 4096;
    static constexpr std::size_t kAlignedFrom = 64 * 1024;

    TextAllocator() = default;
    template <class U>
    TextAllocator(const TextAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= detail::kHugeBlock)
            return static_cast<T*>(detail::allocateHugeBlock(bytes));
        if (bytes >= kAlignedFrom)
            return static_cast<T*>(::operator new (bytes, std::align_val_t{kPageSize}));
        return static_cast<T*>(::operator new(bytes));
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= detail::kHugeBlock)
            detail::deallocateHugeBlock(p);
        // Unsized: clang provides the sized forms only with -fsized-deallocation.
        else if (bytes >= kAlignedFrom)
            ::operator delete (p, std::align_val_t{kPageSize});
        else
            ::operator delete(p);
    }

    friend bool operator==(const TextAllocator&, const TextAllocator&) = default;
};

// A Windows-1251 text: one byte is one character and any byte value may occur.
// Line breaks are CR LF wherever the text comes from the text area.
using Text = std::basic_string<char, std::char_traits<char>, TextAllocator<char>>;

} // namespace charcount
