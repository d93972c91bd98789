#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "ceSaveTag.h"
#include "cmNotificationIds.h"
#include "oxStreamBin.h"
#include "sbCoBasePosition.h"
#include "sclCollisionShape.h"
#include "stJunctionTestKit.h"
#include "stTransportManager.h"

namespace
{
// A connector that records what the manager asks of it.
class stRecordingConnector : public stConnectorBase
{
public:
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }
    void BuildMetaObjects(void* nearbyShapes) override { m_vBuilds.push_back(nearbyShapes); }
    void ResetMetaObjects() override { ++m_uResets; }
    void RefreshTrackPattern() override { ++m_uRefreshes; }

    std::vector<void*> m_vBuilds;
    u32 m_uResets = 0;
    u32 m_uRefreshes = 0;
};

// A shape that only reports the margin it was measured with.
class stMarginShape : public sclCollisionShape
{
public:
    void GetBoundingBox(sclBox2D&, f32 margin) const override { m_vMargins.push_back(margin); }
    bool IntersectsPolygon(const ssfPolygon&) const override { return false; }
    bool IntersectsRect(const ssfOrientedRect&) const override { return false; }
    bool ContainsPoint(const P2f&) const override { return false; }
    bool IsType(sclECollisionType) const override { return false; }
    sclECollisionType GetType() const override { return sclECollisionType_ENTITYPOS; }
    void CollectNearestEdges(std::vector<sclEdgeDistance>&, const P2f&) override {}
    void GetEdge(s32, sclSegment2D&) const override {}
    void GetEdge3D(const s32&, sclSegment3D&) const override {}
    s32 GetEdgeCount() const override { return 0; }

    mutable std::vector<f32> m_vMargins;
};

// A position component carrying a recording connector; its pool is one of
// the two below.
class stRankedPiece : public sbCoBasePosition
{
public:
    stRankedPiece() { m_Connector.Init(this); }
    stConnectorBase* GetConnector() override { return &m_Connector; }
    sclCollisionShape* GetCollisionShape() override { return m_bShaped ? &m_Shape : nullptr; }

    stRecordingConnector m_Connector;
    stMarginShape m_Shape;
    bool m_bShaped = true;
};
class stEntityPositionPiece : public stRankedPiece
{
public:
    stEntityPositionPiece() { BindPool("SBCOENTITYPOSITION"); }
};
class stOtherPiece : public stRankedPiece
{
public:
    stOtherPiece() { BindPool("STRANKEDOTHER"); }
};

class TransportNetworkManager : public stJunctionTestKit
{
protected:
    void SetUp() override
    {
        stJunctionTestKit::SetUp();
        m_pKitWorld->AddPool<stEntityPositionPiece>("SBCOENTITYPOSITION", 0);
        m_pKitWorld->AddPool<stOtherPiece>("STRANKEDOTHER", 7);
        m_pManager = std::make_unique<stTransportManager>(nullptr);
    }
    void TearDown() override
    {
        m_pManager.reset();
        stJunctionTestKit::TearDown();
    }
    // A piece of the entity-position pool, or of the other one.
    stRankedPiece& Piece(const char* pool, s32 entityIndex = -1)
    {
        if (std::string(pool) == "SBCOENTITYPOSITION")
            m_vPieces.push_back(std::make_unique<stEntityPositionPiece>());
        else
            m_vPieces.push_back(std::make_unique<stOtherPiece>());
        m_vEntities.push_back(std::make_unique<ceEntity>());
        m_vEntities.back()->SetIndex(entityIndex);
        m_vPieces.back()->Create(m_vEntities.back().get(), nullptr);
        return *m_vPieces.back();
    }

    tfRecordingLog m_Log;
    std::unique_ptr<stTransportManager> m_pManager;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    std::vector<std::unique_ptr<stRankedPiece>> m_vPieces;
};
} // namespace

TEST_F(TransportNetworkManager, RegistersLinesAndJunctionsAndRebuildsTheirKindOfConnector)
{
    stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
    stCoTransportLine& line = MakeLineOutOf(junction, P3f(100, 0, 0));
    stRankedPiece& position = Piece("SBCOENTITYPOSITION");
    stRankedPiece& other = Piece("STRANKEDOTHER");
    for (ceComponent* component : std::vector<ceComponent*>{&junction, &line, &position, &other})
        m_pManager->OnComponentAdded(nullptr, component);
    EXPECT_EQ(1u, m_pManager->GetLines().size());
    EXPECT_EQ(&line, m_pManager->GetLines()[0]);
    ASSERT_EQ(1u, m_pManager->GetJunctions().size());
    EXPECT_EQ(&junction, m_pManager->GetJunctions()[0]);
    // Entity positions rebuild with lines and junctions; other types do not.
    EXPECT_EQ(std::vector<void*>{nullptr}, position.m_Connector.m_vBuilds);
    EXPECT_TRUE(other.m_Connector.m_vBuilds.empty());

    m_pManager->SetDeferring(true);
    m_pManager->CallOrDefer(&position.m_Connector, nullptr);
    for (ceComponent* component : std::vector<ceComponent*>{&junction, &line, &position, &other})
        m_pManager->OnComponentRemoved(nullptr, component);
    EXPECT_TRUE(m_pManager->GetLines().empty());
    EXPECT_TRUE(m_pManager->GetJunctions().empty());
    EXPECT_EQ(1u, position.m_Connector.m_uResets);
    EXPECT_EQ(0u, other.m_Connector.m_uResets);
    // A removed connector is never rebuilt by the deferred refresh.
    EXPECT_TRUE(m_pManager->GetDeferredConnectors().empty());
}

TEST_F(TransportNetworkManager, DeferredConnectorsRebuildOnceWithTheShapesNearThem)
{
    stRankedPiece& first = Piece("SBCOENTITYPOSITION");
    stRankedPiece& unshaped = Piece("SBCOENTITYPOSITION");
    stRankedPiece& disabled = Piece("SBCOENTITYPOSITION");
    first.SetEnabled(true);
    unshaped.SetEnabled(true);
    unshaped.m_bShaped = false;
    int marker = 0;
    m_pManager->CallOrDefer(&first.m_Connector, &marker);
    EXPECT_EQ(std::vector<void*>{&marker}, first.m_Connector.m_vBuilds);
    first.m_Connector.m_vBuilds.clear();

    m_pManager->SetDeferring(true);
    for (stRankedPiece* piece : {&first, &unshaped, &disabled, &first})
        m_pManager->CallOrDefer(&piece->m_Connector, &marker);
    EXPECT_TRUE(first.m_Connector.m_vBuilds.empty());
    EXPECT_EQ(4u, m_pManager->GetDeferredConnectors().size());
    m_pManager->RefreshDeferredConnectors();
    ASSERT_EQ(1u, first.m_Connector.m_vBuilds.size());
    EXPECT_NE(nullptr, first.m_Connector.m_vBuilds[0]);
    EXPECT_NE((void*)&marker, first.m_Connector.m_vBuilds[0]);
    EXPECT_EQ(std::vector<f32>{80.0f}, first.m_Shape.m_vMargins);
    EXPECT_TRUE(unshaped.m_Connector.m_vBuilds.empty());
    EXPECT_TRUE(disabled.m_Connector.m_vBuilds.empty());
    EXPECT_FALSE(m_pManager->IsDeferring());
    EXPECT_TRUE(m_pManager->GetDeferredConnectors().empty());
}

TEST_F(TransportNetworkManager, ProcessingOrderIsJunctionsPositionsOthersLinesThenEntityIndex)
{
    stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
    stCoTransportLine& line = MakeStraightLine(P3f(0, 0, 0), P3f(50, 0, 0));
    std::vector<ceComponent*> expected = {&junction,
                                          &Piece("SBCOENTITYPOSITION", 4),
                                          &Piece("SBCOENTITYPOSITION", 9),
                                          &Piece("STRANKEDOTHER", 2),
                                          &Piece("STRANKEDOTHER", 3),
                                          &line};
    std::vector<ceComponent*> shuffled = {expected[5], expected[3], expected[2], expected[0], expected[4], expected[1]};
    std::sort(shuffled.begin(), shuffled.end(), stTransportManager::s_ProcessingLess);
    EXPECT_EQ(expected, shuffled);
}

TEST_F(TransportNetworkManager, LoadNotificationsDeferAndTheLastRefreshesForEveryVersion)
{
    stRankedPiece& piece = Piece("SBCOENTITYPOSITION");
    piece.SetEnabled(true);
    for (s32 version : {19, 20, 25})
    {
        SCOPED_TRACE(version);
        piece.m_Connector.m_vBuilds.clear();
        cbSave save(version, 0);
        m_pManager->OnNotify(E_NOTIFY_SCENE_LOADED, 0, &save);
        EXPECT_TRUE(m_pManager->IsDeferring());
        m_pManager->CallOrDefer(&piece.m_Connector, nullptr);
        EXPECT_TRUE(piece.m_Connector.m_vBuilds.empty());
        m_pManager->OnNotify(E_NOTIFY_SCENE_LOAD_DONE, 0, &save);
        EXPECT_FALSE(m_pManager->IsDeferring());
        EXPECT_EQ(1u, piece.m_Connector.m_vBuilds.size());
    }
    std::vector<ceEntity*> entities;
    m_pManager->OnNotify(E_NOTIFY_NETWORK_ENTITIES, 0, &entities);
    EXPECT_TRUE(m_pManager->IsDeferring());
    EXPECT_TRUE(entities.empty());
}

namespace
{
struct stManagerSaveBench
{
    std::shared_ptr<oxStreamBin> m_pStream = std::make_shared<oxStreamBin>();
    std::unique_ptr<cbSave> m_pSave;

    cbSave& Writer()
    {
        m_pStream->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        m_pSave = std::make_unique<cbSave>(30, 0);
        m_pSave->SetStream(m_pStream);
        return *m_pSave;
    }
    cbSave& Reader(const std::vector<u8>& bytes)
    {
        m_pStream = std::make_shared<oxStreamBin>();
        m_pStream->CopyFromBuffer(bytes.data(), (u32)bytes.size());
        m_pStream->Seek(0, oxStream::E_SEEK_BEGIN);
        m_pStream->SetSerializeMode(oxStreamIO::E_IO_READ);
        m_pSave = std::make_unique<cbSave>(30, 0);
        m_pSave->SetStream(m_pStream);
        return *m_pSave;
    }
    std::vector<u8> Written() const
    {
        const u8* p = static_cast<const u8*>(m_pStream->GetBuffer());
        return std::vector<u8>(p, p + m_pStream->GetSize());
    }
};
} // namespace

TEST_F(TransportNetworkManager, SavedListsComeBackAndForeignPointersAreRefused)
{
    stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
    stCoTransportLine& line = MakeLineOutOf(junction, P3f(100, 0, 0));
    stCoTransportLine& second = MakeLineInto(junction, P3f(-100, 0, 0));
    for (ceComponent* component : std::vector<ceComponent*>{&junction, &line, &second})
        m_pManager->OnComponentAdded(nullptr, component);
    stManagerSaveBench bench;
    cbSave& save = bench.Writer();
    for (ceComponent* component : std::vector<ceComponent*>{&second, &junction, &line})
        save.RegisterObject(component, ceSaveTag::E_COMPONENT);
    ASSERT_TRUE(m_pManager->SceneSerialize(*bench.m_pStream, save));
    const std::vector<u8> bytes = bench.Written();

    struct Case
    {
        const char* name;
        u32 lineTag; // the tag the first line is registered with on load
        bool swapKinds;
        bool ok;
    };
    const Case cases[] = {{"same objects", ceSaveTag::E_COMPONENT, false, true},
                          {"another class's tag", strESaveTag_CONNECTOR, false, false},
                          {"a line where a junction was", ceSaveTag::E_COMPONENT, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        stTransportManager loaded(nullptr);
        stManagerSaveBench in;
        cbSave& load = in.Reader(bytes);
        load.RegisterObject(&second, c.lineTag);
        load.RegisterObject(c.swapKinds ? static_cast<ceComponent*>(&line) : &junction, ceSaveTag::E_COMPONENT);
        load.RegisterObject(&line, ceSaveTag::E_COMPONENT);
        const size_t errors = m_Log.Count(oxLogType_ERROR);
        EXPECT_EQ(c.ok, loaded.SceneSerialize(*in.m_pStream, load));
        if (c.ok)
            EXPECT_EQ(errors, m_Log.Count(oxLogType_ERROR));
        else
            EXPECT_LT(errors, m_Log.Count(oxLogType_ERROR));
        if (!c.ok)
            continue;
        EXPECT_EQ(m_pManager->GetLines(), loaded.GetLines());
        EXPECT_EQ(m_pManager->GetJunctions(), loaded.GetJunctions());
        // Written again: the same bytes.
        stManagerSaveBench again;
        cbSave& rewrite = again.Writer();
        for (ceComponent* component : std::vector<ceComponent*>{&second, &junction, &line})
            rewrite.RegisterObject(component, ceSaveTag::E_COMPONENT);
        ASSERT_TRUE(loaded.SceneSerialize(*again.m_pStream, rewrite));
        EXPECT_EQ(bytes, again.Written());
    }
}

TEST_F(TransportNetworkManager, SavedCountsMustFitAndOldChunksDropTheirList)
{
    // A version 1 chunk: one junction, no line, two dropped values.
    stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
    const u32 huge = 0x40000000u;
    for (const u32 junctions : {1u, huge})
    {
        SCOPED_TRACE(junctions);
        stManagerSaveBench out;
        cbSave& save = out.Writer();
        save.RegisterObject(&junction, ceSaveTag::E_COMPONENT);
        {
            cbSerializeTag tag(*out.m_pStream, 1);
            u32 values[] = {junctions, 1u, 0u, 2u, 7u, 8u};
            for (u32& value : values)
                out.m_pStream->SerializeU32(value);
        }
        stTransportManager loaded(nullptr);
        stManagerSaveBench in;
        cbSave& load = in.Reader(out.Written());
        load.RegisterObject(&junction, ceSaveTag::E_COMPONENT);
        const bool ok = loaded.SceneSerialize(*in.m_pStream, load);
        EXPECT_EQ(junctions == 1u, ok);
        if (ok)
        {
            ASSERT_EQ(1u, loaded.GetJunctions().size());
            EXPECT_EQ(&junction, loaded.GetJunctions()[0]);
            EXPECT_TRUE(loaded.GetLines().empty());
            EXPECT_EQ(out.Written().size(), (size_t)in.m_pStream->Tell());
        }
        else
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "stTransportManager: 1073741824 saved components do not fit "
                                                       "in the chunk"));
    }
}

TEST_F(TransportNetworkManager, NearestJunctionOfNoShapeIsNone)
{
    f32 distance = 0.0f;
    EXPECT_EQ(nullptr, m_pManager->FindNearestJunction(P3f(0, 0, 0), {}, distance));
    EXPECT_EQ(FLT_MAX, distance);
    EXPECT_EQ(0.0, m_pManager->GetTotalLength());
}
