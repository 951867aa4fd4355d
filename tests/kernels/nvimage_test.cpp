// The stand-in imaging kernel: file modes, byte-exact files, fault hooks,
// bitmap layout and surfaces.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "host/nvimage/nvimage_host.h"
#include "kernels/result_codes.h"
#include "support/temp_file.h"

namespace {

using test_support::TempFile;

// Reads from the current position until a read gives 0 or less. An error therefore ends the text
// early and shows up as a mismatch in the caller. Ten bytes arrive as blocks of 7 and 3.
std::string readAll(int32_t file) {
    std::string out;
    char block[7];  // small, so that reads cross block ends
    for (int32_t n; (n = krnFileRead(file, block, sizeof block)) > 0;) out.append(block, static_cast<size_t>(n));
    return out;
}

TEST(KrnFileOpen, AcceptsOnlyTheReadAndTheWriteFlagPairs) {
    struct Row {
        int32_t flags;
        int32_t permission;
        bool opens;
    };
    // Each flag value opens only with its own permission. Swapped pairs, zeros and a read flag
    // with one more bit set are all refused.
    const Row rows[] = {
        {krnOpenReadText, krnPermitRead, true},
        {krnOpenCreateWriteText, krnPermitWrite, true},
        {krnOpenReadText, krnPermitWrite, false},
        {krnOpenCreateWriteText, krnPermitRead, false},
        {0, 0, false},
        {krnOpenReadText | 1, krnPermitRead, false},
        {0x0302, krnPermitWrite, false},
    };
    // The file exists throughout, so a refusal can only come from the flags. The write pair
    // empties it, which does not matter here because no row looks at the content.
    TempFile file("x");
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.flags << "/" << row.permission);
        const int32_t handle = krnFileOpen(file.path().c_str(), row.flags, row.permission);
        // Handle 0 counts as open; only negative values report a failure.
        EXPECT_EQ(handle >= 0, row.opens);
        if (handle >= 0) krnFileClose(handle);
    }
}

TEST(KrnFileOpen, ReadingAMissingFileFails) {
    EXPECT_LT(krnFileOpen("/tmp/nvimage_test_no_such_file", krnOpenReadText, krnPermitRead), 0);
}

TEST(KrnFileOpen, WritingTruncatesAnExistingFile) {
    TempFile file("old content that is long");
    const int32_t out = krnFileOpen(file.path().c_str(), krnOpenCreateWriteText, krnPermitWrite);
    ASSERT_GE(out, 0);
    EXPECT_EQ(krnFileWrite(out, "new", 3), 3);
    krnFileClose(out);
    const int32_t in = krnFileOpen(file.path().c_str(), krnOpenReadText, krnPermitRead);
    // Without truncation the file would read "new content that is long".
    EXPECT_EQ(readAll(in), "new");
    krnFileClose(in);
}

TEST(KrnFile, BytesPassUnchangedBothWays) {
    // Holds what a text mode could change or stop at: CR LF pairs, a lone LF and CR, the 0x1A end
    // mark, a null byte and 0xFF.
    const char raw[] = "G04 a*\r\nX1Y2D01*\n\r\n\x1a\0\xff end\r";
    // Takes the length from the array, less the final terminator, so the null byte inside does not
    // cut the data short.
    const std::string bytes(raw, sizeof raw - 1);
    TempFile file;
    const int32_t out = krnFileOpen(file.path().c_str(), krnOpenCreateWriteText, krnPermitWrite);
    ASSERT_GE(out, 0);
    EXPECT_EQ(krnFileWrite(out, bytes.data(), static_cast<int32_t>(bytes.size())), int32_t(bytes.size()));
    krnFileClose(out);

    const int32_t in = krnFileOpen(file.path().c_str(), krnOpenReadText, krnPermitRead);
    ASSERT_GE(in, 0);
    EXPECT_EQ(krnFileSeek(in, 0, krnSeekEnd), int32_t(bytes.size()));
    EXPECT_EQ(krnFileSeek(in, 0, krnSeekStart), 0);
    EXPECT_EQ(readAll(in), bytes);
    // A read of no bytes succeeds even without a buffer.
    EXPECT_EQ(krnFileRead(in, nullptr, 0), 0);
    krnFileClose(in);
}

TEST(KrnFileSeek, EndGivesTheSizeAndStartGoesBack) {
    TempFile file("0123456789");
    const int32_t in = krnFileOpen(file.path().c_str(), krnOpenReadText, krnPermitRead);
    ASSERT_GE(in, 0);
    char c = 0;
    EXPECT_EQ(krnFileSeek(in, 0, krnSeekEnd), 10);
    // Reading at the end gives 0, which tells the end of the file from an error.
    EXPECT_EQ(krnFileRead(in, &c, 1), 0);
    EXPECT_EQ(krnFileSeek(in, 4, krnSeekStart), 4);
    EXPECT_EQ(krnFileRead(in, &c, 1), 1);
    EXPECT_EQ(c, '4');
    krnFileClose(in);
}

// Writes and reads of every size around the kernel's buffer, in one file.
TEST(KrnFile, WritesAndReadsOfMixedSizesCrossBufferEndsInOrder) {
    std::string expected;
    TempFile file;
    const int32_t out = krnFileOpen(file.path().c_str(), krnOpenCreateWriteText, krnPermitWrite);
    ASSERT_GE(out, 0);
    // 65535, 65536 and 65537 sit just below, on and just above 64 KiB, 300000 spans several blocks
    // of that size, and the small sizes shift where the later writes begin.
    const int32_t sizes[] = {1, 7, 4093, 65535, 2, 65536, 65537, 300000, 3, 12345};
    for (size_t i = 0; i < std::size(sizes); ++i) {
        std::string chunk(static_cast<size_t>(sizes[i]), '\0');
        // The letter depends on both the place in the chunk and the chunk's number, so lost,
        // repeated or swapped data changes the text. Chunk 0 starts a, h, o and chunk 1 starts b,
        // i, p.
        for (size_t k = 0; k < chunk.size(); ++k) chunk[k] = static_cast<char>('a' + (k * 7 + i) % 26);
        ASSERT_EQ(krnFileWrite(out, chunk.data(), sizes[i]), sizes[i]);
        expected += chunk;
    }
    EXPECT_EQ(krnFileClose(out), 1);

    const int32_t in = krnFileOpen(file.path().c_str(), krnOpenReadText, krnPermitRead);
    ASSERT_GE(in, 0);
    std::string read;
    // The limit of 1000 rounds and the check for progress keep a faulty read from looping forever.
    for (size_t i = 0; read.size() < expected.size() && i < 1000; ++i) {
        std::string block(static_cast<size_t>(sizes[i % std::size(sizes)]), '\0');
        // A read may return fewer bytes than asked for, so only the n bytes received are appended.
        const int32_t n = krnFileRead(in, block.data(), static_cast<int32_t>(block.size()));
        ASSERT_GT(n, 0);
        read.append(block, 0, static_cast<size_t>(n));
    }
    EXPECT_EQ(read, expected);
    char c;
    EXPECT_EQ(krnFileRead(in, &c, 1), 0);
    EXPECT_EQ(krnFileClose(in), 1);
}

// Seeks see the caller's position, not how far the kernel read ahead or how
// much it holds back.
TEST(KrnFileSeek, TakesTheCallersPositionPastReadAheadAndHeldWrites) {
    TempFile file;
    const int32_t out = krnFileOpen(file.path().c_str(), krnOpenCreateWriteText, krnPermitWrite);
    ASSERT_GE(out, 0);
    EXPECT_EQ(krnFileWrite(out, "0123456789", 10), 10);
    // Origin 1 counts from the current position, so an offset of 0 just asks where that is. The
    // answer must include the ten bytes even if they are still held back.
    EXPECT_EQ(krnFileSeek(out, 0, 1), 10);
    EXPECT_EQ(krnFileSeek(out, 2, krnSeekStart), 2);
    // Overwrites bytes 2 and 3 only; the held digits must reach the file before these, or they
    // would replace them.
    EXPECT_EQ(krnFileWrite(out, "ab", 2), 2);
    EXPECT_EQ(krnFileSeek(out, 0, krnSeekStart), 0);
    // A handle opened for writing can be read as well, and the read has to see the bytes just
    // written.
    EXPECT_EQ(readAll(out), "01ab456789");
    EXPECT_EQ(krnFileClose(out), 1);

    const int32_t in = krnFileOpen(file.path().c_str(), krnOpenReadText, krnPermitRead);
    ASSERT_GE(in, 0);
    char two[2];
    EXPECT_EQ(krnFileRead(in, two, 2), 2);
    // The kernel may have read the whole file ahead, but the caller has taken two bytes, so the
    // answer is 2 and not 10. Three further on is 5, where the next bytes are "56".
    EXPECT_EQ(krnFileSeek(in, 0, 1), 2);
    EXPECT_EQ(krnFileSeek(in, 3, 1), 5);
    EXPECT_EQ(krnFileRead(in, two, 2), 2);
    EXPECT_EQ(std::string(two, 2), "56");
    krnFileClose(in);
}

// A full disk: what the system refuses fails the write that sends the buffer
// or the close, and the handle stays failed.
TEST(KrnFile, AFullDiskFailsTheFlushingWriteOrTheClose) {
    // On Linux, /dev/full opens normally and refuses each write as if the disk had no space left.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    const int32_t small = krnFileOpen("/dev/full", krnOpenCreateWriteText, krnPermitWrite);
    ASSERT_GE(small, 0);
    // Three bytes fit in the buffer, so the write reports success and the refusal shows only at
    // the close.
    EXPECT_EQ(krnFileWrite(small, "abc", 3), 3);
    EXPECT_EQ(krnFileClose(small), -1);

    const int32_t large = krnFileOpen("/dev/full", krnOpenCreateWriteText, krnPermitWrite);
    ASSERT_GE(large, 0);
    const std::string block(1000, 'x');
    int32_t firstFailure = 0;
    for (int32_t i = 1; i <= 200 && !firstFailure; ++i)
        if (krnFileWrite(large, block.data(), 1000) < 0) firstFailure = i;
    // The first write is still buffered and succeeds. The 200 writes would bring 200,000 bytes, so
    // the buffer has to be sent, and refused, before the last of them.
    EXPECT_GT(firstFailure, 1);
    EXPECT_LT(firstFailure, 200);
    // One byte would fit in an empty buffer, so its refusal shows that the handle remembers the
    // failure.
    EXPECT_LT(krnFileWrite(large, "y", 1), 0);
    EXPECT_EQ(krnFileClose(large), -1);
}

TEST(KrnFileClose, RefusesAHandleItDoesNotKnow) {
    TempFile file("x");
    const int32_t in = krnFileOpen(file.path().c_str(), krnOpenReadText, krnPermitRead);
    ASSERT_GE(in, 0);
    EXPECT_EQ(krnFileClose(in), 1);
    // The first close gives up the handle, so the second one meets an unknown number.
    EXPECT_EQ(krnFileClose(in), -1);
}

// Calls `call` `calls` times with the hook set to n; returns which calls failed.
template <typename Call>
std::vector<int> failingCalls(int n, int calls, void(NV_CALL* setHook)(int32_t), Call call) {
    std::vector<int> failed;
    // Setting the hook starts a new count, so the numbers returned count from 1 at this point. The
    // hook is switched off again before returning, so the caller's clean-up is not affected.
    setHook(n);
    for (int i = 1; i <= calls; ++i)
        if (!call()) failed.push_back(i);
    setHook(0);
    return failed;
}

TEST(KrnTestFailAllocation, FailsExactlyTheNthAllocationCountingReallocations) {
    // Five calls against n up to 4 leave at least one call after the failure, which must succeed:
    // the hook fires once.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        std::vector<void*> blocks;
        const int liveBefore = krnTestLiveBlocks();
        int i = 0;
        // With n = 2, call 1 allocates, call 2 fails to grow that block, and calls 3 to 5 succeed.
        // With n = 1 there is no block yet at call 2, so it allocates instead.
        const auto failed = failingCalls(n, 5, krnTestFailAllocation, [&] {
            // Every second call grows the last block instead of allocating.
            if (++i % 2 == 0 && !blocks.empty()) {
                void* grown = krnRealloc(blocks.back(), 64);
                // A failed reallocation leaves the old block alive, so its pointer is kept and
                // freed below. Overwriting it with null would leak the block.
                if (grown) blocks.back() = grown;
                return grown != nullptr;
            }
            void* block = krnAlloc(16);
            if (block) blocks.push_back(block);
            return block != nullptr;
        });
        EXPECT_EQ(failed, std::vector<int>{n});
        for (void* block : blocks) krnFree(block);
        EXPECT_EQ(krnTestLiveBlocks(), liveBefore);
    }
}

TEST(KrnTestFailAllocation, ZeroTurnsTheHookOff) {
    const auto failed = failingCalls(0, 3, krnTestFailAllocation, [] {
        void* block = krnAlloc(8);
        krnFree(block);
        return block != nullptr;
    });
    EXPECT_TRUE(failed.empty());
}

TEST(KrnTestFailWrite, FailsExactlyTheNthWrite) {
    TempFile file;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const int32_t out = krnFileOpen(file.path().c_str(), krnOpenCreateWriteText, krnPermitWrite);
        ASSERT_GE(out, 0);
        const auto failed = failingCalls(n, 4, krnTestFailWrite, [&] { return krnFileWrite(out, "ab", 2) >= 0; });
        EXPECT_EQ(failed, std::vector<int>{n});
        // Three of the four writes succeed with two bytes each, so a failed write must add nothing
        // to the file.
        EXPECT_EQ(krnFileSeek(out, 0, krnSeekEnd), 6);
        krnFileClose(out);
    }
}

// The record is zeroed first because the destructor frees it even when a test never initialised or
// allocated it.
struct Bitmap {
    Bitmap() { std::memset(&record, 0, sizeof record); }
    ~Bitmap() { krnBitmapFree(&record); }
    BitmapRecord record;
};

TEST(KrnBitmapInit, RowsArePaddedToFourBytes) {
    struct Row {
        int32_t width;
        int32_t bytesPerLine;
    };
    // A row is three bytes per pixel, rounded up to a multiple of four: width 1 needs 3 and gets
    // 4, width 4 needs exactly 12, and width 10 needs 30 and gets 32.
    const Row rows[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {10, 32}, {100, 300}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        Bitmap bitmap;
        ASSERT_EQ(krnBitmapInit(&bitmap.record, sizeof(BitmapRecord), row.width, 7, 24), 1);
        EXPECT_EQ(bitmap.record.bytesPerLine, row.bytesPerLine);
        EXPECT_EQ(bitmap.record.height, 7);
        // Init only sets the layout; the pixels come with krnBitmapAllocate.
        EXPECT_EQ(bitmap.record.pixels, nullptr);
    }
}

TEST(KrnBitmapInit, RefusesOtherRecordSizesDepthsAndEmptySizes) {
    struct Row {
        int32_t recordSize, width, height, bits;
    };
    // Each row breaks one rule: a record size one short of 164, a depth other than 24, a zero
    // width and a negative height.
    const Row rows[] = {{163, 4, 4, 24}, {164, 4, 4, 32}, {164, 0, 4, 24}, {164, 4, -1, 24}};
    for (const Row& row : rows) {
        Bitmap bitmap;
        EXPECT_NE(krnBitmapInit(&bitmap.record, row.recordSize, row.width, row.height, row.bits), 1);
    }
}

// The bitmap calls answer with the shared result codes: -9 for an argument
// they cannot use, -1 for pixels too large to have, 0 for a row out of range.
TEST(KrnBitmapResults, AreTheSharedCodes) {
    Bitmap unset;
    Bitmap huge;
    // Init accepts this size because it allocates nothing. The rows take 90,000 bytes, so 30,000
    // of them need 2,700,000,000, above the signed 32-bit limit of 2,147,483,647.
    ASSERT_EQ(krnBitmapInit(&huge.record, sizeof(BitmapRecord), 30000, 30000, 24), resultOk);
    uint8_t row[4];
    struct Row {
        const char* call;
        int32_t result;
        int32_t expected;
    };
    // The calls run in order while the table is built. The refused 32-bit init leaves its record
    // unset, which the allocation after it depends on.
    const Row rows[] = {
        {"init without a record", krnBitmapInit(nullptr, sizeof(BitmapRecord), 4, 4, 24), resultUnusable},
        {"init of 32 bits", krnBitmapInit(&unset.record, sizeof(BitmapRecord), 4, 4, 32), resultUnusable},
        {"allocate before init", krnBitmapAllocate(&unset.record, 1), resultUnusable},
        {"allocate 2.7 GB", krnBitmapAllocate(&huge.record, 1), resultOutOfMemory},
        {"prepare without a bitmap", krnBitmapPrepareSurface(nullptr, 0), resultUnusable},
        {"access without a bitmap", krnBitmapAccess(nullptr), resultUnusable},
        {"release without a bitmap", krnBitmapRelease(nullptr), resultUnusable},
        {"pixels without a surface", krnSurfaceGetPixels(nullptr, nullptr), resultUnusable},
        {"a row without pixels", krnBitmapGetRow(&huge.record, row, 0, 4), resultNone},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.call);
        EXPECT_EQ(r.result, r.expected);
    }
}

// Paints each surface row with its own grey level; row 0 of the bitmap must
// then hold the surface's last (bottom) row.
TEST(KrnBitmapSurface, SurfaceRowsComeBackBottomRowFirst) {
    Bitmap bitmap;
    ASSERT_EQ(krnBitmapInit(&bitmap.record, sizeof(BitmapRecord), 10, 3, 24), 1);
    ASSERT_EQ(krnBitmapAllocate(&bitmap.record, 1), 1);
    KrnSurface* surface = krnBitmapCreateSurface(&bitmap.record);
    ASSERT_NE(surface, nullptr);
    KrnSurfacePixels pixels{};
    ASSERT_EQ(krnSurfaceGetPixels(surface, &pixels), 1);
    EXPECT_EQ(pixels.width, 10);
    EXPECT_EQ(pixels.height, 3);
    for (int32_t y = 0; y < pixels.height; ++y)
        for (int32_t x = 0; x < pixels.width; ++x) {
            // A surface pixel takes four bytes against three in the bitmap, and rows lie stride
            // bytes apart, which need not equal four times the width.
            uint8_t* pixel = pixels.data + y * pixels.stride + 4 * x;
            pixel[0] = static_cast<uint8_t>(10 * y + 1);  // blue
            pixel[1] = static_cast<uint8_t>(10 * y + 2);  // green
            pixel[2] = static_cast<uint8_t>(10 * y + 3);  // red
        }
    // Deleting the surface must bring the painted pixels into the bitmap, so the rows are read
    // only after this.
    krnBitmapDeleteSurface(surface);

    ASSERT_EQ(krnBitmapAccess(&bitmap.record), 1);
    // 32 bytes hold one padded row of ten pixels. The fill value 0xEE is above each expected
    // value, the largest being 23, so bytes that were not written stand out.
    std::vector<uint8_t> row(32, 0xEE);
    for (int32_t r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(krnBitmapGetRow(&bitmap.record, row.data(), r, 32), 1);
        // Row 0 must match surface row 2, whose pixels are 21, 22, 23.
        const int surfaceRow = 2 - r;
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(row[3 * x + 0], 10 * surfaceRow + 1);
            EXPECT_EQ(row[3 * x + 1], 10 * surfaceRow + 2);
            EXPECT_EQ(row[3 * x + 2], 10 * surfaceRow + 3);
        }
    }
    // The rows are 0 to 2, so row 3 is refused.
    EXPECT_EQ(krnBitmapGetRow(&bitmap.record, row.data(), 3, 32), 0);
    krnBitmapRelease(&bitmap.record);
}

TEST(KrnBitmapSurface, ASurfaceStartsWithTheBitmapsPixels) {
    Bitmap bitmap;
    ASSERT_EQ(krnBitmapInit(&bitmap.record, sizeof(BitmapRecord), 2, 2, 24), 1);
    ASSERT_EQ(krnBitmapAllocate(&bitmap.record, 1), 1);
    const uint8_t bottom[6] = {1, 2, 3, 4, 5, 6};
    const uint8_t top[6] = {7, 8, 9, 10, 11, 12};
    // Row 0 in memory is the bottom of the picture. Two pixels fill six bytes and the row is
    // padded to eight, so the top row starts at bytesPerLine and not at 6.
    std::memcpy(bitmap.record.pixels, bottom, 6);
    std::memcpy(bitmap.record.pixels + bitmap.record.bytesPerLine, top, 6);

    KrnSurface* surface = krnBitmapCreateSurface(&bitmap.record);
    ASSERT_NE(surface, nullptr);
    KrnSurfacePixels pixels{};
    ASSERT_EQ(krnSurfaceGetPixels(surface, &pixels), 1);
    // The surface starts with the top row, hence 7. Offset 4 + 2 is the third byte of its second
    // pixel, 12, and the next surface row starts with the bottom row's 1.
    EXPECT_EQ(pixels.data[0], 7);
    EXPECT_EQ(pixels.data[4 + 2], 12);
    EXPECT_EQ(pixels.data[pixels.stride + 0], 1);
    krnBitmapDeleteSurface(surface);

    // Creating and deleting a surface without painting must leave the pixels as they were. Only
    // six bytes a row are compared, since the two padding bytes carry no pixels.
    EXPECT_EQ(std::memcmp(bitmap.record.pixels, bottom, 6), 0);
    EXPECT_EQ(std::memcmp(bitmap.record.pixels + bitmap.record.bytesPerLine, top, 6), 0);
}

}  // namespace
