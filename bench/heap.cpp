// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
#include "heap.h"

#include <malloc.h>

#include <atomic>

extern "C" {
// glibc's own entry points, which the wrappers below must call: calling malloc from inside malloc
// would recurse.
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void __libc_free(void *);
}

namespace bench {
namespace {

std::atomic<bool> counting{false};
std::atomic<long> live{0};
std::atomic<long> peak{0};

void add(void *block) {
    if (block == nullptr || !counting) return;
    const long now = live += static_cast<long>(malloc_usable_size(block));
    long seen = peak;
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
}

void remove(void *block) {
    if (block != nullptr && counting) live -= static_cast<long>(malloc_usable_size(block));
}

}  // namespace

void start_counting() {
    live = 0;
    peak = 0;
    counting = true;
}
void stop_counting() { counting = false; }
std::size_t live_bytes() { return static_cast<std::size_t>(live.load()); }
std::size_t peak_bytes() { return static_cast<std::size_t>(peak.load()); }

}  // namespace bench

extern "C" {

void *malloc(std::size_t size) {
    void *block = __libc_malloc(size);
    bench::add(block);
    return block;
}

void *calloc(std::size_t count, std::size_t size) {
    void *block = __libc_calloc(count, size);
    bench::add(block);
    return block;
}

void *realloc(void *old, std::size_t size) {
    // Counted off first, because the old block's size can't be read once __libc_realloc has moved
    // it.
    bench::remove(old);
    void *block = __libc_realloc(old, size);
    bench::add(block != nullptr ? block : old);
    return block;
}

void free(void *block) {
    bench::remove(block);
    __libc_free(block);
}
}
