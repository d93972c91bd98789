// The furniture zone: the groups shown and kept loaded by the zone's ground distance, the
// traversal's group limit, the group shown alone, and the loads and instancing releases that the
// culling only records and the main thread runs.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ggFurnitureZone.h"
#include "ggNodeKinds.h"
#include "ggRenderFlags.h"
#include "oxMem.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgIActionPriority.h"
#include "sgTraversal.h"

namespace
{
// The pieces the zone hands to the traversal, in handing order.
std::vector<sgNode*> s_vHanded;

bool RecordFurniture(const sgNodePtr& node, void*, sgAction&)
{
    s_vHanded.push_back(node.Get());
    return false;
}

// Counts the loads of its pieces and the thread each ran on.
class CountingLoader : public ggFurnitureLoader
{
public:
    void Load(ggFurniture& furniture) override
    {
        m_vLoaded.push_back(&furniture);
        m_vThreads.push_back(std::this_thread::get_id());
    }
    std::vector<ggFurniture*> m_vLoaded;
    std::vector<std::thread::id> m_vThreads;
};

class FurnitureZoneTest : public testing::Test
{
protected:
    static constexpr f32 kRadius = 10.f;

    void SetUp() override
    {
        s_vHanded.clear();
        ggFurnitureZone::s_ApplyPendingLevels();
        ggFurnitureZone::s_fViewDistFactor = 1.f;
        m_pController = sgActionCtrlPtr(OX_NEW(2) sgActionCtrl());
        ggInheritNodeHandlers(*m_pController);
        ggFurnitureZone::s_RegisterHandlers(*m_pController);
        m_pController->SetHandler(sgEAction_CULL, ggEClassID_FURNITURE, &RecordFurniture);
        m_Context.m_bFrustumCulling = false;
        m_Context.m_pTraversal = &m_Traversal;
        m_Flags.Set(ggERenderFlag_ShowFurniture, true);
        ggPublishRenderFlags(&m_Flags);
        m_pLoader = boost::shared_ptr<CountingLoader>(new CountingLoader());
        m_pZone = ggFurnitureZonePtr(OX_NEW(2) ggFurnitureZone());
        for (s8 group = 0; group < 4; ++group)
        {
            ggFurniturePtr piece(OX_NEW(2) ggFurniture());
            piece->SetGroup(group);
            piece->SetLoader(m_pLoader);
            piece->SetInstancing(ggFurniture::InstancingResource(&m_iReleased, [this](void*) { ++m_iReleased; }));
            m_pZone->AddFurniture(piece);
            m_vPieces.push_back(piece);
        }
    }
    void TearDown() override
    {
        ggFurnitureZone::s_ApplyPendingLevels();
        ggPublishRenderFlags(nullptr);
        m_Traversal.Clear();
    }
    // The zone's sphere at ground distance d (radius subtracted) from the camera at the origin.
    void PlaceAt(f32 d)
    {
        m_pZone->SetBoundingSphere(P3f(d + kRadius, 0.f, 5.f), kRadius);
        m_pZone->UpdateWorldMatrix();
    }
    // The zone's cull, as the culling job runs it; answers the group numbers handed over.
    std::vector<s32> Cull()
    {
        s_vHanded.clear();
        sgIActionPriority& cull = *m_pController->GetCullAction();
        cull.SetParam(&m_Context);
        const bool descend = cull.GetHandler(ggEClassID_FURNITURE_ZONE)(sgNodePtr(m_pZone.Get()), &m_Context, cull);
        EXPECT_FALSE(descend);
        cull.SetParam(nullptr);
        std::vector<s32> groups;
        for (sgNode* node : s_vHanded)
            groups.push_back(static_cast<ggFurniture*>(node)->GetGroup());
        return groups;
    }
    bool Loaded(s32 group) const
    {
        for (ggFurniture* piece : m_pLoader->m_vLoaded)
            if (piece == m_vPieces[(size_t)group].Get())
                return true;
        return false;
    }

    sgActionCtrlPtr m_pController;
    sgCullContext m_Context;
    sgTraversalList m_Traversal;
    ggRenderFlags m_Flags;
    s32 m_iReleased = 0;
    boost::shared_ptr<CountingLoader> m_pLoader;
    ggFurnitureZonePtr m_pZone;
    std::vector<ggFurniturePtr> m_vPieces;
};
} // namespace

TEST_F(FurnitureZoneTest, GroupsShownAndLoadedFollowTheGroundDistance)
{
    const struct
    {
        f32 m_fDistance;
        std::vector<s32> m_vGroups;
        s32 m_iLevel;
    } rows[] = {
        {50.f, {0, 1, 2, 3}, 3}, {250.f, {0, 1, 2}, 2}, {450.f, {0, 1}, 1},
        {650.f, {0}, 0},         {800.f, {}, -1},       {-30.f, {0, 1, 2, 3}, 3}, // inside the sphere: as 0
        {1200.f, {}, -1},
    };
    for (const auto& row : rows)
    {
        PlaceAt(row.m_fDistance);
        EXPECT_EQ(row.m_vGroups, Cull()) << row.m_fDistance;
        EXPECT_EQ(row.m_iLevel >= 0, m_pZone->IsVisible()) << row.m_fDistance;
        EXPECT_EQ(row.m_iLevel, m_pZone->GetRequestedLevel()) << row.m_fDistance;
        ggFurnitureZone::s_ApplyPendingLevels();
        EXPECT_EQ(row.m_iLevel, m_pZone->GetLoadedLevel()) << row.m_fDistance;
    }
    // Nearer groups were loaded on the way in; going out gave every group's instancing back.
    for (s32 group = 0; group < 4; ++group)
        EXPECT_TRUE(Loaded(group)) << group;
    EXPECT_EQ(4, m_iReleased);
    for (const ggFurniturePtr& piece : m_vPieces)
    {
        EXPECT_FALSE(piece->GetInstancing());
        EXPECT_EQ(255, piece->GetLoadState());
    }
}

TEST_F(FurnitureZoneTest, TheViewDistanceFactorScalesTheUnit)
{
    ggFurnitureZone::s_fViewDistFactor = 2.f; // unit 400
    PlaceAt(650.f);
    EXPECT_EQ((std::vector<s32>{0, 1, 2}), Cull());
    PlaceAt(1599.f);
    EXPECT_EQ((std::vector<s32>{0}), Cull());
    PlaceAt(1600.f);
    EXPECT_TRUE(Cull().empty());
}

TEST_F(FurnitureZoneTest, TheTraversalsGroupLimitAndTheGroupShownAlone)
{
    // A limit of 1 never loads groups 2 and 3.
    m_Context.m_iFurnitureGroupLimit = 1;
    PlaceAt(50.f);
    EXPECT_EQ((std::vector<s32>{0, 1}), Cull());
    ggFurnitureZone::s_ApplyPendingLevels();
    EXPECT_EQ(1, m_pZone->GetLoadedLevel());
    EXPECT_TRUE(Loaded(0) && Loaded(1));
    EXPECT_FALSE(Loaded(2) || Loaded(3));
    // A negative limit shows nothing and unloads everything.
    m_Context.m_iFurnitureGroupLimit = -1;
    EXPECT_TRUE(Cull().empty());
    EXPECT_FALSE(m_pZone->IsVisible());
    ggFurnitureZone::s_ApplyPendingLevels();
    EXPECT_EQ(-1, m_pZone->GetLoadedLevel());

    // Group 2 alone is handed over alone, also where the distance allows group 0 only; the
    // loaded level still follows the distance.
    m_Context.m_iFurnitureGroupLimit = 3;
    m_Flags.m_uFurnitureGroupShown = 2;
    for (f32 d : {50.f, 650.f})
    {
        PlaceAt(d);
        EXPECT_EQ((std::vector<s32>{2}), Cull()) << d;
    }
    EXPECT_EQ(0, m_pZone->GetRequestedLevel());
    m_Flags.m_uFurnitureGroupShown = 255;

    // ShowFurniture off: the zone is left as it is.
    m_Flags.Set(ggERenderFlag_ShowFurniture, false);
    PlaceAt(50.f);
    EXPECT_TRUE(Cull().empty());
    EXPECT_EQ(0, m_pZone->GetRequestedLevel());
}

TEST_F(FurnitureZoneTest, TheCullingRecordsTheLevelAndTheMainThreadLoads)
{
    PlaceAt(50.f);
    std::thread worker([this] { Cull(); });
    worker.join();
    // The worker loaded nothing and released nothing.
    EXPECT_TRUE(m_pLoader->m_vLoaded.empty());
    EXPECT_EQ(3, m_pZone->GetRequestedLevel());
    EXPECT_EQ(-1, m_pZone->GetLoadedLevel());
    ggFurnitureZone::s_ApplyPendingLevels();
    ASSERT_EQ(4u, m_pLoader->m_vLoaded.size());
    for (std::thread::id id : m_pLoader->m_vThreads)
        EXPECT_EQ(std::this_thread::get_id(), id);
    // The same level again asks for nothing more.
    Cull();
    ggFurnitureZone::s_ApplyPendingLevels();
    EXPECT_EQ(4u, m_pLoader->m_vLoaded.size());
}

TEST_F(FurnitureZoneTest, AddedFurnitureLoadsAtOnceWithinTheLoadedLevelAndRemovalFindsItsPiece)
{
    PlaceAt(450.f);
    Cull();
    ggFurnitureZone::s_ApplyPendingLevels();
    ASSERT_EQ(1, m_pZone->GetLoadedLevel());
    const size_t before = m_pLoader->m_vLoaded.size();
    const struct
    {
        s8 m_iGroup;
        bool m_bLoadsAtOnce;
    } rows[] = {{0, true}, {1, true}, {2, false}, {3, false}};
    for (const auto& row : rows)
    {
        ggFurniturePtr piece(OX_NEW(2) ggFurniture());
        piece->SetGroup(row.m_iGroup);
        piece->SetLoader(m_pLoader);
        const size_t loads = m_pLoader->m_vLoaded.size();
        m_pZone->AddFurniture(piece);
        EXPECT_EQ(row.m_bLoadsAtOnce, m_pLoader->m_vLoaded.size() == loads + 1) << (s32)row.m_iGroup;
        EXPECT_EQ(2u, m_pZone->GetGroup((u32)row.m_iGroup).size());
        m_pZone->RemoveFurniture(piece.Get());
        EXPECT_EQ(1u, m_pZone->GetGroup((u32)row.m_iGroup).size());
        m_pZone->RemoveFurniture(piece.Get());
        EXPECT_EQ(1u, m_pZone->GetGroup((u32)row.m_iGroup).size());
    }
    EXPECT_EQ(before + 2, m_pLoader->m_vLoaded.size());
}

TEST(FurnitureZone, TheDebugBoxColourFollowsTheLoadedLevel)
{
    const u8 reds[] = {0, 63, 127, 191, 255};
    for (s8 level = -1; level <= 3; ++level)
    {
        const mgColor colour = ggFurnitureZone::s_DebugColour(level);
        EXPECT_EQ(reds[level + 1], colour.r) << (s32)level;
        EXPECT_EQ(255, colour.g);
        EXPECT_EQ(0, colour.b);
        EXPECT_EQ(255, colour.a);
    }
}
