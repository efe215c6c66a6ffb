#pragma once

#include <cstddef>
#include <span>

// The loops that make a run of text's line breaks CR LF, one per instruction
// set. The normaliser uses the fastest one the processor runs; tests and
// benchmarks reach every one of them here.
//
// Each writes [data, data + size) to `out` with every lone CR and lone LF
// made CR LF and returns the end of what it wrote. The character before
// `data` is taken to be no CR, so an LF first is lone; a CR last is written
// alone, its LF being the caller's to settle.
// REQUIRES: `out` has room for size characters plus one for each lone break
// (a CR last not counted), and does not overlap the input.
namespace charcount::detail {

using LineBreakKernel = char* (*)(const char* data, std::size_t size, char* out);

struct NamedLineBreakKernel {
    const char* name;
    LineBreakKernel normalise;
};

inline constexpr char kCR = '\r';
inline constexpr char kLF = '\n';

// The portable loop, the reference for all others.
char* normaliseBreaksPlain(const char* data, std::size_t size, char* out);

// The plain loop over the characters [from, to) of the run, for the vector
// kernels' ends. REQUIRES: from <= to <= size.
char* normaliseBreaksBetween(const char* data, std::size_t from, std::size_t to, std::size_t size, char* out);

// Every kernel this processor can run, the plain one first, the fastest last.
std::span<const NamedLineBreakKernel> runnableLineBreakKernels();

} // namespace charcount::detail
