// Streaming memory back into the processor's caches ahead of work that would
// otherwise wait on it one line at a time.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t CacheLineBytes = 64;

// Where the reads' sum goes, so that the compiler keeps the reads.
inline volatile uint32_t WarmedLinesSum = 0;

// Reads a byte of every cache line that the `bytes` from `begin` touch, and
// none outside them. The reads do not depend on each other, so the processor
// has many lines in flight at once, where a walk of linked records waits for
// each record in turn.
inline void WarmCacheLines(const void* begin, size_t bytes) {
    const unsigned char* line = static_cast<const unsigned char*>(begin);
    const unsigned char* const end = line + bytes;
    uint32_t sum = 0;
    if (line == end) return;
    for (const unsigned char* last = end - 1; line < last; line += CacheLineBytes) sum += *line;
    WarmedLinesSum = sum + end[-1];
}
