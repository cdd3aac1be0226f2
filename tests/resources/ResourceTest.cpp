// Checks the resources of the built Prismel.exe against the skin-control
// tables and the windows that use them: every bitmap a button, slider or
// background names is there at its size, the pixels the program depends on
// have their values, and the dialog templates carry the controls the code
// looks up.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/Shipped.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The build passes the host path of Prismel.exe; Wine sees the host's root as Z:.
std::wstring ExePath() {
    // PRISMEL_EXE is a narrow path from the build. Each char is widened one by one, so only an
    // ASCII path comes through unchanged.
    std::string p = PRISMEL_EXE;
    std::wstring w = L"Z:";
    // Slashes become backslashes under the Z: drive, so "/build/Prismel.exe" becomes
    // "Z:\build\Prismel.exe".
    for (char c : p) w += (c == '/') ? L'\\' : static_cast<wchar_t>(c);
    return w;
}

HMODULE Exe() {
    // The static local loads the program once, on the first call, and every test shares that
    // handle; it is never freed. Loaded as a data file and image resource, none of its code runs,
    // but its resources can be found. A failed load stays null for every later call, which
    // ProgramLoadsAsResourceModule reports.
    static HMODULE mod = LoadLibraryExW(ExePath().c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    return mod;
}

// Channels are held as ints from 0 to 255, so comparisons and gtest messages show numbers rather
// than characters.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "RGB(" << c.r << "," << c.g << "," << c.b << ")";
}

// Pixels are stored row by row from the top row down, w*h entries in all.
struct Image {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    // Index y*w+x with no bounds check: in a 27-wide image, (2,1) is entry 29.
    Rgb At(int x, int y) const { return px[y * w + x]; }
    // Two images are equal only with the same size and every pixel equal. Images of different
    // sizes return at once, which keeps the all-pairs comparison cheap.
    bool operator==(const Image& o) const {
        if (w != o.w || h != o.h) return false;
        for (size_t i = 0; i < px.size(); ++i)
            if (px[i] != o.px[i]) return false;
        return true;
    }
};

// The bitmap as the program loads it, read back pixel by pixel.
bool LoadPixels(int id, Image& img) {
    // LR_CREATEDIBSECTION keeps the bitmap in its own format instead of converting it to the
    // display's, so the values read back are those stored in the resource.
    HBITMAP bmp = static_cast<HBITMAP>(
        LoadImageW(Exe(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bmp) return false;
    BITMAP bm{};
    GetObjectW(bmp, sizeof bm, &bm);
    img.w = bm.bmWidth;
    img.h = bm.bmHeight;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = img.w;
    // A negative height asks GetDIBits for top-down rows, so raw[0] is the top-left pixel, as At
    // expects.
    bi.bmiHeader.biHeight = -img.h;  // top-down
    bi.bmiHeader.biPlanes = 1;
    // 32 bits with BI_RGB gives one DWORD per pixel and so no row padding, which lets raw be
    // exactly w*h entries.
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    // The cast to size_t comes before the multiplication so the product is taken in size_t.
    std::vector<DWORD> raw(static_cast<size_t>(img.w) * img.h);
    HDC dc = GetDC(nullptr);
    // GetDIBits returns the number of scan lines copied. Fewer than h is treated as a failed load.
    int lines = GetDIBits(dc, bmp, 0, img.h, raw.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // The bitmap is deleted once its pixels are copied, so the Image owns only its vector.
    DeleteObject(bmp);
    if (lines != img.h) return false;
    img.px.resize(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
        img.px[i] = {int((raw[i] >> 16) & 0xFF), int((raw[i] >> 8) & 0xFF), int(raw[i] & 0xFF)};
    return true;
}

const Image& Pixels(int id) {
    // Bitmaps are cached by resource id so each is decoded once per process, although many tests
    // read the same one and the all-pairs test compares every pair.
    static std::map<int, Image> cache;
    auto it = cache.find(id);
    if (it == cache.end()) {
        Image img;
        // The result is ignored. A failed load caches a 0x0 image, so the size checks then report
        // a mismatch for that id.
        LoadPixels(id, img);
        it = cache.emplace(id, img).first;
    }
    return it->second;
}

SIZE BitmapSize(int id) {
    const Image& img = Pixels(id);
    return {img.w, img.h};
}

// ------------------------------------------------------------ the tables
// One skin button: the row's normal and hot ids, the size the row gets from
// its normal bitmap, and every other id that is later drawn on the same
// button (language, state and greyed looks), which must be as large so that
// it is not stretched.
struct Button {
    // Label shown through SCOPED_TRACE when a check on this row fails.
    const char* what;
    // The control id the row belongs to. The tests use it only to identify the row; they never
    // look it up.
    int id;
    int normal, hot;
    int w, h;
    // Further bitmap ids that must match w and h exactly.
    std::vector<int> others;
};

// Each row gives the label, control id, normal and hot bitmap, width, height and other bitmaps.
// Many rows share bitmaps (the eight module checks all name 203 and 204), so AllReferencedIds
// removes duplicates.
const std::vector<Button>& MainButtons() {
    static const std::vector<Button> rows = {
        {"Default", 1500, 269, 270, 95, 49, {275, 276}},
        {"minimise", 1501, 137, 138, 24, 28, {}},
        {"close", 1502, 139, 140, 24, 28, {}},
        {"information", 1503, 141, 142, 24, 26, {}},
        {"effect 1", 1504, 143, 144, 69, 68, {145}},
        {"effect 2", 1505, 146, 147, 69, 68, {148}},
        {"effect 3", 1506, 149, 150, 67, 68, {151}},
        {"effect 4", 1507, 152, 153, 68, 68, {154}},
        {"effect 5", 1508, 155, 156, 67, 68, {157}},
        {"effect 6", 1509, 158, 159, 69, 68, {160}},
        {"effect 7", 1510, 161, 165, 69, 68, {163}},
        {"effect 8", 1511, 167, 168, 69, 68, {166}},
        {"effect 9", 1512, 170, 171, 69, 68, {169}},
        {"effect 10", 1513, 173, 174, 67, 68, {172}},
        {"effect 11", 1514, 176, 177, 68, 68, {175}},
        {"effect 12", 1515, 179, 180, 67, 68, {178}},
        {"effect 13", 1516, 182, 183, 69, 68, {181}},
        {"effect 14", 1517, 185, 186, 69, 68, {184}},
        {"Chinese", 1518, 194, 195, 21, 18, {}},
        {"English", 1519, 196, 197, 21, 18, {}},
        {"SYNC", 1520, 198, 199, 46, 16, {}},
        {"module outline", 1521, 208, 208, 402, 151, {}},
        {"module picture", 1522, 200, 200, 402, 151, {261, 208}},
        {"module check 1", 1523, 203, 203, 14, 16, {204}},
        {"module check 2", 1524, 203, 203, 14, 16, {204}},
        {"module check 3", 1525, 203, 203, 14, 16, {204}},
        {"module check 4", 1526, 203, 203, 14, 16, {204}},
        {"module check 5", 1527, 203, 203, 14, 16, {204}},
        {"module check 6", 1528, 203, 203, 14, 16, {204}},
        {"module check 7", 1529, 203, 203, 14, 16, {204}},
        {"module check 8", 1530, 203, 203, 14, 16, {204}},
        {"module slot 1", 1531, 271, 271, 14, 72, {272}},
        {"module slot 2", 1532, 271, 271, 14, 72, {272}},
        {"module slot 3", 1533, 271, 271, 14, 72, {272}},
        {"module slot 4", 1534, 271, 271, 14, 72, {272}},
        {"module slot 5", 1535, 271, 271, 14, 72, {272}},
        {"module slot 6", 1536, 271, 271, 14, 72, {272}},
        {"module slot 7", 1537, 271, 271, 14, 72, {272}},
        {"module slot 8", 1538, 271, 271, 14, 72, {272}},
        {"preset 1", 1539, 210, 211, 27, 26, {}},
        {"preset 2", 1540, 212, 213, 27, 26, {}},
        {"preset 3", 1541, 214, 215, 27, 26, {}},
        {"preset 4", 1542, 216, 217, 27, 26, {}},
        {"preset 5", 1543, 218, 219, 27, 26, {}},
        {"preset 6", 1544, 220, 221, 27, 26, {}},
        {"preset 7", 1545, 222, 223, 27, 26, {}},
        {"preset 8", 1546, 224, 225, 27, 26, {}},
        {"settings", 1550, 263, 264, 24, 26, {}},
        {"Apply", 1551, 267, 268, 95, 49, {236, 237}},
    };
    return rows;
}

// Information dialog and settings dialog (both languages).
const std::vector<Button>& DialogButtons() {
    // Control ids repeat across dialogs, since each dialog numbers its own controls. Only the
    // bitmap ids and sizes are checked.
    static const std::vector<Button> rows = {
        {"info check", 1500, 245, 246, 114, 32, {249, 250, 297, 298, 294, 295}},
        {"info OK", 1501, 247, 248, 114, 32, {251, 252, 280, 279, 292, 293}},
        {"settings toggle zh", 1500, 287, 288, 21, 21, {}},
        {"settings OK zh", 1501, 247, 248, 114, 32, {}},
        {"settings toggle en", 1500, 287, 288, 21, 21, {}},
        {"settings OK en", 1501, 280, 279, 114, 32, {}},
    };
    return rows;
}

// A bitmap not tied to a button row: its id and the width and height it must have.
struct Plain {
    const char* what;
    int id, w, h;
};

const std::vector<Plain>& OtherBitmaps() {
    static const std::vector<Plain> rows = {
        {"preview", 226, 58, 56},          {"colour wheel", 228, 173, 171},
        {"red thumb", 238, 3, 12},         {"green thumb", 243, 3, 12},
        {"blue thumb", 244, 3, 12},        {"red track", 240, 132, 12},
        {"green track", 241, 132, 12},     {"blue track", 242, 132, 12},
        {"main background", 260, 800, 540}, {"info background zh", 193, 340, 195},
        {"info background en", 277, 340, 195}, {"settings background zh", 283, 340, 195},
        {"settings background en", 284, 340, 195},
    };
    return rows;
}

// Collects every normal, hot and other id of both button tables, plus the plain bitmaps. The set
// merges duplicates, so 203 counts once although eight rows name it.
std::set<int> AllReferencedIds() {
    std::set<int> ids;
    // An initializer list of pointers lets one loop walk both tables.
    for (auto* table : {&MainButtons(), &DialogButtons()})
        for (const Button& b : *table) {
            ids.insert(b.normal);
            ids.insert(b.hot);
            ids.insert(b.others.begin(), b.others.end());
        }
    for (const Plain& p : OtherBitmaps()) ids.insert(p.id);
    return ids;
}

// ------------------------------------------------------------ bitmaps
TEST(SkinBitmaps, ProgramLoadsAsResourceModule) {
    // Without the module every other test fails, so this case reports GetLastError for the load.
    ASSERT_NE(Exe(), nullptr) << "cannot load Prismel.exe, error " << GetLastError();
}

// Every id in the tables, 118 in all, is a 24-bit uncompressed bitmap, so
// that the pixels read back exactly as drawn.
TEST(SkinBitmaps, EveryReferencedIdIsAnUncompressed24BitBitmap) {
    // 118 is the number of distinct ids, so adding or removing a bitmap anywhere in the tables
    // changes this count.
    std::set<int> ids = AllReferencedIds();
    EXPECT_EQ(ids.size(), 118u);
    for (int id : ids) {
        SCOPED_TRACE(id);
        // An RT_BITMAP resource has no BITMAPFILEHEADER; its data starts with the info header read
        // below.
        HRSRC res = FindResourceW(Exe(), MAKEINTRESOURCEW(id), RT_BITMAP);
        ASSERT_NE(res, nullptr);
        // The size check comes before reading any header field from the locked data.
        ASSERT_GE(SizeofResource(Exe(), res), sizeof(BITMAPINFOHEADER));
        auto* bih = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(Exe(), res)));
        ASSERT_NE(bih, nullptr);
        // biSize must be exactly that of BITMAPINFOHEADER, which rules out the V4 and V5 headers.
        EXPECT_EQ(bih->biSize, sizeof(BITMAPINFOHEADER));
        EXPECT_EQ(bih->biBitCount, 24);
        EXPECT_EQ(bih->biCompression, static_cast<DWORD>(BI_RGB));
        // A positive height marks a bottom-up bitmap.
        EXPECT_GT(bih->biHeight, 0);
    }
}

// Each button takes its size from the normal bitmap of its row; every
// bitmap drawn on it later has the same size.
TEST(SkinBitmaps, ButtonBitmapsHaveTheirButtonsSize) {
    for (auto* table : {&MainButtons(), &DialogButtons()})
        for (const Button& b : *table) {
            SCOPED_TRACE(b.what);
            // The normal and hot ids come first, then the others; all must equal the row's w and
            // h.
            std::vector<int> ids = {b.normal, b.hot};
            ids.insert(ids.end(), b.others.begin(), b.others.end());
            for (int id : ids) {
                // A bitmap that failed to load shows as 0x0 here and fails both checks.
                SIZE s = BitmapSize(id);
                EXPECT_EQ(s.cx, b.w) << "bitmap " << id;
                EXPECT_EQ(s.cy, b.h) << "bitmap " << id;
            }
        }
}

TEST(SkinBitmaps, BackgroundsStaticsAndSliderBitmapsHaveTheirSizes) {
    for (const Plain& p : OtherBitmaps()) {
        SCOPED_TRACE(p.what);
        SIZE s = BitmapSize(p.id);
        EXPECT_EQ(s.cx, p.w) << "bitmap " << p.id;
        EXPECT_EQ(s.cy, p.h) << "bitmap " << p.id;
    }
}

// Screenshots tell every face apart only if no two bitmaps of one size are
// the same picture.
TEST(SkinBitmaps, NoTwoBitmapsLookTheSame) {
    // This compares every pair with i less than j: 6903 comparisons for 118 ids.
    std::set<int> all = AllReferencedIds();
    std::vector<int> ids(all.begin(), all.end());
    for (size_t i = 0; i < ids.size(); ++i)
        for (size_t j = i + 1; j < ids.size(); ++j)
            EXPECT_FALSE(Pixels(ids[i]) == Pixels(ids[j]))
                << "bitmaps " << ids[i] << " and " << ids[j] << " are identical";
}

// ------------------------------------------------------------ pixels
TEST(SkinPixels, PreviewIsPlainWhite) {
    const Image& img = Pixels(226);
    // 58 by 56 gives 3248 pixels. The size is asserted before any At call.
    ASSERT_EQ(img.px.size(), 58u * 56u);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            ASSERT_EQ(img.At(x, y), (Rgb{255, 255, 255})) << x << "," << y;
}

// Presets: the normal bitmap is the swatch colour throughout; the hot one
// adds a one-pixel frame (white, light grey for the white swatch).
TEST(SkinPixels, PresetSwatchesAndTheirFrames) {
    // Each entry gives the normal bitmap id, its colour and its hot frame colour. The hot bitmap
    // is always normal+1 (211 for 210, and so on), as in the main table.
    struct Swatch { int normal; Rgb colour, frame; };
    const Swatch swatches[] = {
        {210, {255, 255, 60}, {255, 255, 255}}, {212, {239, 189, 44}, {255, 255, 255}},
        {214, {219, 23, 48}, {255, 255, 255}},  {216, {231, 149, 201}, {255, 255, 255}},
        {218, {254, 254, 254}, {232, 230, 230}}, {220, {104, 183, 74}, {255, 255, 255}},
        {222, {67, 119, 197}, {255, 255, 255}}, {224, {97, 54, 160}, {255, 255, 255}},
    };
    for (const Swatch& s : swatches) {
        SCOPED_TRACE(s.normal);
        const Image& normal = Pixels(s.normal);
        const Image& hot = Pixels(s.normal + 1);
        ASSERT_EQ(normal.px.size(), 27u * 26u);
        ASSERT_EQ(hot.px.size(), 27u * 26u);
        int bad = 0;
        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 27; ++x) {
                // The frame is the outer one-pixel ring of the 27x26 bitmap: column 0 or 26, row 0
                // or 25.
                bool edge = x == 0 || y == 0 || x == 26 || y == 25;
                bad += normal.At(x, y) != s.colour;
                bad += hot.At(x, y) != (edge ? s.frame : s.colour);
            }
        // All mismatches in both bitmaps are summed. The message shows the centre (13,13) and the
        // corner, to tell a wrong colour from a wrong frame.
        EXPECT_EQ(bad, 0) << "normal " << normal.At(13, 13) << ", hot frame " << hot.At(0, 0)
                          << ", hot inside " << hot.At(13, 13);
    }
}

// The wheel: the pick disk is the part strictly within radius 84 of (85,85)
// and shows hues fading to RGB 253,255,246 at the centre; just outside it
// lies the blue ring, beyond that the dark background.
TEST(SkinPixels, ColourWheel) {
    const Image& img = Pixels(228);
    ASSERT_EQ(img.w, 173);
    ASSERT_EQ(img.h, 171);
    EXPECT_EQ(img.At(85, 85), (Rgb{253, 255, 246}));
    // The largest channel measures lightness.
    auto brightest = [](Rgb c) { return std::max(c.r, std::max(c.g, c.b)); };
    int darkInDisk = 0, notRing = 0, brightOutside = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // The squared distance avoids a square root. Below 7056 (84²) is the disk, from 7056
            // up to 7224 is the ring, and 7225 (85²) and beyond is outside.
            int d2 = (x - 85) * (x - 85) + (y - 85) * (y - 85);
            Rgb c = img.At(x, y);
            if (d2 < 84 * 84)
                darkInDisk += brightest(c) < 240;
            else if (d2 < 85 * 85)
                notRing += !(c.b > 150 && c.b > c.r + 60 && c.b > c.g + 60);
            else
                brightOutside += brightest(c) >= 240;
        }
    EXPECT_EQ(darkInDisk, 0) << "pick disk pixels that are not a light hue";
    EXPECT_EQ(notRing, 0) << "pixels at radius 84 that are not the blue ring";
    EXPECT_EQ(brightOutside, 0) << "light pixels outside the pick disk";
    // Hues around the rim, counter-clockwise from the right: red, green, blue.
    auto dominant = [&](int x, int y) {
        Rgb c = img.At(x, y);
        return c.r > c.g + 100 && c.r > c.b + 100 ? 'r'
             : c.g > c.r + 100 && c.g > c.b + 100 ? 'g'
             : c.b > c.r + 100 && c.b > c.g + 100 ? 'b' : '?';
    };
    // The point (165,85) lies 80 pixels right of the centre, inside the rim.
    EXPECT_EQ(dominant(85 + 80, 85), 'r');
    // The point (45,16) is about 80 pixels from the centre, up and to the left, about 120 degrees
    // round from the right. (45,154) below mirrors it at about 240 degrees.
    EXPECT_EQ(dominant(85 - 40, 85 - 69), 'g');
    EXPECT_EQ(dominant(85 - 40, 85 + 69), 'b');
}

// The slider's thumb must show over its track in every column, whatever the
// position; the track is a coloured line on black.
TEST(SkinPixels, ThumbsStandOutFromTheirTracks) {
    // Each pair is a thumb bitmap and the track of the same colour.
    const struct { int thumb, track; } pairs[] = {{238, 240}, {243, 241}, {244, 242}};
    for (auto p : pairs) {
        SCOPED_TRACE(p.thumb);
        const Image& thumb = Pixels(p.thumb);
        const Image& track = Pixels(p.track);
        ASSERT_EQ(thumb.w, 3);
        ASSERT_EQ(track.w, 132);
        // The track's top-left pixel must be black.
        EXPECT_EQ(track.At(0, 0), (Rgb{0, 0, 0}));
        // tx runs over every left position where the 3-wide thumb fits on the 132-wide track: 0 to
        // 129.
        for (int tx = 0; tx + 3 <= 132; ++tx)
            for (int x = 0; x < 3; ++x) {
                int differing = 0;
                // In each column, at least 7 of the 12 rows must differ from the track beneath.
                for (int y = 0; y < 12; ++y) differing += thumb.At(x, y) != track.At(tx + x, y);
                ASSERT_GT(differing, 6) << "thumb column " << x << " over track column " << tx + x;
            }
    }
}

// White text is drawn transparently on the backgrounds: the value texts of
// the main window and the status text of the information dialog.
TEST(SkinPixels, BackgroundsAreDarkUnderWhiteText) {
    // Rectangles in bitmap pixels as left, top, right, bottom. The loops use <, so right and
    // bottom are exclusive.
    const struct { int id; RECT r; } areas[] = {
        {260, {747, 362, 780, 377}}, {260, {747, 399, 780, 414}}, {260, {747, 439, 780, 454}},
        {193, {0, 71, 340, 119}}, {277, {0, 71, 340, 119}},
    };
    for (auto a : areas) {
        SCOPED_TRACE(a.id);
        const Image& img = Pixels(a.id);
        // The bounds check comes first, because At does none.
        ASSERT_GE(img.w, a.r.right);
        ASSERT_GE(img.h, a.r.bottom);
        int light = 0;
        for (int y = a.r.top; y < a.r.bottom; ++y)
            for (int x = a.r.left; x < a.r.right; ++x) {
                Rgb c = img.At(x, y);
                // A pixel counts as light when its channels sum to more than 384, an average above
                // 128.
                light += c.r + c.g + c.b > 3 * 128;
            }
        EXPECT_EQ(light, 0) << "light pixels under the text at " << a.r.left << "," << a.r.top;
    }
}

// The same value the program reads: the wheel loaded as a device bitmap and
// read with GetPixel on a memory DC.
TEST(SkinPixels, WheelCentreThroughGetPixel) {
    // LoadBitmapW gives a bitmap compatible with the display, unlike the DIB section used
    // elsewhere. This checks that the centre survives that conversion.
    HBITMAP bmp = LoadBitmapW(Exe(), MAKEINTRESOURCEW(228));
    ASSERT_NE(bmp, nullptr);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // GetPixel needs the bitmap selected into a DC. The old object is restored before the DC is
    // deleted.
    HGDIOBJ old = SelectObject(mem, bmp);
    COLORREF c = GetPixel(mem, 85, 85);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    DeleteObject(bmp);
    // RGB packs red into the low byte, the layout GetPixel returns.
    EXPECT_EQ(c, RGB(253, 255, 246));
}

// ------------------------------------------------------------ templates
struct Item {
    DWORD style = 0, exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    int id = 0;
    std::wstring cls;    // predefined classes by name
    // A title given as a string; an ordinal title leaves it empty.
    std::wstring text;   // empty when the title is an ordinal
    // Stays -1 when the title is a string.
    int ordinal = -1;    // image id of a bitmap or icon static
};

struct Dialog {
    bool extended = false;
    DWORD style = 0, exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::wstring cls, caption, face;
    int points = 0;
    std::vector<Item> items;
};

// Reads a DLGTEMPLATEEX byte by byte. memcpy avoids unaligned reads. There are no bounds checks:
// each read trusts the template's layout.
class Reader {
public:
    explicit Reader(const BYTE* p) : p_(p), start_(p) {}
    WORD Word() { WORD v; std::memcpy(&v, p_, 2); p_ += 2; return v; }
    DWORD Dword() { DWORD v; std::memcpy(&v, p_, 4); p_ += 4; return v; }
    short Short() { return static_cast<short>(Word()); }
    void Bytes(size_t n) { p_ += n; }
    // Alignment is counted from the start of the template, where each item of an extended template
    // starts on a DWORD boundary.
    void Align4() { while ((p_ - start_) % 4) ++p_; }
    std::wstring Str() {
        std::wstring s;
        // Reads UTF-16 up to the NUL and also consumes the NUL.
        for (WORD c; (c = Word()) != 0;) s += static_cast<wchar_t>(c);
        return s;
    }
    // sz_Or_Ord: 0, 0xFFFF + ordinal, or a string.
    std::wstring StrOrOrd(int* ordinal) {
        // Peeks at the first word without moving. A 0 falls through to Str, which returns an empty
        // string and consumes the zero.
        WORD first;
        std::memcpy(&first, p_, 2);
        if (first == 0xFFFF) {
            Word();
            // The ordinal is the word after the 0xFFFF marker.
            int ord = Word();
            if (ordinal) *ordinal = ord;
            return L"";
        }
        return Str();
    }

private:
    const BYTE* p_;
    const BYTE* start_;
};

// Ordinals 0x80 to 0x85 stand for the predefined classes. With any other value, including -1 for a
// class given as a string, the name passes through.
std::wstring ClassName(int ordinal, const std::wstring& name) {
    switch (ordinal) {
    case 0x80: return L"Button";
    case 0x81: return L"Edit";
    case 0x82: return L"Static";
    case 0x83: return L"ListBox";
    case 0x84: return L"ScrollBar";
    case 0x85: return L"ComboBox";
    default: return name;
    }
}

// Parses the header, the optional font block, then each item. It returns false when the dialog is
// missing or not extended.
bool LoadDialog(int id, Dialog& d) {
    HRSRC res = FindResourceW(Exe(), MAKEINTRESOURCEW(id), RT_DIALOG);
    if (!res) return false;
    Reader r(static_cast<const BYTE*>(LockResource(LoadResource(Exe(), res))));
    WORD ver = r.Word(), sig = r.Word();
    // An extended template starts with version 1 and signature 0xFFFF.
    d.extended = ver == 1 && sig == 0xFFFF;
    if (!d.extended) return false;  // all of the program's templates are extended ones
    r.Dword();  // help id
    d.exStyle = r.Dword();
    d.style = r.Dword();
    // The number of items that follow the header.
    int count = r.Word();
    // Position and size are signed dialog units.
    d.x = r.Short(); d.y = r.Short(); d.cx = r.Short(); d.cy = r.Short();
    r.StrOrOrd(nullptr);  // menu
    int clsOrd = -1;
    d.cls = r.StrOrOrd(&clsOrd);
    d.caption = r.Str();
    // The font block exists only with DS_SETFONT or DS_SHELLFONT; without it the items follow the
    // caption directly.
    if (d.style & (DS_SETFONT | DS_SHELLFONT)) {
        d.points = r.Word();
        r.Word();   // weight
        r.Bytes(2); // italic, charset
        d.face = r.Str();
    }
    for (int i = 0; i < count; ++i) {
        r.Align4();
        Item it;
        r.Dword();  // help id
        it.exStyle = r.Dword();
        it.style = r.Dword();
        it.x = r.Short(); it.y = r.Short(); it.cx = r.Short(); it.cy = r.Short();
        // In extended items the id is a DWORD. ExpectItems compares it as a short, so -1 matches
        // whether it is stored as 0xFFFF or as 0xFFFFFFFF.
        it.id = static_cast<int>(r.Dword());
        int ord = -1;
        std::wstring cls = r.StrOrOrd(&ord);
        it.cls = ClassName(ord, cls);
        // The title is a string, or the ordinal of the image a bitmap or icon static shows.
        it.text = r.StrOrOrd(&it.ordinal);
        // Byte count of the item's creation data, which is skipped.
        WORD extra = r.Word();
        r.Bytes(extra);
        d.items.push_back(it);
    }
    return true;
}

// Converts to UTF-8 so gtest can compare and print wide strings. n counts the terminator, hence
// n-1; on failure the result is empty.
std::string Narrow(const std::wstring& w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    return s;
}

// One expected control: id, class, rectangle, style bits that must be set
// and must be clear, and its text or image ordinal.
struct ItemSpec {
    int id;
    const wchar_t* cls;
    int x, y, cx, cy;
    // Style bits that must be set and bits that must be clear.
    DWORD set, clear;
    const wchar_t* text;  // nullptr: an image ordinal
    int ordinal;
    // Extended style bits that must be set.
    DWORD exSet;
};

// Controls are compared by position in the template, so reordering them fails even when the same
// controls remain.
void ExpectItems(const Dialog& d, const std::vector<ItemSpec>& want) {
    // A failed ASSERT here returns from this helper only; the calling test goes on.
    ASSERT_EQ(d.items.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const Item& it = d.items[i];
        const ItemSpec& w = want[i];
        SCOPED_TRACE("control " + std::to_string(i) + " id " + std::to_string(w.id));
        EXPECT_EQ(static_cast<short>(it.id), w.id);
        EXPECT_EQ(Narrow(it.cls), Narrow(w.cls));
        EXPECT_EQ(it.x, w.x); EXPECT_EQ(it.y, w.y);
        EXPECT_EQ(it.cx, w.cx); EXPECT_EQ(it.cy, w.cy);
        // Every control must be a child window, whatever its spec says.
        EXPECT_EQ(it.style & WS_CHILD, static_cast<DWORD>(WS_CHILD));
        EXPECT_EQ(it.style & w.set, w.set) << std::hex << it.style;
        EXPECT_EQ(it.style & w.clear, 0u) << std::hex << it.style;
        EXPECT_EQ(it.exStyle & w.exSet, w.exSet) << std::hex << it.exStyle;
        // A spec with text requires a string title. A null text requires the given image ordinal.
        // The LED fields give an empty text, so their ordinal must stay -1.
        if (w.text) {
            EXPECT_EQ(it.ordinal, -1);
            EXPECT_EQ(Narrow(it.text), Narrow(w.text));
        } else {
            EXPECT_EQ(it.ordinal, w.ordinal);
        }
    }
}

// The main window's template: class "MORVEX" for the single-instance lookup,
// the statics the code places and the wheel and preview images.
TEST(SkinTemplates, MainWindow102) {
    Dialog d;
    ASSERT_TRUE(LoadDialog(102, d));
    // A visible popup with a system menu and the fixed system font.
    const DWORD want = WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS;
    EXPECT_EQ(d.style & want, want) << std::hex << d.style;
    // No caption, border or frame, so the window draws its own edges.
    EXPECT_EQ(d.style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME | DS_MODALFRAME), 0u);
    EXPECT_EQ(d.exStyle & WS_EX_APPWINDOW, static_cast<DWORD>(WS_EX_APPWINDOW));
    EXPECT_EQ(Narrow(d.cls), "MORVEX");
    EXPECT_EQ(d.caption, L"");
    EXPECT_EQ(d.cx, 464);
    EXPECT_EQ(d.cy, 288);
    EXPECT_EQ(d.points, 9);
    EXPECT_EQ(Narrow(d.face), "MS Shell Dlg");
    // Value texts are notifying, centred-image statics. The fields are notifying bitmap statics.
    const DWORD text = WS_VISIBLE | WS_GROUP | SS_NOTIFY | SS_CENTERIMAGE;
    const DWORD field = WS_VISIBLE | SS_BITMAP | SS_NOTIFY;
    // Template order: a hidden button and combo box (WS_VISIBLE must be clear), three value texts,
    // and the wheel 1010 with image 228. The eight LED fields, the preview and the bar are added
    // after it.
    std::vector<ItemSpec> items = {
        {1000, L"Button", 319, 137, 48, 29, WS_TABSTOP, WS_VISIBLE, L"Button1", 0, 0},
        {1001, L"ComboBox", 292, 173, 105, 15, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, WS_VISIBLE,
         L"", 0, 0},
        {1007, L"Static", 373, 189, 25, 14, text | SS_CENTER, 0, L"1", 0, WS_EX_RIGHT},
        {1008, L"Static", 371, 208, 22, 8, text | SS_RIGHT, 0, L"2", 0, 0},
        {1009, L"Static", 369, 229, 27, 9, text | SS_RIGHT, 0, L"3", 0, 0},
        {1010, L"Static", 317, 33, 99, 98, field | SS_REALSIZEIMAGE, 0, nullptr, 228, 0},
    };
    // LED x positions in dialog units, all at y 96, for ids 1014 to 1021.
    const int ledX[] = {62, 86, 115, 144, 173, 202, 231, 260};
    for (int k = 0; k < 8; ++k) items.push_back({1014 + k, L"Static", ledX[k], 96, 13, 12, field, 0, L"", 0, 0});
    // The preview 1025 must not have SS_NOTIFY, so a click on it sends no notification.
    items.push_back({1025, L"Static", 291, 203, 33, 32, WS_VISIBLE | SS_BITMAP, SS_NOTIFY, nullptr, 226, 0});
    items.push_back({1013, L"Static", 63, 62, 13, 12, field, 0, L"", 0, 0});
    ExpectItems(d, items);
    // SS_CENTER, SS_RIGHT and SS_BITMAP share the type bits: check them whole.
    EXPECT_EQ(d.items[2].style & SS_TYPEMASK, static_cast<DWORD>(SS_CENTER));
    // SS_RIGHT must be the whole static type, not just set bits of it.
    EXPECT_EQ(d.items[3].style & SS_TYPEMASK, static_cast<DWORD>(SS_RIGHT));
    EXPECT_EQ(d.items[5].style & SS_TYPEMASK, static_cast<DWORD>(SS_BITMAP));
    // The low two bits hold the combo type. CBS_DROPDOWNLIST is 3, so only the masked value tells
    // it from the other types.
    EXPECT_EQ(d.items[1].style & 3, static_cast<DWORD>(CBS_DROPDOWNLIST));
}

TEST(SkinTemplates, AboutBox100) {
    Dialog d;
    ASSERT_TRUE(LoadDialog(100, d));
    const DWORD want = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    EXPECT_EQ(d.style & want, want) << std::hex << d.style;
    // The caption is compared as UTF-8.
    EXPECT_EQ(Narrow(d.caption), "About Prismel");
    EXPECT_EQ(d.cx, 170);
    EXPECT_EQ(d.cy, 62);
    EXPECT_EQ(d.points, 9);
    EXPECT_EQ(Narrow(d.face), "MS Shell Dlg");
    // The count is asserted first because the spec below reads d.items[2].
    ASSERT_EQ(d.items.size(), 4u);
    // The third static's text is taken from the template itself, so only its class, rectangle and
    // style are checked here; its content is searched for below.
    ExpectItems(d, {
        {-1, L"Static", 14, 14, 20, 20, WS_VISIBLE | SS_ICON, 0, nullptr, 128, 0},
        {-1, L"Static", 42, 14, 114, 8, WS_VISIBLE | SS_NOPREFIX, 0, L"Prismel\uFF0C2.0", 0, 0},
        {-1, L"Static", 42, 26, 114, 8, WS_VISIBLE, 0, d.items[2].text.c_str(), 0, 0},
        {IDOK, L"Button", 113, 41, 50, 14, WS_VISIBLE | BS_DEFPUSHBUTTON, 0, L"\u786E\u5B9A", 0, 0},
    });
    EXPECT_EQ(d.items[0].style & SS_TYPEMASK, static_cast<DWORD>(SS_ICON));
    // SS_LEFT is 0, so only the masked type tells it apart from the other static types.
    EXPECT_EQ(d.items[1].style & SS_TYPEMASK, static_cast<DWORD>(SS_LEFT));
    EXPECT_NE(d.items[2].text.find(L"Morvex"), std::wstring::npos) << "rights notice";
}

// Information dialog: hidden OK and Cancel carry Enter and Esc; 1004 holds
// the status text.
TEST(SkinTemplates, InformationDialog230) {
    Dialog d;
    ASSERT_TRUE(LoadDialog(230, d));
    EXPECT_EQ(d.style & (WS_POPUP | WS_SYSMENU), static_cast<DWORD>(WS_POPUP | WS_SYSMENU));
    EXPECT_EQ(d.style & (WS_CAPTION | WS_BORDER | DS_MODALFRAME), 0u);
    EXPECT_EQ(d.cx, 278);
    EXPECT_EQ(d.cy, 156);
    EXPECT_EQ(d.points, 8);
    ASSERT_EQ(d.items.size(), 3u);
    EXPECT_EQ(d.items[0].id, IDOK);
    // WS_VISIBLE is inside the mask, so equality with BS_DEFPUSHBUTTON alone also proves the
    // button is hidden.
    EXPECT_EQ(d.items[0].style & (BS_TYPEMASK | WS_VISIBLE), static_cast<DWORD>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(Narrow(d.items[0].text), "\xE7\xA1\xAE\xE5\xAE\x9A");  // 确定
    EXPECT_EQ(d.items[1].id, IDCANCEL);
    EXPECT_EQ(d.items[1].style & (BS_TYPEMASK | WS_VISIBLE), static_cast<DWORD>(BS_PUSHBUTTON));
    EXPECT_EQ(Narrow(d.items[1].text), "\xE5\x8F\x96\xE6\xB6\x88");  // 取消
    // Control 1004 comes third in the template.
    EXPECT_EQ(d.items[2].id, 1004);
    EXPECT_EQ(Narrow(d.items[2].cls), "Static");
    EXPECT_EQ(d.items[2].style & (WS_VISIBLE | SS_TYPEMASK | SS_CENTERIMAGE),
              static_cast<DWORD>(WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE));
}

TEST(SkinTemplates, SettingsDialog285HasNoControls) {
    Dialog d;
    ASSERT_TRUE(LoadDialog(285, d));
    EXPECT_EQ(d.style & (WS_POPUP | WS_SYSMENU), static_cast<DWORD>(WS_POPUP | WS_SYSMENU));
    EXPECT_EQ(d.style & (WS_CAPTION | WS_BORDER | DS_MODALFRAME), 0u);
    EXPECT_EQ(d.cx, 309);
    EXPECT_EQ(d.cy, 176);
    EXPECT_EQ(d.points, 8);
    // The template declares no items at all.
    EXPECT_TRUE(d.items.empty());
}

// The dialog manager builds the templates from the program's resources: the
// main window gets its class and the statics their images.
LRESULT CALLBACK PlainDialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// Asks a static for its image of the given type. A bitmap reports its real size. Any other image
// reports 1x1 when present, and a missing image gives 0x0.
SIZE ImageSize(HWND ctl, UINT type) {
    SIZE s{};
    HANDLE h = reinterpret_cast<HANDLE>(SendMessageW(ctl, STM_GETIMAGE, type, 0));
    if (type == IMAGE_BITMAP && h) {
        BITMAP bm{};
        GetObjectW(h, sizeof bm, &bm);
        s = {bm.bmWidth, bm.bmHeight};
    } else if (h) {
        s = {1, 1};
    }
    return s;
}

TEST(SkinTemplates, DialogManagerCreatesEveryTemplate) {
    WNDCLASSW wc{};
    // Copies the system dialog class, including its window procedure, under the name the main
    // template asks for, so the dialog manager can create that template.
    ASSERT_TRUE(GetClassInfoW(nullptr, L"#32770", &wc));
    wc.lpszClassName = L"MORVEX";
    wc.hInstance = Exe();
    // CS_GLOBALCLASS makes the class findable whatever module instance the creation names.
    wc.style |= CS_GLOBALCLASS;
    ASSERT_NE(RegisterClassW(&wc), 0);

    // PlainDialogProc returns TRUE only for WM_INITDIALOG, letting the manager set the default
    // focus, and returns FALSE for everything else.
    HWND main = CreateDialogParamW(Exe(), MAKEINTRESOURCEW(102), nullptr,
                                   reinterpret_cast<DLGPROC>(PlainDialogProc), 0);
    ASSERT_NE(main, nullptr) << GetLastError();
    wchar_t cls[32] = {};
    GetClassNameW(main, cls, 32);
    EXPECT_EQ(Narrow(cls), "MORVEX");
    // The ids include the bar 1013 and the first and last LED, 1014 and 1021.
    for (int id : {1000, 1001, 1007, 1008, 1009, 1010, 1013, 1014, 1021, 1025})
        EXPECT_NE(GetDlgItem(main, id), nullptr) << id;
    SIZE wheel = ImageSize(GetDlgItem(main, 1010), IMAGE_BITMAP);
    EXPECT_EQ(wheel.cx, 173);
    EXPECT_EQ(wheel.cy, 171);
    SIZE preview = ImageSize(GetDlgItem(main, 1025), IMAGE_BITMAP);
    EXPECT_EQ(preview.cx, 58);
    EXPECT_EQ(preview.cy, 56);
    // The button and combo box exist but stay hidden, as the template has them without WS_VISIBLE.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(main, 1000)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(main, 1001)));
    // The main window is destroyed before the next template is created.
    DestroyWindow(main);

    HWND about = CreateDialogParamW(Exe(), MAKEINTRESOURCEW(100), nullptr,
                                    reinterpret_cast<DLGPROC>(PlainDialogProc), 0);
    ASSERT_NE(about, nullptr);
    // The first child is the icon static, the template's first item.
    HWND icon = GetWindow(about, GW_CHILD);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(SendMessageW(icon, STM_GETICON, 0, 0), 0) << "icon 128 in the About box";
    DestroyWindow(about);

    // These two are only created and destroyed, to show the manager accepts them.
    for (int id : {230, 285}) {
        HWND dlg = CreateDialogParamW(Exe(), MAKEINTRESOURCEW(id), nullptr,
                                      reinterpret_cast<DLGPROC>(PlainDialogProc), 0);
        EXPECT_NE(dlg, nullptr) << id;
        if (dlg) DestroyWindow(dlg);
    }
    // Unregistering keeps the class from lingering for later cases in the same process.
    UnregisterClassW(L"MORVEX", Exe());
}

// ------------------------------------------------------------ other resources
TEST(SkinStrings, SystemMenuItemAndServiceName) {
    wchar_t buf[128] = {};
    // String 101 must be present; its text is compared below.
    ASSERT_GT(LoadStringW(Exe(), 101, buf, 128), 0);
    EXPECT_EQ(Narrow(buf), "\xE5\x85\xB3\xE4\xBA\x8E Morvex(&A)...");  // 关于 Morvex(&A)...
    ASSERT_GT(LoadStringW(Exe(), 100, buf, 128), 0);
    EXPECT_EQ(Narrow(buf), "Prismel Service");
}

TEST(SkinIcon, Icon128InTheUsualSizes) {
    ASSERT_NE(FindResourceW(Exe(), MAKEINTRESOURCEW(128), RT_GROUP_ICON), nullptr);
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        // With an explicit size, LoadImageW returns an icon of that size, whose width is checked
        // below.
        HICON icon = static_cast<HICON>(LoadImageW(Exe(), MAKEINTRESOURCEW(128), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bm{};
        // An icon with only a mask bitmap is measured from the mask instead.
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, size);
        // GetIconInfo hands back bitmaps the caller must delete.
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

TEST(SkinManifest, StaysResourceOneWithItsThreeSettings) {
    std::string text = shipped::Manifest(Exe());
    ASSERT_FALSE(text.empty());
    // Substring checks for the elevation level, the DPI awareness element and the common-controls
    // dependency with its version.
    EXPECT_NE(text.find("requireAdministrator"), std::string::npos);
    EXPECT_NE(text.find("<dpiAware"), std::string::npos);
    EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(text.find("6.0.0.0"), std::string::npos);
    // Windows refuses to start a program whose manifest names another
    // processor than its own.
    std::string arch = shipped::OwnArchitecture(text);
    EXPECT_TRUE(arch == "*" || arch == shipped::BuildArchitecture()) << arch;
}

TEST(ShippedProgram, DesktopProgramCarriesNoDebugSections) {
    // This starts as true, so the final check passes only if SectionNames clears it.
    bool symbols = true;
    std::vector<std::string> names = shipped::SectionNames(ExePath(), &symbols);
    ASSERT_FALSE(names.empty());
    std::string debug;
    // The names are joined so a failure message lists every debug section found.
    for (const std::string& n : shipped::DebugSections(names)) debug += n + " ";
    EXPECT_EQ(debug, "");
    EXPECT_FALSE(symbols) << "a symbol table";
}

}  // namespace
