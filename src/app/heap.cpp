#include "app/heap.h"

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdlib>

namespace Pelagrin {

void PreferHugePages() {
#ifdef __GLIBC__
    constexpr int Megabyte = 1 << 20;
    constexpr int Reserve = 128 * Megabyte;
    constexpr int MappedAbove = 4 * Megabyte;
    // Texture pages come and go with the screens that show them. Larger than this, each has a mapping of its own, so
    // that its memory goes back to the system when it goes; the surfaces of the window stay in the heap.
    mallopt(M_MMAP_THRESHOLD, MappedAbove);
    mallopt(M_TRIM_THRESHOLD, 2 * Reserve);
    mallopt(M_TOP_PAD, Reserve);

    // One allocation too large for what is free makes the heap grow by the whole reserve, as address space only.
    char* const start = static_cast<char*>(sbrk(0));
    void* volatile block = std::malloc(Megabyte);
    std::free(block);
    madvise(start, static_cast<char*>(sbrk(0)) - start, MADV_HUGEPAGE);
#endif
}

}
