#pragma once
// Counts the bytes of heap a program holds, and the most it held, by replacing the global
// allocation operators. Include it in exactly one source file of a binary: the operators below
// are the program's own and may be defined only once.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace heap_counter {

inline std::size_t liveBytes = 0;
inline std::size_t peakBytes = 0;

// Each block carries its size in front, so frees can be counted without the allocator's help.
constexpr std::size_t HeaderSize = alignof(std::max_align_t);

inline void* Allocate(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + HeaderSize));
    if (block == nullptr) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    liveBytes += size;
    if (liveBytes > peakBytes) peakBytes = liveBytes;
    return block + HeaderSize;
}

inline void Release(void* p) {
    if (p == nullptr) return;
    auto* block = static_cast<unsigned char*>(p) - HeaderSize;
    liveBytes -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

} // namespace heap_counter

void* operator new(std::size_t size) {
    return heap_counter::Allocate(size);
}
void* operator new[](std::size_t size) {
    return heap_counter::Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return heap_counter::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    heap_counter::Release(p);
}
void operator delete[](void* p) noexcept {
    heap_counter::Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    heap_counter::Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    heap_counter::Release(p);
}
