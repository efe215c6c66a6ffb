#pragma once

#include <cstddef>
#include <span>

// The loops of the line-break normaliser, one pair per instruction set. The
// normaliser uses the fastest pair the processor runs; tests and benchmarks
// reach every one of them here.
namespace charcount::detail {

// Writes [data, data + size) to `out` with every lone CR and lone LF made
// CR LF and returns the end of what it wrote. The character before `data` is
// taken to be no CR, so an LF first is lone; a CR last is written alone, its
// LF being the caller's to settle.
// REQUIRES: `out` has room for size characters plus one for each lone break
// (a CR last not counted), and does not overlap the input.
using LineBreakKernel = char* (*)(const char* data, std::size_t size, char* out);

// How many lone breaks [data, data + pairs] holds past its first character:
// the positions i < `pairs` where "data[i] is CR" and "data[i + 1] is LF"
// disagree, at a CR not followed by LF and just before an LF not preceded by
// CR. REQUIRES: data[pairs] can be read.
using LoneBreakCounter = std::size_t (*)(const char* data, std::size_t pairs);

struct NamedLineBreakKernel {
    const char* name;
    LineBreakKernel normalise;
    LoneBreakCounter countLoneBreaks;
};

inline constexpr char kCR = '\r';
inline constexpr char kLF = '\n';

// The portable loops, the reference for all others.
char* normaliseBreaksPlain(const char* data, std::size_t size, char* out);
std::size_t countLoneBreaksPlain(const char* data, std::size_t pairs);

// The plain loop over the characters [from, to) of the run, for the vector
// kernels' ends. REQUIRES: from <= to <= size.
char* normaliseBreaksBetween(const char* data, std::size_t from, std::size_t to, std::size_t size, char* out);

// Every kernel this processor can run, the plain one first, the fastest last.
std::span<const NamedLineBreakKernel> runnableLineBreakKernels();

} // namespace charcount::detail
