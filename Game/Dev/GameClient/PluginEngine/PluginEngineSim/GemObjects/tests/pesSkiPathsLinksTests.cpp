// The ski transport manager's links between ski buildings and lines: the
// unplugged alerts of stations, domains and other buildings, the lines counted
// at a company's park entrances, the lifts' and lines' Lua tables, and the
// gem managers' requests that it answers.
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <memory>
#include <string>
#include <vector>

#include "LuaPlus.h"
#include "cmeMessage.h"
#include "ctTagManager.h"
#include "oxXML.h"
#include "pesGemSkiManager.h"
#include "pesManagerLayer.h"
#include "pesPluginPoolsWorld.h"
#include "pesSkiLineWorld.h"
#include "pesSkiTransportManager.h"
#include "sbCoEntityPosition.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "smtMetaTrack.h"
#include "stCoPath.h"
#include "stConnectorBuilding.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "stTrafficTestGraph.h"
#include "stoCoParkEntrance.h"
#include "stoPsTouristActivity.h"
#include "strPsPlug.h"
#include "strTrackManager.h"
#include "strTrackPattern.h"

namespace
{
// What a building is to the ski transport manager.
enum class SkiBuildingKind
{
    Station,      // a park entrance
    Domain,       // a tourist activity of a domain
    Activity,     // a tourist activity outside a domain: an ordinary building
    Ordinary,     // neither
    WithoutAlerts // no alert list
};

// Fixture that adds tags, vehicle types, patterns and a live ski transport manager to the ski line
// world of its base. Helpers hand raw pointers to the engine objects while the fixture keeps
// ownership, so whatever they link or attach is recorded in a member and undone in TearDown.
class SkiPathsLinks : public pesSkiLineTest
{
protected:
    // The tags are loaded first because the track manager is then asked for the vehicle types by
    // the same names, Car and Ski. The pools come before the patterns that name them, and the ski
    // manager comes last, once tracks, pools and patterns exist.
    void SetUp() override
    {
        pesSkiLineTest::SetUp();
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        oxXML document;
        ASSERT_TRUE(document.Parse("<Tags><Vehicle><Car/><Ski/></Vehicle></Tags>"));
        // The two GetFirstChild calls step from the document to Tags and from there to Vehicle, so
        // the Vehicle tag is loaded from its own element with Car and Ski as children.
        m_pTags->DeclareTag("Vehicle")->Load(*document.GetFirstChild()->GetFirstChild(), nullptr, 0x80000000u);
        m_pTracks = std::make_unique<strTrackManager>();
        m_pTracks->SetConfigFile(tfGoldenPath("SimTransport", "ConnectorPatterns.cfg").c_str());
        m_pTracks->Init();
        cmIgniteContext context;
        m_pTracks->Ignite(context);
        m_uCar = m_pTracks->GetVehicleTypeId("Car", true);
        m_uSki = m_pTracks->GetVehicleTypeId("Ski", true);
        // Without a real Ski id the piste cases would build tracks for no vehicle and fail for the
        // wrong reason, so SetUp stops here.
        ASSERT_NE(strTrackManager::E_NO_VEHICLE, m_uSki);

        ceTestWorld::InitSections(m_oActivitySections, "TOURISTACTIVITY", "TouristActivity",
                                  stoPsTouristActivity::E_SECTION_TYPE);
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoParkEntrance>("STOCOPARKENTRANCE", stoCoParkEntrance::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stCoPath>("STCOPATH", stCoPath::E_COMPONENT_TYPE);
        // The patterns differ by component on purpose: a station has a park entrance, the general
        // building has alerts and a company agent but no entrance, and the bare one has a position
        // alone. SACOSIMALERT gets no pool here, so the base fixture has to supply it.
        m_pStationPattern = m_pWorld->AddPattern(
            "STATION", {"SBCOENTITYPOSITION", "SACOSIMALERT", "STOCOPARKENTRANCE", "SGMCOCOMPANYAGENT"});
        m_pBuildingPattern =
            m_pWorld->AddPattern("SKIBUILDING", {"SBCOENTITYPOSITION", "SACOSIMALERT", "SGMCOCOMPANYAGENT"});
        m_pBareBuildingPattern = m_pWorld->AddPattern("BARESKIBUILDING", {"SBCOENTITYPOSITION"});
        m_pRoadPattern = m_pWorld->AddPattern("SKIROAD", {"STCOTRANSPORTLINE"});
        m_pSkierPattern = m_pWorld->AddPattern("SKIER", {"STCOPATH"});
        // Two doors, on the front and on the back.
        for (f32 side : {1.0f, -1.0f})
        {
            // The doors lie 5 in front of and behind the building's centre. With the row at y =
            // -50 this puts door 0 at y = -45 and door 1 at y = -55, which is where the tests
            // start their roads.
            auto* door = new strPsPlug();
            door->SetLocalPos(P3f(0.0f, 5.0f * side, 0.0f));
            door->SetLocalDir(P3f(0.0f, side, 0.0f));
            m_Doors.m_vpPlugs.push_back(door);
        }
        m_pSki = std::make_unique<pesSkiTransportManager>();
        ASSERT_TRUE(m_pSki->Ignite(context));
        m_pLua = luaL_newstate();
        // Messages logged during the setup are dropped, so the tests' error counts cover their own
        // calls only.
        m_Log.Clear();
    }
    // Undoes the setup from the outside in: the graph and the plug links go while the buildings
    // still exist, then the skiers' tracks, the company and the ski manager. The base then takes
    // down its world, and the section pool, the track manager and the tags that it may still refer
    // to go last.
    void TearDown() override
    {
        lua_close(m_pLua);
        m_pGraph.reset();
        for (stConnectorPlug* plug : m_vpLinked)
            plug->SetLinkedPlug(nullptr);
        for (auto& [connector, track] : m_vTestTracks)
        {
            // The paths are taken off the track, and the track off its connector's list, before
            // either is freed, otherwise the connector would keep a dangling pointer. The track
            // must still be in that list, because erasing the end iterator is undefined.
            track->ClearPaths(false);
            oxVector<smtMetaTrack*>& tracks = connector->GetMetaTracks();
            tracks.erase(std::find(tracks.begin(), tracks.end(), track.get()));
        }
        m_vTestTracks.clear();
        m_vpPaths.clear();
        m_pCompany.reset();
        // A test may already have destroyed the manager to see how the gems behave without it.
        if (m_pSki)
            m_pSki->Stop();
        m_pSki.reset();
        pesSkiLineTest::TearDown();
        m_oActivitySections.Exit();
        m_pTracks.reset();
        m_pTags.reset();
    }

    // A building of that kind at x along the row y = -50, its doors built.
    sbCoEntityPosition* NewBuilding(SkiBuildingKind kind, f32 x = 0.0f)
    {
        // Domain, Activity and Ordinary share one pattern and are told apart by the prototype: the
        // first two get a tourist activity section, and its domain flag separates them.
        ceEntityPattern* pattern = kind == SkiBuildingKind::Station         ? m_pStationPattern
                                   : kind == SkiBuildingKind::WithoutAlerts ? m_pBareBuildingPattern
                                                                            : m_pBuildingPattern;
        // A new prototype per building keeps an activity section added for one building from
        // showing up on the next one.
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(pattern);
        if (kind == SkiBuildingKind::Domain || kind == SkiBuildingKind::Activity)
        {
            auto* activity = new stoPsTouristActivity();
            activity->m_bDomainEnabled = kind == SkiBuildingKind::Domain;
            prototype->AddSection(activity);
        }
        auto entity = std::make_unique<ceEntity>();
        EXPECT_TRUE(entity->Init(prototype));
        m_vEntities.push_back(std::move(entity));
        auto* position =
            static_cast<sbCoEntityPosition*>(m_vEntities.back()->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        position->SetPositionAndDirection(P3f(x, -50.0f, 0.0f), P2f(0.0f, 1.0f));
        // The pattern has to be set before the rebuild, since the plugs are made from it. All
        // buildings point to the same m_Doors, which therefore has to live as long as they do.
        position->GetPlug()->SetTrackPattern(&m_Doors);
        position->GetPlug()->RebuildFromPattern();
        EXPECT_EQ(2u, position->GetPlug()->GetPlugCount());
        return position;
    }
    static stoCoParkEntrance* EntranceOf(sbCoEntityPosition* position)
    {
        return static_cast<stoCoParkEntrance*>(
            position->GetEntity()->GetComponent(stoCoParkEntrance::E_COMPONENT_TYPE));
    }
    // The building joins the company.
    void Join(sbCoEntityPosition* position)
    {
        // The company is made on the first call with whatever gem manager exists then, possibly
        // none. A test that wants its gem to be asked must create m_pGem before the first building
        // joins.
        if (!m_pCompany)
            m_pCompany = std::make_unique<sgmCompany>(m_pGem.get());
        auto* agent =
            static_cast<sgmCoCompanyAgent*>(position->GetEntity()->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, agent);
        // Membership is kept on both sides: the agent leads from a building to its company, and
        // the member list leads from the company to its other buildings. Setting just one would
        // break one of the two directions.
        agent->SetCompany(m_pCompany.get());
        m_pCompany->AddMember(agent);
    }
    // The building's door is plugged to the line's end.
    void Plug(sbCoEntityPosition* building, u32 door, stCoTransportLine* line, u32 end)
    {
        // The link is set on both plugs, so it can be followed from the building or from the line.
        // Positions aren't checked or moved here, so a line may be plugged to a door that it
        // doesn't touch in space.
        stConnectorPlug* own = building->GetPlug()->GetPlug(door);
        stConnectorPlug* other = line->GetPlug(end);
        own->SetLinkedPlug(other);
        other->SetLinkedPlug(own);
        m_vpLinked.push_back(own);
        m_vpLinked.push_back(other);
    }
    // A track carrying the vehicle leaves the building's first door.
    void AddTrack(sbCoEntityPosition* building, u32 vehicle)
    {
        // One graph serves all the buildings of a test and is made on first use. The track runs
        // from the junction of door 0 to a new junction, so the building's doors must have been
        // built already.
        if (!m_pGraph)
            m_pGraph = std::make_unique<stTrafficTestGraph>();
        m_pGraph->Connect(building->GetPlug()->GetPlug(0)->GetMetaJunction(), m_pGraph->AddJunction(), 10.0f,
                          {stTrafficTestLane{{{vehicle, 5.0f}}}});
    }
    stCoTransportLine* NewRoad(const P2f& a, const P2f& b)
    {
        // The road pattern has a transport line and no ski component, so plugging a road gives a
        // building a connection without giving it a ski line to count.
        ceEntity* entity = NewEntity(m_pRoadPattern);
        stCoTransportLine* line = LineOf(entity);
        line->GetPlug(0)->SetPosition(P3f(a.x, a.y, 0.0f));
        line->GetPlug(1)->SetPosition(P3f(b.x, b.y, 0.0f));
        return line;
    }
    // A metatrack of the line with the paths of these skiers on it.
    void AddSkiers(pesCoSkiLine* ski, const std::vector<stCoPath*>& skiers)
    {
        stConnectorLine* connector = LineOf(ski->GetEntity())->GetLineConnector();
        ASSERT_NE(nullptr, connector);
        // The fixture owns the track and the connector gets a raw pointer. The connector is stored
        // beside it so that TearDown knows which list to take the track from.
        m_vTestTracks.emplace_back(connector, std::make_unique<smtMetaTrack>());
        smtMetaTrack* track = m_vTestTracks.back().second.get();
        connector->AddMetaTrack(track);
        for (stCoPath* skier : skiers)
        {
            // A path is made for each entry, not for each skier, so passing {c, c} puts two paths
            // of the same skier on the track. The duplicate count test relies on this.
            m_vpPaths.push_back(std::make_unique<stPath>(skier));
            track->AddPath(m_vpPaths.back().get(), stPathNode2(), nullptr);
        }
    }
    stCoPath* NewSkier()
    {
        return static_cast<stCoPath*>(NewEntity(m_pSkierPattern)->GetComponent(stCoPath::E_COMPONENT_TYPE));
    }
    static bool HasAlert(sbCoEntityPosition* position, const char* name)
    {
        // A building without an alert list reads as having no alert, so callers needn't check for
        // one first.
        const auto* alerts = AlertsOf(position->GetEntity());
        return alerts && alerts->Find(oxFixedString(name), nullptr) >= 0;
    }
    // table[key][name] of the table at index, or -1 when absent.
    lua_Integer LuaAt(s32 table, const char* key, const char* sub, const char* name)
    {
        // The read goes three levels deep, for example SkiLineInfos, then SkiLineCount, then
        // Green. Absence gives -1 because 0 is a valid count. The index is used before anything is
        // pushed, so a relative one works too, and the stack is left as it was found.
        lua_Integer value = -1;
        lua_getfield(m_pLua, table, key);
        if (lua_istable(m_pLua, -1))
        {
            lua_getfield(m_pLua, -1, sub);
            if (lua_istable(m_pLua, -1))
            {
                lua_getfield(m_pLua, -1, name);
                if (lua_isnumber(m_pLua, -1))
                    value = lua_tointeger(m_pLua, -1);
                lua_pop(m_pLua, 1);
            }
            lua_pop(m_pLua, 1);
        }
        lua_pop(m_pLua, 1);
        return value;
    }

    std::unique_ptr<ctTagManager> m_pTags;
    std::unique_ptr<strTrackManager> m_pTracks;
    ceTypedPrototypeSectionPool<stoPsTouristActivity> m_oActivitySections;
    ceEntityPattern* m_pStationPattern = nullptr;
    ceEntityPattern* m_pBuildingPattern = nullptr;
    ceEntityPattern* m_pBareBuildingPattern = nullptr;
    ceEntityPattern* m_pRoadPattern = nullptr;
    ceEntityPattern* m_pSkierPattern = nullptr;
    // Shared by all the buildings of a test. As a member it outlives TearDown, where the entities
    // that point to it are destroyed.
    strTrackPattern m_Doors;
    u32 m_uCar = 0;
    u32 m_uSki = 0;
    std::unique_ptr<pesSkiTransportManager> m_pSki;
    std::unique_ptr<pesGemSkiManager> m_pGem;
    // Holds a plain pointer to the gem manager it was made with. Being declared after m_pGem, it
    // is also destroyed before it when a test leaves both to the fixture.
    std::unique_ptr<sgmCompany> m_pCompany;
    std::unique_ptr<stTrafficTestGraph> m_pGraph;
    std::vector<stConnectorPlug*> m_vpLinked;
    std::vector<std::pair<stConnectorLine*, std::unique_ptr<smtMetaTrack>>> m_vTestTracks;
    // The tracks refer to these paths without owning them, so TearDown clears the tracks before it
    // empties this list.
    std::vector<std::unique_ptr<stPath>> m_vpPaths;
    lua_State* m_pLua = nullptr;
};

// Indexed by pesESkiLevel, so the order has to follow that enumeration. The names are the keys of
// the exported Lua tables.
const char* const k_aSkiLevelNames[] = {"Green", "Blue", "Red", "Black", "Revert"};

// A gem of a chosen kind that records which buildings it was asked about.
class RecordingGem : public sgmGemManager
{
public:
    explicit RecordingGem(s32 kind) : m_sKind(kind) {}
    // Answers for the chosen kind on top of the kinds the base class accepts, so one class can
    // stand as a tourism gem or a route gem.
    bool IsGemType(s32 gemType) override { return gemType == m_sKind || sgmGemManager::IsGemType(gemType); }
    bool AcceptEntity(ceComponent* component) override
    {
        m_vpAsked.push_back(component);
        // The answer is a fixed refusal, so a check that returns false for a recorded building
        // agrees with what the gem said.
        return false;
    }
    s32 m_sKind;
    std::vector<ceComponent*> m_vpAsked;
};
} // namespace

// A station or a domain counts as connected only when a track carrying skis leaves it; a road for
// cars isn't enough. An ordinary building, or an activity outside a domain, accepts either
// vehicle. A building without an alert list is reported as connected even with no track.
TEST_F(SkiPathsLinks, EachKindOfBuildingTakesItsAlertAndItsVehicle)
{
    enum Track
    {
        None,
        Car,
        Ski
    };
    const struct
    {
        const char* m_szCase;
        SkiBuildingKind m_eKind;
        Track m_eTrack;
        bool m_bConnected;
        const char* m_szAlert;
    } rows[] = {
        {"station without track", SkiBuildingKind::Station, None, false, "SkiStationUnplugged"},
        {"station on a road", SkiBuildingKind::Station, Car, false, "SkiStationUnplugged"},
        {"station on a piste", SkiBuildingKind::Station, Ski, true, "SkiStationUnplugged"},
        {"domain on a road", SkiBuildingKind::Domain, Car, false, "SkiDomainUnplugged"},
        {"domain on a piste", SkiBuildingKind::Domain, Ski, true, "SkiDomainUnplugged"},
        {"activity of no domain on a road", SkiBuildingKind::Activity, Car, true, "BuildingUnplugged"},
        {"ordinary building on a piste", SkiBuildingKind::Ordinary, Ski, true, "BuildingUnplugged"},
        {"ordinary building without track", SkiBuildingKind::Ordinary, None, false, "BuildingUnplugged"},
        {"no alert list", SkiBuildingKind::WithoutAlerts, None, true, nullptr},
    };
    const char* const names[] = {"SkiStationUnplugged", "SkiDomainUnplugged", "BuildingUnplugged"};
    f32 x = -150.0f;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Each row gets its own place, 20 further east than the last: the first building stands at
        // x = -130 and the ninth at x = 30.
        sbCoEntityPosition* building = NewBuilding(row.m_eKind, x += 20.0f);
        if (row.m_eTrack != None)
        {
            AddTrack(building, row.m_eTrack == Ski ? m_uSki : m_uCar);
            Plug(building, 0, NewRoad(P2f(x, -45.0f), P2f(x, 0.0f)), 0);
        }
        // A stale alert of its name goes when the building is connected.
        saCoSimAlert* alerts = AlertsOf(building->GetEntity());
        // Adding the alert beforehand tests both directions: a connected building has to lose it,
        // and an unconnected one must not gain a second copy.
        if (alerts)
            alerts->Add(oxFixedString(row.m_szAlert), nullptr);
        EXPECT_EQ(row.m_bConnected, m_pSki->CheckBuildingConnection(building));
        for (const char* name : names)
            EXPECT_EQ(!row.m_bConnected && row.m_szAlert && std::string(name) == row.m_szAlert,
                      HasAlert(building, name))
                << name;
        // Asked twice, the answer and the single alert stay.
        EXPECT_EQ(row.m_bConnected, m_pSki->CheckBuildingConnection(building));
        if (alerts)
        {
            // The size catches what the lookup by name can't: a second alert of the same name, or
            // one under a name that isn't in the list.
            EXPECT_EQ(row.m_bConnected ? 0u : 1u, (u32)alerts->GetAlerts().size());
        }
    }
    // No building counts as connected, so a caller holding a null position gets no false alarm.
    EXPECT_TRUE(m_pSki->CheckBuildingConnection(nullptr));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
}

// The same station is taken from unplugged to plugged through the gem manager, then its Lua tables
// are requested, and finally the ski manager is destroyed under the living gem. The gem must cope
// with that last state, so it may not assume that the manager exists.
TEST_F(SkiPathsLinks, TheGemManagersAskTheSkiTransportManager)
{
    m_pGem = std::make_unique<pesGemSkiManager>();
    sbCoEntityPosition* station = NewBuilding(SkiBuildingKind::Station);
    EXPECT_FALSE(m_pGem->AcceptEntity(station));
    EXPECT_TRUE(HasAlert(station, "SkiStationUnplugged"));
    // Any component of the building leads to its position.
    AddTrack(station, m_uSki);
    Plug(station, 0, NewRoad(P2f(0, -45), P2f(0, 0)), 0);
    EXPECT_TRUE(m_pGem->AcceptEntity(EntranceOf(station)));
    EXPECT_FALSE(HasAlert(station, "SkiStationUnplugged"));
    EXPECT_TRUE(m_pGem->AcceptEntity(nullptr));

    // The line statistics, for the manager's table and the domain's.
    lua_newtable(m_pLua);
    // An absolute index is kept because later pushes would shift a relative one.
    const s32 table = lua_gettop(m_pLua);
    EXPECT_TRUE(m_pGem->ExportToLua(m_pLua, table));
    // With no line listed the answer is 0 and not -1, so the level entries are written even when
    // there is nothing to count.
    EXPECT_EQ(0, LuaAt(table, "SkiLineInfos", "SkiLineCount", "Green"));
    // Assigning nil removes the entry written by the export, so the next check can only pass if
    // FillLuaInfo writes it again.
    lua_pushnil(m_pLua);
    lua_setfield(m_pLua, table, "SkiLineInfos");
    EXPECT_TRUE(m_pGem->FillLuaInfo(m_pLua, -1));
    EXPECT_EQ(0, LuaAt(table, "SkiLineInfos", "TouristCount", "Revert"));

    // An entrance's lifts: asked by the entrance's entity request through its company's gem manager.
    Join(station);
    pesCoSkiLine* lift = NewSkiLine({{0, 0}, {100, 0}});
    // Door 1 is used because door 0 already holds the road that connects the station.
    Plug(station, 1, LineOf(lift->GetEntity()), 0);
    lua_newtable(m_pLua);
    const s32 entranceTable = lua_gettop(m_pLua);
    cmeMessage request(13);
    // The message carries the Lua state but no table index, so the new table has to be on top of
    // the stack when it is sent.
    request.SetParam<lua_State*>(0, m_pLua);
    EntranceOf(station)->OnMessage(0, request);
    EXPECT_EQ(1, LuaAt(entranceTable, "SkiLiftInfos", "SkiLineCount", k_aSkiLevelNames[lift->GetSkiLevel()]));
    lua_settop(m_pLua, table);

    // Without the ski transport manager: connected, and no table.
    m_pSki.reset();
    sbCoEntityPosition* loose = NewBuilding(SkiBuildingKind::Station, 50.0f);
    EXPECT_TRUE(m_pGem->AcceptEntity(loose));
    EXPECT_FALSE(HasAlert(loose, "SkiStationUnplugged"));
    lua_newtable(m_pLua);
    EXPECT_FALSE(m_pGem->ExportToLua(m_pLua, -1));
    // The station still has its company and its lift, so the missing table comes from the absent
    // manager alone.
    m_pGem->GetLuaInfo(m_pLua, -1, EntranceOf(station));
    lua_getfield(m_pLua, -1, "SkiLiftInfos");
    EXPECT_TRUE(lua_isnil(m_pLua, -1));
    // The company holds a pointer to the gem manager and so has to go first.
    m_pCompany.reset();
    m_pGem.reset();
}

// The count covers all the entrances of the company, whichever one is asked about. A line adds one
// for each door it is plugged to, under its level at the first end and its reverse level at the
// other, and its full length each time.
TEST_F(SkiPathsLinks, LinesAreCountedAtTheEndTouchingEachEntranceOfTheCompany)
{
    // South of y = 50 the terrain falls to the east, north of it it rises.
    m_fnHeight = [](f32 x, f32 y) { return y < 50.0f ? -0.5f * x : 0.5f * x; };
    SetSlope([](f32, f32 y) { return y < 50.0f ? 60.0f : 90.0f; });
    pesCoSkiLine* falling = NewSkiLine({{0, 0}, {100, 0}, {200, 0}});
    pesCoSkiLine* rising = NewSkiLine({{0, 100}, {100, 100}, {150, 100}});
    pesCoSkiLine* elsewhere = NewSkiLine({{300, 0}, {400, 0}});
    for (pesCoSkiLine* line : {falling, rising, elsewhere})
        line->ComputeLevels();
    // The end matters: each line is skied one way only.
    ASSERT_NE(falling->GetSkiLevel(), falling->GetRevertSkiLevel());
    ASSERT_NE(rising->GetSkiLevel(), rising->GetRevertSkiLevel());

    sbCoEntityPosition* first = NewBuilding(SkiBuildingKind::Station, 0.0f);
    sbCoEntityPosition* second = NewBuilding(SkiBuildingKind::Station, 100.0f);
    // The office is a member of the company without a park entrance, so the line at its door must
    // not be counted. The stranger has an entrance but no company.
    sbCoEntityPosition* office = NewBuilding(SkiBuildingKind::Ordinary, 200.0f);
    sbCoEntityPosition* stranger = NewBuilding(SkiBuildingKind::Station, 300.0f);
    for (sbCoEntityPosition* member : {first, second, office})
        Join(member);
    // Three of these links count: the falling line at its first end, the rising line at its second
    // end and the falling line again at its second end. The road isn't a ski line, the office has
    // no entrance and the stranger is outside the company.
    Plug(first, 0, LineOf(falling->GetEntity()), 0);
    Plug(first, 1, NewRoad(P2f(0, -55), P2f(0, -100)), 0);
    Plug(second, 0, LineOf(rising->GetEntity()), 1);
    Plug(second, 1, LineOf(falling->GetEntity()), 1);
    Plug(office, 0, LineOf(rising->GetEntity()), 0);
    Plug(stranger, 0, LineOf(elsewhere->GetEntity()), 0);
    // The first end gives the line's level, any other its reverse level.
    u32 expected[pesESkiLevel_COUNT] = {};
    ++expected[falling->GetSkiLevel()];
    ++expected[rising->GetRevertSkiLevel()];
    ++expected[falling->GetRevertSkiLevel()];
    // The falling line touches two entrances and its length is counted twice; the rising line is
    // counted once, because its other end is at the office.
    const f32 length =
        2.0f * LineOf(falling->GetEntity())->GetLength(false) + LineOf(rising->GetEntity())->GetLength(false);
    ASSERT_GT(length, 0.0f);

    const struct
    {
        const char* m_szCase;
        sbCoEntityPosition* m_pEntrance;
        bool m_bCounters;
        u32 m_uStart;
        bool m_bDone;
    } rows[] = {
        {"first entrance, no counters", first, false, 0, true},
        {"second entrance, counters handed in", second, true, 1, true},
        {"an entrance of no company", stranger, true, 2, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        stoCoParkEntrance* entrance = EntranceOf(row.m_pEntrance);
        const u32 before = 7;
        const f32 beforeLength = 1.5f;
        // Both fields get odd starting values, 7 and 1.5. A success has to replace them instead of
        // adding to them, and a refusal has to leave them alone.
        entrance->SetConnectedLineCount(&before);
        entrance->SetConnectedLineLength(&beforeLength);
        u32 counters[pesESkiLevel_COUNT];
        std::fill(std::begin(counters), std::end(counters), row.m_uStart);
        EXPECT_EQ(row.m_bDone, m_pSki->CountSkiLinesAtEntrances(entrance, row.m_bCounters ? counters : nullptr));
        if (!row.m_bDone)
        {
            for (u32 level = 0; level < pesESkiLevel_COUNT; ++level)
                EXPECT_EQ(row.m_uStart, counters[level]) << level;
            EXPECT_EQ(before, entrance->GetConnectedLineCount());
            EXPECT_EQ(beforeLength, entrance->GetConnectedLineLength());
            continue;
        }
        // Counters are added to, never cleared; the entrance gets their total.
        u32 total = 0;
        for (u32 level = 0; level < pesESkiLevel_COUNT; ++level)
        {
            if (row.m_bCounters)
            {
                EXPECT_EQ(row.m_uStart + expected[level], counters[level]) << level;
            }
            // Without counters the total is 3, one for each counted link. With every counter
            // starting at 1, the entrance's total is 3 plus one for each level, so values handed
            // in do reach it.
            total += (row.m_bCounters ? row.m_uStart : 0) + expected[level];
        }
        EXPECT_EQ(total, entrance->GetConnectedLineCount());
        EXPECT_FLOAT_EQ(length, entrance->GetConnectedLineLength());
    }
    // Only the entrance asked about is written.
    EXPECT_EQ(3u, EntranceOf(first)->GetConnectedLineCount());
    EXPECT_FALSE(m_pSki->CountSkiLinesAtEntrances(nullptr));

    // The lifts' table: the same counts per level name, nothing for an entrance of no company.
    lua_newtable(m_pLua);
    const s32 table = lua_gettop(m_pLua);
    m_pSki->GetSkiLiftLuaInfo(m_pLua, -1, EntranceOf(first));
    for (u32 level = 0; level < pesESkiLevel_COUNT; ++level)
        EXPECT_EQ((lua_Integer)expected[level], LuaAt(table, "SkiLiftInfos", "SkiLineCount", k_aSkiLevelNames[level]))
            << k_aSkiLevelNames[level];
    lua_newtable(m_pLua);
    m_pSki->GetSkiLiftLuaInfo(m_pLua, -1, EntranceOf(stranger));
    lua_getfield(m_pLua, -1, "SkiLiftInfos");
    EXPECT_TRUE(lua_isnil(m_pLua, -1));
    lua_settop(m_pLua, 0);
    // A null Lua state has to be tolerated; there is nothing to check except that the call
    // returns.
    m_pSki->GetSkiLiftLuaInfo(nullptr, 0, EntranceOf(first));
}

// Covers the count of a single line first, then the figures per level that the manager derives
// from those counts.
TEST_F(SkiPathsLinks, TouristsAreTheDistinctSkiersOnTheTracksAveragedPerLevel)
{
    pesCoSkiLine* one = NewSkiLine({{0, 0}, {100, 0}});
    pesCoSkiLine* two = NewSkiLine({{0, 50}, {60, 50}, {100, 50}});
    pesCoSkiLine* empty = NewSkiLine({{0, 100}, {100, 100}});
    pesCoSkiLine* bare = SkiOf(NewEntity(m_pBarePattern));
    for (pesCoSkiLine* line : {one, two, empty})
        line->ComputeLevels();
    stCoPath* a = NewSkier();
    stCoPath* b = NewSkier();
    stCoPath* c = NewSkier();
    AddSkiers(one, {a});
    // A skier on two tracks of a line, or twice on one, counts once.
    AddSkiers(two, {b, c});
    // Skier c now has three paths on two tracks of this line, and b has one. The expected count is
    // 2, where counting paths would give 4.
    AddSkiers(two, {c, c});
    // Skiers of a domain path are the line's visitors, not the ones on its tracks.
    empty->AddTourist(NewTourist());
    const struct
    {
        pesCoSkiLine* m_pLine;
        u32 m_uCount;
    } counts[] = {{one, 1}, {two, 2}, {empty, 0}, {bare, 0}};
    for (const auto& row : counts)
        EXPECT_EQ(row.m_uCount, row.m_pLine->GetTouristCount());

    // The entity request gives the count beside the raw level.
    lua_newtable(m_pLua);
    const s32 request = lua_gettop(m_pLua);
    LuaPlus::LuaObject object(m_pLua, request);
    two->OnMessage(0, cmeMessage(pesCoSkiLine::E_MESSAGE_SCRIPT_TABLE, &object));
    lua_getfield(m_pLua, request, "SkiLine");
    lua_getfield(m_pLua, -1, "TouristCount");
    EXPECT_EQ(2, lua_tointeger(m_pLua, -1));
    lua_settop(m_pLua, 0);

    // "TouristCount" is the rounded average over the level's lines, not the sum.
    ASSERT_EQ(pesESkiLevel_Green, two->GetSkiLevel());
    const struct
    {
        const char* m_szCase;
        std::vector<pesCoSkiLine*> m_vLines;
        lua_Integer m_iLines;
        lua_Integer m_iTourists;
    } rows[] = {
        {"one line", {one}, 1, 1},
        {"1.5 a line", {one, two}, 2, 2},
        {"one a line", {one, two, empty}, 3, 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // The list is emptied first, otherwise the lines of the previous row would still be
        // counted.
        m_pSki->Reset(0);
        for (pesCoSkiLine* line : row.m_vLines)
            m_pSki->OnComponentAdded(nullptr, line);
        lua_newtable(m_pLua);
        ASSERT_TRUE(m_pSki->ExportToLua(m_pLua, -1));
        EXPECT_EQ(row.m_iLines, LuaAt(1, "SkiLineInfos", "SkiLineCount", "Green"));
        EXPECT_EQ(row.m_iTourists, LuaAt(1, "SkiLineInfos", "TouristCount", "Green"));
        // Each of the lines is 100 long, the bent one as 60 plus 40, so the length grows by 100 a
        // line: it is a sum, unlike the tourists.
        EXPECT_EQ(100 * row.m_iLines, LuaAt(1, "SkiLineInfos", "SkiLineLength", "Green"));
        for (const char* level : {"Blue", "Red", "Black", "Revert"})
            EXPECT_EQ(0, LuaAt(1, "SkiLineInfos", "TouristCount", level)) << level;
        lua_settop(m_pLua, 0);
    }
}

// The rows run in order on one list: removing an unknown line leaves its single entry, removing
// the listed line empties it, and a repeated removal finds nothing. Reordering them would change
// the expected sizes.
TEST_F(SkiPathsLinks, OnlyListedRemovalsRedrawThePistesAndAreAnnounced)
{
    pesManagerLayer layers;
    pesListingRecorder recorder;
    pesCoSkiLine* listed = NewSkiLine({{0, 0}, {100, 0}});
    pesCoSkiLine* unlisted = NewSkiLine({{0, 50}, {100, 50}});
    m_pSki->OnComponentAdded(nullptr, listed);
    const struct
    {
        const char* m_szCase;
        pesCoSkiLine* m_pLine;
        bool m_bFlag;
        std::vector<std::pair<s32, void*>> m_vEvents;
        size_t m_uLeft;
    } rows[] = {
        {"a line never listed", unlisted, false, {}, 1},
        {"the listed line", listed, true, {{38, listed}}, 0},
        {"the same line again", listed, false, {}, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Both flags and the recorded events are cleared for each row, so what is read afterwards
        // comes from this removal alone.
        layers.SetPisteColorFlag(false);
        m_pSki->ClearSkiLinesChanged();
        recorder.m_vEvents.clear();
        m_pSki->OnComponentRemoved(nullptr, row.m_pLine);
        EXPECT_EQ(row.m_bFlag, layers.GetPisteColorFlag());
        EXPECT_EQ(row.m_bFlag, m_pSki->IsSkiLinesChanged());
        EXPECT_EQ(row.m_vEvents, recorder.m_vEvents);
        EXPECT_EQ(row.m_uLeft, m_pSki->GetSkiLines().size());
    }
}

TEST_F(SkiPathsLinks, TheBuildingConnectorLetsATourismGemCheckItsBuildings)
{
    // A building of a tourism gem's company is answered by its gem; route gems and
    // buildings of no company keep the connector's own check.
    const struct
    {
        const char* m_szCase;
        s32 m_sKind; // -1: no company
        bool m_bAsked;
    } rows[] = {
        {"tourism gem", sgmGemManager::E_GEM_TYPE_TOURISM, true},
        {"route gem", sgmGemManager::E_GEM_TYPE_ROUTE, false},
        {"no company", -1, false},
    };
    f32 x = -100.0f;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Gem and company live for one pass of the loop, while the building stays in the world
        // until TearDown. The agent is therefore detached at the end of the pass, before its
        // company pointer would dangle.
        RecordingGem gem(row.m_sKind);
        sgmCompany company(&gem);
        sbCoEntityPosition* building = NewBuilding(SkiBuildingKind::Ordinary, x += 30.0f);
        auto* agent =
            static_cast<sgmCoCompanyAgent*>(building->GetEntity()->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE));
        if (row.m_sKind >= 0)
        {
            agent->SetCompany(&company);
            company.AddMember(agent);
        }
        const bool connected = building->GetPlug()->CheckConnection();
        EXPECT_EQ(row.m_bAsked ? 1u : 0u, (u32)gem.m_vpAsked.size());
        if (row.m_bAsked && gem.m_vpAsked.size() == 1)
        {
            EXPECT_EQ(building, gem.m_vpAsked[0]);
            EXPECT_FALSE(connected); // the gem's answer
        }
        agent->SetCompany(nullptr);
        company.RemoveMember(agent);
    }

    // Through the ski gem, a station off the pistes shows the station alert, not the building one.
    m_pGem = std::make_unique<pesGemSkiManager>();
    // The gem has to exist before the station joins, because the company is created inside Join
    // with the current gem.
    sbCoEntityPosition* station = NewBuilding(SkiBuildingKind::Station, 60.0f);
    Join(station);
    EXPECT_FALSE(station->GetPlug()->CheckConnection());
    EXPECT_TRUE(HasAlert(station, "SkiStationUnplugged"));
    EXPECT_FALSE(HasAlert(station, "BuildingUnplugged"));
    AddTrack(station, m_uSki);
    Plug(station, 0, NewRoad(P2f(60, -45), P2f(60, 0)), 0);
    EXPECT_TRUE(station->GetPlug()->CheckConnection());
    EXPECT_FALSE(HasAlert(station, "SkiStationUnplugged"));
    m_pCompany.reset();
    m_pGem.reset();
}
