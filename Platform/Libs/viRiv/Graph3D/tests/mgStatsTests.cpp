/*
 * Checks the engine's statistics: memory per resource category, the buffered text printer, the
 * overlay, its display flags and the log file. Each test takes the statistics from a fresh engine,
 * feeds them figures and reads back the text that last reached the font. Text is collected in the
 * printer and reaches the font only on a flush, where it is drawn twice, as shadow and as text, so
 * draw counts rise in pairs.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "mgEngineDx.h"
#include "mgFontCtrl.h"
#include "mgResourceAlloc.h"
#include "mgStats.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfFileBytes.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxFixedString.h"
#include "mpBaseVariable.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxString.h"
#include <cstring>

namespace
{
class StatsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Category names and property paths are interned names.
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        // Both the name table and the property manager must exist before the engine is made, as
        // its statistics use them. The table stays registered for later tests, while the manager
        // is made and destroyed around each one.
        if (!mpPropertyManager::s_GetInstance())
            mpPropertyManager::Create(true);
        m_pEngine = OX_NEW(2) mgEngineDx();
        m_pEngine->CreateControllers();
        m_pFont = m_pEngine->GetFontCtrl()->LoadFont(TF_TEST_DATA_DIR "/small.fnt", 256, 1, 1, false);
        ASSERT_NE(nullptr, m_pFont);
        m_pEngine->SetFont(m_pFont);
    }
    void TearDown() override
    {
        // The engine goes first, while the property manager it was built with still exists.
        OX_DELETE(m_pEngine);
        if (mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
    }

    tfRecordingLog m_Log;
    mgEngineDx* m_pEngine = nullptr;
    mgFontDx* m_pFont = nullptr;
};
} // namespace

TEST_F(StatsTest, ResourceCategoriesPrintInWholeMebibytes)
{
    mgStats* stats = m_pEngine->GetStats();
    mgResourceAllocManager* manager = stats->GetAllocManager();
    ASSERT_EQ(manager, mgResourceAllocManager::s_GetInstance());
    struct Case
    {
        s32 m_iBytes;
        const char* m_pLine;
    };
    // Bytes are divided by 1048576 and rounded down: one byte short of 3 MB prints as 2, and
    // anything below 1 MB prints as 0.
    const Case cases[] = {
        {3 * 1024 * 1024 - 1, "<                         Texture> :        2 MB\n"},
        {3 * 1024 * 1024, "<                         Texture> :        3 MB\n"},
        {1024 * 1024 - 1, "<                         Texture> :        0 MB\n"},
    };
    mgStatsPrinter& printer = stats->GetPrinter();
    printer.SetFont(m_pFont);
    for (const Case& c : cases)
    {
        mgResourceAllocRecord record;
        record.Set("Texture", c.m_iBytes);
        manager->Print(printer);
        EXPECT_STREQ(c.m_pLine, m_pFont->GetLastDrawnText());
        record.Release();
        // Releasing brings the category back to zero but keeps its entry, so at() still finds it.
        EXPECT_EQ(0, manager->GetCategories().at(oxFixedString("Texture")).m_AllocatedMemory);
    }
}

TEST_F(StatsTest, DecrementingAnUnknownCategoryGoesNegativeWithTheAssertion)
{
    mgResourceAllocManager* manager = m_pEngine->GetStats()->GetAllocManager();
    // The category is created on the spot and keeps the negative amount instead of being held at
    // zero.
    manager->Decrement("VertexBuffer", 100);
    EXPECT_EQ(-100, manager->GetCategories().at(oxFixedString("VertexBuffer")).m_AllocatedMemory);
    const tfRecordingLog::Record* r = m_Log.Find(oxLogType_ASSERT, "Trying to decrement non allocated stats");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("m_AllocatedMemory >= 0", r->m_sCondition);
    // A record releases once, and only what it holds.
    mgResourceAllocRecord record;
    // Set raises the amount from -100 to 0, the first Release takes it back to -100 and the second
    // changes nothing.
    record.Set("VertexBuffer", 100);
    record.Release();
    record.Release();
    EXPECT_EQ(-100, manager->GetCategories().at(oxFixedString("VertexBuffer")).m_AllocatedMemory);
}

TEST_F(StatsTest, PrinterKeepsTextUntilTheCapacityAndDrawsPerFlush)
{
    mgStatsPrinter printer;
    printer.SetFont(m_pFont);
    const std::string long600(600, 'x');
    printer.Print(long600.c_str());
    EXPECT_EQ(0u, m_pFont->GetDrawnTextCount()) << "the flush before appending finds nothing";
    EXPECT_EQ(600u, printer.GetPending().GetLength());
    // The 600 characters leave no room for two more, so they are drawn first and only the new text
    // stays pending.
    printer.Print("a\n");
    EXPECT_EQ(2u, m_pFont->GetDrawnTextCount()) << "shadow and text";
    EXPECT_EQ(2u, printer.GetPending().GetLength());
    printer.Print(nullptr);
    EXPECT_EQ(2u, printer.GetPending().GetLength());
    // The long text had no line break and "a\n" has one, so the line is 1 after the flush.
    EXPECT_EQ(1u, printer.GetLine()) << "GetLine flushes: one line break drawn";
    EXPECT_EQ(4u, m_pFont->GetDrawnTextCount());
    EXPECT_EQ(0u, printer.GetPending().GetLength());
}

TEST_F(StatsTest, OverlayDrawsOnlyTheChosenFigures)
{
    mgStats* stats = m_pEngine->GetStats();
    stats->SetFlags(0);
    stats->Draw();
    EXPECT_EQ(0u, m_pFont->GetDrawnTextCount()) << "all bits off: nothing drawn";
    stats->m_uTriangleCount = 12;
    stats->m_uDrawCallCount = 3;
    stats->SetFlags(mgStats::E_NBTRI | mgStats::E_PRIM);
    stats->Draw();
    // Both figures arrive in one text, since they are flushed together.
    EXPECT_STREQ("TriangleCount  =    12 (0.00 MTri/sec)\nDrawCallCount  =     3\n", m_pFont->GetLastDrawnText());

    stats->AddPrimitive("Font", 7);
    stats->AddPrimitive("Font", 3);
    stats->SetFlags(mgStats::E_PRIMITIVEDETAIL);
    stats->Draw();
    // Two calls under one name share a row, and the first figure counts the calls.
    EXPECT_NE(nullptr, std::strstr(m_pFont->GetLastDrawnText(), "Font> :        2 Prim,        3 Triangles\n"));
    // The core's allocator table ends with its totals line.
    stats->SetFlags(mgStats::E_ALLOCATOR);
    stats->Draw();
    EXPECT_NE(nullptr, std::strstr(m_pFont->GetLastDrawnText(), "  Total            : "));
    stats->SetFlags(mgStats::E_NODEALLOCATOR);
    const u32 before = m_pFont->GetDrawnTextCount();
    stats->Draw();
    // The number of rows between header and closing rule depends on the allocators, so only a
    // lower bound is checked: two texts, each drawn twice.
    EXPECT_GE(m_pFont->GetDrawnTextCount(), before + 4) << "header and closing rule, shadowed";
    EXPECT_EQ(0, std::strncmp(m_pFont->GetLastDrawnText(), "|__________________|_", 21));

    stats->ResetCounters();
    EXPECT_EQ(1u, stats->m_Primitives.size()) << "names stay at zero";
    EXPECT_EQ(0u, stats->m_Primitives.begin()->second.m_uPrimitives);
    EXPECT_EQ(0u, stats->m_uDrawCallCount);
}

TEST_F(StatsTest, DisplayFlagsAreClassProperties)
{
    mgStats* stats = m_pEngine->GetStats();
    stats->SetFlags(0);
    struct Case
    {
        const char* m_pPath;
        u32 m_uBit;
    };
    // Each path names the class and one property, and each property stands for a single bit of the
    // flags.
    const Case cases[] = {{"mgStats/Fps", 0x1}, {"mgStats/Allocator", 0x20}, {"mgStats/IndexBuffer", 0x2000}};
    for (const Case& c : cases)
    {
        mpBaseVariable* variable = stats->GetProperty(c.m_pPath);
        ASSERT_NE(nullptr, variable) << c.m_pPath;
        ASSERT_TRUE(variable->FromString(oxString("1"))) << c.m_pPath;
        EXPECT_EQ(c.m_uBit, stats->GetFlags() & c.m_uBit);
        ASSERT_TRUE(variable->FromString(oxString("0")));
        // The whole word is compared, so switching a property off must leave no other bit behind.
        EXPECT_EQ(0u, stats->GetFlags());
    }
    EXPECT_EQ(nullptr, stats->GetProperty("mgStats/Nothing"));
}

TEST_F(StatsTest, LogIsAppendedToEngineStatsLog)
{
    const std::string path = oxUniFileFunc::GetFolderUtf8(3, "log") + "/EngineStats.log";
    // The log is opened for appending, so text left by an earlier run would break the comparison.
    std::remove(path.c_str());
    mgStats* stats = m_pEngine->GetStats();
    stats->StartFrameLog();
    stats->AddLog("line one");
    // The first line is written here and the second only on destruction. The expected text holds
    // each line once, so written text must not be written again.
    stats->WriteLog();
    stats->AddLog("line two");
    OX_DELETE(m_pEngine); // the log is written when the statistics go
    // Keeps TearDown from deleting the engine a second time.
    m_pEngine = nullptr;
    EXPECT_EQ("Frame in ms\n\nline one\nline two\n", tfReadBytes(path));
}
