#pragma once

namespace engine {

// Hands the pages the allocator holds free back to the system. glibc keeps what a freed block
// leaves inside its heaps (trimming only the top), and textures, text runs and rasters made and
// released over a long run leave many such holes: after 10 minutes of endless play 12 MB of the
// main heap was free and still resident. A no-op where the allocator is not glibc's.
void ReturnFreeMemory();

}  // namespace engine
