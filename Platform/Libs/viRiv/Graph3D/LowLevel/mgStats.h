#pragma once
// Per-frame rendering counters, the display mask of the statistics overlay, the overlay
// itself (drawn with the debug font) and the text log written to "EngineStats.log".
#include "mgResourceAlloc.h"
#include "mpPropertySet.h"
#include "oxFixedStringMap.h"
#include "oxString.h"
#include "oxTypes.h"

class mgFontDx;
class mpIterator;
class mpBaseVariable;

// Lines of text gathered and drawn in blocks, shadowed (black at +1, white on top).
class mgStatsPrinter
{
public:
    mgStatsPrinter();
    ~mgStatsPrinter();
    mgStatsPrinter(const mgStatsPrinter&) = delete;
    mgStatsPrinter& operator=(const mgStatsPrinter&) = delete;

    void SetFont(mgFontDx* font) { m_pFont = font; }
    mgFontDx* GetFont() const { return m_pFont; }
    // Flushes first when the text would reach the capacity; a null text is ignored.
    void Print(const char* text);
    // Draws the pending text (when there is a font) and empties it in any case.
    void Flush();
    void SetLine(u32 line);
    u32 GetLine();
    void SetCapacity(u32 capacity) { m_uCapacity = capacity; }
    const oxString& GetPending() const { return m_Pending; }

private:
    mgFontDx* m_pFont = nullptr;
    oxString m_Pending;
    u32 m_uCapacity = 512;
    u32 m_uLine = 0;
};

struct mgStatsPrimitives
{
    u32 m_uPrimitives = 0;
    u32 m_uTriangles = 0;
};

class mgStats
{
    MP_DECLARE_PROPERTY_SET(mgStats)
public:
    // Display bits; the first fourteen are the class properties "mgStats/Fps" and on.
    enum : u32
    {
        E_FPS = 0x1,
        E_NBTRI = 0x2,
        E_PRIM = 0x4,
        E_MEMORY = 0x8,
        E_BANK = 0x10,
        E_ALLOCATOR = 0x20,
        E_NODEALLOCATOR = 0x40,
        E_SURFACE = 0x80,
        E_VOLUME = 0x100,
        E_TEXTURE = 0x200,
        E_VOLUMETEXTURE = 0x400,
        E_CUBETEXTURE = 0x800,
        E_VERTEXBUFFER = 0x1000,
        E_INDEXBUFFER = 0x2000,
        E_RESOURCEMEMORY = 0x4000,
        E_PRIMITIVEDETAIL = 0x8000,
    };

    mgStats();
    virtual mpIterator& GetProperties(mpIterator& out);
    // The bound variable at a path of the class set, null when there is none.
    virtual mpBaseVariable* GetProperty(const char* path);
    // Writes the log, then deletes the allocation manager.
    virtual ~mgStats();
    mgStats(const mgStats&) = delete;
    mgStats& operator=(const mgStats&) = delete;

    void BeginFrame();
    void EndFrame() {}
    void OnLostDevice() {}
    void OnResetDevice() {}

    u32 GetFlags() const { return m_uFlags; }
    void SetFlags(u32 flags) { m_uFlags = flags; }
    void SetFlag(u32 mask, bool on) { m_uFlags = on ? (m_uFlags | mask) : (m_uFlags & ~mask); }
    template <u32 Bit>
    bool GetBit() const
    {
        return (m_uFlags & Bit) != 0;
    }
    template <u32 Bit>
    void SetBit(bool on)
    {
        SetFlag(Bit, on);
    }

    // Names kept at zero.
    void ResetCounters();
    // A drawing component's draw: one primitive and indexCount / 3 triangles under its name.
    void AddPrimitive(const oxFixedString& component, u32 indexCount);

    void AddLog(const char* text);
    void StartFrameLog();
    const oxString& GetLog() const { return m_Log; }
    // Appends the log to "EngineStats.log" in the user's log folder and empties it.
    void WriteLog();

    // The overlay, with the engine's debug font.
    void Draw();
    mgStatsPrinter& GetPrinter() { return m_Printer; }
    // The screen line the overlay starts at.
    void SetFirstLine(u16 line) { m_uFirstLine = line; }
    u16 GetFirstLine() const { return m_uFirstLine; }
    mgResourceAllocManager* GetAllocManager() const { return m_pAllocManager; }

    // Counted by the device context under its lock.
    u32 m_uDrawCallCount = 0;
    u32 m_uTriangleCount = 0;
    oxFixedStringMap<mgStatsPrimitives> m_Primitives;

private:
    void DrawTable(const char* text, u32& line);

    u32 m_uFlags = 0xFFFFFFFFu;
    mgStatsPrinter m_Printer;
    u16 m_uFirstLine = 0;
    oxString m_Table;
    oxString m_Log;
    oxString m_Line;
    s64 m_iFrameStart = 0;
    s64 m_iFrameEnd = 0;
    mgResourceAllocManager* m_pAllocManager;
};
