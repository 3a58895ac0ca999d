#include "engine/platform/FreeMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    // Walks every arena and gives back whole free pages: about 0.3-0.5 ms.
    malloc_trim(0);
#endif
}

}  // namespace engine
