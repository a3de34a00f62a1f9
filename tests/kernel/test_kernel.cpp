// Kernel calls as the document opener uses them: only regular files open, without blocking; a file
// reads whole; sizes that do not fit 32 bits are refused; memory blocks come zeroed and go back.
#include "file_modes.h"
#include "platform/pm.h"
#include "platform/pm_kernel.h"
#include "platform/pm_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class KernelFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zorva-kernel-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string make_file(const char* name, const std::string& content)
    {
        std::string file = dir + "/" + name;
        std::ofstream out(file, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        return file;
    }

    std::string dir;
};

APIRET open_file(const std::string& name, HFILE* file)
{
    ULONG action = 0;
    return DosOpen(name.c_str(), file, &action, 0, FILE_READONLY, OPEN_ACTION_OPEN_IF_EXISTS,
                   OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_SEQUENTIAL,
                   nullptr);
}

TEST_F(KernelFiles, OpenRefusesWhatIsNotAnExistingRegularFile)
{
    const std::string plain = make_file("plain", "x");
    struct Case {
        std::string name;
        APIRET expected;
    };
    const Case cases[] = {
        {dir + "/missing.c", ERROR_FILE_NOT_FOUND},
        {plain + "/child", ERROR_PATH_NOT_FOUND},
        {dir, ERROR_ACCESS_DENIED},
        {"/dev/null", ERROR_ACCESS_DENIED},
        {dir + "/" + std::string(5000, 'n'), ERROR_FILENAME_EXCED_RANGE},
        {"", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        HFILE file = 12345;
        EXPECT_EQ(open_file(c.name, &file), c.expected) << c.name.substr(0, 80);
        EXPECT_EQ(file, 12345u) << "no handle on failure";
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/missing.c")) << "never creates a file";
}

TEST_F(KernelFiles, FifoIsRefusedWithoutBlocking)
{
    const std::string fifo = dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    HFILE file = 0;
    auto result = std::async(std::launch::async, [&] { return open_file(fifo, &file); });
    if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        int writer = open(fifo.c_str(), O_WRONLY); // lets the stuck open return
        result.wait();
        close(writer);
        FAIL() << "DosOpen waited for a writer on a FIFO";
    }
    EXPECT_EQ(result.get(), ERROR_ACCESS_DENIED);
}

TEST_F(KernelFiles, UnreadableFileIsAccessDenied)
{
    const std::string secret = make_file("secret", "x");
    ASSERT_EQ(chmod(secret.c_str(), 0), 0);
    FileModesApply modes;
    ASSERT_TRUE(modes.applied());
    HFILE file = 0;
    EXPECT_EQ(open_file(secret, &file), ERROR_ACCESS_DENIED);
}

TEST_F(KernelFiles, FileReadsWholeIntoABlockOfItsSize)
{
    std::string content(100000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 + i / 251);
    const std::string name = make_file("data.c", content);

    HFILE file = 0;
    ASSERT_EQ(open_file(name, &file), NO_ERROR);
    EXPECT_NE(file, 0u);
    FILESTATUS3 status{};
    ASSERT_EQ(DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status), NO_ERROR);
    ASSERT_EQ(status.cbFile, content.size());
    void* block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, status.cbFile, PAG_COMMIT | PAG_READ | PAG_WRITE), NO_ERROR);
    ULONG actual = 0;
    EXPECT_EQ(DosRead(file, block, status.cbFile, &actual), NO_ERROR);
    EXPECT_EQ(actual, content.size());
    EXPECT_EQ(std::memcmp(block, content.data(), content.size()), 0);
    char more[8];
    EXPECT_EQ(DosRead(file, more, sizeof more, &actual), NO_ERROR);
    EXPECT_EQ(actual, 0u) << "at the end";
    EXPECT_EQ(DosClose(file), NO_ERROR);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);

    // Asking for more than there is stops at the end of the file.
    HFILE again = 0;
    ASSERT_EQ(open_file(name, &again), NO_ERROR);
    EXPECT_NE(again, file) << "handles are not reused";
    std::string bigger(content.size() + 100, '\x55');
    EXPECT_EQ(DosRead(again, bigger.data(), static_cast<ULONG>(bigger.size()), &actual), NO_ERROR);
    EXPECT_EQ(actual, content.size());
    EXPECT_EQ(bigger.substr(0, content.size()), content);
    EXPECT_EQ(DosClose(again), NO_ERROR);

    EXPECT_EQ(DosRead(file, more, sizeof more, &actual), ERROR_INVALID_HANDLE) << "closed";
    EXPECT_EQ(DosClose(file), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosQueryFileInfo(0, FIL_STANDARD, &status, sizeof status), ERROR_INVALID_HANDLE);
}

// A large read is shared among helper threads; the bytes land where one read would put them, from the
// file's current position, and the position moves past them. Asking for more than there is gives what
// there is, not the size of some piece.
TEST_F(KernelFiles, LargeReadFromTheCurrentPositionFillsTheBlockInOrder)
{
    std::string content((40u << 20) + 12345, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::string name = make_file("large.bin", content);
    HFILE file = 0;
    ASSERT_EQ(open_file(name, &file), NO_ERROR);
    char head[10];
    ULONG actual = 0;
    ASSERT_EQ(DosRead(file, head, sizeof head, &actual), NO_ERROR);
    ASSERT_EQ(actual, sizeof head);
    std::size_t rest = content.size() - sizeof head;
    void* block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, static_cast<ULONG>(rest + 4096), PAG_COMMIT | PAG_READ | PAG_WRITE),
              NO_ERROR);
    EXPECT_EQ(DosRead(file, block, static_cast<ULONG>(rest + 4096), &actual), NO_ERROR);
    EXPECT_EQ(actual, rest);
    EXPECT_EQ(std::memcmp(block, content.data() + sizeof head, rest), 0);
    EXPECT_EQ(DosRead(file, head, sizeof head, &actual), NO_ERROR);
    EXPECT_EQ(actual, 0u) << "the position is at the end";
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
    EXPECT_EQ(DosClose(file), NO_ERROR);
}

// A large read from the start of a file into one of our blocks maps the file's pages; when the loop
// is idle they become the program's own copy, and from then on what another program writes into the
// file no longer shows in the block.
class MappedRead : public KernelFiles {
protected:
    void SetUp() override
    {
        KernelFiles::SetUp();
        content.assign((40u << 20) + 1000, '\0');
        for (std::size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<char>('a' + (i * 2654435761u >> 11) % 26);
        name = make_file("mapped.txt", content);
        PmHoldPageCopies(true);
    }
    void TearDown() override
    {
        PmHoldPageCopies(false);
        KernelFiles::TearDown();
    }
    // Reads the whole file into a fresh block, as the document opener does.
    char* read_whole()
    {
        HFILE file = 0;
        EXPECT_EQ(open_file(name, &file), NO_ERROR);
        void* block = nullptr;
        EXPECT_EQ(DosAllocMem(&block, static_cast<ULONG>(content.size()), PAG_COMMIT | PAG_READ | PAG_WRITE),
                  NO_ERROR);
        ULONG actual = 0;
        EXPECT_EQ(DosRead(file, block, static_cast<ULONG>(content.size()), &actual), NO_ERROR);
        EXPECT_EQ(actual, content.size());
        DosClose(file);
        return static_cast<char*>(block);
    }
    void overwrite_file_in_place(off_t at, std::size_t length)
    {
        const int fd = ::open(name.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const std::string other(length, '#');
        ASSERT_EQ(pwrite(fd, other.data(), other.size(), at), static_cast<ssize_t>(other.size()));
        ::close(fd);
    }

    std::string content;
    std::string name;
};

TEST_F(MappedRead, BlockBecomesTheProgramsOwnCopy)
{
    char* block = read_whole();
    ASSERT_EQ(std::memcmp(block, content.data(), content.size()), 0);
    EXPECT_TRUE(PmPagesFollowFile(block)) << "mapped, not copied yet";
    EXPECT_TRUE(PmPagesFollowFile(block + (40u << 20) - 1));
    EXPECT_FALSE(PmPagesFollowFile(block + content.size() - 1))
        << "the bytes after the last whole page are read";

    PmFinishPageCopies();
    EXPECT_FALSE(PmPagesFollowFile(block));
    overwrite_file_in_place(0, 5000);
    overwrite_file_in_place(20u << 20, 1u << 20);
    EXPECT_EQ(std::memcmp(block, content.data(), content.size()), 0) << "the file changed, the block did not";
    ASSERT_EQ(truncate(name.c_str(), 4096), 0);
    ASSERT_EQ(truncate(name.c_str(), 0), 0);
    EXPECT_EQ(std::memcmp(block, content.data(), content.size()), 0) << "the file was cut, the block was not";
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
}

// Until its pages are copied, a file cut short by another program leaves pages that the file no
// longer has: reading them gives zeros instead of a bus error, before and during the copy.
TEST_F(MappedRead, FileCutShortBeforeTheCopyReadsAsZeros)
{
    char* block = read_whole();
    const std::size_t kept = (10u << 20) + 100;
    ASSERT_EQ(truncate(name.c_str(), static_cast<off_t>(kept)), 0);
    EXPECT_EQ(std::memcmp(block, content.data(), kept), 0);
    const std::size_t mappedEnd = content.size() & ~std::size_t(4095);
    std::size_t nonZero = 0;
    for (std::size_t i = kept; i < mappedEnd; i += 512)
        nonZero += block[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    EXPECT_EQ(std::memcmp(block + mappedEnd, content.data() + mappedEnd, content.size() - mappedEnd), 0)
        << "the tail was read, not mapped";

    ASSERT_EQ(truncate(name.c_str(), static_cast<off_t>(kept / 2)), 0);
    PmFinishPageCopies();
    EXPECT_FALSE(PmPagesFollowFile(block));
    EXPECT_EQ(std::memcmp(block, content.data(), kept / 2), 0);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);

    // A bus error anywhere else still ends the program (or goes to a sanitizer that ends it).
    EXPECT_DEATH(std::raise(SIGBUS), "");
}

// A block freed before or while its pages are copied: nothing is copied into memory that is gone.
TEST_F(MappedRead, BlockFreedBeforeOrDuringItsCopy)
{
    char* block = read_whole();
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
    EXPECT_FALSE(PmPagesFollowFile(block));
    PmFinishPageCopies();

    PmHoldPageCopies(false);
    for (int round = 0; round < 5; ++round) {
        block = read_whole();
        pm::start_page_copies();
        EXPECT_EQ(DosFreeMem(block), NO_ERROR);
        EXPECT_FALSE(PmPagesFollowFile(block));
    }
}

// What is not a whole-page read from a page boundary into one of our blocks is read as before.
TEST_F(MappedRead, OtherReadsAreCopied)
{
    HFILE file = 0;
    ASSERT_EQ(open_file(name, &file), NO_ERROR);
    std::string plain(content.size(), '\0');
    ULONG actual = 0;
    ASSERT_EQ(DosRead(file, plain.data(), static_cast<ULONG>(plain.size()), &actual), NO_ERROR);
    EXPECT_EQ(actual, content.size());
    EXPECT_EQ(plain, content);
    EXPECT_FALSE(PmPagesFollowFile(plain.data())) << "not one of our blocks";
    DosClose(file);
}

TEST_F(KernelFiles, SizeMustFitThirtyTwoBits)
{
    struct Case {
        off_t size;
        APIRET expected;
    };
    const Case cases[] = {
        {0, NO_ERROR},
        {off_t(0xFFFFFFFF), NO_ERROR},
        {off_t(0x100000000), ERROR_FILE_TOO_LARGE},
        {off_t(0x100000000) + 5, ERROR_FILE_TOO_LARGE},
    };
    for (const Case& c : cases) {
        const std::string name = make_file("sparse", "");
        ASSERT_EQ(truncate(name.c_str(), c.size), 0);
        HFILE file = 0;
        ASSERT_EQ(open_file(name, &file), NO_ERROR);
        FILESTATUS3 status{};
        status.cbFile = 77;
        EXPECT_EQ(DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status), c.expected) << c.size;
        EXPECT_EQ(status.cbFile, c.expected == NO_ERROR ? ULONG(c.size) : 77u) << c.size;
        DosClose(file);
    }
}

TEST(KernelMemory, BlocksComeZeroedAndGoBack)
{
    const ULONG sizes[] = {1, 4096, 100001, 2u << 20, (64u << 20) + 3};
    for (ULONG size : sizes) {
        void* block = nullptr;
        ASSERT_EQ(DosAllocMem(&block, size, PAG_COMMIT | PAG_READ | PAG_WRITE), NO_ERROR) << size;
        ASSERT_NE(block, nullptr);
        const unsigned char* bytes = static_cast<const unsigned char*>(block);
        ULONG non_zero = 0;
        for (ULONG i = 0; i < size; ++i)
            non_zero += bytes[i] != 0;
        EXPECT_EQ(non_zero, 0u) << size;
        std::memset(block, 0xAB, size);
        if (size >= (2u << 20)) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % (2u << 20), 0u) << "huge-page aligned: " << size;
        }
        EXPECT_EQ(DosFreeMem(block), NO_ERROR);
        EXPECT_EQ(DosFreeMem(block), ERROR_INVALID_PARAMETER) << "freed twice";
    }

    // Large blocks are made present ahead by a thread; one freed at once leaves it nothing to do.
    for (int round = 0; round < 10; ++round) {
        void* large = nullptr;
        ASSERT_EQ(DosAllocMem(&large, 256u << 20, PAG_COMMIT | PAG_READ | PAG_WRITE), NO_ERROR);
        static_cast<char*>(large)[round << 20] = 1;
        EXPECT_EQ(DosFreeMem(large), NO_ERROR);
    }

    void* block = &block;
    EXPECT_EQ(DosAllocMem(&block, 0, PAG_COMMIT), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(block, nullptr);
    int local = 0;
    EXPECT_EQ(DosFreeMem(&local), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosFreeMem(nullptr), ERROR_INVALID_PARAMETER);
    ASSERT_EQ(DosAllocMem(&block, 4096, PAG_COMMIT), NO_ERROR);
    EXPECT_EQ(DosFreeMem(static_cast<char*>(block) + 16), ERROR_INVALID_PARAMETER) << "inside a block";
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
}

} // namespace
