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
    mallopt(M_MMAP_THRESHOLD, 32 * Megabyte);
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
