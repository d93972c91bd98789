#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "oxLog.h"
#include "oxStringUtils.h"
#include "TestSupport/tfTestSupport.h"
#include "tfWin32TestUtil.h"

namespace
{
class Win32Gdi : public tfWin32Test
{};

// Little-endian, low byte first, like all numbers in a .bmp file.
void Put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back((uint8_t)(v >> (8 * i)));
}

// A .bmp with a 40-byte info header (or the 12-byte old one) and zeroed pixels.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, uint16_t bits, bool coreHeader = false)
{
    uint32_t infoSize = coreHeader ? 12 : 40;
    // Four bytes for each of the 2^bits colours: 64 at 4 bits and 1024 at 8 bits. Deeper images
    // have no palette.
    uint32_t palette = bits <= 8 ? (4u << bits) : 0;
    // Rows are padded to 4 bytes: width 5 at 24 bits is 120 bits, which rounds up to 4 words or 16
    // bytes.
    uint32_t rowBytes = ((uint32_t)(width * bits + 31) / 32) * 4;
    // A negative height means rows stored top first. The sign stays in the header, but the amount
    // of pixel data needs the plain count.
    uint32_t rows = (uint32_t)(height < 0 ? -height : height);
    uint32_t offset = 14 + infoSize + palette;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    // The total file size. For 5 x 3 at 24 bits that is 54 + 16 * 3 = 102 bytes.
    Put32(b, offset + rowBytes * rows);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, infoSize);
    if (coreHeader)
    {
        // The old header has 16-bit sizes, so this form is only fit for small, positive heights.
        Put16(b, (uint16_t)width);
        Put16(b, (uint16_t)height);
        Put16(b, 1);
        Put16(b, bits);
    }
    else
    {
        Put32(b, (uint32_t)width);
        Put32(b, (uint32_t)height);
        Put16(b, 1);
        Put16(b, bits);
        for (int i = 0; i < 6; ++i)
            Put32(b, 0);
    }
    // Fills palette and pixels with zeros in one go and brings the length to the total stated
    // above.
    b.resize(offset + rowBytes * rows, 0);
    return b;
}

// Replaces any file of that name and returns its path as UTF-16. The temporary stream closes
// within the statement, so the data is on disk when the caller loads it.
std::u16string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::string path = std::string(tfTestTempRoot()) + "/" + name;
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    return oxStringUtil::Utf8ToU16(path.c_str(), path.size());
}

TEST_F(Win32Gdi, LoadImageReadsGoodBitmapHeaders)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        LONG width;
        LONG height;
        WORD bits;
    };
    // The expected height of the top-down file is 2, not -2, since GetObjectW reports the row
    // count without the direction.
    const Case cases[] = {
        {"w32_24.bmp", MakeBmp(5, 3, 24), 5, 3, 24},
        {"w32_topdown.bmp", MakeBmp(4, -2, 32), 4, 2, 32},
        {"w32_pal.bmp", MakeBmp(9, 7, 8), 9, 7, 8},
        {"w32_core.bmp", MakeBmp(6, 2, 4, true), 6, 2, 4},
    };
    for (const Case& c : cases)
    {
        std::u16string path = WriteFile(c.name, c.bytes);
        // Zero for both sizes keeps the size of the file instead of scaling.
        HBITMAP bmp = (HBITMAP)LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
        ASSERT_NE(nullptr, bmp) << c.name;
        BITMAP info = {};
        // On success the return value is the number of bytes filled in; 0 means the handle is not
        // valid, as the check after DeleteObject shows.
        EXPECT_EQ((int)sizeof(BITMAP), GetObjectW(bmp, sizeof(info), &info));
        EXPECT_EQ(c.width, info.bmWidth) << c.name;
        EXPECT_EQ(c.height, info.bmHeight) << c.name;
        EXPECT_EQ(c.bits, info.bmBitsPixel) << c.name;
        EXPECT_EQ(1, info.bmPlanes);
        EXPECT_TRUE(DeleteObject(bmp));
        EXPECT_EQ(0, GetObjectW(bmp, sizeof(info), &info));

        // Backslashes separate folders as well (folder listings give them).
        std::u16string backslashed = path;
        std::replace(backslashed.begin(), backslashed.end(), u'/', u'\\');
        HBITMAP again = (HBITMAP)LoadImageW(nullptr, backslashed.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
        ASSERT_NE(nullptr, again) << c.name;
        // Every pass frees what it loaded, which also proves that the second load gave a usable
        // handle.
        EXPECT_TRUE(DeleteObject(again));
    }
}

TEST_F(Win32Gdi, LoadImageRefusesBrokenAndMissingFiles)
{
    std::vector<uint8_t> badSignature = MakeBmp(2, 2, 24);
    badSignature[0] = 'X';
    std::vector<uint8_t> cutShort = MakeBmp(64, 64, 24);
    // 64 x 64 at 24 bits makes 54 + 192 * 64 = 12342 bytes. Half of that keeps the headers whole,
    // so only the missing pixels can give the file away.
    cutShort.resize(cutShort.size() / 2);
    std::vector<uint8_t> badDepth = MakeBmp(2, 2, 24);
    // Byte 28 is the low byte of the bit count: 14 bytes of file header, then 14 into the info
    // header. It turns 24 into 7, a depth that bitmaps don't have.
    badDepth[28] = 7;
    std::vector<uint8_t> tiny = {'B', 'M', 0, 0};
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"w32_sig.bmp", badSignature}, {"w32_short.bmp", cutShort}, {"w32_zero.bmp", MakeBmp(0, 4, 24)},
        {"w32_depth.bmp", badDepth},   {"w32_tiny.bmp", tiny},
    };
    for (const Case& c : cases)
    {
        std::u16string path = WriteFile(c.name, c.bytes);
        // The log's count runs on over the whole process, so each case looks for exactly one more.
        u64 errors = oxLog::s_GetInstance()->GetErrorCount();
        // Cleared so that the code left by the previous case can't satisfy the check.
        SetLastError(0);
        EXPECT_EQ(nullptr, LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)) << c.name;
        EXPECT_EQ((DWORD)ERROR_BAD_FORMAT, GetLastError()) << c.name;
        EXPECT_EQ(errors + 1, oxLog::s_GetInstance()->GetErrorCount()) << c.name;
    }
    std::string missing = std::string(tfTestTempRoot()) + "/w32_missing.bmp";
    std::u16string wide = oxStringUtil::Utf8ToU16(missing.c_str(), missing.size());
    EXPECT_EQ(nullptr, LoadImageW(nullptr, wide.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_EQ(nullptr, LoadImageW(nullptr, u"", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

TEST_F(Win32Gdi, IconsNeedTheirFile)
{
    std::u16string path = WriteFile("w32_game.ico", {0, 0, 1, 0});
    EXPECT_NE(nullptr, LoadImageW(nullptr, path.c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
    EXPECT_EQ(nullptr, LoadImageW(nullptr, u"no/such/game.ico", IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    EXPECT_NE(nullptr, arrow);
    // The same system cursor must give the same handle each time, as callers compare these
    // handles; another id must give another one.
    EXPECT_EQ(arrow, LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_NE(arrow, LoadCursorW(nullptr, IDC_WAIT));
}

TEST_F(Win32Gdi, BlitsAreRecordedWithTheSelectedBitmap)
{
    std::u16string path = WriteFile("w32_blit.bmp", MakeBmp(8, 4, 24));
    HBITMAP bmp = (HBITMAP)LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    // A popup has no frame, so the client area is the full 8 x 4 and matches the bitmap, which the
    // paint rectangle confirms.
    HWND hwnd = tfMakeWindow(u"Blit", tfSilentProc, WS_POPUP, 0, 0, 8, 4);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    ASSERT_NE(nullptr, hdc);
    EXPECT_EQ(8, ps.rcPaint.right);
    HDC mem = CreateCompatibleDC(hdc);
    // Returns the object that was selected before. It is kept because putting it back is what
    // frees the bitmap for deletion.
    HGDIOBJ old = SelectObject(mem, bmp);
    ASSERT_NE(nullptr, old);
    // Selected bitmaps cannot be deleted.
    EXPECT_FALSE(DeleteObject(bmp));
    EXPECT_TRUE(BitBlt(hdc, 0, 0, 8, 4, mem, 0, 0, SRCCOPY));
    // The blit is recorded rather than judged by its pixels: the record names the target and the
    // bitmap that was selected in the source at the time.
    EXPECT_EQ(1u, tfWin32GetBlitCount());
    tfWin32BlitRecord r = tfWin32GetLastBlit();
    EXPECT_EQ(hdc, r.hdcDest);
    EXPECT_EQ((HGDIOBJ)bmp, r.srcBitmap);
    EXPECT_EQ(8, r.cx);
    EXPECT_EQ(4, r.cy);
    EXPECT_EQ((DWORD)SRCCOPY, r.rop);
    // The order matters from here: take the bitmap out of the memory context, delete that context,
    // end the paint, then delete the bitmap.
    EXPECT_EQ((HGDIOBJ)bmp, SelectObject(mem, old));
    EXPECT_TRUE(DeleteDC(mem));
    EXPECT_TRUE(EndPaint(hwnd, &ps));
    EXPECT_TRUE(DeleteObject(bmp));
    // The source context is gone by now, so the call fails, and a failed blit leaves the count at
    // 1.
    EXPECT_FALSE(BitBlt(hdc, 0, 0, 1, 1, mem, 0, 0, SRCCOPY));
    EXPECT_EQ(1u, tfWin32GetBlitCount());
    // Stock objects survive deletion.
    HGDIOBJ brush = GetStockObject(LTGRAY_BRUSH);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(brush, GetStockObject(LTGRAY_BRUSH));
}

TEST_F(Win32Gdi, LayeredAttributesComeFromTheWindowLibrary)
{
    HMODULE self = GetModuleHandleW(nullptr);
    EXPECT_NE(nullptr, self);
    // The handle of the program itself must not change between calls.
    EXPECT_EQ(self, GetModuleHandleW(nullptr));
    HMODULE user32 = GetModuleHandleW(u"user32.dll");
    ASSERT_NE(nullptr, user32);
    EXPECT_EQ(nullptr, GetModuleHandleW(u"NOSUCH.DLL"));
    EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, GetLastError());
    EXPECT_EQ(nullptr, GetProcAddress(user32, "NoSuchFunction"));

    // GetProcAddress gives an untyped function pointer, so it has to be cast to the matching
    // signature before the call.
    tfSetLayeredWindowAttributesFn fn =
        (tfSetLayeredWindowAttributesFn)GetProcAddress(user32, "SetLayeredWindowAttributes");
    ASSERT_NE(nullptr, fn);
    HWND hwnd = tfMakeWindow(u"Layer", tfSilentProc, WS_POPUP);
    // Only layered windows take the attributes.
    EXPECT_FALSE(fn(hwnd, RGB(255, 0, 255), 0, LWA_COLORKEY));
    // Adds the layered bit to the styles already there; writing the bit alone would clear the
    // others.
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    EXPECT_TRUE(fn(hwnd, RGB(255, 0, 255), 0, LWA_COLORKEY));
    COLORREF key = 0;
    DWORD flags = 0;
    // The alpha pointer may be null when the caller only wants the key and the flags.
    ASSERT_TRUE(GetLayeredWindowAttributes(hwnd, &key, nullptr, &flags));
    EXPECT_EQ(RGB(255, 0, 255), key);
    EXPECT_EQ((DWORD)LWA_COLORKEY, flags);

    tfWin32SetLayeredWindowsSupported(false);
    // Without support the name can't be found any more, which is how a caller learns to do without
    // layered windows. This comes last because the steps above need the function.
    EXPECT_EQ(nullptr, GetProcAddress(user32, "SetLayeredWindowAttributes"));
}

// What the hook below has seen: the number of calls and the last caption and type. The test owns
// it and hands its address over as the user pointer.
struct BoxSeen
{
    int count = 0;
    std::u16string caption;
    UINT type = 0;
};

int RecordBox(void* user, HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    BoxSeen* seen = (BoxSeen*)user;
    ++seen->count;
    seen->caption = caption;
    seen->type = type;
    // Zero means the hook gives no answer and the default button counts. Only a bare MB_YESNO is
    // answered here, with No, which differs from its first button; with any icon or default flag
    // added the comparison fails.
    return type == MB_YESNO ? IDNO : 0;
}

TEST_F(Win32Gdi, MessageBoxesLogAndTakeTheDefaultAnswer)
{
    struct Case
    {
        UINT type;
        int answer;
        bool error;
    };
    // The default answer is the first button unless a flag moves it: MB_DEFBUTTON2 on Yes, No,
    // Cancel gives No. Only the error icon raises the error count; the warning icon doesn't.
    const Case cases[] = {
        {MB_OK, IDOK, false},
        {MB_OK | MB_ICONERROR, IDOK, true},
        {MB_OKCANCEL | MB_ICONWARNING, IDOK, false},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO, false},
        {MB_RETRYCANCEL | MB_ICONERROR, IDRETRY, true},
        {MB_YESNO, IDNO, false}, // answered by the hook
    };
    BoxSeen seen;
    tfWin32SetMessageBoxHook(RecordBox, &seen);
    for (const Case& c : cases)
    {
        u64 errors = oxLog::s_GetInstance()->GetErrorCount();
        EXPECT_EQ(c.answer, MessageBoxW(nullptr, u"Init error !", u"DirectX 11 Error", c.type)) << c.type;
        EXPECT_EQ(c.error ? errors + 1 : errors, oxLog::s_GetInstance()->GetErrorCount()) << c.type;
        EXPECT_EQ(c.type, seen.type);
    }
    // The hook runs for all six boxes, including the five it leaves to the default.
    EXPECT_EQ(6, seen.count);
    EXPECT_EQ(u"DirectX 11 Error", seen.caption);
}

TEST_F(Win32Gdi, LastErrorIsPerThreadAndHasAText)
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    // Starts at 1 so that the 0 checked below must have come from the new thread.
    DWORD other = 1;
    // The join makes it certain that the thread has written the variable before it is read.
    std::thread([&other] { other = GetLastError(); }).join();
    EXPECT_EQ(0u, other);
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());

    char16_t buffer[128];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_FILE_NOT_FOUND,
                             0, buffer, 128, nullptr);
    // Must hold before the substr below, because size() - 2 would wrap round for a shorter text.
    ASSERT_GT(n, 2u);
    std::u16string text(buffer, n);
    EXPECT_EQ(u"\r\n", text.substr(text.size() - 2));
    EXPECT_NE(std::u16string::npos, text.find(u"not found"));

    LPWSTR allocated = nullptr;
    // With the allocate flag the buffer argument is really the address of a pointer, hence the
    // cast, and the caller frees the result with LocalFree. An unknown code still gives a text,
    // with its number in it.
    n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, 123456, 0,
                       (LPWSTR)&allocated, 0, nullptr);
    ASSERT_NE(nullptr, allocated);
    EXPECT_NE(std::u16string::npos, std::u16string(allocated, n).find(u"123456"));
    LocalFree(allocated);

    // Four characters can't hold the message, so the call must return 0 rather than a shortened
    // text.
    EXPECT_EQ(0u, FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer, 4, nullptr));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
}
} // namespace
