/*
 * Treats successive pieces as one text by carrying a single flag: whether the last piece ended in
 * CR. The LF such a CR needs is written by the next normalise() or left to finish(), so pieces
 * must come in text order.
 */
#include "line_breaks.h"

#include "line_break_kernels.h"

namespace charcount {

namespace {

using detail::kCR;
using detail::kLF;

const detail::NamedLineBreakKernel& fastest()
{
    static const detail::NamedLineBreakKernel& kernel = detail::runnableLineBreakKernels().back();
    return kernel;
}

} // namespace

std::size_t LineBreakNormaliser::growth(std::string_view piece) const
{
    if (piece.empty())
        return 0;
    // After a piece ending in CR, "b" adds 1 here, the LF still owed, while "\n" adds 0.
    const std::size_t atStart = afterCR_ != (piece.front() == kLF);
    return atStart + fastest().countLoneBreaks(piece.data(), piece.size() - 1);
}

char* LineBreakNormaliser::normalise(std::string_view piece, char* out)
{
    if (piece.empty())
        return out;
    const char* p = piece.data();
    std::size_t size = piece.size();
    if (afterCR_) {
        // The CR that ended the last piece: an LF that starts this one is its
        // own, and otherwise it was lone.
        *out++ = kLF;
        if (*p == kLF) {
            ++p;
            --size;
        }
    }
    // Taken from the whole piece: after a skipped "\n" it becomes false, and the kernel gets size
    // 0.
    afterCR_ = piece.back() == kCR;
    return fastest().normalise(p, size, out);
}

std::size_t LineBreakNormaliser::measure(std::string_view piece)
{
    // growth() reads afterCR_, so it must run before the flag moves on.
    const std::size_t length = piece.size() + growth(piece);
    if (!piece.empty())
        afterCR_ = piece.back() == kCR;
    return length;
}

void LineBreakNormaliser::keep(std::string_view piece)
{
    if (!piece.empty())
        afterCR_ = piece.back() == kCR;
}

std::string_view LineBreakNormaliser::finish() const
{
    return afterCR_ ? std::string_view("\n", 1) : std::string_view();
}

} // namespace charcount
