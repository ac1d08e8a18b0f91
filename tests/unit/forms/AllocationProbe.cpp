// Replaces the program's operator new and delete (kept in a file of their own, so
// that no call of them is inlined beside its counterpart).
#include "AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> gProbing{false};
std::atomic<std::size_t> gLargest{0};
std::atomic<std::size_t> gTotal{0};

}  // namespace

void* operator new(std::size_t size) {
    if (gProbing) {
        gTotal += size;
        std::size_t seen = gLargest;
        while (size > seen && !gLargest.compare_exchange_weak(seen, size)) {
        }
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace pelmo::testing {

std::size_t largestAllocation(const std::function<void()>& fn) {
    gLargest = 0;
    gProbing = true;
    fn();
    gProbing = false;
    return gLargest;
}

std::size_t allocatedBytes(const std::function<void()>& fn) {
    gTotal = 0;
    gProbing = true;
    fn();
    gProbing = false;
    return gTotal;
}

}  // namespace pelmo::testing
