// The macro manager over a small entity world whose LMCCOTRANSPORTROUTE pool (type 57) is bound
// to its transport-route manager: which view states let the frame through, the route list as
// components come and go, the scene chunk (written, read back, rebuilt, refused) and the frame
// handler's end at Exit. Without a factory no plane can be made, so the planes stay out here.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "ceSaveTag.h"
#include "cglTimeDesc.h"
#include "cglTimerSignal.h"
#include "lmcCoTransportRoute.h"
#include "lmcMacroManager.h"
#include "lmcPlaneManager.h"
#include "lmcTransportManager.h"
#include "lmdLiveRandom.h"
#include "oxStreamBin.h"

namespace
{
enum : s32
{
    kPlay = 0,
    kBuildingEditor = 2,
    kLandscape = 3,
    kEarthView = 4,
    kPlanetEditor = 5,
    kAvatar = 8,
    kVisit = 9,
};

// A component of another kind, for a saved list that names something else.
struct OtherComponent : ceComponent
{
    OtherComponent() { BindPool("OTHERCOMPONENT"); }
};

class MacroManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        cbSave::s_uCurrentVersion = 21;
        m_Random.Reseed(316u);
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pMacro = std::make_unique<lmcMacroManager>();
        ASSERT_TRUE(m_pMacro->Init());
        m_pWorld->AddPool<lmcCoTransportRoute>("LMCCOTRANSPORTROUTE", lmcCoTransportRoute::E_COMPONENT_TYPE, 0, nullptr,
                                               Routes());
        m_pWorld->AddPool<OtherComponent>("OTHERCOMPONENT", 74, 0, nullptr, nullptr);
        m_pLine = m_pWorld->AddPattern("BUSLINE", {"LMCCOTRANSPORTROUTE"});
        m_pOther = m_pWorld->AddPattern("OTHER", {"OTHERCOMPONENT"});
        m_Context.m_pFirstSignal = &m_Timer;
    }
    void TearDown() override
    {
        ExitMacro();
        m_pMacro.reset();
        m_pWorld.reset();
        cbSave::s_uCurrentVersion = 0;
    }
    // The entities go first: their pool tells the transport-route manager while it exists.
    void ExitMacro()
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        if (m_pMacro && m_pMacro->GetState() != cmBaseManager::E_STATE_CREATED)
            m_pMacro->Exit();
    }
    lmcTransportManager* Routes() { return m_pMacro->GetTransportManager(); }
    ceEntity* Make(ceEntityPattern* pattern)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        EXPECT_TRUE(m_vEntities.back()->Init(m_pWorld->AddPrototype(pattern)));
        m_vEntities.back()->Enable();
        return m_vEntities.back().get();
    }
    static lmcCoTransportRoute* RouteOf(ceEntity* entity)
    {
        return dynamic_cast<lmcCoTransportRoute*>(entity->GetComponentExact(lmcCoTransportRoute::E_COMPONENT_TYPE));
    }
    std::vector<lmcCoTransportRoute*> Listed() const
    {
        const std::vector<lmcCoTransportRoute*>* routes = m_pMacro->GetTransportManager()->GetRoutes();
        return routes ? *routes : std::vector<lmcCoTransportRoute*>();
    }
    void Enter(s32 state) { m_pMacro->OnNotify(lmcMacroManager::E_NOTIFY_STATE_ENTERED, state, nullptr); }
    void Leave(s32 state) { m_pMacro->OnNotify(lmcMacroManager::E_NOTIFY_STATE_LEFT, state, nullptr); }
    void Frame(f32 seconds)
    {
        cglTimeDesc time;
        time.m_fGameDeltaTime = seconds;
        time.m_fRasterDelta[0] = seconds;
        m_Timer.GetSignal()(time);
    }
    // The macro chunk the manager writes, with the routes registered first as a city save does.
    std::vector<u8> Save(const std::vector<ceComponent*>& registered, s32 headerId = 0)
    {
        auto out = sbNewWriter();
        cbSave save(21, headerId);
        save.SetStream(out);
        for (ceComponent* component : registered)
            save.RegisterObject(component, ceSaveTag::E_COMPONENT, lmcCoTransportRoute::E_COMPONENT_TYPE);
        EXPECT_TRUE(m_pMacro->SceneSerialize(*out, save));
        return sbBytesOf(*out);
    }
    // Reads the bytes back with those objects registered under their ids, then the scene loader's
    // notification 15. Answers the stream's position after the macro chunk.
    u32 Load(const std::vector<u8>& bytes, const std::vector<ceComponent*>& registered, bool* result = nullptr)
    {
        auto in = sbReaderOf(bytes.data(), (u32)bytes.size());
        cbSave save(21, 0);
        save.SetStream(in);
        for (ceComponent* component : registered)
            save.RegisterObject(component, ceSaveTag::E_COMPONENT,
                                (u32)(component && component->GetPool() ? component->GetPool()->GetTypeId() : 0));
        const bool read = m_pMacro->SceneSerialize(*in, save);
        if (result)
            *result = read;
        const u32 end = in->Tell();
        save.ResolvePointers(true);
        // The scene loader's broadcast reaches the transport-route manager as a component manager.
        Routes()->OnNotify(lmcTransportManager::E_NOTIFY_SCENE_LOADED, 0, &save);
        return end;
    }

    tfRecordingLog m_Log;
    lmdLiveRandom m_Random;
    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<lmcMacroManager> m_pMacro;
    cglTimerSignal m_Timer;
    cmIgniteContext m_Context;
    ceEntityPattern* m_pLine = nullptr;
    ceEntityPattern* m_pOther = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};

TEST_F(MacroManager, OnlyTheCityViewsLetTheRoutesUpdate)
{
    ceEntity* line = Make(m_pLine);
    ASSERT_TRUE(m_pMacro->Ignite(m_Context));
    EXPECT_TRUE(m_pMacro->IsProcessConnected());
    EXPECT_TRUE(m_pMacro->IsProcessBlocked()); // blocked from the start
    const struct
    {
        const char* name;
        s32 state;
        bool updates;
    } rows[] = {
        {"PLAY", kPlay, true},
        {"VISIT", kVisit, true},
        {"AVATAR", kAvatar, true},
        {"LANDSCAPE", kLandscape, false},
        {"EARTHVIEW", kEarthView, false},
        {"the building editor", kBuildingEditor, false},
        {"the planet editor", kPlanetEditor, false},
    };
    for (const auto& row : rows)
    {
        RouteOf(line)->Release(); // back to ready
        Enter(row.state);
        EXPECT_EQ(!row.updates, m_pMacro->IsProcessBlocked()) << row.name;
        Frame(0.1f);
        EXPECT_EQ(row.updates ? lmcCoTransportRoute::EStage_BINDING : lmcCoTransportRoute::EStage_READY,
                  RouteOf(line)->GetStage())
            << row.name;
        Leave(row.state);
        EXPECT_TRUE(m_pMacro->IsProcessBlocked()) << row.name;
        Frame(0.1f);
    }
    std::string conditions;
    for (const std::string& condition : m_Log.Conditions())
        conditions += condition + "\n";
    EXPECT_EQ("", conditions);
}

TEST_F(MacroManager, FromPlayToAvatarTheRoutesKeepUpdating)
{
    ceEntity* line = Make(m_pLine);
    RouteOf(line)->SetEnabled(false); // a disabled route waits 2 s at each try: its timer shows each update
    ASSERT_TRUE(m_pMacro->Ignite(m_Context));
    Enter(kPlay);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(2.0f, RouteOf(line)->GetTimer());
    Leave(kPlay);
    Enter(kAvatar);
    Frame(0.5f);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(1.0f, RouteOf(line)->GetTimer());
    Leave(kAvatar);
    Enter(kLandscape);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(1.0f, RouteOf(line)->GetTimer());
    // Without a factory no plane is made; each try is a Warning and nothing else.
    EXPECT_TRUE(m_pMacro->GetPlaneManager()->GetPlanes().empty());
}

TEST_F(MacroManager, TheRouteListFollowsTheComponents)
{
    ceEntity* first = Make(m_pLine);
    ceEntity* second = Make(m_pLine);
    Make(m_pOther);
    ASSERT_EQ((std::vector<lmcCoTransportRoute*>{RouteOf(first), RouteOf(second)}), Listed());
    // The same component told twice keeps one entry.
    Routes()->OnComponentAdded(first, RouteOf(first));
    EXPECT_EQ(2u, Listed().size());
    // A component of another kind never enters.
    Routes()->OnComponentAdded(m_vEntities[2].get(), m_vEntities[2]->GetComponentExact(74));
    EXPECT_EQ(2u, Listed().size());
    lmcCoTransportRoute* kept = RouteOf(second);
    first->Disable();
    first->Destroy();
    EXPECT_EQ((std::vector<lmcCoTransportRoute*>{kept}), Listed());
    // Stop and a reset with false empty the list; a reset with true keeps it.
    Routes()->OnComponentAdded(second, kept);
    EXPECT_TRUE(Routes()->Reset(1));
    EXPECT_EQ(1u, Listed().size());
    EXPECT_TRUE(Routes()->Reset(0));
    EXPECT_TRUE(Listed().empty());
}

TEST_F(MacroManager, TheSavedListIsTheGoldenChunkAndReadsBack)
{
    lmcCoTransportRoute* a = RouteOf(Make(m_pLine));
    lmcCoTransportRoute* b = RouteOf(Make(m_pLine));
    // The city save registers its components as it writes them: ids 1 and 2 (then 3 for b's
    // next mention would not occur: each object keeps its id).
    Routes()->Reset(0);
    Routes()->OnComponentAdded(nullptr, b);
    Routes()->OnComponentAdded(nullptr, a);
    const std::vector<u8> bytes = Save({a, b});
    // The macro chunk v1 (version byte, 3-byte size) around the route chunk v0: the count and
    // the ids of b (2) and a (1), after the two registrations' ids.
    const std::vector<u8> expected = {
        0x01, 0x00, 0x00, 0x00, // a registered: id 1
        0x02, 0x00, 0x00, 0x00, // b registered: id 2
        0x01, 0x00, 0x00, 0x13, // macro chunk, version 1, 19 bytes after its version byte
        0x00, 0x00, 0x00, 0x0F, // route chunk, version 0, 15 bytes after its version byte
        0x02, 0x00, 0x00, 0x00, // two routes
        0x02, 0x00, 0x00, 0x00, // b
        0x01, 0x00, 0x00, 0x00, // a
    };
    EXPECT_EQ(expected, bytes);

    Routes()->Reset(0);
    bool read = false;
    EXPECT_EQ((u32)bytes.size(), Load(bytes, {a, b}, &read));
    EXPECT_TRUE(read);
    EXPECT_EQ((std::vector<lmcCoTransportRoute*>{b, a}), Listed());
    // With another header id the route chunk is empty.
    const std::vector<u8> other = Save({}, 3);
    EXPECT_EQ((std::vector<u8>{0x01, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x03}), other);
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(MacroManager, ALoadedListIsCheckedAtTheSceneLoadersNotification)
{
    lmcCoTransportRoute* a = RouteOf(Make(m_pLine));
    lmcCoTransportRoute* b = RouteOf(Make(m_pLine));
    ceComponent* other = Make(m_pOther)->GetComponentExact(74);
    Routes()->Reset(0);
    Routes()->OnComponentAdded(nullptr, a);
    Routes()->OnComponentAdded(nullptr, b);
    const std::vector<u8> bytes = Save({a, b});

    // An id nobody registers is dropped; the routes added during the load follow the saved ones.
    Routes()->Reset(0);
    Routes()->OnComponentAdded(nullptr, b);
    Load(bytes, {a, nullptr});
    EXPECT_EQ((std::vector<lmcCoTransportRoute*>{a, b}), Listed());

    // A saved entry naming something else: the list is made again from the pool's enabled
    // routes, in pool order.
    m_vEntities[1]->Disable();
    Routes()->Reset(0);
    Load(bytes, {other, a});
    EXPECT_EQ((std::vector<lmcCoTransportRoute*>{a}), Listed());
}

TEST_F(MacroManager, ARouteCountBeyondTheChunkIsAnErrorAndTheChunkIsSkipped)
{
    lmcCoTransportRoute* a = RouteOf(Make(m_pLine));
    // 10,000 routes in a route chunk of 12 bytes of content, followed by a byte of the next chunk.
    std::vector<u8> bytes = {0x01, 0x00, 0x00, 0x13, 0x00, 0x00, 0x00, 0x0F, 0x10, 0x27, 0x00,
                             0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0xEE};
    bool read = true;
    EXPECT_EQ(20u, Load(bytes, {}, &read));
    EXPECT_FALSE(read);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ((std::vector<lmcCoTransportRoute*>{a}), Listed());
    // A chunk of version 0 holds no routes at all.
    EXPECT_EQ(4u, Load({0x00, 0x00, 0x00, 0x03}, {}, &read));
    EXPECT_TRUE(read);
    EXPECT_EQ((std::vector<lmcCoTransportRoute*>{a}), Listed());
}

TEST_F(MacroManager, AfterExitAFrameRunsNothing)
{
    Make(m_pLine);
    ASSERT_TRUE(m_pMacro->Ignite(m_Context));
    Enter(kPlay);
    Frame(0.1f);
    EXPECT_TRUE(m_pMacro->Stop());
    EXPECT_TRUE(m_pMacro->IsProcessConnected()); // Stop keeps the handler
    ceTestWorld::DestroyEntities(m_vEntities);
    EXPECT_TRUE(m_pMacro->Exit());
    EXPECT_FALSE(m_pMacro->IsProcessConnected());
    EXPECT_EQ(nullptr, m_pMacro->GetTransportManager());
    EXPECT_EQ(nullptr, m_pMacro->GetPlaneManager());
    Frame(0.1f); // freed managers would be reached here
    EXPECT_EQ(0u, m_Timer.GetSignal().num_slots());
}

TEST_F(MacroManager, MisuseIsReportedAndHandled)
{
    // A view state entered before Ignite: "Corruption!", handled all the same.
    Enter(kPlay);
    EXPECT_EQ(1u, m_Log.CountAsserts("Corruption!"));
    ExitMacro();
    auto out = sbNewWriter();
    cbSave save(21, 0);
    save.SetStream(out);
    EXPECT_TRUE(m_pMacro->SceneSerialize(*out, save));
    EXPECT_EQ(1u, m_Log.CountAsserts("[lmcMacroManager] NULL pointer."));
    EXPECT_EQ((std::vector<u8>{0x01, 0x00, 0x00, 0x03}), sbBytesOf(*out));
}
} // namespace
