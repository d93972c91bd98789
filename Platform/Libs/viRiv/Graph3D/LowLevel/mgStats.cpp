/*
 * Gathers engine counters and per-component primitive totals, draws them as shadowed text over the
 * picture, and keeps a text log that is appended to a file. Draw goes through the flag bits in
 * order: the plain lines pass through the buffering printer, while the allocator tables are drawn
 * directly at a line number obtained from it. That number is right only once the printer has drawn
 * its pending text, which is why reading it flushes. Counters add up until they are reset, and the
 * log grows until it is written, at the latest on destruction.
 */
#include "mgStats.h"

#include <cstdio>
#include <filesystem>

#include "mgEngineDx.h"
#include "mgFontCtrl.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"

namespace
{
const mgColor s_Black(0, 0, 0, 255);
const mgColor s_White(255, 255, 255, 255);

// Groups of three digits separated by points.
std::string GroupDigits(u64 value)
{
    // The groups are padded to three digits: 999 stays 999, 1050 becomes 1.050 and 1234567 becomes
    // 1.234.567. Millions are not split further, so 12345678901 reads 12345.678.901.
    char text[64];
    if (value < 1000)
        std::snprintf(text, sizeof(text), "%d", (int)value);
    else if (value < 1000000)
        std::snprintf(text, sizeof(text), "%d.%03d", (int)(value / 1000), (int)(value % 1000));
    else
        std::snprintf(text, sizeof(text), "%llu.%03d.%03d", (unsigned long long)(value / 1000000),
                      (int)(value / 1000 % 1000), (int)(value % 1000));
    return text;
}

u32 CountLines(const char* text)
{
    // Only newlines count, so text without a final newline leaves the next block starting on its
    // last line.
    u32 n = 0;
    for (; *text; ++text)
        n += *text == '\n';
    return n;
}
} // namespace

// ---- Printer ----

mgStatsPrinter::mgStatsPrinter() { m_Pending.Reserve(512); }

mgStatsPrinter::~mgStatsPrinter() { Flush(); }

// Appends to the pending text, drawing what is there first if the sum would reach the capacity. A
// text is therefore never split between two draws; null is ignored.
void mgStatsPrinter::Print(const char* text)
{
    if (!text)
        return;
    if (std::strlen(text) + m_Pending.GetLength() >= m_uCapacity)
        Flush();
    m_Pending += text;
}

// Draws the pending block at the current line and moves on by the newlines in it. Without a font
// the text is dropped and the line stays where it is.
void mgStatsPrinter::Flush()
{
    if (m_Pending.GetLength() && m_pFont)
    {
        const f32 height = (f32)m_pFont->GetMaxCharHeight();
        // The black copy goes first, one unit right and down, so that the white one lies over it
        // as a shadowed text.
        m_pFont->DrawText(6.f, (f32)m_uLine * height + 1.f, s_Black, m_Pending.c_str());
        m_pFont->DrawText(5.f, (f32)m_uLine * height, s_White, m_Pending.c_str());
        m_uLine += CountLines(m_Pending.c_str());
    }
    m_Pending.Clear();
}

void mgStatsPrinter::SetLine(u32 line)
{
    // Pending text belongs to the old line, so it is drawn before the number changes.
    Flush();
    m_uLine = line;
}

u32 mgStatsPrinter::GetLine()
{
    // The line advances only in Flush, so an unflushed value would ignore the text still waiting.
    Flush();
    return m_uLine;
}

// ---- Statistics ----

MP_IMPLEMENT_PROPERTY_SET(mgStats)

void mgStats::s_FillPropertySet(mpPropertySet<mgStats>& set)
{
    // Each path gives access to one flag bit through a getter and setter pair. GetProperty
    // searches by path, so renaming one changes which lookups succeed.
    set.AddVariable("mgStats/Fps", &mgStats::GetBit<E_FPS>, &mgStats::SetBit<E_FPS>, mpEFlag_NONE);
    set.AddVariable("mgStats/NbTri", &mgStats::GetBit<E_NBTRI>, &mgStats::SetBit<E_NBTRI>, mpEFlag_NONE);
    set.AddVariable("mgStats/Prim", &mgStats::GetBit<E_PRIM>, &mgStats::SetBit<E_PRIM>, mpEFlag_NONE);
    set.AddVariable("mgStats/Memory", &mgStats::GetBit<E_MEMORY>, &mgStats::SetBit<E_MEMORY>, mpEFlag_NONE);
    set.AddVariable("mgStats/Bank", &mgStats::GetBit<E_BANK>, &mgStats::SetBit<E_BANK>, mpEFlag_NONE);
    set.AddVariable("mgStats/Allocator", &mgStats::GetBit<E_ALLOCATOR>, &mgStats::SetBit<E_ALLOCATOR>, mpEFlag_NONE);
    set.AddVariable("mgStats/NodeAllocator", &mgStats::GetBit<E_NODEALLOCATOR>, &mgStats::SetBit<E_NODEALLOCATOR>,
                    mpEFlag_NONE);
    set.AddVariable("mgStats/Surface", &mgStats::GetBit<E_SURFACE>, &mgStats::SetBit<E_SURFACE>, mpEFlag_NONE);
    set.AddVariable("mgStats/Volume", &mgStats::GetBit<E_VOLUME>, &mgStats::SetBit<E_VOLUME>, mpEFlag_NONE);
    set.AddVariable("mgStats/Texture", &mgStats::GetBit<E_TEXTURE>, &mgStats::SetBit<E_TEXTURE>, mpEFlag_NONE);
    set.AddVariable("mgStats/VolumeTexture", &mgStats::GetBit<E_VOLUMETEXTURE>, &mgStats::SetBit<E_VOLUMETEXTURE>,
                    mpEFlag_NONE);
    set.AddVariable("mgStats/CubeTexture", &mgStats::GetBit<E_CUBETEXTURE>, &mgStats::SetBit<E_CUBETEXTURE>,
                    mpEFlag_NONE);
    set.AddVariable("mgStats/VertexBuffer", &mgStats::GetBit<E_VERTEXBUFFER>, &mgStats::SetBit<E_VERTEXBUFFER>,
                    mpEFlag_NONE);
    set.AddVariable("mgStats/IndexBuffer", &mgStats::GetBit<E_INDEXBUFFER>, &mgStats::SetBit<E_INDEXBUFFER>,
                    mpEFlag_NONE);
}

mgStats::mgStats() : m_pAllocManager(OX_NEW(0) mgResourceAllocManager())
{
    m_Table.Reserve(2048);
    m_Log.Reserve(131072);
    m_Line.Reserve(2048);
    ResetCounters();
}

// Whatever is left in the log is written out before the allocation manager, which this object
// owns, is deleted.
mgStats::~mgStats()
{
    WriteLog();
    OX_DELETE(m_pAllocManager);
    m_pAllocManager = nullptr;
}

// Leaves the iterator as it was if there is no property set.
mpIterator& mgStats::GetProperties(mpIterator& out)
{
    if (mpPropertySet<mgStats>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

mpBaseVariable* mgStats::GetProperty(const char* path)
{
    mpIterator it;
    GetProperties(it);
    if (!it.MoveToPath(path))
        return nullptr;
    return it.GetVariable();
}

void mgStats::BeginFrame() { m_iFrameStart = oxGlobals::GetTime(); }

void mgStats::ResetCounters()
{
    // Entries are zeroed, not erased, so a component that has drawn once stays in the detail list
    // with zeros.
    for (auto& entry : m_Primitives)
        entry.second = mgStatsPrimitives{};
    m_uDrawCallCount = 0;
    m_uTriangleCount = 0;
}

// The first use of a component creates its entry. Triangles are counted as whole groups of three
// indices, so 36 add 12 and 37 also add 12; the overall triangle count is not touched here.
void mgStats::AddPrimitive(const oxFixedString& component, u32 indexCount)
{
    mgStatsPrimitives& entry = m_Primitives[component];
    ++entry.m_uPrimitives;
    entry.m_uTriangles += indexCount / 3;
}

void mgStats::AddLog(const char* text)
{
    if (text)
        m_Log += text;
}

void mgStats::StartFrameLog()
{
    m_iFrameStart = m_iFrameEnd = 0;
    // Assign replaces the whole log, so text that has not been written by now is lost.
    m_Log.Assign("Frame in ms\n\n");
}

// Appends the log to the file and empties it. An empty log returns early and creates neither
// folder nor file.
void mgStats::WriteLog()
{
    if (!m_Log.GetLength())
        return;
    const std::string folder = oxUniFileFunc::GetFolderUtf8(3, "log");
    std::error_code ec;
    // The error code overload does not throw on a file system error; a missing folder then shows
    // up as a failed open.
    std::filesystem::create_directories(folder, ec);
    if (FILE* file = std::fopen((folder + "/EngineStats.log").c_str(), "a"))
    {
        std::fprintf(file, "%s\n", m_Log.c_str());
        std::fclose(file);
    }
    // Cleared even when the file could not be opened, so the text is not kept for another attempt.
    m_Log.Clear();
}

// Draws a block at once, past the printer's buffer, with the same shadow offset. The line is read
// but not advanced: callers add the rows they have used.
void mgStats::DrawTable(const char* text, u32& line)
{
    mgFontDx* font = m_Printer.GetFont();
    if (!font)
        return;
    const f32 height = (f32)font->GetFontHeight();
    font->DrawText(6.f, (f32)line * height + 1.f, s_Black, text);
    font->DrawText(5.f, (f32)line * height, s_White, text);
}

void mgStats::Draw()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // The font is set before SetLine, whose flush may need it. Going back to the first line on
    // each call keeps the display in place.
    m_Printer.SetFont(engine ? engine->GetFont() : nullptr);
    m_Printer.SetLine(m_uFirstLine);
    const f32 fps = engine ? engine->GetFps() : 0.f;
    char text[512];
    if (m_uFlags & E_FPS)
    {
        std::snprintf(text, sizeof(text), "%4.1f fps   %4.2f ms\n", fps, engine ? engine->GetMsPerFrame() : 0.f);
        m_Printer.Print(text);
    }
    if (m_uFlags & E_NBTRI)
    {
        // At 60 fps, 500000 triangles show as 30.00 MTri/sec.
        std::snprintf(text, sizeof(text), "TriangleCount  = %5d (%.2f MTri/sec)\n", (int)m_uTriangleCount,
                      fps * (f32)m_uTriangleCount / 1000000.f);
        m_Printer.Print(text);
    }
    if (m_uFlags & E_PRIM)
    {
        std::snprintf(text, sizeof(text), "DrawCallCount  = %5d\n", (int)m_uDrawCallCount);
        m_Printer.Print(text);
    }
    if (m_uFlags & E_RESOURCEMEMORY)
        m_pAllocManager->Print(m_Printer);
    if (m_uFlags & E_PRIMITIVEDETAIL)
    {
        m_Printer.Print("PRIMITIVES DETAIL\n");
        for (const auto& entry : m_Primitives)
        {
            std::snprintf(text, sizeof(text), "<%32s> : %8d Prim, %8d Triangles\n", entry.first.c_str(),
                          (int)entry.second.m_uPrimitives, (int)entry.second.m_uTriangles);
            m_Printer.Print(text);
        }
    }
    // Flushes the lines above, so the tables start right below them; from here the local line does
    // the counting.
    u32 line = m_Printer.GetLine();
    const char* rule = "________________";
    if (m_uFlags & E_ALLOCATOR)
    {
        m_Table.Clear();
        // Width and precision are equal in each column, so short names are padded and long ones
        // cut, and the columns stay aligned.
        std::snprintf(text, sizeof(text), " _%-16.16s___%-12.12s___%-12.12s___%-12.12s___%-12.12s_ \n", rule, rule,
                      rule, rule, rule);
        m_Table += text;
        std::snprintf(text, sizeof(text), "|_%-16.16s_|_%-12.12s_|_%-12.12s_|_%-12.12s_|_%-12.12s_|\n",
                      "Allocator_NAME__", "___Bytes__", "_Nb_Alloc_", "___Real___", "Peak__Real");
        m_Table += text;
        std::snprintf(text, sizeof(text), "| %-16.16s | %-12.12s | %-12.12s | %-12.12s | %-12.12s |\n", "", "", "", "",
                      "");
        m_Table += text;
        DrawTable(m_Table.c_str(), line);
        line += 2;
        oxMemUsageTotals totals;
        char row[512];
        for (u32 number = 0; number <= E_OX_MEM_INFOBLOCK_ROW; ++number)
            if (oxMem::FormatUsageRow(row, sizeof(row), number, totals))
                DrawTable(row, ++line);
        m_Table.Clear();
        std::snprintf(text, sizeof(text), "|_%-16.16s_|_%-12.12s_|_%12.12s_|_%12.12s_|_%12.12s_|\n", rule, rule, rule,
                      rule, rule);
        m_Table += text;
        std::snprintf(text, sizeof(text), "  %-16.16s : %12s", "Total", GroupDigits(totals.systemBytes).c_str());
        m_Table += text;
        std::snprintf(text, sizeof(text), "%s   %12s", "", GroupDigits(totals.allocations).c_str());
        m_Table += text;
        std::snprintf(text, sizeof(text), "%s   %12s", "", GroupDigits(totals.peakBytes).c_str());
        m_Table += text;
        std::snprintf(text, sizeof(text), "%s   %12s\n\n", "", GroupDigits(totals.systemPeakBytes).c_str());
        m_Table += text;
        DrawTable(m_Table.c_str(), ++line);
        // The footer is a rule, the total and a blank row. Starting at 20 it leaves line at 23,
        // where the next table begins.
        line += 3;
    }
    if (m_uFlags & E_NODEALLOCATOR)
    {
        const char* wide = "______________";
        m_Table.Clear();
        std::snprintf(
            text, sizeof(text),
            " _%-16.16s___%-12.12s___%-12.12s___%-12.12s___%-12.12s___%-12.12s___%-12.12s___%-12.12s___%-12.12s___"
            "%-12.12s_ \n",
            rule, wide, wide, wide, wide, wide, wide, wide, wide, wide);
        m_Table += text;
        std::snprintf(
            text, sizeof(text),
            "|_%-16.16s_|_%-12.12s_|_%-12.12s_|_%-12.12s_|_%-12.12s_|_%-12.12s_|_%-12.12s_|_%-12.12s_|_%-12.12s_|_"
            "%-12.12s_|\n",
            "Allocator_NAME__", "_Blocks__", "_Refill__", "__Hits___", "Hits_1/2_", "Hits_1/4_", "__Miss___",
            "Miss_1.5_", "Miss_2.0_", "AvgMissSz");
        m_Table += text;
        std::snprintf(
            text, sizeof(text),
            "| %-16.16s | %-12.12s | %-12.12s | %-12.12s | %-12.12s | %-12.12s | %-12.12s | %-12.12s | %-12.12s | "
            "%-12.12s |\n",
            "", "", "", "", "", "", "", "", "", "");
        m_Table += text;
        DrawTable(m_Table.c_str(), line);
        // Same counting as in the first table: the line is left on the last header row and each
        // printed row advances it first.
        line += 2;
        char row[512];
        for (u32 number = 0; number <= E_OX_MEM_INFOBLOCK_ROW; ++number)
            if (oxMem::FormatSizeRow(row, sizeof(row), number))
                DrawTable(row, ++line);
        std::snprintf(
            text, sizeof(text),
            "|_%-16.16s_|_%-12.12s_|_%-12.12s_|_%-12.12s_|_%-12.12s_|_%-12.12s_|_%-12.12s_|_%-12.12s_|_%-12.12s_|_"
            "%-12.12s_|\n\n\n",
            rule, wide, wide, wide, wide, wide, wide, wide, wide, wide);
        // The closing rule needs a single row and nothing is drawn after it, so the line is not
        // moved past its trailing newlines.
        DrawTable(text, ++line);
    }
}
