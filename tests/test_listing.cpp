// Drives, the current directory and directory listings as the file dialog uses them: one drive C at
// the root, the directory shown without its leading slash, regular files that are not dot files
// apart from every directory, names passed through byte for byte.
#include "test_support.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One found entry as the file dialog sees it; the defaulted == compares the name and the attribute
// bits, so an expectation only passes when the attributes match exactly, not just the names.
struct Entry {
    std::string name;
    ULONG attributes;
    bool operator==(const Entry&) const = default;
};

// Lets gtest print an Entry in a failure message: the name in quotes, passed through byte for
// byte, then the attribute bits as a number.
std::ostream& operator<<(std::ostream& out, const Entry& e)
{
    return out << '"' << e.name << "\" " << e.attributes;
}

// The whole outcome of one search, so that a test can check how it started and how it ended as
// well as what it found.
struct Listing {
    std::vector<Entry> entries; // in the order found
    APIRET first = NO_ERROR;    // what DosFindFirst answered
    APIRET last = NO_ERROR;     // the answer that ended the search
};

// Lists as the dialog does: one entry per call until a call fails, then the search is closed.
Listing list(const std::string& pattern, ULONG attribute)
{
    Listing listing;
    // HDIR_CREATE asks DosFindFirst for a new handle; the check at the end relies on the handle
    // still holding HDIR_CREATE when the start fails.
    HDIR search = HDIR_CREATE;
    FILEFINDBUF3 found{};
    // One entry is asked for per call; a call that comes back with a count other than 1 ends the
    // loop even when it answers NO_ERROR.
    ULONG count = 1;
    APIRET result =
        DosFindFirst(pattern.c_str(), &search, attribute, &found, sizeof found, &count, FIL_STANDARD);
    listing.first = result;
    while (result == NO_ERROR && count == 1) {
        // The stated name length must agree with the zero-terminated name, so a wrong count or a
        // zero inside a name fails here.
        EXPECT_EQ(found.cchName, std::strlen(found.achName)) << found.achName;
        listing.entries.push_back({found.achName, found.attrFile});
        // The call overwrites count with the number it found, so it is asked for again before
        // every DosFindNext.
        count = 1;
        result = DosFindNext(search, &found, sizeof found, &count);
    }
    listing.last = result;
    // Only a search that started holds a handle; closing it must succeed even after the search ran
    // out of entries.
    if (listing.first == NO_ERROR)
        EXPECT_EQ(DosFindClose(search), NO_ERROR);
    else
        EXPECT_EQ(search, HDIR_CREATE) << "no handle after a failed start";
    return listing;
}

// Takes its own copy and orders it by name only, so two listings compare equal whatever order the
// search returned them in.
std::vector<Entry> sorted(std::vector<Entry> entries)
{
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

class Directories : public ::testing::Test {
protected:
    void SetUp() override
    {
        char here[4096];
        // Records the real working directory so TearDown can go back to it, because the tests move
        // it through DosSetCurrentDir.
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        started_in = here;
        dir = test_dir();
        // Removing and then creating again leaves each test an empty directory, even when the same
        // test runs twice.
        std::filesystem::remove_all(dir); // empty again when a test is repeated
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        // -1 is the value the third failure case uses to list all four files, so this turns the
        // injected failure off and a failed assertion cannot leave it set for the next test.
        PmFailDirectoryListing(-1);
        ASSERT_EQ(chdir(started_in.c_str()), 0);
    }

    std::string current_dir()
    {
        char shown[4096];
        ULONG length = sizeof shown;
        // The buffer size goes in as the length; the answer is read back as a zero-terminated
        // string.
        EXPECT_EQ(DosQueryCurrentDir(0, shown, &length), NO_ERROR);
        return shown;
    }

    std::string started_in;
    std::string dir;
};

// Every kind of entry a directory holds, each listed by the one search that should find it.
TEST_F(Directories, FilesAndDirectoriesAreListedApart)
{
    namespace fs = std::filesystem;
    // A blank, a multibyte name, raw high bytes, a name with no extension and a dot file; of
    // these, only ".hidden" stays out of the plain search.
    const char* files[] = {"plain.c", "With blank.PAS", "caf\xC3\xA9.c", "\xFF\xFE raw", "noext", ".hidden"};
    for (const char* name : files)
        write_file(name, "x");
    fs::create_directory(dir + "/sub");
    fs::create_directory(dir + "/.git");
    fs::create_directory(dir + "/dir with blank");
    // A pipe and three symbolic links: one to a file, one to a directory and one to nothing. Each
    // of them has to land in exactly one of the lists below.
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    fs::create_symlink("plain.c", dir + "/link.c");
    fs::create_symlink("sub", dir + "/dirlink");
    fs::create_symlink("missing", dir + "/dangling");

    // The link to plain.c counts as a regular file, while the dot file and the dangling link do
    // not.
    const std::vector<Entry> normal = {
        {"With blank.PAS", 0}, {"caf\xC3\xA9.c", 0}, {"link.c", 0},
        {"noext", 0},          {"plain.c", 0},       {"\xFF\xFE raw", 0},
    };
    // The dot directories, ".git" and the link to a directory are all listed as directories; a
    // leading dot does not hide a directory.
    const std::vector<Entry> directories = {
        {".", FILE_DIRECTORY},       {"..", FILE_DIRECTORY},
        {".git", FILE_DIRECTORY},    {"dir with blank", FILE_DIRECTORY},
        {"dirlink", FILE_DIRECTORY}, {"sub", FILE_DIRECTORY},
    };
    // A dot file comes back as hidden, and the dangling link and the pipe come back as system
    // entries.
    const std::vector<Entry> everything_else = {
        {".hidden", FILE_HIDDEN},
        {"dangling", FILE_SYSTEM},
        {"pipe", FILE_SYSTEM},
    };
    std::vector<Entry> all = normal;
    all.insert(all.end(), directories.begin(), directories.end());
    all.insert(all.end(), everything_else.begin(), everything_else.end());

    // The relative patterns in the cases below resolve against this directory.
    ASSERT_EQ(DosSetCurrentDir(dir.c_str()), NO_ERROR);
    struct Case {
        std::string pattern;
        ULONG attribute;
        std::vector<Entry> expected;
    };
    // Attribute 0 finds plain files only; the must-have-directory bits find directories only; a
    // full path gives the same as a relative one; "*" with the hidden, system and directory bits
    // finds everything; and "*.c" selects by the end of the name.
    const Case cases[] = {
        {"*.*", 0, normal},
        {"*.*", MUST_HAVE_DIRECTORY | FILE_DIRECTORY, directories},
        {dir + "/*.*", 0, normal},
        {"*", FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY, all},
        {"*.c", 0, {{"caf\xC3\xA9.c", 0}, {"link.c", 0}, {"plain.c", 0}}},
    };
    for (const Case& c : cases) {
        const Listing listing = list(c.pattern, c.attribute);
        EXPECT_EQ(listing.first, NO_ERROR) << c.pattern << " " << c.attribute;
        EXPECT_EQ(listing.last, ERROR_NO_MORE_FILES) << c.pattern << " " << c.attribute;
        EXPECT_EQ(sorted(listing.entries), sorted(c.expected)) << c.pattern << " " << c.attribute;
    }
}

TEST_F(Directories, SearchesThatFindNothingOrCannotStart)
{
    std::filesystem::create_directory(dir + "/only-directories");
    // Only "." and ".." live here, and attribute 0 excludes them, so the very first call already
    // answers ERROR_NO_MORE_FILES with no handle.
    const Listing nothing = list(dir + "/only-directories/*.*", 0);
    EXPECT_EQ(nothing.first, ERROR_NO_MORE_FILES);
    EXPECT_TRUE(nothing.entries.empty());
    EXPECT_EQ(list(dir + "/missing/*.*", 0).first, ERROR_PATH_NOT_FOUND);
    // write_file returns the path of a regular file, so this pattern uses a plain file as if it
    // were a directory.
    EXPECT_EQ(list(write_file("plain", "x") + "/*.*", 0).first, ERROR_PATH_NOT_FOUND);

    // Handles are not handed out twice; a closed one is gone.
    FILEFINDBUF3 found{};
    ULONG count = 1;
    // The first handle is closed before the second search opens, so a free handle value is
    // available to be handed out again; the check at 167 requires that it is not.
    HDIR first = HDIR_CREATE, second = HDIR_CREATE;
    ASSERT_EQ(DosFindFirst((dir + "/*").c_str(), &first, FILE_DIRECTORY, &found, sizeof found, &count,
                           FIL_STANDARD),
              NO_ERROR);
    ASSERT_EQ(DosFindClose(first), NO_ERROR);
    ASSERT_EQ(DosFindFirst((dir + "/*").c_str(), &second, FILE_DIRECTORY, &found, sizeof found, &count,
                           FIL_STANDARD),
              NO_ERROR);
    EXPECT_NE(second, first);
    // A closed handle is refused both by DosFindNext and by a second close.
    EXPECT_EQ(DosFindNext(first, &found, sizeof found, &count), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosFindClose(first), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosFindClose(second), NO_ERROR);
}

// A directory that cannot be read lists nothing; one that fails part way keeps what was found. The
// failure is injected so that it happens when the tests run as root too; without root the real thing
// is tried as well.
TEST_F(Directories, UnreadableDirectoryStopsTheListing)
{
    for (const char* name : {"a.c", "b.c", "c.c", "d.c"})
        write_file(name, "x");
    struct Case {
        int failAfter;
        APIRET first;
        std::size_t found;
        APIRET last;
    };
    // failAfter 0 fails at the start, with no entries and the same error for first and last;
    // failAfter 2 yields two entries and then ERROR_READ_FAULT; -1 lists all four files and ends
    // normally.
    const Case cases[] = {
        {0, ERROR_ACCESS_DENIED, 0, ERROR_ACCESS_DENIED},
        {2, NO_ERROR, 2, ERROR_READ_FAULT},
        {-1, NO_ERROR, 4, ERROR_NO_MORE_FILES},
    };
    for (const Case& c : cases) {
        PmFailDirectoryListing(c.failAfter);
        const Listing listing = list(dir + "/*.*", 0);
        EXPECT_EQ(listing.first, c.first) << c.failAfter;
        EXPECT_EQ(listing.entries.size(), c.found) << c.failAfter;
        EXPECT_EQ(listing.last, c.last) << c.failAfter;
    }
    PmFailDirectoryListing(-1);
    // Root can read a directory with mode 0 anyway, so the real case is only tried without root;
    // 202 restores the mode so the next SetUp can remove the directory.
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(dir.c_str(), 0), 0);
        EXPECT_EQ(list(dir + "/*.*", 0).first, ERROR_ACCESS_DENIED);
        chmod(dir.c_str(), 0700);
    }
}

TEST_F(Directories, OneDriveCAndTheCurrentDirectoryWithoutItsLeadingSlash)
{
    ULONG drive = 0, map = 0;
    // Drive 3 is C when A is counted as 1, and the map must have bit 2 only, the bit for C, set.
    ASSERT_EQ(DosQueryCurrentDisk(&drive, &map), NO_ERROR);
    EXPECT_EQ(drive, 3u);
    EXPECT_EQ(map, 1u << 2);
    // No drive but C may be chosen: 0, A, B, D and 26 are all refused.
    for (ULONG other : {0u, 1u, 2u, 4u, 26u})
        EXPECT_EQ(DosSetDefaultDisk(other), ERROR_INVALID_DRIVE) << other;
    EXPECT_EQ(DosSetDefaultDisk(3), NO_ERROR);

    const std::string odd = dir + "/r\xC3\xA9p ertoire";
    std::filesystem::create_directory(odd);
    ASSERT_EQ(DosSetCurrentDir(odd.c_str()), NO_ERROR);
    // A name with a blank and multibyte characters comes back unchanged, only without its leading
    // slash.
    EXPECT_EQ(current_dir(), odd.substr(1));
    ASSERT_EQ(DosSetCurrentDir(".."), NO_ERROR);
    EXPECT_EQ(current_dir(), dir.substr(1));
    // Neither a missing name nor a regular file can become the current directory.
    EXPECT_EQ(DosSetCurrentDir("missing"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosSetCurrentDir(write_file("plain", "x").c_str()), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(current_dir(), dir.substr(1)) << "a failed change leaves the directory alone";

    char shown[8] = "-------";
    ULONG length = sizeof shown;
    // Eight bytes cannot hold the name of the test directory, so the call answers
    // ERROR_BUFFER_OVERFLOW and reports the room it needs. For "/tmp/x" that is "tmp/x" plus the
    // zero, 6 bytes, which equals dir.size().
    EXPECT_EQ(DosQueryCurrentDir(3, shown, &length), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(length, dir.size()) << "the room needed: the name without its slash, and the zero";
    // Naming drive C as 3 is accepted; drive 1 is refused.
    EXPECT_EQ(DosQueryCurrentDir(1, shown, &length), ERROR_INVALID_DRIVE);

    ASSERT_EQ(DosSetCurrentDir("/"), NO_ERROR);
    EXPECT_EQ(current_dir(), "") << "the root shows as nothing";
    // At the root, ".." stays at the root.
    ASSERT_EQ(DosSetCurrentDir(".."), NO_ERROR);
    EXPECT_EQ(current_dir(), "");
    // What the root holds varies by machine, so only "." and ".." are looked for, not the whole
    // listing.
    const std::vector<Entry> root = list("*.*", MUST_HAVE_DIRECTORY | FILE_DIRECTORY).entries;
    for (const Entry& expected : {Entry{".", FILE_DIRECTORY}, Entry{"..", FILE_DIRECTORY}})
        EXPECT_NE(std::find(root.begin(), root.end(), expected), root.end()) << "the root lists " << expected;
}

} // namespace
