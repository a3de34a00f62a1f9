// The user profile as the settings code uses it: exact widths, absent keys, short buffers, text that
// could break an INI line, and a damaged or unwritable file.
#include "app/settings.h"
#include "file_modes.h"
#include "platform/pm.h"
#include "platform/pm_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened reads as an empty string, which
// the tests compare against like any other content.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates and writes in binary mode, so zero bytes, CR and bytes above 0x7F reach the file
// exactly as given.
void write_file(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// Bytes of a literal, zeros included.
template <std::size_t N> std::string bytes_of(const char (&literal)[N])
{
    // N counts the literal's terminating zero, so N - 1 drops only that one: bytes_of("\x00\x01")
    // has N = 3 and gives two bytes, both kept even though the first is zero.
    return std::string(literal, N - 1);
}

int count_of(const std::string& haystack, const std::string& needle)
{
    int count = 0;
    // The next search starts one past the last match, so overlapping matches count:
    // count_of("aaa", "aa") is 2.
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++count;
    return count;
}

// The content with the whole line that starts with `line_start` taken out.
std::string without_line(const std::string& content, const std::string& line_start)
{
    // The search includes the newline before the line, so a line at the very start of the content
    // is never matched; `at` points at that newline.
    std::size_t at = content.find("\n" + line_start);
    if (at == std::string::npos)
        return "(no line " + line_start + ")";
    std::size_t end = content.find('\n', at + 1);
    // Keeps everything up to and including the newline before the line and resumes after the
    // line's own newline: "a\nK=1\nb" without "K=" gives at = 1, end = 5, result "a\nb". A last
    // line with no newline is dropped to the end.
    return content.substr(0, at + 1) + (end == std::string::npos ? "" : content.substr(end + 1));
}

// `value` starts as `start`, so when the query fails and leaves the buffer alone the caller's
// start value comes back; a found key must also report exactly four bytes.
LONG read_long(const char* key, LONG start, BOOL* found = nullptr)
{
    LONG value = start;
    ULONG size = sizeof value;
    BOOL ok = PrfQueryProfileData(HINI_USERPROFILE, "Zorva", key, &value, &size);
    if (found != nullptr)
        *found = ok;
    if (ok) {
        EXPECT_EQ(size, 4u) << key;
    }
    return value;
}

BOOL write_long(const char* key, LONG value)
{
    return PrfWriteProfileData(HINI_USERPROFILE, "Zorva", key, &value, sizeof value);
}

class UserProfile : public ::testing::Test {
protected:
    // The profile sits in a "zorva" subdirectory that does not exist yet, so the first write must
    // create it; the previous path is saved so TearDown can put it back.
    void SetUp() override
    {
        char pattern[] = "/tmp/zorva-profile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        saved_path = PmUserProfilePath();
        path = dir + "/zorva/user-profile.ini";
        PmSetUserProfilePath(path.c_str());
    }
    void TearDown() override
    {
        PmSetUserProfilePath(saved_path.c_str());
        // A test makes this directory read-only, and remove_all could not delete its entries until
        // write permission is restored.
        chmod((dir + "/zorva").c_str(), 0755);
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::string path;
    std::string saved_path;
};

// Writes a four-byte LONG, a two-byte USHORT and a string, then checks that each reads back with
// the width it was written with.
TEST_F(UserProfile, ValuesReadBackWithTheWidthsWritten)
{
    ASSERT_TRUE(write_long("Main_x", -123456));
    USHORT bold = 1;
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Zorva", "Bold", &bold, sizeof bold));
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Zorva", "Font", "Zorva Mono"));
    EXPECT_EQ(read_file(path).rfind("[Zorva]\n", 0), 0u) << "directory made, group first";

    EXPECT_EQ(read_long("Main_x", 0), -123456);
    USHORT flag = 0;
    ULONG size = 4; // more room than stored: only the two bytes written come back
    EXPECT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "Zorva", "Bold", &flag, &size));
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(flag, 1);
    char face[32] = {};
    // 11 is the ten characters of "Zorva Mono" plus the terminating zero.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "Zorva", "Font", "Zorva", face, sizeof face), 11u);
    EXPECT_STREQ(face, "Zorva Mono");

    // A string reads as data with its terminating zero.
    char raw[16] = {};
    size = sizeof raw;
    // Read as data, the string gives 11 bytes: its ten characters and the zero.
    EXPECT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "Zorva", "Font", raw, &size));
    EXPECT_EQ(size, 11u);

    ASSERT_TRUE(write_long("Main_x", 640));
    EXPECT_EQ(read_long("Main_x", 0), 640);
    // Writing an existing key again must leave exactly one "Main_x=" in the file, not a second
    // line.
    EXPECT_EQ(count_of(read_file(path), "Main_x="), 1) << "a rewrite replaces the line";
}

TEST_F(UserProfile, AbsentKeysLeaveTheCallersValues)
{
    BOOL found = TRUE;
    // The fresh temporary directory has no profile yet, so the key is absent, `found` goes false
    // and 77 comes back.
    EXPECT_EQ(read_long("Main_x", 77, &found), 77) << "no file yet";
    EXPECT_FALSE(found);

    LONG other = 5;
    // The file now exists and has a Zorva group holding Main_y, and Main_x exists only under
    // "Other", so the only thing that makes it absent is the application name.
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Other", "Main_x", &other, sizeof other));
    ASSERT_TRUE(write_long("Main_y", 60));
    EXPECT_EQ(read_long("Main_x", 77, &found), 77) << "the key of another application";
    EXPECT_FALSE(found);

    char face[32] = "keep";
    // With a null default and an absent key, nothing is copied: the result is 0 and the buffer
    // still holds "keep".
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "Zorva", "Font", nullptr, face, sizeof face), 0u);
    EXPECT_STREQ(face, "keep");
    // The default is copied instead; 6 is "Zorva" plus its zero.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "Zorva", "Font", "Zorva", face, sizeof face), 6u);
    EXPECT_STREQ(face, "Zorva");
}

TEST_F(UserProfile, ShortBufferGetsTheFirstBytes)
{
    const unsigned char stored[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Zorva", "Data", stored, sizeof stored));
    unsigned char buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // Only three bytes of room: the first three stored bytes are copied, `size` reports 3 rather
    // than 8, and buffer[3] keeps its 0xEE.
    ULONG size = 3;
    EXPECT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "Zorva", "Data", buffer, &size));
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(buffer[3], 0xEE);

    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Zorva", "Profile", "abcdefgh"));
    char text[8];
    std::memset(text, 'z', sizeof text);
    // A length of 4 holds three characters and a zero, so 4 comes back and text[4] keeps its 'z'.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "Zorva", "Profile", nullptr, text, 4), 4u);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(text[4], 'z');
    // A zero-length buffer gets nothing, not even the default; the text from before is untouched.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "Zorva", "Profile", "x", text, 0), 0u);
    EXPECT_STREQ(text, "abc");
}

TEST_F(UserProfile, EveryByteRoundTrips)
{
    // Texts with '=', line breaks, backslashes, high and control bytes, a "hex:" prefix, edge
    // blanks, a group header look and the empty string; each must read back unchanged.
    const std::string texts[] = {
        "a=b=c",  "line1\nline2\r\nend\r", "back\\slash\\", "\xC3\xA9t\xE9 \xFF\x7F\x01\t",
        "hex:00", "  blanks around  ",     "[Zorva]",       "",
    };
    for (const std::string& text : texts) {
        ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Zorva", "Text", text.c_str()));
        char back[64] = "stale";
        EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "Zorva", "Text", "default", back, sizeof back),
                  text.size() + 1);
        EXPECT_EQ(std::string(back), text);
        // Each text overwrites the same key, so the file holds only the group header and one key
        // line; a third newline would mean a text broke its line.
        EXPECT_EQ(count_of(read_file(path), "\n"), 2) << "one line per key: " << read_file(path);
    }

    unsigned char all[256];
    // All 256 byte values, in descending order. The buffer has room for 300 bytes, so `size` must
    // come back as the stored 256.
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<unsigned char>(255 - i);
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Zorva", "Bytes", all, sizeof all));
    unsigned char back[300] = {};
    ULONG size = sizeof back;
    EXPECT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "Zorva", "Bytes", back, &size));
    ASSERT_EQ(size, 256u);
    EXPECT_EQ(std::memcmp(back, all, sizeof all), 0);
}

TEST_F(UserProfile, DamagedFileReadsSafelyAndWritesKeepEveryOtherByte)
{
    std::filesystem::create_directories(dir + "/zorva");
    // The damage includes leading zero bytes, a header without its closing bracket, a key before
    // any group, CR LF endings, a value that is not hex, a line with zero bytes and 300000 'x',
    // blank lines, another group and a last line with no newline.
    const std::string damaged = bytes_of("\x00\x01\xFF\xFEjunk[Zorva\n") +
                                "Main_h=hex:10000000\n" // outside any group
                                "[Zorva]\r\n"
                                "Main_y=hex:2a000000\r\n"
                                "Main_x=hex:zz\n" +
                                bytes_of("\x00\x00 binary \x80 line=\n") + std::string(300000, 'x') +
                                "\n\n"
                                "[Other]\n"
                                "Main_w=hex:01000000\n"
                                "tail without a line end \x7f";
    write_file(path, damaged);

    BOOL found = TRUE;
    EXPECT_EQ(read_long("Main_y", 0), 42) << "a good line among bad ones, with CR LF";
    // "zz" is not hex, so the key counts as absent and the start value 7 comes back.
    EXPECT_EQ(read_long("Main_x", 7, &found), 7) << "garbled value";
    EXPECT_FALSE(found);
    EXPECT_EQ(read_long("Main_h", 7, &found), 7) << "before any group";
    EXPECT_FALSE(found);
    EXPECT_EQ(read_long("Main_w", 7, &found), 7) << "in another group";
    EXPECT_FALSE(found);

    ASSERT_TRUE(write_long("Chrh", 14));
    const std::string added = read_file(path);
    // Removing the added line must give back the damaged bytes exactly, so the write inserted one
    // line and changed nothing else.
    EXPECT_EQ(without_line(added, "Chrh="), damaged) << "only the new line differs";
    EXPECT_EQ(read_long("Chrh", 0), 14);

    ASSERT_TRUE(write_long("Main_x", 5));
    const std::string replaced = read_file(path);
    // Main_x is rewritten in place: apart from that line, the file equals the previous one.
    EXPECT_EQ(without_line(replaced, "Main_x="), without_line(added, "Main_x=")) << "only that line differs";
    EXPECT_EQ(read_long("Main_x", 0), 5);
    EXPECT_EQ(read_long("Main_y", 0), 42);

    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Fresh", "Key", "value"));
    // The file must still begin with the whole previous content, so the new group is appended
    // after the tail that has no line end.
    EXPECT_EQ(read_file(path).rfind(replaced, 0), 0u) << "a new group goes after the old last line";
    char back[16] = {};
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "Fresh", "Key", nullptr, back, sizeof back), 6u);
}

TEST_F(UserProfile, UnwritablePlaceFailsAndKeepsWhatIsThere)
{
    // A file where the profile's directory should be: no one, root included, can make the directory.
    const std::string blocker = dir + "/blocker";
    // `blocker` is a regular file, so the parent directory of the blocked path cannot be created.
    write_file(blocker, "keep me");
    const std::string blocked = blocker + "/user-profile.ini";
    PmSetUserProfilePath(blocked.c_str());
    EXPECT_FALSE(write_long("Main_x", 1));
    EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "Zorva", "Font", "x"));
    EXPECT_EQ(read_file(blocker), "keep me");
    BOOL found = TRUE;
    // After both writes failed, nothing can be read back.
    read_long("Main_x", 0, &found);
    EXPECT_FALSE(found);
}

TEST_F(UserProfile, ReadOnlyDirectoryOrFileIsLeftAlone)
{
    ASSERT_TRUE(write_long("Main_x", 1));
    const std::string before = read_file(path);
    FileModesApply modes;
    ASSERT_TRUE(modes.applied());
    // A read-only profile file must make the write fail.
    chmod(path.c_str(), 0444);
    EXPECT_FALSE(write_long("Main_x", 2)) << "read-only file";
    chmod(path.c_str(), 0644);
    // With the file writable again, a read-only directory must also make the write fail.
    chmod((dir + "/zorva").c_str(), 0555);
    EXPECT_FALSE(write_long("Main_x", 3)) << "read-only directory";
    chmod((dir + "/zorva").c_str(), 0755);
    EXPECT_EQ(read_file(path), before);
    std::filesystem::directory_iterator entries(dir + "/zorva");
    // One entry means neither failed write left another file beside the profile.
    EXPECT_EQ(std::distance(entries, {}), 1) << "no temporary left";
}

TEST_F(UserProfile, LinkedProfileStaysALink)
{
    std::filesystem::create_directories(dir + "/zorva");
    write_file(dir + "/real.ini", "; mine\n[Zorva]\n");
    // The profile path is a symbolic link to a file outside the profile directory.
    std::filesystem::create_symlink(dir + "/real.ini", path);
    ASSERT_TRUE(write_long("Main_x", 9));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    // The write goes into the link's target, keeping its comment line and group header, while the
    // path stays a link.
    EXPECT_EQ(without_line(read_file(dir + "/real.ini"), "Main_x="), "; mine\n[Zorva]\n");
    EXPECT_EQ(read_long("Main_x", 0), 9);
}

// The value as the file holds it: "hex:" and the four bytes, lowest first.
std::string hex_of(LONG value)
{
    char text[16];
    const auto bits = static_cast<uint32_t>(value);
    // Four bytes, lowest first: hex_of(42) is "hex:2a000000" and hex_of(-1) is "hex:ffffffff"; the
    // 12 characters and the zero fit in the 16-byte buffer.
    std::snprintf(text, sizeof text, "hex:%02x%02x%02x%02x", bits & 0xFF, (bits >> 8) & 0xFF,
                  (bits >> 16) & 0xFF, bits >> 24);
    return text;
}

// A drag sends the main window a size notification per step, each writing the four geometry keys.
// They reach the file together when the loop next turns, not one rewrite per key and step; then the
// file holds the last geometry and every other byte it held before.
TEST_F(UserProfile, SizeNotificationsReachTheFileWhenTheLoopTurns)
{
    std::filesystem::create_directories(dir + "/zorva");
    // The file has a comment line ending in CR LF, a Main_x in another group, an unreadable line,
    // a blank line and a last group whose line has no end.
    const std::string before = "; kept as it is\r\n"
                               "[Other]\n"
                               "Main_x=hex:01000000\n"
                               "[Zorva]\n"
                               "Main_x=hex:00000000\n"
                               "Text_colour=hex:01000000\n"
                               "a line we cannot read \x01\n"
                               "Main_h=hex:00000000\n"
                               "\n"
                               "[Tail]\n"
                               "Key=str:no line end";
    write_file(path, before);
    SWP old{};
    // The frame's position is saved so the end of the test can put it back for the other tests.
    WinQueryWindowPos(main_frame, &old);
    SWP swp{};
    for (int step = 0; step < 100; ++step) {
        // At the last step, 99, the frame is at 119,129 and is 598 x 399.
        WinSetWindowPos(main_frame, 0, 20 + step, 30 + step, 400 + 2 * step, 300 + step, SWP_MOVE | SWP_SIZE);
        WinQueryWindowPos(main_frame, &swp);
        WinSendMsg(main_client, WM_SIZE, MPFROM2SHORT(swp.cx, swp.cy), MPFROM2SHORT(swp.cx, swp.cy));
    }
    ASSERT_EQ(swp.cx, 598);
    // A hundred notifications, each writing four keys, leave the file untouched because the writes
    // are still held.
    EXPECT_EQ(read_file(path), before) << "written before the loop turned";

    PmProcessEvents();
    auto key = [](const char* name, LONG value) { return std::string(name) + "=" + hex_of(value) + "\n"; };
    // Main_x and Main_h are replaced where they stand in [Zorva], not in [Other], while the new
    // Main_y and Main_w follow the group's last key line, before the blank line.
    const std::string after =
        "; kept as it is\r\n[Other]\nMain_x=hex:01000000\n[Zorva]\n" + key("Main_x", swp.x) +
        "Text_colour=hex:01000000\na line we cannot read \x01\n" + key("Main_h", swp.cy) +
        key("Main_y", swp.y) + key("Main_w", swp.cx) + "\n[Tail]\nKey=str:no line end";
    EXPECT_EQ(read_file(path), after);
    std::filesystem::directory_iterator entries(dir + "/zorva");
    EXPECT_EQ(std::distance(entries, {}), 1) << "no temporary left";

    // A query sees a held write at once.
    WinSetWindowPos(main_frame, 0, 40, 50, 450, 350, SWP_MOVE | SWP_SIZE);
    // No event turn follows, yet the query must see 450, so reads take the held writes into
    // account.
    WinSendMsg(main_client, WM_SIZE, 0, 0);
    EXPECT_EQ(read_long("Main_w", 0), 450);
    WinSetWindowPos(main_frame, 0, old.x, old.y, old.cx, old.cy, SWP_MOVE | SWP_SIZE);
}

TEST(UserProfilePath, FollowsTheConfigHome)
{
    struct Case {
        const char* config_home; // null: unset
        const char* expected;
    };
    // Only an absolute, non-empty config home is used; an empty, unset or relative one falls back
    // to HOME/.config.
    const Case cases[] = {
        {"/cfg/here", "/cfg/here/zorva/user-profile.ini"},
        {"", "/home/tester/.config/zorva/user-profile.ini"},
        {nullptr, "/home/tester/.config/zorva/user-profile.ini"},
        {"relative/dir", "/home/tester/.config/zorva/user-profile.ini"},
    };
    const std::string saved_path = PmUserProfilePath();
    const char* old_home = std::getenv("HOME");
    const char* old_config = std::getenv("XDG_CONFIG_HOME");
    // The values are copied into strings because the setenv calls below may invalidate the
    // pointers getenv returned.
    const std::string saved_home = old_home ? old_home : "";
    const std::string saved_config = old_config ? old_config : "";
    // Clearing the set path with nullptr makes each later query derive the path from the
    // environment, as the cases expect.
    PmSetUserProfilePath(nullptr);
    setenv("HOME", "/home/tester", 1);
    for (const Case& c : cases) {
        if (c.config_home != nullptr)
            setenv("XDG_CONFIG_HOME", c.config_home, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(PmUserProfilePath(), c.expected) << (c.config_home ? c.config_home : "(unset)");
    }
    // Each variable is restored only if it existed before and unset otherwise, so the environment
    // is left as it was found.
    old_home ? setenv("HOME", saved_home.c_str(), 1) : unsetenv("HOME");
    old_config ? setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    PmSetUserProfilePath(saved_path.c_str());
}

} // namespace
