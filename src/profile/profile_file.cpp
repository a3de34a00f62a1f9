// The profile file: read once per file at start-up, before any window exists. Each line is
// recognised by the keyword in its first columns; values are taken by position and count.
#include "profile/profile_file.h"

#include "app/settings.h"
#include "lang/scanners.h"
#include "lang/tables.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One read takes at most this many bytes, up to and including the next line feed; a longer line
// is read as several.
constexpr int32_t LINE_BYTES = 79;
// A section fills at most all rows but the one kept for the end row.
constexpr int32_t SECTION_ROWS = KEYWORD_ROWS - 1;
// A Window number is looked for in this many columns after the previous one.
constexpr int32_t WINDOW_FIELD_COLUMNS = 12;
constexpr int32_t KEYWORD_TEXT_SIZE = sizeof(KeywordEntry::text);
// Colour of a row whose colour name is missing or unknown.
constexpr int32_t UNKNOWN_COLOUR = CLR_BLACK;

// The bytes of one read, line end included. NUL bytes are ordinary bytes here: `length` counts
// what was read, and nothing relies on a terminating zero.
struct ProfileLine {
    char text[LINE_BYTES];
    int32_t length;
};

// A profile file bigger than this is no profile file: it is refused like one that cannot be opened.
constexpr off_t MAX_PROFILE_BYTES = 1 << 20;

// The open file and what is left to read of it. Reading stops at the size the file had when it was
// opened, so a file that grows while it is read still ends.
struct ProfileSource {
    int fd;
    off_t left;
    char buffer[4096];
    int32_t at;
    int32_t filled;
};

// The next byte, or -1 at the end (or on a read error).
int next_byte(ProfileSource* source)
{
    if (source->at == source->filled) {
        if (source->left <= 0) {
            return -1;
        }
        const size_t want = source->left < static_cast<off_t>(sizeof source->buffer)
                                ? static_cast<size_t>(source->left)
                                : sizeof source->buffer;
        ssize_t n;
        do {
            n = read(source->fd, source->buffer, want);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) {
            source->left = 0;
            return -1;
        }
        source->left -= n;
        source->at = 0;
        source->filled = static_cast<int32_t>(n);
    }
    return static_cast<unsigned char>(source->buffer[source->at++]);
}

// False at the end of the file (or on a read error) with nothing read.
bool read_line(ProfileSource* source, ProfileLine* line)
{
    line->length = 0;
    while (line->length < LINE_BYTES) {
        const int c = next_byte(source);
        if (c < 0) {
            break;
        }
        line->text[line->length++] = static_cast<char>(c);
        if (c == '\n') {
            break;
        }
    }
    return line->length > 0;
}

// Opens a regular file of a sensible size for reading; -1 for anything else. The open never waits
// (a FIFO without a writer, a device) and the type is checked on what was opened, not on the name.
int open_profile(const char* name, off_t* size)
{
    if (name == nullptr) {
        return -1;
    }
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MAX_PROFILE_BYTES) {
        close(fd);
        return -1;
    }
    *size = st.st_size;
    return fd;
}

bool begins_with(const ProfileLine& line, const char* word)
{
    const int32_t size = static_cast<int32_t>(std::strlen(word));
    return size <= line.length && std::memcmp(line.text, word, size) == 0;
}

// 0-based offset of the first `c` at or after `from`, or -1.
int32_t find_byte(const ProfileLine& line, char c, int32_t from)
{
    for (int32_t i = from; i < line.length; i++) {
        if (line.text[i] == c) {
            return i;
        }
    }
    return -1;
}

// Copies `size` bytes from the 0-based `offset` on; what lies past the text read becomes zero.
void copy_field(const ProfileLine& line, int32_t offset, char* target, int32_t size)
{
    const int32_t available = line.length > offset ? line.length - offset : 0;
    const int32_t count = available < size ? available : size;
    if (count > 0) {
        std::memcpy(target, line.text + offset, count);
    }
    std::memset(target + count, 0, size - count);
}

bool is_decimal_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Decimal text from the 0-based offset, never past the line: white space, an optional sign,
// digits up to the first non-digit. No digits give 0; values beyond 32 bits are clamped.
LONG read_decimal(const ProfileLine& line, int32_t offset)
{
    int32_t i = offset;
    while (i < line.length && is_decimal_space(line.text[i])) {
        i++;
    }
    bool negative = false;
    if (i < line.length && (line.text[i] == '+' || line.text[i] == '-')) {
        negative = line.text[i] == '-';
        i++;
    }
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    int64_t value = 0;
    for (; i < line.length && line.text[i] >= '0' && line.text[i] <= '9'; i++) {
        value = value * 10 + (line.text[i] - '0');
        if (value > limit) {
            value = limit;
        }
    }
    return static_cast<LONG>(negative ? -value : value);
}

// Where the next Window number starts: just after the first comma in the columns from `from`,
// or `from` itself when they hold none.
int32_t next_number_offset(const ProfileLine& line, int32_t from)
{
    const int32_t end = from + WINDOW_FIELD_COLUMNS < line.length ? from + WINDOW_FIELD_COLUMNS : line.length;
    for (int32_t i = from; i < end; i++) {
        if (line.text[i] == ',') {
            return i + 1;
        }
    }
    return from;
}

void apply_file_type(const ProfileLine& line, int32_t offset)
{
    copy_field(line, offset, file_types, FILE_TYPES_SIZE);
}

void apply_comment_start(const ProfileLine& line, int32_t offset)
{
    copy_field(line, offset, comment_starts, COMMENT_TABLE_SIZE);
}

void apply_comment_end(const ProfileLine& line, int32_t offset)
{
    copy_field(line, offset, comment_ends, COMMENT_TABLE_SIZE);
}

// The name ends at a double quote. Without one in the field the line end stays part of the
// name, but the last byte is always a zero so the name ends inside the field.
void apply_transfer_pgm(const ProfileLine& line, int32_t offset)
{
    char* name = settings.transfer_pgm;
    const int32_t size = sizeof(settings.transfer_pgm);
    copy_field(line, offset, name, size);
    for (int32_t i = 0; i < size; i++) {
        if (name[i] == '"') {
            name[i] = '\0';
        }
    }
    name[size - 1] = '\0';
}

// x, y, width, height: each number after the first comma in the columns that follow the start
// of the previous one, or from the first of those columns when there is no comma.
void apply_window(const ProfileLine& line, int32_t offset)
{
    const int32_t y_offset = next_number_offset(line, offset + 1);
    const int32_t w_offset = next_number_offset(line, y_offset);
    const int32_t h_offset = next_number_offset(line, w_offset);
    settings.main_x = read_decimal(line, offset);
    settings.main_y = read_decimal(line, y_offset);
    settings.main_w = read_decimal(line, w_offset);
    settings.main_h = read_decimal(line, h_offset);
}

int32_t colour_of_name(const ProfileLine& line, int32_t offset, int32_t length)
{
    const int32_t position = find_in_list(line.text, offset + 1, length, colour_names, colour_names_size);
    return position > 0 ? colour_values[position - 1] : UNKNOWN_COLOUR;
}

// A row is language, keyword and colour, each ended by a comma. False when the line holds fewer
// than two commas and so cannot be split; the row is then left alone.
bool store_keyword_row(const ProfileLine& line, KeywordEntry* row)
{
    const int32_t first = find_byte(line, ',', 0);
    const int32_t second = first < 0 ? -1 : find_byte(line, ',', first + 1);
    if (second < 0) {
        return false;
    }
    // The language is looked up in the file types in force now, so File_type must come first.
    row->language = find_in_list(line.text, 1, first, file_types, FILE_TYPES_SIZE);
    const int32_t length = second - first - 1;
    row->length = length < KEYWORD_TEXT_SIZE ? length : KEYWORD_TEXT_SIZE;
    // Bytes after a short keyword come along; `length` bounds every comparison.
    copy_field(line, first + 1, row->text, KEYWORD_TEXT_SIZE);
    // The colour's own first character is never taken for its closing comma.
    const int32_t third = find_byte(line, ',', second + 2);
    row->colour = third < 0 ? UNKNOWN_COLOUR : colour_of_name(line, second + 1, third - second - 1);
    return true;
}

// The rows up to ".END", the end of the file or the last free row replace the keyword table.
// Lines left in the section after the last free row are read as ordinary lines by the caller.
void read_keyword_section(ProfileSource* source)
{
    int32_t rows = 0;
    ProfileLine line;
    while (rows < SECTION_ROWS && read_line(source, &line) && !begins_with(line, ".END")) {
        if (line.text[0] == '*') {
            continue;
        }
        if (store_keyword_row(line, &keyword_table[rows])) {
            rows++;
        }
    }
    keyword_table[rows] = KeywordEntry{-1, 0, 0, {}};
    keyword_count = rows;
}

struct ValueKeyword {
    const char* word; // as it must stand in column 1, case included
    int32_t column;   // 1-based column where the value starts, two after the word
    void (*apply)(const ProfileLine& line, int32_t offset);
};

constexpr ValueKeyword value_keywords[] = {
    {"File_type", 12, apply_file_type},
    {"Comment_start", 16, apply_comment_start},
    {"Comment_end", 14, apply_comment_end},
    {"Transfer_pgm", 15, apply_transfer_pgm},
    {"Window", 9, apply_window},
};

constexpr bool values_start_two_after_their_words()
{
    for (const ValueKeyword& keyword : value_keywords) {
        if (keyword.column != static_cast<int32_t>(std::char_traits<char>::length(keyword.word)) + 3) {
            return false;
        }
    }
    return true;
}
static_assert(values_start_two_after_their_words());

void apply_line(const ProfileLine& line, ProfileSource* source)
{
    for (const ValueKeyword& keyword : value_keywords) {
        if (begins_with(line, keyword.word)) {
            keyword.apply(line, keyword.column - 1);
            return;
        }
    }
    if (begins_with(line, "Language_colour")) {
        read_keyword_section(source);
    }
}

} // namespace

void parse_profile_file(const char* name)
{
    ProfileSource source{};
    source.fd = open_profile(name, &source.left);
    if (source.fd < 0) {
        settings.bad_parameter = 1;
        return;
    }
    ProfileLine line;
    while (read_line(&source, &line)) {
        apply_line(line, &source);
    }
    close(source.fd);
}
