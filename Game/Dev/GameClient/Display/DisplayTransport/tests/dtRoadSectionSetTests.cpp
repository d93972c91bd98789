// Road section display sets on a line built through the network update: the pieces laid from
// linear layout objects, the far quad across the line type's width, the bounds, height probes
// and ray picks (a ray that misses every piece but crosses the quad hits the quad), copies that
// keep their own highlight, and the chunk whose older forms are read and dropped.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "dtLodTile.h"
#include "dtLodTransportManager.h"
#include "dtRoadSectionSet.h"
#include "dtTransportManager.h"
#include "sgGraphEngine.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntryLinear.h"

namespace
{
constexpr const char* k_SetKerb = "Data/Gfx/Road/r_bd_kerb_0,5x40x15cm.sgbin";

class TransportSectionSet : public sbSimTest, public stNetworkUpdateWorld
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(Open());
        m_pManager = std::make_unique<dtTransportManager>();
        ASSERT_TRUE(Place(P3f(0, 0, 0), P3f(120, 0, 0)));
        m_pLine = LineAt(P3f(0, 0, 0), P3f(120, 0, 0));
        ASSERT_NE(nullptr, m_pLine);
        ASSERT_GE(m_pLine->GetSectionCount(), 2u);
    }
    void TearDown() override
    {
        m_vObjects.clear();
        m_vBindings.clear();
        m_vEntries.clear();
        m_pManager.reset();
        Close();
        sbSimTest::TearDown();
    }
    // A linear layout object of that model at that lateral offset.
    void AddObject(const char* model, f32 y)
    {
        auto entry = std::make_unique<sltLayoutEntryLinear>();
        entry->SetModel(oxString(model));
        entry->SetPosition(P3f(0.0f, y, 0.0f));
        auto binding = std::make_unique<sltLayoutEntryBinding>();
        binding->Bind(nullptr, entry.get());
        m_vObjects.push_back(binding.get());
        m_vEntries.push_back(std::move(entry));
        m_vBindings.push_back(std::move(binding));
    }
    tfRecordingLog m_Log;
    std::unique_ptr<dtTransportManager> m_pManager;
    stCoTransportLine* m_pLine = nullptr;
    std::vector<std::unique_ptr<sltLayoutEntryLinear>> m_vEntries;
    std::vector<std::unique_ptr<sltLayoutEntryBinding>> m_vBindings;
    oxVector<sltLayoutEntryBinding*> m_vObjects;
};

// A downward pick from 10 above to 10 below the point.
dtRoadPickQuery DownAt(f32 x, f32 y, oxVector<sgPickHit>* hits, P3f* point, f32 reach = 20.0f)
{
    dtRoadPickQuery query;
    query.m_Origin = P3f(x, y, 10.0f);
    query.m_Direction = P3f(0.0f, 0.0f, -reach);
    query.m_pHits = hits;
    query.m_pPoint = point;
    return query;
}
} // namespace

TEST_F(TransportSectionSet, WithoutInstancesThereAreNoBoundsNoHeightAndNoPick)
{
    dtRoadSectionSet set;
    set.Build(1, *m_pLine, m_vObjects);
    EXPECT_TRUE(set.GetInstances().empty());
    mmAABB box;
    EXPECT_FALSE(set.ComputeBounds(box));
    P3f point(60.0f, 0.0f, 5.0f);
    EXPECT_FALSE(set.ProbeHeight(point));
    EXPECT_EQ(5.0f, point.z);
    // The quad is there, right under the ray, but a set without bounds is never picked.
    oxVector<sgPickHit> hits;
    P3f picked(7.0f, 7.0f, 7.0f);
    EXPECT_FALSE(set.RayPick(DownAt(60.0f, 0.0f, &hits, &picked)));
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(P3f(7.0f, 7.0f, 7.0f), picked);
    EXPECT_FALSE(set.GetLodQuad().HasLodData());
    EXPECT_EQ(&m_pManager->GetLodManager()->GetCell(8, 8), set.GetLodCell()) << "the section starts at x = 40";
}

TEST_F(TransportSectionSet, ARayMissingEveryPieceButCrossingTheQuadHitsTheQuad)
{
    // A kerb 8 to the left of the axis: its piece has no mesh to hit, the quad spans the width.
    AddObject(k_SetKerb, 8.0f);
    dtRoadSectionSet set;
    set.Build(1, *m_pLine, m_vObjects);
    ASSERT_EQ(1u, set.GetInstances().size());
    mmAABB box;
    ASSERT_TRUE(set.ComputeBounds(box));
    EXPECT_LE(box.p0.y, 8.0f);
    EXPECT_GE(box.p1.y, 8.0f);

    oxVector<sgPickHit> hits;
    P3f picked;
    dtRoadPickQuery query = DownAt(60.0f, 8.0f, &hits, &picked);
    query.m_spNode = sgNode::s_Create();
    ASSERT_TRUE(set.RayPick(query));
    EXPECT_NEAR(60.0f, picked.x, 1e-4f);
    EXPECT_NEAR(8.0f, picked.y, 1e-4f);
    EXPECT_NEAR(dtRoadLodQuad::k_Raise, picked.z, 1e-4f);
    ASSERT_EQ(1u, hits.size());
    EXPECT_EQ(query.m_spNode.Get(), hits[0].m_pNode.Get());
    EXPECT_NEAR(1.0f, hits[0].m_Normal.z, 1e-5f);
    EXPECT_NEAR(10.0f - dtRoadLodQuad::k_Raise, hits[0].m_fDistance, 1e-4f);

    struct Case
    {
        const char* m_szWhat;
        f32 m_fX, m_fY, m_fReach;
    } misses[] = {
        {"beside the bounds though over the quad", 60.0f, 2.0f, 20.0f},
        {"stopping above the quad", 60.0f, 8.0f, 9.0f},
        {"past the section's end", 90.0f, 8.0f, 20.0f},
    };
    for (const Case& c : misses)
    {
        oxVector<sgPickHit> none;
        EXPECT_FALSE(set.RayPick(DownAt(c.m_fX, c.m_fY, &none, nullptr, c.m_fReach))) << c.m_szWhat;
        EXPECT_TRUE(none.empty()) << c.m_szWhat;
    }
}

TEST_F(TransportSectionSet, TheFarQuadSpansTheLineWidthRaisedWithUpwardNormals)
{
    AddObject(k_SetKerb, 8.0f);
    dtRoadSectionSet set;
    set.Build(1, *m_pLine, m_vObjects);
    const f32 half = m_pLine->GetDimension().y * 0.5f;
    const P3f expected[4] = {P3f(40, -half, 0.3f), P3f(40, half, 0.3f), P3f(80, half, 0.3f), P3f(80, -half, 0.3f)};
    for (u32 i = 0; i < 4; ++i)
    {
        P3f corner;
        ASSERT_TRUE(set.GetLodQuad().GetCorner(i, corner));
        EXPECT_NEAR(expected[i].x, corner.x, 1e-3f) << i;
        EXPECT_NEAR(expected[i].y, corner.y, 1e-3f) << i;
        EXPECT_NEAR(expected[i].z, corner.z, 1e-3f) << i;
        // A flat road's normal (0, 0, 1) as the colour blue 255, green and red 127, alpha 0.
        const u8* normal = set.GetLodQuad().GetVertices()[i].m_aNormal;
        EXPECT_EQ((std::vector<u8>{255, 127, 127, 0}), std::vector<u8>(normal, normal + 4)) << i;
    }
    P3f unchanged(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(set.GetLodQuad().GetCorner(4, unchanged));
    EXPECT_EQ(P3f(1.0f, 2.0f, 3.0f), unchanged);
    u8 bytes[dtRoadLodQuad::k_Size];
    set.GetLodQuad().CopyVertices(bytes);
    EXPECT_EQ(0, std::memcmp(bytes, set.GetLodQuad().GetVertices(), sizeof(bytes)));
    // A ground-level piece gives the quad a tile of the line type's length and width.
    ASSERT_NE(nullptr, set.GetLodQuad().GetTile());
    EXPECT_EQ(m_pLine->GetDimension(), set.GetLodQuad().GetTile()->GetSize());
}

TEST_F(TransportSectionSet, ACopyPointsItsPiecesAndQuadAtItsOwnHighlight)
{
    AddObject(k_SetKerb, 8.0f);
    AddObject(k_SetKerb, -8.0f);
    auto original = std::make_unique<dtRoadSectionSet>();
    original->Build(0, *m_pLine, m_vObjects);
    std::vector<dtRoadSectionSet> copies(1, *original);
    dtRoadSectionSet assigned;
    assigned = *original;
    original.reset();
    for (dtRoadSectionSet* set : {&copies[0], &assigned})
    {
        ASSERT_EQ(2u, set->GetInstances().size());
        for (const dtRoadMeshInstance& instance : set->GetInstances())
            EXPECT_EQ(&set->GetHighlight(), instance.GetHighlightState());
        EXPECT_EQ(&set->GetHighlight(), set->GetLodQuad().GetHighlightState());
    }
    dtHighlightState style;
    style.SetColor(dtEHighlightColor_RED);
    style.SetOpacity(0.5f);
    assigned.CopyHighlight(style);
    EXPECT_EQ(dtEHighlightColor_RED, assigned.GetHighlight().GetColor());
    EXPECT_EQ(style.GetOpacityByte(), assigned.GetHighlight().GetOpacityByte());
}

TEST_F(TransportSectionSet, TheChunkIsEmptyAndOlderFormsAreReadAndDropped)
{
    dtRoadSectionSet set;
    auto out = NewWriter();
    ASSERT_TRUE(set.Serialize(*out));
    EXPECT_EQ((std::vector<u8>{2, 0, 0, 3}), BytesOf(*out));

    // Older chunks: a name (version 0) or a flag and an optional name (version 1), the count,
    // then the pieces' records, skipped.
    auto older = [&](u16 version, u8 flag, u32 count, u32 recordBytes) {
        auto w = NewWriter();
        {
            cbSerializeTag tag(*w, version);
            if (version == 1)
                w->SerializeU8(flag);
            if (version == 0 || flag == 1)
            {
                oxFixedString name("r_wy_twolanes_10x40");
                name.Serialize(*w);
            }
            w->SerializeU32(count);
            std::vector<u8> records(recordBytes, 0x5A);
            if (!records.empty())
                w->Serialize(records.data(), 1, (u32)records.size());
        }
        return BytesOf(*w);
    };
    struct Case
    {
        const char* m_szWhat;
        u16 m_uVersion;
        u8 m_uFlag;
        u32 m_uCount, m_uRecordBytes;
        bool m_bRead;
    } cases[] = {
        {"version 0 with two records", 0, 0, 2, 96, true},
        {"version 1 without a name", 1, 0, 1, 48, true},
        {"version 1 with a name", 1, 1, 3, 12, true},
        {"a count past the bytes left", 1, 0, 0x80000000u, 8, false},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        const std::vector<u8> bytes = older(c.m_uVersion, c.m_uFlag, c.m_uCount, c.m_uRecordBytes);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        EXPECT_EQ(c.m_bRead, set.Serialize(*in)) << c.m_szWhat;
        EXPECT_EQ(in->GetSize(), in->Tell()) << c.m_szWhat;
        EXPECT_EQ(c.m_bRead ? 0u : 1u, m_Log.Count(oxLogType_ERROR)) << c.m_szWhat;
    }
}
