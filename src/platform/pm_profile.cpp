// The user profile: an INI file with one group per application name and "Key=value" lines.
// A value is "hex:" and the exact bytes written, or "str:" and the text with backslash escapes, so
// every byte survives and a value never breaks its line. Each query reads the file afresh; each write
// rewrites it through a temporary file and a rename, changing only its own lines, so a failed or
// interrupted write leaves the old file whole and lines we cannot parse are kept byte for byte.
//
// Writes made while a window procedure runs are held, the latest value per key, and reach the file
// together in one rewrite as soon as the loop turns: a drag that sizes the main window sends a size
// notification per step, each writing four keys, and a rewrite with its disk syncs per key and step
// would cost several milliseconds a step. The rename makes each rewrite safe from a killed process;
// the disk sync follows once the writes have paused. Writes outside any procedure (start-up, tests)
// go to the file and the disk before they return, and every query sees the held writes.
#include "platform/pm_internal.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <new>
#include <pwd.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Set by PmSetUserProfilePath; empty means the default place.
std::string profile_path_override;

// A profile bigger than this is not ours to rewrite: it reads as empty and writes fail.
constexpr std::size_t max_profile_bytes = 64u << 20;

struct ProfileLine {
    std::size_t begin;    // first byte
    std::size_t text_end; // end of the text: before the line feed and a carriage return ahead of it
    std::size_t end;      // the line feed, or the end of the file when there is none
};

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim_blanks(std::string_view s)
{
    while (!s.empty() && is_blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Names go into the file unescaped, so they must not be able to break a line or look like a header.
bool is_valid_name(const char* name, bool is_key)
{
    if (name == nullptr || name[0] == '\0')
        return false;
    std::string_view s(name);
    if (s != trim_blanks(s) || (is_key && s.front() == '['))
        return false;
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '=' || (!is_key && c == ']'))
            return false;
    }
    return true;
}

std::string home_directory()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    const passwd* pw = getpwuid(getuid());
    if (pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return {};
}

std::string default_profile_path()
{
    // A relative XDG_CONFIG_HOME is invalid by the base-directory rules and ignored like an empty one.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && config[0] == '/')
        base = config;
    else {
        std::string home = home_directory();
        if (home.empty())
            return {};
        base = home + "/.config";
    }
    return base + "/zorva/user-profile.ini";
}

std::vector<ProfileLine> split_lines(const std::string& content)
{
    std::vector<ProfileLine> lines;
    std::size_t begin = 0;
    while (begin < content.size()) {
        std::size_t end = content.find('\n', begin);
        if (end == std::string::npos)
            end = content.size();
        std::size_t text_end = end;
        if (end < content.size() && text_end > begin && content[text_end - 1] == '\r')
            --text_end;
        lines.push_back({begin, text_end, end});
        begin = end + 1;
    }
    return lines;
}

std::string_view line_text(const std::string& content, const ProfileLine& line)
{
    return std::string_view(content).substr(line.begin, line.text_end - line.begin);
}

bool parse_group_header(std::string_view text, std::string_view& name)
{
    text = trim_blanks(text);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
        return false;
    name = text.substr(1, text.size() - 2);
    return true;
}

bool parse_entry(std::string_view text, std::string_view& key, std::string_view& value)
{
    std::size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = trim_blanks(text.substr(0, eq));
    value = text.substr(eq + 1);
    while (!value.empty() && is_blank(value.front()))
        value.remove_prefix(1);
    return true;
}

int hex_digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool decode_hex_pair(std::string_view s, std::size_t at, std::string& out)
{
    if (at + 1 >= s.size())
        return false;
    int hi = hex_digit_value(s[at]);
    int lo = hex_digit_value(s[at + 1]);
    if (hi < 0 || lo < 0)
        return false;
    out.push_back(static_cast<char>(hi * 16 + lo));
    return true;
}

bool decode_hex_value(std::string_view digits, std::string& bytes)
{
    digits = trim_blanks(digits);
    if (digits.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        if (!decode_hex_pair(digits, i, bytes))
            return false;
    return true;
}

// The text as stored, with its terminating zero, as a string value reads back as data.
bool decode_text_value(std::string_view text, std::string& bytes)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char u = static_cast<unsigned char>(text[i]);
        if (u < 0x20)
            return false;
        if (text[i] != '\\') {
            bytes.push_back(text[i]);
            continue;
        }
        if (++i >= text.size())
            return false;
        switch (text[i]) {
        case '\\': bytes.push_back('\\'); break;
        case 'n': bytes.push_back('\n'); break;
        case 'r': bytes.push_back('\r'); break;
        case 'x':
            if (!decode_hex_pair(text, i + 1, bytes) || bytes.back() == '\0')
                return false;
            i += 2;
            break;
        default: return false;
        }
    }
    bytes.push_back('\0');
    return true;
}

bool decode_value(std::string_view value, std::string& bytes)
{
    if (value.substr(0, 4) == "hex:")
        return decode_hex_value(value.substr(4), bytes);
    if (value.substr(0, 4) == "str:")
        return decode_text_value(value.substr(4), bytes);
    return false;
}

const char hex_digits[] = "0123456789abcdef";

void append_hex_byte(std::string& out, unsigned char u)
{
    out.push_back(hex_digits[u >> 4]);
    out.push_back(hex_digits[u & 15]);
}

std::string encode_data(const void* data, ULONG size)
{
    std::string out = "hex:";
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (ULONG i = 0; i < size; ++i)
        append_hex_byte(out, bytes[i]);
    return out;
}

std::string encode_text(const char* text)
{
    std::string out = "str:";
    for (const char* p = text; *p != '\0'; ++p) {
        unsigned char u = static_cast<unsigned char>(*p);
        if (*p == '\\')
            out += "\\\\";
        else if (*p == '\n')
            out += "\\n";
        else if (*p == '\r')
            out += "\\r";
        else if (u < 0x20 || u >= 0x7F) {
            out += "\\x";
            append_hex_byte(out, u);
        } else
            out.push_back(*p);
    }
    return out;
}

// Where the key's line is, or where a new line for it goes.
struct EntryPlace {
    bool entry_found = false;
    std::size_t entry_line = 0;
    bool group_found = false;
    std::size_t last_group_line = 0; // last non-blank line of the first group of that name
};

// The first line with the key in any group of the application is the entry; later duplicates are
// ignored, and a garbled first line makes the key absent rather than letting a later one show.
EntryPlace find_entry(const std::string& content, const std::vector<ProfileLine>& lines, std::string_view app,
                      std::string_view key)
{
    EntryPlace place;
    bool in_group = false;
    bool in_first_group = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view text = line_text(content, lines[i]);
        std::string_view name;
        if (parse_group_header(text, name)) {
            in_group = name == app;
            in_first_group = in_group && !place.group_found;
            if (in_first_group) {
                place.group_found = true;
                place.last_group_line = i;
            }
            continue;
        }
        if (in_first_group && !trim_blanks(text).empty())
            place.last_group_line = i;
        std::string_view line_key, value;
        if (in_group && parse_entry(text, line_key, value) && line_key == key) {
            place.entry_found = true;
            place.entry_line = i;
            return place;
        }
    }
    return place;
}

// Reads a regular file whole. Missing is an empty profile; anything else that stops us from seeing
// every byte is a failure, so a write never replaces a file it could not read.
bool read_profile_file(const std::string& path, std::string& content, bool& exists, mode_t& mode)
{
    exists = false;
    content.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<unsigned long long>(st.st_size) <= max_profile_bytes;
    if (ok) {
        exists = true;
        mode = st.st_mode & 0777;
        content.reserve(static_cast<std::size_t>(st.st_size));
        char chunk[65536];
        for (;;) {
            ssize_t n = read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            content.append(chunk, static_cast<std::size_t>(n));
            if (content.size() > max_profile_bytes) {
                ok = false;
                break;
            }
        }
    }
    close(fd);
    return ok;
}

bool query_value(HINI ini, const char* app, const char* key, std::string& bytes)
{
    if (ini != HINI_USERPROFILE || !is_valid_name(app, false) || !is_valid_name(key, true))
        return false;
    try {
        std::string content;
        bool exists;
        mode_t mode;
        if (!read_profile_file(PmUserProfilePath(), content, exists, mode) || !exists)
            return false;
        std::vector<ProfileLine> lines = split_lines(content);
        EntryPlace place = find_entry(content, lines, app, key);
        if (!place.entry_found)
            return false;
        std::string_view line_key, value;
        parse_entry(line_text(content, lines[place.entry_line]), line_key, value);
        return decode_value(value, bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The file to rewrite: the profile path, or what it links to, so a linked profile stays linked.
bool resolve_target(const std::string& path, std::string& target)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        target = path;
        return true;
    }
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return false;
    target = real;
    std::free(real);
    return true;
}

std::string directory_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool make_directories(const std::string& dir)
{
    struct stat st;
    if (stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (errno != ENOENT)
        return false;
    std::string parent = directory_of(dir);
    if (parent != dir && !make_directories(parent))
        return false;
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool write_all(int fd, const std::string& content)
{
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void sync_directory(const std::string& dir)
{
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

void sync_file(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Writes the new content beside the old file and renames it over, so the old file is either
// untouched or wholly replaced. With `sync`, the new file and the rename are on the disk on return.
bool replace_file(const std::string& target, const std::string& content, mode_t mode, bool sync)
{
    std::string dir = directory_of(target);
    std::size_t slash = target.rfind('/');
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = dir + "/." + name + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = fchmod(fd, mode) == 0 && write_all(fd, content) && (!sync || fsync(fd) == 0);
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    if (sync)
        sync_directory(dir);
    return true;
}

// The content with the key's line set to `key=encoded`: the old line replaced in place (its line
// end kept), or a new line after the group's last line, or a new group at the end.
std::string with_entry(const std::string& content, const char* app, const char* key,
                       const std::string& encoded)
{
    std::vector<ProfileLine> lines = split_lines(content);
    EntryPlace place = find_entry(content, lines, app, key);
    std::string line = std::string(key) + "=" + encoded;
    std::string out = content;
    if (place.entry_found) {
        const ProfileLine& old = lines[place.entry_line];
        out.replace(old.begin, old.text_end - old.begin, line);
    } else if (place.group_found) {
        const ProfileLine& after = lines[place.last_group_line];
        if (after.end < content.size())
            out.insert(after.end + 1, line + "\n");
        else
            out.append("\n").append(line).append("\n");
    } else {
        if (!out.empty() && out.back() != '\n')
            out += "\n";
        out.append("[").append(app).append("]\n").append(line).append("\n");
    }
    return out;
}

// One key's new line.
struct KeyWrite {
    std::string app;
    std::string key;
    std::string encoded;
};

// Sets every key of `writes`, in order, in one rewrite of the file; `target` is the file rewritten.
bool write_entries(const std::vector<KeyWrite>& writes, bool sync, std::string& target)
{
    std::string path = PmUserProfilePath();
    if (path.empty() || !resolve_target(path, target) || !make_directories(directory_of(target)))
        return false;
    std::string content;
    bool exists;
    mode_t mode = 0600;
    if (!read_profile_file(target, content, exists, mode))
        return false;
    // A profile made read-only is left as it is, though the rename could replace it. The
    // effective rights decide, as they do for the write.
    if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    for (const KeyWrite& write : writes)
        content = with_entry(content, write.app.c_str(), write.key.c_str(), write.encoded);
    return replace_file(target, content, mode, sync);
}

// Held writes, the latest value per key in the order first written, and whether a turn of the loop
// will write them. One thread; written by the writes made inside window procedures.
std::vector<KeyWrite> held_writes;
bool flush_posted = false;
// The file last renamed into place without a disk sync, and the timer that syncs it.
std::string unsynced_target;
QPointer<QTimer> sync_timer;
bool exit_flush_added = false;
// The disk sync waits until the writes have paused this long.
constexpr int SYNC_PAUSE_MS = 1000;

void sync_unsynced()
{
    if (unsynced_target.empty())
        return;
    sync_file(unsynced_target);
    sync_directory(directory_of(unsynced_target));
    unsynced_target.clear();
}

// Renames the held writes into place in one rewrite, leaving the disk sync for later. A held write
// that fails here is lost, as a failed write would have been: nobody checks it.
void write_held()
{
    if (held_writes.empty())
        return;
    std::vector<KeyWrite> writes;
    writes.swap(held_writes);
    std::string target;
    try {
        if (write_entries(writes, false, target))
            unsynced_target = target;
    } catch (const std::bad_alloc&) {
    }
}

// The sync waits for a pause in the writes; each new rewrite puts it off again.
void put_off_sync()
{
    if (unsynced_target.empty())
        return;
    if (QCoreApplication::instance() == nullptr) {
        sync_unsynced();
        return;
    }
    if (!sync_timer) {
        sync_timer = new QTimer(QCoreApplication::instance());
        sync_timer->setSingleShot(true);
        QObject::connect(sync_timer, &QTimer::timeout, sync_unsynced);
    }
    sync_timer->start(SYNC_PAUSE_MS);
}

void flush_held_writes()
{
    if (held_writes.empty())
        return;
    write_held();
    put_off_sync();
}

// The application is going: nothing held stays behind, and what was written reaches the disk.
void flush_at_exit()
{
    PmFlushUserProfile();
    flush_posted = false;
    exit_flush_added = false;
}

void hold_write(const char* app, const char* key, std::string encoded)
{
    for (KeyWrite& write : held_writes)
        if (write.app == app && write.key == key) {
            write.encoded = std::move(encoded);
            return;
        }
    held_writes.push_back(KeyWrite{app, key, std::move(encoded)});
    if (!exit_flush_added) {
        qAddPostRoutine(flush_at_exit);
        exit_flush_added = true;
    }
    if (!flush_posted) {
        flush_posted = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            flush_posted = false;
            flush_held_writes();
        });
    }
}

bool write_value(HINI ini, const char* app, const char* key, std::string encoded)
{
    if (ini != HINI_USERPROFILE || !is_valid_name(app, false) || !is_valid_name(key, true))
        return false;
    try {
        if (pm::in_window_procedure() && QCoreApplication::instance() != nullptr) {
            hold_write(app, key, std::move(encoded));
            return true;
        }
        flush_held_writes();
        std::string target;
        return write_entries({KeyWrite{app, key, std::move(encoded)}}, true, target);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

void PmFlushUserProfile()
{
    write_held();
    sync_unsynced();
}

void PmSetUserProfilePath(const char* path)
{
    flush_held_writes(); // to the file they were written for
    profile_path_override = path != nullptr ? path : "";
}

std::string PmUserProfilePath()
{
    return profile_path_override.empty() ? default_profile_path() : profile_path_override;
}

BOOL PrfQueryProfileData(HINI ini, const char* app, const char* key, void* buffer, ULONG* size)
{
    if (size == nullptr || (buffer == nullptr && *size > 0))
        return FALSE;
    flush_held_writes();
    std::string bytes;
    if (!query_value(ini, app, key, bytes))
        return FALSE;
    ULONG copied = bytes.size() < *size ? static_cast<ULONG>(bytes.size()) : *size;
    if (copied > 0)
        std::memcpy(buffer, bytes.data(), copied);
    *size = copied;
    return TRUE;
}

// Copies the stored text, up to its terminating zero, or the default; the result counts the zero.
// Absent with no default: 0 and the buffer left as it was.
ULONG PrfQueryProfileString(HINI ini, const char* app, const char* key, const char* defaultText, char* buffer,
                            ULONG size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    flush_held_writes();
    std::string bytes;
    if (!query_value(ini, app, key, bytes)) {
        if (defaultText == nullptr)
            return 0;
        bytes = defaultText;
    }
    std::size_t length = std::min(std::strlen(bytes.c_str()), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, bytes.data(), length);
    buffer[length] = '\0';
    return static_cast<ULONG>(length + 1);
}

BOOL PrfWriteProfileData(HINI ini, const char* app, const char* key, const void* data, ULONG size)
{
    if (data == nullptr && size > 0)
        return FALSE;
    return write_value(ini, app, key, encode_data(data, size)) ? TRUE : FALSE;
}

BOOL PrfWriteProfileString(HINI ini, const char* app, const char* key, const char* text)
{
    if (text == nullptr)
        return FALSE;
    return write_value(ini, app, key, encode_text(text)) ? TRUE : FALSE;
}
