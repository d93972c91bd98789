// The building display manager: the list of building displays it keeps through its container,
// the moves it follows (notification 25), and its save chunk: version 1 (the container's and the
// construction display's chunks), version 0 of the cities saved before the split (count and
// references, game scene only), forged counts and newer versions refused.
#include <memory>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "dbBuildingDisplayWorld.h"
#include "mmMatrix44.h"
#include "sbGridManager.h"
#include "sbMoveContext.h"

namespace
{
// A component manager that notes the notifications of one type it hears.
class MoveListener : public ceComponentManager
{
public:
    MoveListener() { m_sName = "tdMoveListener"; }
    void OnNotify(s32 type, s32 param, void* data) override
    {
        if (type == dbBuildingDisplayManager::E_NOTIFY_ENTITY_MOVED)
            m_vHeard.push_back({param, data});
    }
    std::vector<std::pair<s32, void*>> m_vHeard;
};

class BuildingDisplayManager : public dbBuildingDisplayWorld
{
protected:
    static std::string Golden(const char* file) { return tfGoldenPath("DisplayBase", file); }
    // A version-0 chunk as the cities saved before the split hold it: a count and the ids.
    static std::vector<u8> OldChunk(u32 count, const std::vector<u32>& ids)
    {
        auto out = NewWriter();
        {
            cbSerializeTag tag(*out, 0);
            out->SerializeU32(count);
            for (u32 id : ids)
                out->SerializeU32(id);
        }
        return BytesOf(*out);
    }
};
} // namespace

TEST_F(BuildingDisplayManager, ComponentsAreListedUntilTheirEntitiesGo)
{
    Ignite();
    ceEntity* a = Make();
    ceEntity* b = Make();
    ceEntity* c = Make();
    ceEntity* plain = MakePlain(); // no building display: not listed
    EXPECT_EQ(Displays({a, b, c}), Listed());
    EXPECT_EQ(nullptr, Display(plain));
    // The last entry takes the place of the one that went.
    a->Disable();
    EXPECT_EQ(Displays({c, b}), Listed());
    // A component listed twice (a list read from a save beside the entry its enabling added)
    // leaves no entry behind.
    m_pManager->OnComponentAdded(c, Display(c));
    c->Disable();
    EXPECT_EQ(Displays({b}), Listed());
    // A full reset empties the list; a partial one keeps it.
    EXPECT_TRUE(m_pManager->Reset(1));
    EXPECT_EQ(1u, Listed().size());
    EXPECT_TRUE(m_pManager->Reset(0));
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(m_pManager->CanSave(0));
}

TEST_F(BuildingDisplayManager, MovesOfDisplayedEntitiesAreBroadcastWithTheEntity)
{
    sbGridManager grid(nullptr);
    ASSERT_TRUE(grid.Init());
    ASSERT_TRUE(grid.Ignite(cmIgniteContext()));
    Ignite();
    MoveListener listener;
    ASSERT_TRUE(listener.Init());
    ceEntity* building = Make();
    ceEntity* plain = MakePlain();
    mmMatrix44 matrix;
    matrix.SetIdentity();
    struct Row
    {
        const char* m_szWhat;
        ceEntity* m_pEntity;
        bool m_bMatrix;
        bool m_bHeard;
    };
    const Row rows[] = {
        {"a building moved to a new transform", building, true, true},
        {"a building's move without a transform", building, false, true},
        {"an entity without a building display", plain, true, false},
        {"no entity", nullptr, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        listener.m_vHeard.clear();
        sbMoveContext move;
        move.m_pMatrix = row.m_bMatrix ? &matrix : nullptr;
        grid.FireMove(row.m_pEntity, move);
        if (row.m_bHeard)
        {
            ASSERT_EQ(1u, listener.m_vHeard.size());
            EXPECT_EQ(0, listener.m_vHeard[0].first);
            EXPECT_EQ(row.m_pEntity, listener.m_vHeard[0].second);
        }
        else
            EXPECT_TRUE(listener.m_vHeard.empty());
    }
    // Stopped, the manager no longer follows the moves.
    EXPECT_TRUE(m_pManager->Stop());
    listener.m_vHeard.clear();
    grid.FireMove(building, sbMoveContext());
    EXPECT_TRUE(listener.m_vHeard.empty());
    listener.Exit();
    grid.Stop();
    grid.Exit();
}

TEST_F(BuildingDisplayManager, VersionOneChunkIsWrittenByteExactAndLoadsBothLists)
{
    Ignite();
    ceEntity* a = Make(true);
    ceEntity* b = Make(true);
    ceEntity* c = Make(true);
    Construction(c)->SetState(scnEConstructionState_CONSTRUCTING);
    Construction(a)->SetState(scnEConstructionState_UPGRADING);
    ASSERT_EQ(Displays({c, a}), UnderConstruction());
    const std::vector<dbCoBuildingDisplay*> order = Displays({a, b, c});
    const std::vector<u8> bytes = Write(*m_pManager, order);
    tfExpectGolden(Golden("building_display_manager_v1.bin"), bytes);

    // Read into a manager whose lists are empty: the references find the same components.
    std::vector<u8> golden;
    ASSERT_TRUE(tfReadGolden(Golden("building_display_manager_v1.bin"), golden));
    ASSERT_TRUE(m_pManager->Reset(0));
    ASSERT_TRUE(Read(*m_pManager, golden, order));
    EXPECT_EQ(order, Listed());
    EXPECT_EQ(Displays({c, a}), UnderConstruction());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(BuildingDisplayManager, VersionZeroChunksLoadOnlyForTheGameScene)
{
    Ignite();
    ceEntity* a = Make();
    ceEntity* b = Make();
    ceEntity* c = Make();
    const std::vector<dbCoBuildingDisplay*> saved = Displays({a, b, c});
    std::vector<u8> golden;
    if (!tfReadGolden(Golden("building_display_manager_v0.bin"), golden))
    {
        golden = OldChunk(3, {3, 1, 2});
        tfExpectGolden(Golden("building_display_manager_v0.bin"), golden);
    }
    struct Row
    {
        const char* m_szWhat;
        std::vector<u8> m_Bytes;
        s32 m_iHeader;
        std::vector<dbCoBuildingDisplay*> m_Expected;
    };
    const std::vector<dbCoBuildingDisplay*> untouched = Displays({a, b, c});
    const Row rows[] = {
        {"the golden chunk of the game scene", golden, E_HEADER_GAME, Displays({c, a, b})},
        {"the same chunk of another scene", golden, 1, untouched},
        {"an empty chunk of the saves before the list was kept", OldChunk(0, {}), E_HEADER_GAME, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        ASSERT_TRUE(m_pManager->Reset(0));
        for (ceEntity* entity : {a, b, c})
            m_pManager->OnComponentAdded(entity, Display(entity));
        EXPECT_TRUE(Read(*m_pManager, row.m_Bytes, saved, row.m_iHeader));
        EXPECT_EQ(row.m_Expected, Listed());
    }
    // The truly empty form (no count at all) holds nothing either.
    auto out = NewWriter();
    {
        cbSerializeTag tag(*out, 0);
    }
    EXPECT_TRUE(Read(*m_pManager, BytesOf(*out), saved));
    EXPECT_TRUE(Listed().empty());
    const auto* error = m_Log.FindIf([](const tfRecordingLog::Record& r) { return r.m_iType == oxLogType_ERROR; });
    EXPECT_EQ(nullptr, error) << (error ? error->m_sText : std::string());
}

TEST_F(BuildingDisplayManager, ForgedCountsAndNewerVersionsFailWithAnError)
{
    Ignite();
    ceEntity* a = Make();
    const std::vector<dbCoBuildingDisplay*> saved = Displays({a});
    // A version-1 chunk whose container claims 1000 references in 8 bytes.
    auto forged = NewWriter();
    {
        cbSerializeTag outer(*forged, 1);
        {
            cbSerializeTag container(*forged, 0);
            u32 count = 1000, id = 1;
            forged->SerializeU32(count);
            forged->SerializeU32(id);
            forged->SerializeU32(id);
        }
        cbSerializeTag construction(*forged, 0);
    }
    auto newer = NewWriter();
    {
        cbSerializeTag tag(*newer, 2);
        u32 junk = 7;
        newer->SerializeU32(junk);
    }
    struct Row
    {
        const char* m_szWhat;
        std::vector<u8> m_Bytes;
    };
    const Row rows[] = {
        {"version 0 with a count above the bytes", OldChunk(0x40000000u, {1, 1})},
        {"version 1 with a forged container count", BytesOf(*forged)},
        {"version 2", BytesOf(*newer)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        m_Log.Clear();
        EXPECT_FALSE(Read(*m_pManager, row.m_Bytes, saved));
        EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "DISPLAY"));
        EXPECT_TRUE(Listed().empty() || row.m_Bytes == BytesOf(*newer));
    }
}

TEST_F(BuildingDisplayManager, ASaveOfAnotherHeaderWritesEmptyChunks)
{
    Ignite();
    ceEntity* a = Make(true);
    Construction(a)->SetState(scnEConstructionState_CONSTRUCTING);
    auto expected = NewWriter();
    {
        cbSerializeTag outer(*expected, 1);
        {
            cbSerializeTag container(*expected, 0);
        }
        cbSerializeTag construction(*expected, 0);
    }
    EXPECT_EQ(BytesOf(*expected), Write(*m_pManager, Displays({a}), 1));
    // Read back with that header, the lists are left as they are.
    EXPECT_TRUE(Read(*m_pManager, BytesOf(*expected), Displays({a}), 1));
    EXPECT_EQ(Displays({a}), Listed());
    EXPECT_EQ(Displays({a}), UnderConstruction());
}
