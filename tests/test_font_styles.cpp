// Bold and italic in every face of the font list. The shipped bitmap face draws bold from its own
// bold files and italic slanted by the layer, since it has no italic design; a system face with bold
// and italic designs of its own draws those. The column width never changes with the style.
#include "view_trace.h"

#include "app/startup.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace {

// What a document's first row drew: how far each pel is from the ground colour, 0 to 255. Two rows
// high, since the row's baseline is its bottom edge and descenders reach into the next row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<int> ink;

    int at(int x, int y) const { return ink[static_cast<size_t>(y * width + x)]; }
    bool dark(int x, int y) const { return at(x, y) > 127; }
    int dark_pels() const
    {
        return static_cast<int>(std::count_if(ink.begin(), ink.end(), [](int i) { return i > 127; }));
    }
    bool row_is_blank(int y) const
    {
        for (int x = 0; x < width; ++x)
            if (at(x, y) != 0)
                return false;
        return true;
    }
};

// Rows as text, '#' for a dark pel, '+' for a light one: printed when a check fails.
std::string drawn(const Picture& p)
{
    std::string out;
    for (int y = 0; y < p.height; ++y) {
        out += "    ";
        for (int x = 0; x < p.width; ++x)
            out += p.dark(x, y) ? '#' : p.at(x, y) > 0 ? '+' : '.';
        out += '\n';
    }
    return out;
}

// For each row that has ink: how many pels right of the upright row the slanted one lies (0 to 3),
// or -1 when the slanted row is no upright row moved by whole pels.
std::vector<int> row_shifts(const Picture& upright, const Picture& slanted)
{
    std::vector<int> shifts;
    for (int y = 0; y < upright.height; ++y) {
        if (upright.row_is_blank(y) && slanted.row_is_blank(y))
            continue;
        int found = -1;
        for (int shift = 0; shift <= 3 && found < 0; ++shift) {
            bool same = true;
            for (int x = 0; x < slanted.width && same; ++x)
                same = slanted.at(x, y) == (x >= shift ? upright.at(x - shift, y) : 0);
            if (same)
                found = shift;
        }
        shifts.push_back(found);
    }
    return shifts;
}

// How far right the top ink row between x0 and x1 lies from the bottom one (the middles of their
// ink, in pels), and over how many rows.
struct Lean {
    double shift = 0;
    int rows = 0;
};

Lean lean_of(const Picture& p, int x0, int x1)
{
    std::vector<std::pair<int, double>> middles;
    for (int y = 0; y < p.height; ++y) {
        double weight = 0;
        double sum = 0;
        for (int x = x0; x < x1; ++x) {
            weight += p.at(x, y);
            sum += p.at(x, y) * (x + 0.5);
        }
        if (weight > 0)
            middles.emplace_back(y, sum / weight);
    }
    if (middles.size() < 2)
        return {};
    return {middles.front().second - middles.back().second, middles.back().first - middles.front().first};
}

// A letter and a blank, four times over: the repeats show the advance, the letter the weight and the
// slant, the blank leaves room for the slanted top.
const std::string PATTERN = "H H H H ";

// Each glyph lies exactly two columns after the same glyph before it, as it can only when every
// character advances exactly one column. The cells compared have the same neighbours, which may
// overhang them.
void expect_whole_columns(const Picture& p, int columnWidth)
{
    const int period = 2 * columnWidth;
    for (int y = 0; y < p.height; ++y)
        for (int x = columnWidth; x + period < p.width - 2 * columnWidth; ++x)
            ASSERT_EQ(p.at(x, y), p.at(x + period, y)) << "pel " << x << ", " << y << "\n" << drawn(p);
}

class FontStyles : public view_test::ViewTest {
protected:
    void TearDown() override
    {
        remove_user_profile();
        reset_settings();
        restart();
        ViewTest::TearDown();
    }

    static void remove_user_profile()
    {
        pump();
        std::filesystem::remove(PmUserProfilePath());
    }

    // Rebuilds the main window as start-up does, so the font settings come from the user profile.
    static void restart()
    {
        WinDestroyWindow(main_frame);
        main_frame = main_client = 0;
        pump();
        ASSERT_TRUE(create_main_window());
        pump();
    }

    // The five keys the Font dialog writes, then a start-up that reads them.
    static void start_with(const char* face, LONG height, LONG width, USHORT bold, USHORT italic)
    {
        remove_user_profile();
        PrfWriteProfileString(HINI_USERPROFILE, "Zorva", "Font", face);
        PrfWriteProfileData(HINI_USERPROFILE, "Zorva", "Chrh", &height, sizeof height);
        PrfWriteProfileData(HINI_USERPROFILE, "Zorva", "Chrw", &width, sizeof width);
        PrfWriteProfileData(HINI_USERPROFILE, "Zorva", "Bold", &bold, sizeof bold);
        PrfWriteProfileData(HINI_USERPROFILE, "Zorva", "Italic", &italic, sizeof italic);
        reset_settings();
        restart();
    }

    // The first row of a document whose first line is `text`, one cell wider for a slanted last glyph.
    Picture first_row(const std::string& text)
    {
        const int columns = static_cast<int>(text.size());
        DocumentSlot* slot = open(text + "\n", LANG_NONE, columns + 4, 3);
        Picture picture;
        if (slot == nullptr) {
            ADD_FAILURE() << "no document window";
            return picture;
        }
        paint(slot);
        std::vector<uint32_t> pixels;
        int width = 0;
        int height = 0;
        const bool grabbed = PmGrabWindow(slot->client, pixels, width, height);
        WinSendMsg(slot->frame, WM_CLOSE, 0, 0);
        if (!grabbed || width < (columns + 1) * settings.chr_w || height < 2 * settings.chr_h) {
            ADD_FAILURE() << "no picture of the document window";
            return picture;
        }
        const uint32_t ground = PmColourRgb(settings.back_colour);
        picture.width = (columns + 1) * settings.chr_w;
        picture.height = 2 * settings.chr_h;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const uint32_t pel = pixels[static_cast<size_t>(y) * width + x];
                int ink = 0;
                for (int channel : {0, 8, 16})
                    ink = std::max(ink, std::abs(static_cast<int>((pel >> channel) & 0xFF) -
                                                 static_cast<int>((ground >> channel) & 0xFF)));
                picture.ink.push_back(ink);
            }
        }
        return picture;
    }
};

// The shipped face at 14 x 8: Bold darkens the same cells, Italic moves the upright glyph's rows right
// by whole pels, more the higher they are (crisp, no grey pels), and with both keys set the row is
// exactly the italic one, as start-up gives italic the last word. No style moves a column.
TEST_F(FontStyles, ShippedFaceDrawsBoldFromItsFilesAndSlantsItalic)
{
    struct Case {
        const char* name;
        USHORT bold, italic;
    };
    const Case cases[] = {{"regular", 0, 0}, {"bold", 1, 0}, {"italic", 0, 1}, {"bold and italic", 1, 1}};
    std::map<std::string, Picture> pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_with("Zorva", 14, 8, c.bold, c.italic);
        ASSERT_STREQ(settings.font_attrs.szFacename, "Zorva");
        ASSERT_EQ(settings.chr_w, 8);
        pictures[c.name] = first_row(PATTERN);
        ASSERT_FALSE(pictures[c.name].ink.empty());
        expect_whole_columns(pictures[c.name], 8);
    }
    const Picture& regular = pictures["regular"];
    const Picture& bold = pictures["bold"];
    const Picture& italic = pictures["italic"];

    EXPECT_GT(regular.dark_pels(), 0);
    EXPECT_GT(bold.dark_pels(), regular.dark_pels()) << "regular\n"
                                                     << drawn(regular) << "bold\n"
                                                     << drawn(bold);

    const std::vector<int> shifts = row_shifts(regular, italic);
    ASSERT_GE(shifts.size(), 8u);
    EXPECT_TRUE(std::is_sorted(shifts.rbegin(), shifts.rend()) && shifts.back() >= 0)
        << "each row the upright one moved right, the higher the further\n"
        << drawn(regular) << "italic\n"
        << drawn(italic);
    EXPECT_GT(shifts.front(), shifts.back()) << "the top row leans right of the bottom one\n"
                                             << drawn(italic);
    EXPECT_LE(shifts.front(), 3);

    EXPECT_EQ(pictures["bold and italic"].ink, italic.ink) << drawn(pictures["bold and italic"]);
}

// The font list offers each size the shipped face has, each under a point size of its own, so that
// the Font dialog, which lists whole points, can choose every one of them.
TEST_F(FontStyles, ShippedFaceListsEachOfItsSizesUnderItsOwnPointSize)
{
    LONG count = 0;
    const LONG records = GpiQueryFonts(0, QF_PUBLIC, "Zorva", &count, 0, nullptr);
    std::vector<FONTMETRICS> list(static_cast<size_t>(records));
    count = records;
    GpiQueryFonts(0, QF_PUBLIC, "Zorva", &count, sizeof(FONTMETRICS), list.data());
    std::string cells, points;
    std::set<int> wholePoints;
    for (const FONTMETRICS& fm : list) {
        cells += "[" + std::to_string(fm.lAveCharWidth) + "x" + std::to_string(fm.lMaxBaselineExt) + "]";
        points += "[" + std::to_string(fm.sNominalPointSize) + "]";
        wholePoints.insert(fm.sNominalPointSize / 10);
    }
    EXPECT_EQ(cells, "[6x12][8x14][8x16][10x20]") << points;
    EXPECT_EQ(wholePoints.size(), list.size()) << points;
}

// DejaVu Sans Mono has bold and oblique designs of its own, which the layer leaves to the face: the
// bold letter is heavier across (its crossbar too, which no side-by-side doubling thickens), the
// italic leans by the face's own angle, not by a second slant on top, and is not the upright glyph
// moved row by row. The columns stay those of the font list's average width.
TEST_F(FontStyles, SystemFaceDrawsItsOwnBoldAndItalic)
{
    const char* face = "DejaVu Sans Mono";
    LONG count = 0;
    const LONG records = GpiQueryFonts(0, QF_PUBLIC, face, &count, 0, nullptr);
    if (records == 0)
        GTEST_SKIP() << face << " is not installed";
    std::vector<FONTMETRICS> list(static_cast<size_t>(records));
    count = records;
    GpiQueryFonts(0, QF_PUBLIC, face, &count, sizeof(FONTMETRICS), list.data());
    const auto size =
        std::find_if(list.begin(), list.end(), [](const FONTMETRICS& fm) { return fm.lEmHeight == 14; });
    ASSERT_NE(size, list.end());
    const LONG width = size->lAveCharWidth;

    const char* names[] = {"regular", "bold", "italic"};
    Picture pictures[3];
    for (USHORT style = 0; style < 3; ++style) {
        SCOPED_TRACE(names[style]);
        start_with(face, size->lMaxBaselineExt, width, style == 1, style == 2);
        ASSERT_STREQ(settings.font_attrs.szFacename, face);
        pictures[style] = first_row(PATTERN);
        ASSERT_FALSE(pictures[style].ink.empty());
        expect_whole_columns(pictures[style], width);
    }
    const Picture& regular = pictures[0];
    const Picture& bold = pictures[1];
    const Picture& italic = pictures[2];

    // The crossbar: dark pels down the middle of the first letter.
    auto crossbar = [&](const Picture& p) {
        int dark = 0;
        for (int y = 0; y < p.height; ++y)
            dark += p.dark(width / 2, y);
        return dark;
    };
    EXPECT_GT(bold.dark_pels(), regular.dark_pels());
    EXPECT_GT(crossbar(bold), crossbar(regular)) << "regular\n" << drawn(regular) << "bold\n" << drawn(bold);

    const Lean upright = lean_of(regular, 0, 2 * width);
    const Lean slanted = lean_of(italic, 0, 2 * width);
    EXPECT_LT(std::abs(upright.shift), 0.5) << drawn(regular);
    EXPECT_GE(slanted.shift, 1.0) << slanted.shift << " over " << slanted.rows << drawn(italic);
    EXPECT_LE(slanted.shift, 0.3 * slanted.rows) << "slanted twice?\n" << drawn(italic);
    const std::vector<int> shifts = row_shifts(regular, italic);
    EXPECT_NE(std::find(shifts.begin(), shifts.end(), -1), shifts.end())
        << "the italic is the upright glyph moved row by row\n"
        << drawn(italic);
}

} // namespace
