// GDI objects without drawing: bitmaps know their size and depth from the file headers,
// device contexts remember what is selected, blits are counted. Also the module lookup.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>

#include "oxLog.h"
#include "tfWin32Control.h"
#include "tfWin32Cursor.h"
#include "tfWin32Internal.h"

namespace
{
// The kind decides which calls accept a handle. FindKind compares it, DestroyIcon takes icons and
// cursors, and DeleteObject refuses contexts and modules.
enum class ObjectKind
{
    Bitmap,
    Brush,
    Pen,
    Icon,
    Cursor,
    Dc,
    Module,
};

// One record serves all the kinds, so a field has meaning only for the kind named above its group.
// The others keep their defaults, such as the null cursorImage of a cursor that was not read by
// LoadCursorFromFileW.
struct GdiObject
{
    ObjectKind kind = ObjectKind::Bitmap;
    // Stock objects are shared between callers. DeleteObject and DestroyIcon report success for
    // them but leave them in the table, since the cached handles must stay valid.
    bool stock = false;
    // Bitmap
    LONG width = 0;
    LONG height = 0;
    WORD bitsPixel = 0;
    // Raised and lowered by NewDc, SelectObject and ReleaseDcObject. DeleteObject refuses a bitmap
    // that is not stock while this is above zero.
    int selectedInto = 0; // contexts holding this bitmap
    // Brush / pen
    int stockIndex = -1;
    // Device context
    HWND window = nullptr;
    bool memory = false;
    // Set by BeginPaint. EndPaint accepts only a context with this flag, and ReleaseDC refuses
    // one.
    bool painting = false;
    HGDIOBJ bitmap = nullptr;
    HGDIOBJ brush = nullptr;
    // Module
    bool user32 = false;
    // Cursor read from a file
    std::shared_ptr<const tfWin32CursorImage> cursorImage;
};

// The table owns the objects, and a handle is just the key of its entry. A stale handle is
// therefore found missing by a lookup and is not followed as a pointer.
struct GdiTable
{
    // Recursive because locked calls nest: GetDC holds the lock while NewDc calls GetStockObject,
    // which takes it again. A plain mutex would deadlock there.
    std::recursive_mutex lock;
    std::map<uintptr_t, std::unique_ptr<GdiObject>> objects;
    std::map<int, HGDIOBJ> stockObjects;
    std::map<uintptr_t, HGDIOBJ> stockCursors; // by resource id
    HGDIOBJ defaultBitmap = nullptr;
    HMODULE processModule = nullptr;
    HMODULE user32Module = nullptr;
    bool layeredSupported = true;
    uint64_t blitCount = 0;
    tfWin32BlitRecord lastBlit;
};

// The static local is built on first use, so the table also exists for a call made while other
// static objects are still being set up.
GdiTable& Table()
{
    static GdiTable s_Table;
    return s_Table;
}

typedef std::lock_guard<std::recursive_mutex> Guard;

// Takes no lock itself. The caller must hold the Guard for as long as it uses the returned
// pointer, because the object dies when its entry is erased.
GdiObject* Find(const void* handle)
{
    GdiTable& t = Table();
    auto it = t.objects.find((uintptr_t)handle);
    return it == t.objects.end() ? nullptr : it->second.get();
}

GdiObject* FindKind(const void* handle, ObjectKind kind)
{
    GdiObject* o = Find(handle);
    return o && o->kind == kind ? o : nullptr;
}

// The table takes ownership and the new key becomes the handle. As with Find, the caller holds the
// lock.
void* Add(std::unique_ptr<GdiObject> object)
{
    uintptr_t value = tfWin32Detail::NewHandleValue();
    Table().objects[value] = std::move(object);
    return (void*)value;
}

// The 1 x 1 monochrome bitmap a fresh memory context holds.
HGDIOBJ DefaultBitmap()
{
    GdiTable& t = Table();
    if (!t.defaultBitmap)
    {
        auto o = std::make_unique<GdiObject>();
        o->kind = ObjectKind::Bitmap;
        o->stock = true;
        o->width = 1;
        o->height = 1;
        o->bitsPixel = 1;
        t.defaultBitmap = Add(std::move(o));
    }
    return t.defaultBitmap;
}

// The lock must be held by the caller. A memory context starts with the shared default bitmap and
// a window context with none. Both start with the white stock brush.
HDC NewDc(HWND window, bool memory)
{
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Dc;
    o->window = window;
    o->memory = memory;
    o->bitmap = memory ? DefaultBitmap() : nullptr;
    o->brush = GetStockObject(WHITE_BRUSH);
    // The starting bitmap is counted as selected, so that the decrement in SelectObject or
    // ReleaseDcObject has a matching increment.
    if (GdiObject* b = Find(o->bitmap))
        ++b->selectedInto;
    return (HDC)Add(std::move(o));
}

void ReleaseDcObject(HDC hdc)
{
    GdiTable& t = Table();
    GdiObject* dc = FindKind(hdc, ObjectKind::Dc);
    if (!dc)
        return;
    // The bitmap is given up before the context is erased. Without this its count would stay above
    // zero and DeleteObject would refuse it for good.
    if (GdiObject* b = Find(dc->bitmap))
        --b->selectedInto;
    t.objects.erase((uintptr_t)hdc);
}

std::unique_ptr<GdiObject> NewModuleObject()
{
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Module;
    return o;
}

// Only a regular file counts, so a folder of that name gives false, as does an empty path.
bool FileExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Little-endian, independent of the machine's byte order and of alignment. The bytes 36 00 00 00
// (hex) give 54. Each byte is widened to unsigned before the shift, so a high top byte does not
// overflow a signed int.
u32 ReadU32(const unsigned char* p) { return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24); }

u16 ReadU16(const unsigned char* p) { return (u16)(p[0] | (p[1] << 8)); }

struct BitmapInfo
{
    LONG width = 0;
    LONG height = 0; // negative: rows stored top-down
    WORD bitCount = 0;
};

// Reads the file and info headers of a .bmp; false with a reason for anything unusable.
bool ReadBitmapHeaders(FILE* f, BitmapInfo& out, const char*& reason)
{
    // Room for the 14-byte file header and a 40-byte info header. A file with the 12-byte info
    // header may be shorter than that, so a partial read is accepted from 26 bytes on.
    unsigned char header[14 + 40] = {};
    size_t got = fread(header, 1, sizeof(header), f);
    if (got < 14 + 12)
    {
        reason = "file too short";
        return false;
    }
    if (header[0] != 'B' || header[1] != 'M')
    {
        reason = "no BM signature";
        return false;
    }
    // The headers are already in memory, so the file position can move to the end to learn the
    // size. It is not put back.
    if (fseek(f, 0, SEEK_END) != 0)
    {
        reason = "cannot seek";
        return false;
    }
    long fileSize = ftell(f);
    u32 pixelOffset = ReadU32(header + 10);
    const unsigned char* info = header + 14;
    u32 infoSize = ReadU32(info);
    u32 compression = 0;
    WORD planes = 0;
    // The 12-byte header holds 16-bit unsigned sides, so its height cannot be negative, and it has
    // no compression field, which leaves compression at 0.
    if (infoSize == 12)
    {
        out.width = ReadU16(info + 4);
        out.height = ReadU16(info + 6);
        planes = ReadU16(info + 8);
        out.bitCount = ReadU16(info + 10);
    }
    else if (infoSize >= 40 && got >= 14 + 40)
    {
        // The sides are signed here. A stored height of FFFFFFF0 (hex) becomes -16, meaning 16
        // rows stored top-down.
        out.width = (LONG)ReadU32(info + 4);
        out.height = (LONG)ReadU32(info + 8);
        planes = ReadU16(info + 12);
        out.bitCount = ReadU16(info + 14);
        compression = ReadU32(info + 16);
    }
    else
    {
        reason = "unknown info header size";
        return false;
    }
    WORD bits = out.bitCount;
    if (planes != 1 || !(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
    {
        reason = "bad plane count or bit depth";
        return false;
    }
    // The limit is 32768 either way. It also rules out the lowest LONG value, so LoadBitmapFile
    // can negate a negative height without overflow.
    const LONG kMaxSide = 1 << 15;
    if (out.width <= 0 || out.width > kMaxSide || out.height == 0 || out.height > kMaxSide || out.height < -kMaxSide)
    {
        reason = "bad width or height";
        return false;
    }
    // Uncompressed rows must all be in the file (rows padded to 4 bytes).
    if (compression == 0 || compression == 3)
    {
        // Bits are rounded up to whole 32-bit units. A row 5 pixels wide at 24 bits has 120 bits:
        // (120 + 31) / 32 is 4, times 4 gives 16 bytes for 15 bytes of pixels. The 64-bit type
        // keeps the product with the row count from wrapping.
        uint64_t rowBytes = (((uint64_t)out.width * bits + 31) / 32) * 4;
        uint64_t rows = (uint64_t)(out.height < 0 ? -(int64_t)out.height : out.height);
        if ((uint64_t)pixelOffset + rowBytes * rows > (uint64_t)fileSize)
        {
            reason = "pixel data cut short";
            return false;
        }
    }
    else if (compression != 1 && compression != 2)
    {
        reason = "unsupported compression";
        return false;
    }
    // For compressions 1 and 2 the row test above is skipped, so this is the check that some pixel
    // data can follow the headers.
    if (pixelOffset >= (u32)fileSize)
    {
        reason = "pixel offset past the end";
        return false;
    }
    return true;
}

// Only the headers are looked at and no pixels are kept. A file that cannot be opened gives only
// the error code, while a damaged one is also logged with its reason.
HANDLE LoadBitmapFile(const std::string& path, int cx, int cy)
{
    FILE* f = path.empty() ? nullptr : fopen(path.c_str(), "rb");
    if (!f)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    BitmapInfo info;
    const char* reason = "";
    bool ok = ReadBitmapHeaders(f, info, reason);
    fclose(f);
    if (!ok)
    {
        OX_ERROR(TF_WIN32_LOG_MODULE, "LoadImageW: %s is not a usable bitmap (%s)", path.c_str(), reason);
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Bitmap;
    // A requested size stretches the image, as the system does.
    o->width = cx > 0 ? cx : info.width;
    // The sign of the height tells the row order only, so the object stores it positive. A file of
    // 64 x -32 loaded with cx 100 and cy 0 becomes 100 x 32.
    o->height = cy > 0 ? cy : (info.height < 0 ? -info.height : info.height);
    o->bitsPixel = info.bitCount;
    // The lock is taken only now, so reading the file does not hold up other threads that use the
    // table.
    Guard g(Table().lock);
    return Add(std::move(o));
}

// The object carries no size and no image, so tfWin32GetCursorImage gives null for a cursor made
// here.
HANDLE NewIconLike(ObjectKind kind)
{
    auto o = std::make_unique<GdiObject>();
    o->kind = kind;
    Guard g(Table().lock);
    return Add(std::move(o));
}

// Shared cursor or icon of a system resource id (never freed).
HANDLE StockCursor(LPCWSTR id, ObjectKind kind)
{
    GdiTable& t = Table();
    Guard g(t.lock);
    // Resource ids fit in 16 bits, so bit 16 is free to keep icons apart from cursors with the
    // same id. Id 32512 is key 7F00 (hex) as a cursor and 17F00 as an icon.
    uintptr_t key = (uintptr_t)id | (kind == ObjectKind::Icon ? 0x10000u : 0u);
    auto it = t.stockCursors.find(key);
    if (it != t.stockCursors.end())
        return it->second;
    auto o = std::make_unique<GdiObject>();
    o->kind = kind;
    o->stock = true;
    HANDLE h = Add(std::move(o));
    t.stockCursors[key] = h;
    return h;
}

// Both ends of the range count. The IS_INTRESOURCE test tells an id from a pointer to text.
bool IsSystemCursorId(LPCWSTR id)
{
    uintptr_t v = (uintptr_t)id;
    return IS_INTRESOURCE(id) && v >= 32512 && v <= 32651;
}
} // namespace

namespace tfWin32Detail
{
// The cached handles must be cleared together with the objects. A cache entry left behind would
// hand out a handle that Find no longer knows. Handles held by callers go stale here too.
void ResetGdi()
{
    GdiTable& t = Table();
    Guard g(t.lock);
    t.objects.clear();
    t.stockObjects.clear();
    t.stockCursors.clear();
    t.defaultBitmap = nullptr;
    t.processModule = nullptr;
    t.user32Module = nullptr;
    t.layeredSupported = true;
    t.blitCount = 0;
    t.lastBlit = tfWin32BlitRecord();
}
} // namespace tfWin32Detail

HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad)
{
    if (!name)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (fuLoad & LR_LOADFROMFILE)
    {
        // With LR_LOADFROMFILE the name must be text. A small integer id would be read as an
        // address by ToUtf8, so it is turned away first.
        if (IS_INTRESOURCE(name))
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        std::string path = tfWin32Detail::ToUtf8(name);
        // The system takes either separator; folder listings hand out backslashes.
        std::replace(path.begin(), path.end(), '\\', '/');
        switch (type)
        {
        case IMAGE_BITMAP:
            return LoadBitmapFile(path, cx, cy);
        case IMAGE_ICON:
        case IMAGE_CURSOR:
            // For icons and cursors only the presence of the file is checked and its contents are
            // not read. LoadCursorFromFileW is the call that reads the image.
            if (!FileExists(path))
            {
                SetLastError(ERROR_FILE_NOT_FOUND);
                return nullptr;
            }
            return NewIconLike(type == IMAGE_ICON ? ObjectKind::Icon : ObjectKind::Cursor);
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    // No resources are linked in: only the system's own cursors and icons exist.
    if (!hInst && IsSystemCursorId(name) && (type == IMAGE_ICON || type == IMAGE_CURSOR))
        return StockCursor(name, type == IMAGE_ICON ? ObjectKind::Icon : ObjectKind::Cursor);
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName)
{
    return (HCURSOR)LoadImageW(hInstance, lpCursorName, IMAGE_CURSOR, 0, 0, LR_SHARED);
}

HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName)
{
    return (HICON)LoadImageW(hInstance, lpIconName, IMAGE_ICON, 0, 0, LR_SHARED);
}

BOOL DestroyIcon(HICON hIcon)
{
    Guard g(Table().lock);
    GdiObject* o = Find(hIcon);
    if (!o || (o->kind != ObjectKind::Icon && o->kind != ObjectKind::Cursor))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!o->stock)
        Table().objects.erase((uintptr_t)hIcon);
    return TRUE;
}

// A null buffer asks for the size needed. Otherwise the buffer must hold a whole BITMAP, as
// nothing is written in part.
int GetObjectW(HANDLE h, int c, LPVOID pv)
{
    Guard g(Table().lock);
    GdiObject* o = FindKind(h, ObjectKind::Bitmap);
    if (!o)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!pv)
        return (int)sizeof(BITMAP);
    if (c < (int)sizeof(BITMAP))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    BITMAP bm = {};
    bm.bmType = 0;
    bm.bmWidth = o->width;
    bm.bmHeight = o->height;
    // Rows are rounded up to 2 bytes here, not to 4 as in the file. One pixel at 8 bits gives (8 +
    // 15) / 16 = 1, so 2 bytes.
    bm.bmWidthBytes = ((o->width * o->bitsPixel + 15) / 16) * 2;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = o->bitsPixel;
    bm.bmBits = nullptr;
    *(BITMAP*)pv = bm;
    return (int)sizeof(BITMAP);
}

BOOL DeleteObject(HGDIOBJ ho)
{
    GdiTable& t = Table();
    Guard g(t.lock);
    GdiObject* o = Find(ho);
    if (!o || o->kind == ObjectKind::Dc || o->kind == ObjectKind::Module)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (o->stock)
        return TRUE;
    // A bitmap still selected into a context stays alive, as on the system.
    if (o->kind == ObjectKind::Bitmap && o->selectedInto > 0)
        return FALSE;
    t.objects.erase((uintptr_t)ho);
    return TRUE;
}

// Each index gets one object, made on first request, and later calls return the same handle until
// ResetGdi. An index outside the range gives null without setting an error.
HGDIOBJ GetStockObject(int i)
{
    if (i < WHITE_BRUSH || i > NULL_PEN)
        return nullptr;
    GdiTable& t = Table();
    Guard g(t.lock);
    auto it = t.stockObjects.find(i);
    if (it != t.stockObjects.end())
        return it->second;
    auto o = std::make_unique<GdiObject>();
    o->kind = i <= NULL_BRUSH ? ObjectKind::Brush : ObjectKind::Pen;
    o->stock = true;
    o->stockIndex = i;
    HGDIOBJ h = Add(std::move(o));
    t.stockObjects[i] = h;
    return h;
}

// The whole client area is reported as the part to paint. The context must be given back through
// EndPaint with the same window, as ReleaseDC refuses it.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    RECT client = {};
    if (!lpPaint || !GetClientRect(hWnd, &client))
        return nullptr;
    Guard g(Table().lock);
    HDC hdc = NewDc(hWnd, false);
    FindKind(hdc, ObjectKind::Dc)->painting = true;
    *lpPaint = PAINTSTRUCT();
    lpPaint->hdc = hdc;
    lpPaint->fErase = FALSE;
    lpPaint->rcPaint = client;
    return hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
{
    if (!lpPaint)
        return FALSE;
    Guard g(Table().lock);
    GdiObject* dc = FindKind(lpPaint->hdc, ObjectKind::Dc);
    if (!dc || !dc->painting || dc->window != hWnd)
        return FALSE;
    ReleaseDcObject(lpPaint->hdc);
    return TRUE;
}

HDC GetDC(HWND hWnd)
{
    if (hWnd && !IsWindow(hWnd))
        return nullptr;
    Guard g(Table().lock);
    return NewDc(hWnd, false);
}

// Takes back contexts from GetDC only. Memory contexts go to DeleteDC and painting ones to
// EndPaint.
int ReleaseDC(HWND hWnd, HDC hDC)
{
    Guard g(Table().lock);
    GdiObject* dc = FindKind(hDC, ObjectKind::Dc);
    if (!dc || dc->memory || dc->painting)
        return 0;
    ReleaseDcObject(hDC);
    return 1;
}

HDC CreateCompatibleDC(HDC hdc)
{
    Guard g(Table().lock);
    if (hdc && !FindKind(hdc, ObjectKind::Dc))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return NewDc(nullptr, true);
}

BOOL DeleteDC(HDC hdc)
{
    Guard g(Table().lock);
    GdiObject* dc = FindKind(hdc, ObjectKind::Dc);
    if (!dc)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ReleaseDcObject(hdc);
    return TRUE;
}

// Returns the object that was selected before, so the caller can put it back. Restoring the old
// bitmap drops the count of the new one to zero, and only then can DeleteObject remove it.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    Guard g(Table().lock);
    GdiObject* dc = FindKind(hdc, ObjectKind::Dc);
    GdiObject* o = Find(h);
    if (!dc || !o)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    switch (o->kind)
    {
    case ObjectKind::Bitmap:
    {
        // Only memory contexts take bitmaps.
        if (!dc->memory)
            return nullptr;
        HGDIOBJ previous = dc->bitmap;
        // Lowering the old count before raising the new one also works when the same bitmap is
        // selected again: 1 goes to 0 and back to 1.
        if (GdiObject* p = Find(previous))
            --p->selectedInto;
        dc->bitmap = h;
        ++o->selectedInto;
        return previous;
    }
    case ObjectKind::Brush:
    {
        HGDIOBJ previous = dc->brush;
        dc->brush = h;
        return previous;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    GdiTable& t = Table();
    Guard g(t.lock);
    GdiObject* dst = FindKind(hdc, ObjectKind::Dc);
    // A null source is allowed for operations that need none, but a source handle that is not a
    // live context is an error and is not counted.
    GdiObject* src = hdcSrc ? FindKind(hdcSrc, ObjectKind::Dc) : nullptr;
    if (!dst || (hdcSrc && !src))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ++t.blitCount;
    tfWin32BlitRecord r;
    r.hdcDest = hdc;
    r.x = x;
    r.y = y;
    r.cx = cx;
    r.cy = cy;
    r.hdcSrc = hdcSrc;
    r.xSrc = x1;
    r.ySrc = y1;
    r.rop = rop;
    // The bitmap is noted at the time of the call, because the source context may hold another one
    // by the time the record is read.
    r.srcBitmap = src ? src->bitmap : nullptr;
    t.lastBlit = r;
    return TRUE;
}

// The two module handles are made on first request and then stay the same until ResetGdi. Any name
// other than the two spellings of user32 is not found.
HMODULE GetModuleHandleW(LPCWSTR lpModuleName)
{
    GdiTable& t = Table();
    Guard g(t.lock);
    if (!lpModuleName)
    {
        if (!t.processModule)
            t.processModule = (HMODULE)Add(NewModuleObject());
        return t.processModule;
    }
    std::u16string name(lpModuleName);
    if (tfWin32Detail::EqualsNoCase(name, u"USER32.DLL") || tfWin32Detail::EqualsNoCase(name, u"USER32"))
    {
        if (!t.user32Module)
        {
            auto o = std::make_unique<GdiObject>();
            o->kind = ObjectKind::Module;
            o->user32 = true;
            t.user32Module = (HMODULE)Add(std::move(o));
        }
        return t.user32Module;
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    GdiTable& t = Table();
    Guard g(t.lock);
    GdiObject* m = FindKind(hModule, ObjectKind::Module);
    if (!m)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Only one function can be looked up, and only while layered windows are set as supported. The
    // IS_INTRESOURCE test comes before the string is built, since an ordinal is not a pointer to
    // text.
    if (m->user32 && t.layeredSupported && lpProcName && !IS_INTRESOURCE(lpProcName) &&
        std::string(lpProcName) == "SetLayeredWindowAttributes")
        return (FARPROC)&SetLayeredWindowAttributes;
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

uint64_t tfWin32GetBlitCount()
{
    Guard g(Table().lock);
    return Table().blitCount;
}

tfWin32BlitRecord tfWin32GetLastBlit()
{
    Guard g(Table().lock);
    return Table().lastBlit;
}

void tfWin32SetLayeredWindowsSupported(bool supported)
{
    Guard g(Table().lock);
    Table().layeredSupported = supported;
}

namespace
{
// Cursor files are small; a larger file is not read at all.
const std::streamoff kMaxCursorFile = 4 << 20;
} // namespace

HCURSOR LoadCursorFromFileW(LPCWSTR lpFileName)
{
    if (!lpFileName || IS_INTRESOURCE(lpFileName))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string path = tfWin32Detail::ToUtf8(lpFileName);
    std::replace(path.begin(), path.end(), '\\', '/');
    // Opened at the end so that tellg gives the length. FileExists is asked as well because a
    // stream may open on something that is not a regular file.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file || !FileExists(path))
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    const std::streamoff length = file.tellg();
    auto image = std::make_shared<tfWin32CursorImage>();
    std::string why;
    bool ok = false;
    if (length < 0 || length > kMaxCursorFile)
        why = "the file is larger than a cursor file may be";
    else
    {
        std::vector<uint8_t> bytes((size_t)length);
        // Back to the start, as the stream was opened at its end.
        file.seekg(0);
        // An empty file skips the read and goes to tfWin32ReadCursorFile with size 0, which
        // supplies the reason for the log.
        if (!bytes.empty() && !file.read(reinterpret_cast<char*>(bytes.data()), length))
            why = "the file could not be read";
        else
            ok = tfWin32ReadCursorFile(bytes.data(), bytes.size(), *image, why);
    }
    if (!ok)
    {
        OX_ERROR(TF_WIN32_LOG_MODULE, "LoadCursorFromFileW: %s is not a usable cursor (%s)", path.c_str(), why.c_str());
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Cursor;
    // The sides are copied before the image pointer is moved away on the last of these lines.
    o->width = image->m_iWidth;
    o->height = image->m_iHeight;
    o->cursorImage = std::move(image);
    Guard g(Table().lock);
    return (HCURSOR)Add(std::move(o));
}

BOOL DestroyCursor(HCURSOR hCursor) { return DestroyIcon(hCursor); }

// The image belongs to the object in the table. The pointer is good only until DestroyCursor or
// ResetGdi removes that object, so callers must not keep it beyond that.
const tfWin32CursorImage* tfWin32GetCursorImage(HCURSOR cursor)
{
    Guard g(Table().lock);
    GdiObject* o = FindKind(cursor, ObjectKind::Cursor);
    return o ? o->cursorImage.get() : nullptr;
}
