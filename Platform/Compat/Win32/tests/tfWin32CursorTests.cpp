// Cursor files read by the stand-in (static, animated, damaged), the window class cursor, and
// under a virtual X display the SDL window's mouse cursor made from a cursor set with SetCursor.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/tfXvfbDisplay.h"
#include "oxLog.h"
#include "oxStringUtils.h"
#include "tfWin32Cursor.h"
#include "tfWin32TestUtil.h"

namespace
{
// Appends the low two bytes, low byte first, as cursor files store their numbers: 0x0102 goes in
// as 02 01. The parameter is 32 bits wide, so callers can pass sums and casts directly; anything
// above bit 15 is dropped without notice.
void CurPut16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void CurPut32(std::vector<uint8_t>& b, uint32_t v)
{
    // Shifts of 0, 8, 16 and 24 give little-endian order on any host, so the files don't depend on
    // the byte order of the machine.
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Pixel (x, y) of the test images: red left half, translucent blue right half; the top row of
// the masked depths is transparent.
void CurPixel(int x, int y, int w, uint8_t out[4])
{
    // The colours sit in separate halves so that a mirrored row or a swap of red and blue shows up
    // in the first and last pixel of a row. For w = 8, x 0 to 3 is red and x 4 to 7 is blue.
    out[0] = x < w / 2 ? 255 : 0;
    out[1] = 0;
    out[2] = x < w / 2 ? 0 : 255;
    out[3] = x < w / 2 ? 255 : 128;
    (void)y;
}

// The bitmap of an icon entry (rows bottom first, then the mask) at 1, 24 or 32 bits per pixel.
std::vector<uint8_t> CurDib(int w, int h, int bits)
{
    std::vector<uint8_t> b;
    CurPut32(b, 40);
    CurPut32(b, uint32_t(w));
    // An icon entry states twice its height, because the mask rows follow the colour rows: a 6
    // pixel high image says 12. An odd number here therefore can't be right, which the "odd
    // height" case uses.
    CurPut32(b, uint32_t(2 * h));
    CurPut16(b, 1);
    CurPut16(b, uint32_t(bits));
    // Six zero fields end the 40-byte header. The first of them, at byte 16, is the compression,
    // and zero means plain rows.
    for (int i = 0; i < 6; ++i)
        CurPut32(b, 0);
    if (bits == 1)
    {
        // The palette of the 1-bit image: index 0 is black and index 1 is white, so a set bit
        // means white.
        CurPut32(b, 0x00000000);
        CurPut32(b, 0x00FFFFFF);
    }
    // Rows are padded to a multiple of 4 bytes. At 24 bits, w = 16 gives (384 + 31) / 32 = 12
    // words, so 48 bytes. The mask has one bit per pixel at every depth, so w = 8 still takes 4
    // bytes there.
    const size_t stride = ((size_t(w) * bits + 31) / 32) * 4;
    const size_t mstride = ((size_t(w) + 31) / 32) * 4;
    std::vector<uint8_t> mask;
    // Colour and mask rows are gathered in the same pass but kept apart, since the whole mask has
    // to come after the last colour row.
    for (int y = h - 1; y >= 0; --y)
    {
        std::vector<uint8_t> row(stride, 0), mrow(mstride, 0);
        for (int x = 0; x < w; ++x)
        {
            uint8_t p[4];
            CurPixel(x, y, w, p);
            if (bits == 32)
            {
                // The file keeps blue first, so red and blue change places against the RGBA order
                // of CurPixel.
                row[4 * x] = p[2];
                row[4 * x + 1] = p[1];
                row[4 * x + 2] = p[0];
                row[4 * x + 3] = p[3];
            }
            else if (bits == 24)
            {
                row[3 * x] = p[2];
                row[3 * x + 1] = p[1];
                row[3 * x + 2] = p[0];
            }
            else if (p[0])
                row[x / 8] |= uint8_t(0x80 >> (x % 8));
            // The mask bit is set for the top row at every depth, 32 bits included, so the tests
            // can tell whether a reader lets the mask or the stored alpha win.
            if (y == 0)
                mrow[x / 8] |= uint8_t(0x80 >> (x % 8));
        }
        b.insert(b.end(), row.begin(), row.end());
        mask.insert(mask.end(), mrow.begin(), mrow.end());
    }
    b.insert(b.end(), mask.begin(), mask.end());
    return b;
}

// Wraps one image in a cursor directory: a 6-byte header and one 16-byte entry, which makes the
// image start at byte 22. Hot spot x and y are at bytes 10 and 12, the image size at 14 and its
// offset at 18; the damaged cases patch these places, so the order of the fields must stay. Width
// and height get one byte each.
std::vector<uint8_t> CurFile(int w, int h, int hotX, int hotY, const std::vector<uint8_t>& image)
{
    std::vector<uint8_t> b;
    CurPut16(b, 0);
    // Type 2 marks a cursor; an icon would have 1. It also makes the next two 16-bit fields of the
    // entry the hot spot.
    CurPut16(b, 2);
    CurPut16(b, 1);
    b.push_back(uint8_t(w));
    b.push_back(uint8_t(h));
    b.push_back(0);
    b.push_back(0);
    CurPut16(b, uint32_t(hotX));
    CurPut16(b, uint32_t(hotY));
    CurPut32(b, uint32_t(image.size()));
    CurPut32(b, 22);
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

// Writes one RIFF chunk. The id must have at least four characters, because exactly four are
// copied. The size counts the body alone: an odd body gets a zero byte after it to keep the next
// chunk on an even offset, and that byte isn't counted.
void CurChunk(std::vector<uint8_t>& b, const char* id, const std::vector<uint8_t>& body)
{
    b.insert(b.end(), id, id + 4);
    CurPut32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2)
        b.push_back(0);
}

// An animated cursor whose frame list holds the cursor file given (after a header chunk).
std::vector<uint8_t> AniFile(const std::vector<uint8_t>& frame)
{
    // The lists start with their type word, so 'fram' and 'ACON' count towards the sizes written
    // for LIST and RIFF. The result nests as RIFF, then ACON with anih, then LIST with fram and
    // one icon chunk. The 36 bytes of anih are all zero, so a reader gets no frame count or size
    // from it.
    std::vector<uint8_t> anih(36, 0), fram = {'f', 'r', 'a', 'm'}, body = {'A', 'C', 'O', 'N'};
    CurChunk(fram, "icon", frame);
    CurChunk(body, "anih", anih);
    CurChunk(body, "LIST", fram);
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    CurPut32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Puts the bytes under the test temp folder and returns the path as UTF-16 for the wide functions.
// A file of the same name is replaced, so names must differ while both files are needed.
std::u16string CurWriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::string path = std::string(tfTestTempRoot()) + "/" + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before anyone opens it. Binary mode keeps bytes of value 10 from being
    // changed on platforms that translate line ends.
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    return oxStringUtil::Utf8ToU16(path.c_str(), path.size());
}

class Win32Cursor : public tfWin32Test
{};
} // namespace

TEST_F(Win32Cursor, FilesGiveTheirFirstImageWithItsHotSpotAndPixels)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int width, height, hotX, hotY;
        bool maskedTopRow; // the mask decides the alpha (no colour alpha)
    };
    // The sizes and hot spots reach the corners: x = 15 in a 16 wide image and y = 31 in a 32 high
    // one are the last values still inside. The animated case must give the same result as its
    // inner cursor file.
    const Case cases[] = {
        {"32 bits", CurFile(8, 6, 2, 3, CurDib(8, 6, 32)), 8, 6, 2, 3, false},
        {"24 bits", CurFile(16, 16, 15, 0, CurDib(16, 16, 24)), 16, 16, 15, 0, true},
        {"1 bit", CurFile(32, 32, 0, 31, CurDib(32, 32, 1)), 32, 32, 0, 31, true},
        {"animated", AniFile(CurFile(8, 8, 1, 1, CurDib(8, 8, 32))), 8, 8, 1, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tfWin32CursorImage image;
        std::string why;
        // An assertion rather than an expectation, because the checks below index into the pixels
        // and a failed read leaves none.
        ASSERT_TRUE(tfWin32ReadCursorFile(c.bytes.data(), c.bytes.size(), image, why)) << why;
        EXPECT_EQ(c.width, image.m_iWidth);
        EXPECT_EQ(c.height, image.m_iHeight);
        EXPECT_EQ(c.hotX, image.m_iHotX);
        EXPECT_EQ(c.hotY, image.m_iHotY);
        ASSERT_EQ(size_t(c.width * c.height * 4), image.m_vRgba.size());
        // Bottom row, first pixel: red; last pixel: blue (white for 1 bit is no blue: black).
        const uint8_t* first = &image.m_vRgba[size_t((c.height - 1) * c.width) * 4];
        // The result is stored top row first, although the file has its rows bottom first. For 8 x
        // 6 the bottom row starts at byte 5 * 8 * 4 = 160 and its last pixel at 188; a reader that
        // forgot to flip would hit the masked row here.
        const uint8_t* last = first + size_t(c.width - 1) * 4;
        EXPECT_EQ(255, first[0]);
        EXPECT_EQ(255, first[3]);
        // At 32 bits the stored alpha of 128 must come through. The lower depths have no alpha, so
        // an unmasked pixel becomes fully opaque.
        EXPECT_EQ(c.maskedTopRow ? 255 : 128, last[3]);
        // Byte 3 is the alpha of the top left pixel. It must be 0 where the mask decides, while at
        // 32 bits the stored 255 wins although the mask bit is set there too.
        EXPECT_EQ(c.maskedTopRow ? 0 : 255, image.m_vRgba[3] == 0 ? 0 : 255) << "the top row's mask";
    }
}

TEST_F(Win32Cursor, DamagedFilesGiveAReasonAndNoImage)
{
    const std::vector<uint8_t> good = CurFile(8, 8, 1, 1, CurDib(8, 8, 32));
    // Returns a copy of the good file with four little-endian bytes replaced. It always writes
    // four, so a patch of a 16-bit field also overwrites the field behind it: with(10, 8) sets hot
    // spot x to 8, one past the last column, and y to 0.
    auto with = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4 && at + i < b.size(); ++i)
            b[at + i] = uint8_t(value >> (8 * i));
        return b;
    };
    // The two headers take 22 + 40 = 62 bytes, so 100 bytes leave 38 for the pixels: one row of 32
    // and a piece of the next.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 100);
    std::vector<uint8_t> aniCut = AniFile(good);
    // The sizes in the chunk headers stay as they were, so they now promise 50 bytes more than
    // there are.
    aniCut.resize(aniCut.size() - 50);
    std::vector<uint8_t> aniHuge = AniFile(good);
    aniHuge[16] = 0xFF; // the header chunk claims more than the file
    // Some values aim at the arithmetic of the bounds checks. A size of 0xFFFFFFF0 plus the offset
    // 22 wraps to 6 in 32 bits, so a check on such a sum would let it pass.
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"cut in the rows", cut},
        {"not a cursor", with(2, 7)},
        {"image count past the end", with(4, 0xFFFF)},
        {"offset past the end", with(18, 0x7FFFFFFF)},
        {"size past the end", with(14, 0xFFFFFFF0)},
        {"width 0", with(22 + 4, 0)},
        {"odd height", with(22 + 8, 7)},
        {"compressed", with(22 + 16, 1)},
        {"hot spot outside", with(10, 8)},
        {"animated, cut", aniCut},
        {"animated, chunk past the end", aniHuge},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        tfWin32CursorImage image;
        std::string why;
        EXPECT_FALSE(tfWin32ReadCursorFile(c.bytes.data(), c.bytes.size(), image, why));
        EXPECT_FALSE(why.empty());
        // A refused file must leave the output as it was built, with no pixels and no width, so a
        // caller can't pick up a half-read image.
        EXPECT_TRUE(image.m_vRgba.empty());
        EXPECT_EQ(0, image.m_iWidth);
    }
}

TEST_F(Win32Cursor, LoadedFromFileWithOneErrorForADamagedOne)
{
    // Has to exist before the first load, since the counts below cover what is logged during its
    // lifetime.
    tfRecordingLog log;
    HCURSOR cursor = LoadCursorFromFileW(CurWriteFile("w32_hand.cur", CurFile(8, 6, 2, 3, CurDib(8, 6, 32))).c_str());
    ASSERT_NE(nullptr, cursor);
    ASSERT_NE(nullptr, tfWin32GetCursorImage(cursor));
    EXPECT_EQ(8, tfWin32GetCursorImage(cursor)->m_iWidth);
    HCURSOR animated =
        LoadCursorFromFileW(CurWriteFile("w32_hand.ani", AniFile(CurFile(8, 8, 1, 1, CurDib(8, 8, 24)))).c_str());
    EXPECT_NE(nullptr, animated);
    EXPECT_EQ(0u, log.m_Records.size());

    std::vector<uint8_t> damaged = CurFile(8, 6, 2, 3, CurDib(8, 6, 32));
    // Sixty bytes end two short of the 62 that the directory and the bitmap header need.
    damaged.resize(60);
    EXPECT_EQ(nullptr, LoadCursorFromFileW(CurWriteFile("w32_damaged.cur", damaged).c_str()));
    EXPECT_EQ(DWORD(ERROR_BAD_FORMAT), GetLastError());
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
    EXPECT_EQ(nullptr, LoadCursorFromFileW(u"/no/such/cursor.cur"));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
    // Counts records of every type, so the single one is still the error for the damaged file.
    EXPECT_EQ(1u, log.m_Records.size()) << "a missing file is no report";

    // Destroying ends the handle: the image lookup then gives null and a second destroy fails.
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_EQ(nullptr, tfWin32GetCursorImage(cursor));
    EXPECT_FALSE(DestroyCursor(cursor));
    EXPECT_TRUE(DestroyCursor(animated));
}

TEST_F(Win32Cursor, TheClassCursorAndTheCurrentCursor)
{
    HWND hwnd = tfMakeWindow(u"CursorClass", tfSilentProc);
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    HCURSOR file = LoadCursorFromFileW(CurWriteFile("w32_class.cur", CurFile(8, 6, 2, 3, CurDib(8, 6, 32))).c_str());
    const ULONG_PTR before = GetClassLongPtr(hwnd, GCLP_HCURSOR);
    // The setter returns the value it replaces, so it must equal what the getter gave just before.
    EXPECT_EQ(before, SetClassLongPtr(hwnd, GCLP_HCURSOR, (LONG_PTR)file));
    EXPECT_EQ((ULONG_PTR)file, GetClassLongPtr(hwnd, GCLP_HCURSOR));
    // Zero could also be a real previous value, so the last error is what tells the refusal apart.
    EXPECT_EQ(0u, SetClassLongPtr(hwnd, 0, 1)) << "only the class cursor";
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_EQ(0u, GetClassLongPtr(nullptr, GCLP_HCURSOR));

    // The counter is compared with its value at this point, so cursor calls made earlier don't
    // matter.
    const uint64_t calls = tfWin32GetSetCursorCount();
    // Makes the current cursor a known one, so that the next call has a definite previous cursor
    // to return.
    SetCursor(arrow);
    EXPECT_EQ(arrow, SetCursor(file));
    EXPECT_EQ(file, GetCursor());
    // Both SetCursor calls count; GetCursor doesn't.
    EXPECT_EQ(calls + 2, tfWin32GetSetCursorCount());
    DestroyWindow(hwnd);
}

namespace
{
// Runs each test with its own virtual display and the SDL backend in place of the default one.
class SdlCursor : public tfWin32Test
{
protected:
    void SetUp() override
    {
        tfWin32Test::SetUp();
        // The display comes before the backend is chosen, because SDL needs a server to connect
        // to. Where none can be started the test is skipped.
        TF_START_XVFB_OR_SKIP(m_Display, 640, 480);
        ASSERT_TRUE(tfWin32SelectWindowBackend("sdl"));
    }
    void TearDown() override
    {
        tfWin32Reset();
        m_Display.Stop();
    }
    tfXvfbDisplay m_Display;
};
} // namespace

TEST_F(SdlCursor, ACursorFileSetWithSetCursorBecomesTheWindowsCursor)
{
    HWND hwnd = tfMakeWindow(u"SdlCursorClass", tfSilentProc);
    ShowWindow(hwnd, SW_SHOW);
    // Taken once the window is shown, so the difference found later comes from SetCursor and not
    // from opening the window.
    const tfWin32SdlCursorShown before = tfWin32GetSdlCursorShown();
    HCURSOR hand = LoadCursorFromFileW(CurWriteFile("sdl_hand.cur", CurFile(16, 8, 5, 6, CurDib(16, 8, 32))).c_str());
    ASSERT_NE(nullptr, hand);
    SetCursor(hand);
    const tfWin32SdlCursorShown shown = tfWin32GetSdlCursorShown();
    ASSERT_NE(nullptr, shown.m_pCursor);
    EXPECT_NE(before.m_pCursor, shown.m_pCursor) << "SDL's cursor changed";
    EXPECT_TRUE(shown.m_bVisible);
    // Width, height and both hot spot values all differ, so swapped axes can't go unnoticed.
    EXPECT_EQ(16, shown.m_iWidth);
    EXPECT_EQ(8, shown.m_iHeight);
    EXPECT_EQ(5, shown.m_iHotX);
    EXPECT_EQ(6, shown.m_iHotY);

    HCURSOR other =
        LoadCursorFromFileW(CurWriteFile("sdl_other.ani", AniFile(CurFile(8, 8, 1, 2, CurDib(8, 8, 24)))).c_str());
    // A second file with another size proves that the SDL cursor is replaced on each change and
    // not just made once.
    SetCursor(other);
    EXPECT_NE(shown.m_pCursor, tfWin32GetSdlCursorShown().m_pCursor);
    EXPECT_EQ(8, tfWin32GetSdlCursorShown().m_iWidth);

    SetCursor(nullptr);
    EXPECT_FALSE(tfWin32GetSdlCursorShown().m_bVisible) << "no cursor hides it";
    DestroyWindow(hwnd);
}
