/*
 * Tests the game-memory module through its public calls, covering the whole life of the memory.
 * loadGameMemory checks the header that makeImage builds, then serves the image below RamStart and
 * a RAM block up to EndMem that holds the image bytes up to ExtStart and zeros after. memRead and
 * memWrite enforce bounds, changeMemorySize grows and shrinks RAM, reloadGameMemory restores it
 * except a protected range, and releaseGameMemory clears the globals. The Memory fixture loads the
 * default image before each test and releases it after, and tests outside it that load an image
 * successfully release it themselves.
 */
#include "vm/memory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "tests/support/fatal_death.h"

namespace {

struct Header {
    // The defaults form a legal layout: every boundary is a multiple of 256, RamStart 0x100 <=
    // ExtStart 0x300 <= EndMem 0x500, and the file is exactly ExtStart bytes long.
    uint32_t ramStart = 0x100, extStart = 0x300, endMem = 0x500;
    uint32_t length = 0x300;  // file bytes
    uint32_t magic = 0x476C756C;
};

// An image whose bytes are a recognisable pattern (offset & 0xFF, never 0
// above the header) with the header words filled in and the checksum right.
std::vector<uint8_t> makeImage(const Header &h) {
    std::vector<uint8_t> image(h.length);
    // Byte i is (i*7+1) mod 256; for example byte 0x100 is 0x701 mod 256 = 1, so RAM bytes copied
    // from the image are easy to tell from zero fill.
    for (uint32_t i = 0; i < h.length; ++i) image[i] = uint8_t(i * 7 + 1);
    // The header words need at least 36 bytes, so shorter images keep only the raw pattern, which
    // is what the too-small cases need.
    if (h.length >= 36) {
        writeBE32(&image[kHeaderMagic], h.magic);
        writeBE32(&image[kHeaderVersion], 0x00020000);
        writeBE32(&image[kHeaderRamStart], h.ramStart);
        writeBE32(&image[kHeaderExtStart], h.extStart);
        writeBE32(&image[kHeaderEndMem], h.endMem);
        // The checksum field is zeroed before summing so that the sum does not include the pattern
        // bytes that sat there.
        writeBE32(&image[kHeaderChecksum], 0);
        uint32_t sum = 0;
        // This sums the big-endian words from 0 up to ExtStart or the end of the file, whichever
        // comes first, wrapping mod 2^32; the default image sums 0x300/4 = 192 words.
        for (uint32_t i = 0; i + 4 <= h.length && i < h.extStart; i += 4) sum += readBE32(&image[i]);
        writeBE32(&image[kHeaderChecksum], sum);
    }
    return image;
}

class Memory : public testing::Test {
protected:
    // The image stays a member so tests can compare reads against it and reload it.
    std::vector<uint8_t> image = makeImage(Header{});
    void SetUp() override { loadGameMemory(image.data(), uint32_t(image.size())); }
    void TearDown() override { releaseGameMemory(); }
};

TEST(MemoryLoad, HeaderChecksEndWithTheirMessage) {
    struct Case {
        Header header;
        const char *message;
    };
    // Fields not named keep their defaults; length 36 passes the size check but leaves RamStart
    // 0x100 past the end of the file, and 0x400 values exceed the 0x300-byte file.
    const Case cases[] = {
        {{.length = 35}, "This file is too small to be a valid glulx gamefile"},
        {{.length = 0}, "This file is too small to be a valid glulx gamefile"},
        {{.length = 36}, "Bad header (RamStart is bigger than the entire gamefile)"},
        {{.magic = 0x476C756D}, "This is not a glulx game file"},
        {{.ramStart = 35}, "Bad header (RamStart is too low)"},
        {{.ramStart = 0x400}, "Bad header (RamStart is bigger than the entire gamefile)"},
        {{.extStart = 0x400, .endMem = 0x500}, "Bad header (ExtStart is bigger than the entire gamefile)"},
        {{.ramStart = 0x200, .extStart = 0x100}, "Bad header (ExtStart is lower than RamStart)"},
        {{.endMem = 0x200}, "Bad header (EndMem is lower than ExtStart)"},
        {{.ramStart = 0x80}, "Bad header (RamStart is not a multiple of 256)"},
        {{.extStart = 0x280}, "Bad header (ExtStart is not a multiple of 256)"},
        {{.endMem = 0x510}, "Bad header (EndMem is not a multiple of 256)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<uint8_t> bad = makeImage(c.header);
        // The length comes from the header, which equals bad.size() because makeImage sizes the
        // vector by it.
        EXPECT_FATAL(loadGameMemory(bad.data(), c.header.length), c.message);
    }
}

TEST(MemoryLoad, ExtStartEqualRamStartAndEndMemEqualExtStartAreLegal) {
    // The file is still 0x300 bytes long, but everything from ExtStart 0x100 on reads as zero, so
    // file bytes past ExtStart are ignored.
    std::vector<uint8_t> a = makeImage({.ramStart = 0x100, .extStart = 0x100, .endMem = 0x200});
    loadGameMemory(a.data(), uint32_t(a.size()));
    EXPECT_EQ(memRead8(0x100), 0u);  // RAM all zero
    releaseGameMemory();
    std::vector<uint8_t> b = makeImage({.ramStart = 0x100, .extStart = 0x300, .endMem = 0x300});
    loadGameMemory(b.data(), uint32_t(b.size()));
    EXPECT_EQ(memRead8(0x2FF), b[0x2FF]);  // RAM all copied
    // With EndMem equal to ExtStart, 0x300 is the first byte past memory.
    EXPECT_FATAL(memRead8(0x300), "Out-of-bounds memory access");
    releaseGameMemory();
}

TEST_F(Memory, RamStartsAsImageBytesThenZeros) {
    EXPECT_EQ(memRead32(0x100), readBE32(&image[0x100]));
    EXPECT_EQ(memRead8(0x2FF), image[0x2FF]);
    EXPECT_EQ(memRead32(0x300), 0u);
    EXPECT_EQ(memRead32(0x4FC), 0u);
}

TEST_F(Memory, ReadRuleBoundaries) {
    // Reads that straddle RamStart give the image's bytes whichever side serves them.
    for (uint32_t a = 0xF8; a <= 0xFF; ++a) {
        EXPECT_EQ(memRead32(a), readBE32(&image[a])) << a;
        EXPECT_EQ(memRead16(a), readBE16(&image[a])) << a;
        EXPECT_EQ(memRead8(a), image[a]) << a;
    }
    memWrite8(0x100, 0xAB);
    // The read at 0xFD covers 0xFD..0x100, and only its last byte is RAM, so it shows the written
    // 0xAB above three image bytes; 0xFC..0xFF lies wholly below RamStart and still reads the
    // image.
    EXPECT_EQ(memRead32(0xFD), (readBE32(&image[0xFD]) & 0xFFFFFF00u) | 0xAB);
    EXPECT_EQ(memRead32(0xFC), readBE32(&image[0xFC]));  // from the image
    EXPECT_EQ(memRead32(0x4FC), 0u);
    EXPECT_EQ(memRead8(0x4FF), 0u);
    EXPECT_EQ(memRead16(0x4FE), 0u);
}

TEST_F(Memory, ReadsOutsideMemoryAreFatal) {
    // 0x4FD+4 = 0x501 runs past EndMem, and 0xFFFFFFFC+4 wraps to 0 in 32 bits, so these cases
    // need bounds checks that do not rest on that sum.
    for (uint32_t a : {0x4FDu, 0x4FEu, 0x4FFu, 0x500u, 0xFFFFFFFCu, 0xFFFFFFFFu})
        EXPECT_FATAL(memRead32(a), "Out-of-bounds memory access") << a;
    EXPECT_FATAL(memRead16(0x4FF), "Out-of-bounds memory access");
    EXPECT_FATAL(memRead8(0x500), "Out-of-bounds memory access");
}

TEST_F(Memory, WriteRuleBoundaries) {
    memWrite8(0x100, 1);
    memWrite32(0x4FC, 0x01020304);
    EXPECT_EQ(memRead32(0x4FC), 0x01020304u);
    memWrite16(0x4FE, 0xBEEF);
    EXPECT_EQ(memRead8(0x4FF), 0xEFu);
    // Writes are allowed only inside RAM: 0x0 and 0xFF lie below RamStart, 0xFD straddles it,
    // 0x4FD crosses EndMem, and 0xFFFFFFFD wraps.
    for (uint32_t a : {0x0u, 0xFFu, 0xFDu, 0x4FDu, 0x500u, 0xFFFFFFFDu})
        EXPECT_FATAL(memWrite32(a, 0), "Out-of-bounds memory access") << a;
    EXPECT_FATAL(memWrite8(0xFF, 0), "Out-of-bounds memory access");
    EXPECT_FATAL(memWrite16(0x4FF, 0), "Out-of-bounds memory access");
}

TEST_F(Memory, ChecksumAnswersForTheImageWhateverRamHolds) {
    // The result is 0 on a match; writing RAM leaves it unchanged, while flipping a bit of image
    // byte 0x104, which lies inside the summed range, gives 1.
    EXPECT_EQ(checkGameChecksum(), 0);
    memWrite32(0x100, 0xDEADBEEF);
    EXPECT_EQ(checkGameChecksum(), 0);
    releaseGameMemory();
    image[0x104] ^= 1;
    loadGameMemory(image.data(), uint32_t(image.size()));
    EXPECT_EQ(checkGameChecksum(), 1);
}

TEST_F(Memory, SetMemSize) {
    // 0 means accepted. 0x400 is below the loaded EndMem and 0x564 is not a multiple of 256, so
    // both return 1 and leave EndMem at 0x500.
    EXPECT_EQ(changeMemorySize(0x500), 0);
    EXPECT_EQ(changeMemorySize(0x400), 1);
    EXPECT_EQ(changeMemorySize(0x564), 1);
    EXPECT_EQ(gVM.memory.endMem, 0x500u);

    EXPECT_EQ(changeMemorySize(0x600), 0);
    EXPECT_EQ(gVM.memory.endMem, 0x600u);
    EXPECT_EQ(memRead32(0x5FC), 0u);
    memWrite32(0x5FC, 0x11223344);
    memWrite32(0x4FC, 0x55667788);

    // Shrink, then grow again: the regained bytes read as zero.
    EXPECT_EQ(changeMemorySize(0x500), 0);
    EXPECT_FATAL(memRead32(0x500), "Out-of-bounds memory access");
    EXPECT_EQ(changeMemorySize(0x600), 0);
    EXPECT_EQ(memRead32(0x5FC), 0u);
    // Bytes below the original EndMem keep their values across the shrink and the regrowth.
    EXPECT_EQ(memRead32(0x4FC), 0x55667788u);

    // Large growth works and never moves RAM.
    uint8_t *before = ramAt(0x100);
    // 0x4000000 is 64 MB; the RAM pointer must stay where it was, so earlier ramAt pointers remain
    // valid.
    EXPECT_EQ(changeMemorySize(0x4000000), 0);
    EXPECT_EQ(ramAt(0x100), before);
    memWrite32(0x3FFFFFC, 7);
    EXPECT_EQ(memRead32(0x3FFFFFC), 7u);
}

// The library may still hold a native pointer into RAM that setmemsize has
// given back (a memory stream or line buffer high in memory): writing through
// it must not fault, and the bytes never reappear in VM memory.
TEST_F(Memory, ShrinkKeepsHeldPointersUsable) {
    ASSERT_EQ(changeMemorySize(0x100000), 0);
    // The pointer is taken while 0x80000 is inside RAM; after the shrink only VM reads stop
    // reaching it.
    uint8_t *held = ramAt(0x80000);
    ASSERT_EQ(changeMemorySize(0x500), 0);
    held[0] = 0xAB;
    held[100] = 0xCD;
    ASSERT_EQ(changeMemorySize(0x100000), 0);
    EXPECT_EQ(memRead8(0x80000), 0u);
    EXPECT_EQ(memRead8(0x80064), 0u);
}

TEST_F(Memory, ReloadRestoresRamExceptTheProtectedRange) {
    struct Case {
        uint32_t start, length;
        uint32_t keptFrom, keptTo;  // the bytes that must keep their values
    };
    // The kept range is the protected range clipped to RAM [0x100, 0x500). {0x80, 0x100} covers
    // 0x80..0x17F and keeps 0x100..0x17F; 0x480+0xFFFFFF90 wraps to 0x410, and the bytes are still
    // kept up to EndMem.
    const Case cases[] = {
        {0, 0, 0, 0},
        {0x180, 0x10, 0x180, 0x190},
        {0x2F0, 0x20, 0x2F0, 0x310},           // across ExtStart
        {0x4F0, 0x100, 0x4F0, 0x500},          // past EndMem
        {0x80, 0x100, 0x100, 0x180},           // starts below RamStart
        {0x480, 0xFFFFFF90, 0x480, 0x500},     // start + length wraps 32 bits
        {0xFFFFFF00, 0x200, 0, 0},             // entirely outside RAM
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.start << "+" << c.length);
        for (uint32_t a = 0x100; a < 0x500; ++a) memWrite8(a, 0xEE);
        ASSERT_EQ(changeMemorySize(0x600), 0);
        reloadGameMemory(c.start, c.length);
        // The reload returns EndMem to the image's 0x500 even though it had grown to 0x600.
        EXPECT_EQ(gVM.memory.endMem, 0x500u);
        for (uint32_t a = 0x100; a < 0x500; ++a) {
            // Protected bytes keep 0xEE; the rest read the image below ExtStart 0x300 and zero
            // above it.
            uint32_t expected = (a >= c.keptFrom && a < c.keptTo) ? 0xEE : (a < 0x300 ? image[a] : 0);
            ASSERT_EQ(memRead8(a), expected) << std::hex << a;
        }
    }
}

TEST(MemoryRelease, ClearsEveryGlobal) {
    std::vector<uint8_t> image = makeImage(Header{});
    loadGameMemory(image.data(), uint32_t(image.size()));
    releaseGameMemory();
    EXPECT_EQ(gVM.memory.image, nullptr);
    EXPECT_EQ(gVM.memory.ramBlock, nullptr);
    const MemoryState &m = gVM.memory;
    // The OR is zero only when all four fields are zero.
    EXPECT_EQ(m.ramStart | m.extStart | m.endMem | m.originalEndMem, 0u);
}

}  // namespace

namespace {
// Pages of the RAM block that are in memory now.
size_t residentPages() {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const MemoryState &m = gVM.memory;
    // This is the RAM span plus kRamLeadIn, rounded up to whole pages; with EndMem 256 MB and
    // 4096-byte pages it is about 65536 pages.
    const size_t pages = (size_t(m.endMem) - m.ramStart + kRamLeadIn + page - 1) / page;
    std::vector<unsigned char> resident(pages);
    if (mincore(gVM.memory.ramBlock, pages * page, resident.data()) != 0) return 0;
    size_t count = 0;
    // mincore sets bit 0 of a page's byte when that page is resident.
    for (unsigned char r : resident) count += r & 1;
    return count;
}

TEST(MemoryReload, ClearingALargeMemoryCostsNoMemory) {
    // EndMem of 256 MB: a restart after the story wrote all over it must
    // leave the memory zero without keeping every page in memory.
    std::vector<uint8_t> image = makeImage({.ramStart = 0x100, .extStart = 0x300, .endMem = 0x10000000});
    loadGameMemory(image.data(), uint32_t(image.size()));
    // There is one write per megabyte from 0x300, 256 writes in all, so at least 256 pages are
    // dirtied before the reload.
    for (uint32_t a = 0x300; a < 0x10000000; a += 0x100000) memWrite32(a, 0xFFFFFFFF);
    memWrite8(0x301, 0x77);
    reloadGameMemory(0, 0);
    // Fewer than 64 resident pages means the reload released the dirtied pages instead of zeroing
    // them in place.
    EXPECT_LT(residentPages(), 64u);
    for (uint32_t a = 0x300; a < 0x10000000; a += 0x100000) ASSERT_EQ(memRead32(a), 0u) << a;
    EXPECT_EQ(memRead8(0x2FF), image[0x2FF]);
    releaseGameMemory();
}
}  // namespace
