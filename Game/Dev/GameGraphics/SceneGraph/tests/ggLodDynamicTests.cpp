// The level bookkeeping of the level-of-detail nodes: the level names found among a model's
// children with their reports, the clamped level switch, and the reduction of coarse levels'
// textures.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ggLodMesh.h"
#include "oxMem.h"
#include "sgDummy.h"
#include "sgMesh.h"
#include "sgPropertyTestFixture.h"

namespace
{
// Drives one ggLodMesh through calls that depend on their order: FindLods reads the level names
// from a source node's children, and SetLod, DownsampleLODTextures and TakeArrivedLod then work
// from what it found. Levels are zero-based, so a child whose name ends in _L1 is level 0.
// Expected failures are read from the recorded log as well as from return values. The last test
// hands meshes over on a second thread and takes them on its own.
class LodDynamic : public sgPropertyTest
{
protected:
    // A source whose children are mesh nodes of those names, or a dummy for "-".
    static sgNodePtr Source(const std::vector<std::string>& names)
    {
        sgNodePtr source = sgNode::s_Create();
        for (const std::string& name : names)
        {
            sgNodePtr child = name == "-" ? sgNodePtr(sgDummy::s_Create()) : sgNodePtr(sgMesh::s_Create());
            // The dummy gets a valid level name, so a refusal shows that the node's type decides
            // and not its name.
            child->SetName(oxString(name == "-" ? "Dummy_L1" : name.c_str()));
            source->AddChild(child);
        }
        return source;
    }
    size_t Asserts(const char* condition) const
    {
        // Matches the assertion's condition as text, so rewording that expression in the tested
        // code fails these tests.
        return m_Log.CountIf([&](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ASSERT && r.m_sCondition == condition;
        });
    }
    ggLodMeshPtr m_pNode{OX_NEW(20) ggLodMesh()};
};

struct LevelRow
{
    const char* m_szCase;
    std::vector<std::string> m_vChildren;
    bool m_bFound;
    std::vector<s32> m_vPresent;
    const char* m_szReport; // assertion condition expected once, or null for none
};
} // namespace

TEST_F(LodDynamic, LevelNamesComeFromTheSourceChildren)
{
    // A report does not always drop the child: "L_2" has only 3 characters and "House_K2" the
    // wrong letter, yet both still give level 1 from their last digit. A digit outside 1 to 4 does
    // drop it.
    const LevelRow rows[] = {
        {"L1 and l3", {"House_L1", "House_l3"}, true, {0, 2}, nullptr},
        {"single mesh of any name", {"Bench"}, true, {0}, nullptr},
        {"single non-mesh", {"-"}, false, {}, nullptr},
        {"too short", {"L_2", "House_L1"}, true, {0, 1}, "strName.length() > 3"},
        {"K2 is still level 1",
         {"House_K2", "House_L4"},
         true,
         {1, 3},
         "strName[uLen-2] == 'L' || strName[uLen-2] == 'l'"},
        {"L5 skipped", {"House_L5", "House_L2"}, true, {1}, "uIDX > 0 && uIDX < 5"},
        {"later replaces earlier", {"A_L2", "B_L2"}, true, {1}, nullptr},
        {"nothing valid", {"House_L0", "House_L9"}, false, {}, "uIDX > 0 && uIDX < 5"},
    };
    for (const LevelRow& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // The node and the log serve all rows, so the log is emptied here and FindLods has to
        // forget the levels of the row before.
        m_Log.Clear();
        EXPECT_EQ(row.m_bFound, m_pNode->FindLods(Source(row.m_vChildren)));
        std::vector<s32> present;
        for (s32 level = 0; level < 4; ++level)
            if (m_pNode->HasLod(level))
                present.push_back(level);
        EXPECT_EQ(row.m_vPresent, present);
        if (row.m_szReport)
        {
            // At least one, since a row may hold two bad names, as House_L0 and House_L9.
            EXPECT_LE(1u, Asserts(row.m_szReport));
        }
        else
        {
            EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
        }
    }
    EXPECT_FALSE(m_pNode->FindLods(sgNodePtr()));
    // The too-short report names the child.
    m_Log.Clear();
    m_pNode->FindLods(Source({"L_2", "House_L1"}));
    EXPECT_NE(nullptr, m_Log.FindIf([](const tfRecordingLog::Record& r) {
        return r.m_sText == "ggLodDynamic::FindLods : Instance name too short : L_2\nAn LOD name should end with _L1, "
                            "_L2, _L3 or _L4.";
    }));
    // The last child wins among equal digits.
    m_pNode->FindLods(Source({"A_L2", "B_L2"}));
    EXPECT_STREQ("B_L2", m_pNode->GetLodName(1).c_str());
}

TEST_F(LodDynamic, TheClampedSwitchGoesToTheNextPresentCoarserLevel)
{
    ASSERT_TRUE(m_pNode->FindLods(Source({"House_L1", "House_l3"})));
    EXPECT_EQ(0, m_pNode->GetBestLod());
    EXPECT_EQ(2, m_pNode->GetWorstLod());
    struct Row
    {
        u32 m_uRequest;
        bool m_bClamp;
        u8 m_uExpected;
    };
    // With levels 0 and 2 present, a clamped 1 moves on to 2, and a clamped 3 falls back to 2
    // because nothing coarser exists. Unclamped, 7 is stored as it is, present or not.
    const Row rows[] = {
        {0, true, 0}, {1, true, 2}, {3, true, 2}, {(u32)-1, true, 2}, {7, false, 7}, {0, true, 0},
    };
    u8 current = ggLodDynamic::k_NoLevel;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.m_uRequest << (row.m_bClamp ? " clamped" : ""));
        // The return value compares the resulting level with the one before, not the requests: 3
        // after 1 gives 2 again and returns false.
        EXPECT_EQ(row.m_uExpected != current, m_pNode->SetLod(row.m_uRequest, row.m_bClamp));
        EXPECT_EQ(row.m_uExpected, m_pNode->GetCurrentLod());
        current = row.m_uExpected;
    }
    EXPECT_TRUE(m_pNode->SetLod(1, true));
    EXPECT_FALSE(m_pNode->SetLod(1, true)) << "1 gives 2 again: no change";
    EXPECT_EQ(2, m_pNode->GetCurrentLod());
}

TEST_F(LodDynamic, CoarseTexturesAreHalvedOnceOrWhileTheyStayWide)
{
    struct Row
    {
        u32 m_uWidth;
        // Repeated halving stops below 512: 2048, 1024, 512, 256. Without it the width is halved
        // once, 4096 to 2048.
        bool m_bRepeat;
        u32 m_uReduced;
    };
    // A furniture-like model's 2048 texture goes to 256; a plain model's to 1024; a texture
    // below 512 is left as it is.
    const Row rows[] = {{2048, true, 256}, {2048, false, 1024}, {256, true, 256},  {256, false, 256},
                        {512, false, 256}, {512, true, 256},    {1024, true, 256}, {4096, false, 2048}};
    for (const Row& row : rows)
        EXPECT_EQ(row.m_uReduced, ggLodDynamic::s_ReducedWidth(row.m_uWidth, row.m_bRepeat))
            << row.m_uWidth << (row.m_bRepeat ? " repeat" : "");
}

TEST_F(LodDynamic, OnlyCoarseLevelsOfModelsWithAnL1AreReduced)
{
    struct Row
    {
        const char* m_szCase;
        std::vector<std::string> m_vLevels;
        const char* m_szMesh;
        size_t m_uErrors;
        size_t m_uNameReports;
    };
    // Only the L2 and L3 keys need the model's L1 and report its absence; L4 and L1 keys pass
    // without an error even though these models have no L1.
    const Row rows[] = {
        {"L3 without L1", {"House_L2", "House_L3"}, "House_L3", 1, 0},
        {"L2 without L1", {"House_L2", "House_L3"}, "Gfx/f_House_L2", 1, 0},
        {"L4 never", {"House_L4", "House_L3"}, "House_L4", 0, 0},
        {"L1 never", {"House_L2", "House_L3"}, "House_L1", 0, 0},
        {"bad letter", {"House_L1", "House_L3"}, "House_X4", 0, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        ASSERT_TRUE(m_pNode->FindLods(Source(row.m_vLevels)));
        mshMeshPtr mesh(new mshMesh());
        mesh->InitFromLoadContext(oxString(row.m_szMesh), mshLoadContext());
        m_Log.Clear();
        // A missing L1 is logged but still returns true; the null mesh at the end of the test is
        // what returns false.
        EXPECT_TRUE(m_pNode->DownsampleLODTextures(mesh, nullptr));
        EXPECT_EQ(row.m_uErrors, m_Log.Count(oxLogType_ERROR));
        EXPECT_EQ(row.m_uNameReports, Asserts("(*pKey)[uLen-2] == 'L' || (*pKey)[uLen-2] == 'l'"));
        if (row.m_uErrors)
        {
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, std::string("ggLodDynamic::DownsampleLODTextures : LOD key is "
                                                                   "null for object ") +
                                                           row.m_szMesh + ". The object is missing LOD 1 !"));
        }
    }
    // A coarse level of a model with an L1 but no material: the material count is reported.
    ASSERT_TRUE(m_pNode->FindLods(Source({"House_L1", "House_L3"})));
    mshMeshPtr bare(new mshMesh());
    bare->InitFromLoadContext(oxString("House_L3"), mshLoadContext());
    m_Log.Clear();
    EXPECT_TRUE(m_pNode->DownsampleLODTextures(bare, nullptr));
    EXPECT_EQ(1u, Asserts("_NewLod->GetNbMaterials() == 1"));
    EXPECT_FALSE(m_pNode->DownsampleLODTextures(mshMeshPtr(), nullptr));
}

namespace
{
// Adds nothing to the fixture; it gives the threaded test a suite name of its own.
class LodMesh : public LodDynamic
{};
} // namespace

// Levels arrive on the loader's pool while the main thread culls and draws: the node's mesh
// changes only on the main thread, to the last level that arrived for the current level.
TEST_F(LodMesh, LevelsArrivingWhileTheNodeIsDrawnAreShownOnTheMainThread)
{
    ASSERT_TRUE(m_pNode->FindLods(Source({"Tower_L1", "Tower_L2"})));
    m_pNode->SetLod(0, false);
    std::vector<mshMeshPtr> meshes;
    for (u32 i = 0; i < 200; ++i)
    {
        meshes.push_back(mshMeshPtr(new mshMesh()));
        // Every fourth mesh is for level 1, which is not current, so index 199 must be dropped and
        // 198 is the last that counts. The lower-case keys must still match the names Tower_L1 and
        // Tower_L2.
        meshes.back()->InitFromLoadContext(oxString(i % 4 == 3 ? "tower_l2" : "tower_l1"), mshLoadContext());
    }
    std::atomic<bool> done{false};
    std::thread pool([&] {
        for (const mshMeshPtr& mesh : meshes)
            m_pNode->OnMeshLoaded(mesh, nullptr);
        done = true;
    });
    u32 shown = 0;
    while (!done)
    {
        shown += m_pNode->TakeArrivedLod() ? 1u : 0u;
        if (const mshMeshPtr& mesh = m_pNode->GetMesh())
        {
            // EXPECT rather than ASSERT: returning here would destroy a thread not yet joined,
            // which terminates the process.
            EXPECT_STREQ("tower_l1", mesh->GetKey().c_str()) << "a level asked for before is never shown";
        }
    }
    pool.join();
    // A mesh may arrive between the loop's last take and its end, so one more take follows the
    // join.
    shown += m_pNode->TakeArrivedLod() ? 1u : 0u;
    // The count depends on timing, as a later arrival can replace one not yet taken; only the
    // lower bound is certain.
    EXPECT_LE(1u, shown);
    ASSERT_TRUE(m_pNode->GetMesh());
    EXPECT_EQ(meshes[198], m_pNode->GetMesh()) << "the last arrival of the current level";
    EXPECT_FALSE(m_pNode->TakeArrivedLod()) << "nothing waits any more";
}
