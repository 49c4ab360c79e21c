// Faults the fuzz targets found in the VM, each with the input's essence.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "vm/memory.h"

namespace {

// A story header with RAM from 0x100 and memory ending at 0x500.
std::vector<uint8_t> smallImage() {
    std::vector<uint8_t> image(0x300, 0);
    writeBE32(&image[kHeaderMagic], 0x476C756C);
    writeBE32(&image[kHeaderVersion], 0x00030102);
    writeBE32(&image[kHeaderRamStart], 0x100);
    writeBE32(&image[kHeaderExtStart], 0x300);
    writeBE32(&image[kHeaderEndMem], 0x500);
    return image;
}

// Pages of [from, to) (VM addresses) the host holds in memory.
size_t residentPages(uint32_t from, uint32_t to) {
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t start = (reinterpret_cast<uintptr_t>(ramAt(from)) + page - 1) / page * page;
    const uintptr_t end = reinterpret_cast<uintptr_t>(ramAt(to)) / page * page;
    std::vector<unsigned char> flags((end - start) / page);
    if (mincore(reinterpret_cast<void *>(start), end - start, flags.data()) != 0) return SIZE_MAX;
    size_t n = 0;
    for (unsigned char f : flags) n += f & 1;
    return n;
}

// A story that asked for gigabytes with setmemsize got them all written with
// zeros at once, though fresh pages already read as zero: a few such stories
// ran the host out of memory.  Growth now touches only bytes that can hold
// something from before.
TEST(FuzzRegressions, GrowingMemoryLeavesFreshPagesUntouched) {
    std::vector<uint8_t> image = smallImage();
    loadGameMemory(image.data(), uint32_t(image.size()));
    constexpr uint32_t kBig = 0x4000000;  // 64 MiB
    ASSERT_EQ(changeMemorySize(kBig), 0);
    EXPECT_EQ(residentPages(0x10000, kBig), 0u);
    EXPECT_EQ(memRead32(kBig - 4), 0u);

    // Bytes written, given back and regained read as zero again.
    memWrite32(0x4FC, 0x01020304);
    memWrite32(0x504, 0x05060708);
    memWrite32(kBig - 4, 0x090A0B0C);
    ASSERT_EQ(changeMemorySize(0x500), 0);
    ASSERT_EQ(changeMemorySize(kBig), 0);
    EXPECT_EQ(memRead32(0x4FC), 0x01020304u);
    EXPECT_EQ(memRead32(0x504), 0u);
    EXPECT_EQ(memRead32(kBig - 4), 0u);
    releaseGameMemory();
}

}  // namespace
