// The tourism statistics tables as the interface scripts reach them: through the
// Manager table by their registered names and property paths (reads only), and
// the rows' entity identifiers through the Entity table, real entity manager
// handles that stop resolving once the entity is gone.
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "aenEntityManager.h"
#include "ascScriptTablesHarness.h"
#include "pesInfoActivities.h"
#include "pesInfoHotels.h"
#include "pesInfoTourists.h"
#include "pesInfoWorkers.h"
#include "pesTourismParams.h"
#include "pesTourismTablesWorld.h"
#include "sbSimLinks.h"
#include "stoTouristManager.h"

// Adds a real entity manager and a script environment to the tables world. The tables obtain
// entity identifiers through a function pointer in the shared simulation links, so the fixture
// replaces that pointer for the length of a test and puts it back afterwards.
class TourismTablesScript : public pesTourismTablesWorld
{
protected:
    void SetUp() override
    {
        pesTourismTablesWorld::SetUp();
        m_pEntities = std::make_unique<aenEntityManager>();
        // The inherited pointer only borrows the manager; m_pEntities owns it.
        m_pEntityManager = m_pEntities.get();
        sbSimLinks& links = sbSimLinks::s_Get();
        // The links object is shared by the whole process, so the former function is kept for
        // TearDown.
        m_pfnSavedHandle = links.m_pfnEntityHandle;
        // With no function here the tables report 0 for an entity, as the last test shows.
        links.m_pfnEntityHandle = &ascScriptTablesHarness::s_EntityHandle;
        m_oScripts.Start();
    }
    void TearDown() override
    {
        // TearDown undoes SetUp in reverse order: scripts stop before the handle function and the
        // entity manager they call into go away.
        m_oScripts.Stop();
        sbSimLinks::s_Get().m_pfnEntityHandle = m_pfnSavedHandle;
        // Cleared before the manager is destroyed, so the borrowed pointer never dangles.
        m_pEntityManager = nullptr;
        m_pEntities.reset();
        pesTourismTablesWorld::TearDown();
    }
    // Gives the value of one Lua expression as text. Statements go through m_oScripts.Do instead,
    // where the tests take an empty result as success.
    std::string Eval(const std::string& expression) { return m_oScripts.Eval(expression); }
    // Asks the entity manager directly, which gives the tests an expected identifier that did not
    // pass through the tables.
    u32 Handle(const ceComponent* component) { return m_pEntities->GetEntityHandle(component->GetEntity()); }

    tfRecordingLog m_oLog;
    std::unique_ptr<aenEntityManager> m_pEntities;
    sbSimLinks::EntityHandleFn m_pfnSavedHandle = nullptr;
    ascScriptTablesHarness m_oScripts;
};

TEST_F(TourismTablesScript, TheManagerTableFindsEachDomainsTablesByTheirFullName)
{
    pesInfoHotels beach, ski;
    pesInfoWorkers workers;
    // The domain name comes before Init because Init registers the table under class name plus
    // domain, such as pesInfoHotelsGemBeach.
    beach.SetDomainName("GemBeach");
    ski.SetDomainName("GemSki");
    workers.SetDomainName("GemBeach");
    ASSERT_TRUE(beach.Init() && ski.Init() && workers.Init());
    // Each hotel offers 10 places, so the beach total is 4 * 10 = 40 while the ski table stays
    // empty.
    for (u32 i = 0; i < 4; ++i)
        beach.AddHotel(NewHotel(2));
    // GetValue answers 0 for an unknown manager, an empty slot and a missing slot alike, so a 0
    // alone does not prove that a row exists. GetString gives an empty text for both kinds of
    // slot, and the bars make that visible. GetLuaInfo does tell a known table from an unknown
    // one.
    const struct
    {
        const char* expression;
        const char* expected;
    } rows[] = {
        {"Manager:GetValue('pesInfoHotelsGemBeach', 'Count')", "4"},
        {"Manager:GetValue('pesInfoHotelsGemSki', 'Count')", "0"},
        // The bare class name is the Lua key, not a registered name.
        {"Manager:GetValue('pesInfoHotels', 'Count')", "0"},
        {"Manager:GetValue('pesInfoHotelsGemBeach', 'Hotel04/NbClientsCapacity')", "10"},
        {"Manager:GetValue('pesInfoHotelsGemBeach', 'Total/NbClientsCapacity')", "40"},
        // Slot 5 exists but reaches no row; slot 501 does not exist.
        {"Manager:GetValue('pesInfoHotelsGemBeach', 'Hotel05/NbClients')", "0"},
        {"'|' .. Manager:GetString('pesInfoHotelsGemBeach', 'Hotel05/NbClients') .. '|'", "||"},
        {"Manager:GetValue('pesInfoHotelsGemBeach', 'Hotel501/NbClients')", "0"},
        {"'|' .. Manager:GetString('pesInfoHotelsGemBeach', 'Hotel501/NbClients') .. '|'", "||"},
        {"Manager:GetValue('pesInfoWorkersGemBeach', 'WorkerT4/TypeID')", "4"},
        {"Manager:GetValue('pesInfoWorkersGemBeach', 'WorkerT5/TypeID')", "0"},
        {"Manager:GetLuaInfo('pesInfoHotelsGemBeach', {})", "true"},
        {"Manager:GetLuaInfo('pesInfoHotels', {})", "false"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, Eval(row.expression)) << row.expression;

    // Both calls fill the same Lua table, each under its own class key, so the second export must
    // not wipe out the first.
    ASSERT_EQ("", m_oScripts.Do("t = {} Manager:GetLuaInfo('pesInfoHotelsGemBeach', t) "
                                "Manager:GetLuaInfo('pesInfoWorkersGemBeach', t)"));
    EXPECT_EQ("4 4 nil", Eval("t.pesInfoHotels.Count .. ' ' .. #t.pesInfoWorkers.Type .. ' ' .. "
                              "tostring(t.pesInfoHotelsGemBeach)"));
    // The ski table goes into a Lua table of its own, because its key, pesInfoHotels, is the same
    // as the beach table's.
    ASSERT_EQ("", m_oScripts.Do("s = {} Manager:GetLuaInfo('pesInfoHotelsGemSki', s)"));
    EXPECT_EQ("0", Eval("s.pesInfoHotels.Count"));
    // GetValue3D fills the given table with three numbers. The hotel was made without a position
    // component, so the first coordinate is 0.
    ASSERT_EQ("", m_oScripts.Do("p = {} Manager:GetValue3D('pesInfoHotelsGemBeach', 'Hotel01/Position', p)"));
    EXPECT_EQ("3 0", Eval("#p .. ' ' .. p[1]"));
}

TEST_F(TourismTablesScript, WritesThroughTheManagerTableChangeNoStatistic)
{
    pesInfoHotels hotels;
    pesInfoActivities activities;
    pesInfoWorkers workers;
    pesInfoTourists tourists;
    pesTourismParams params;
    // No domain is set here, so the tables register under their bare class names, which the rows
    // below use.
    for (cmBaseManager* table : std::vector<cmBaseManager*>{&hotels, &activities, &workers, &tourists, &params})
        ASSERT_TRUE(table->Init());
    params.SetSettingsPath("Data/Config/NoSuchTourism.cfg");
    // Ignite is expected to succeed with this settings path and to leave two steps per day, the
    // value checked at the end.
    ASSERT_TRUE(params.Ignite(cmIgniteContext()));
    stoCoTouristHotel* hotel = NewHotel(1, {"SBCOENTITYPOSITION"});
    // A fresh hotel's satisfaction is -1 and would show as 0; 50 gives the write a real value to
    // disturb.
    hotel->SetSatisfactionGlobalHotel(50.0f);
    hotels.AddHotel(hotel);
    activities.AddActivity(NewActivity({0, 0, 0, 0, 2}));
    // One barrack with 4 places and 3 workers of type 1, so both worker paths below read 3.
    workers.AddBarrack(NewBarrack({{1, 4, 3}}));
    tourists.AddTourist(NewTourist(2, 3));
    const struct
    {
        const char* manager;
        const char* path;
    } rows[] = {
        {"pesInfoHotels", "Count"},
        {"pesInfoHotels", "Hotel01/NbClientsCapacity"},
        {"pesInfoHotels", "Hotel01/HotelSatisfaction"},
        {"pesInfoHotels", "Total/NbClientsCapacity"},
        {"pesInfoHotels", "TotalSales"},
        {"pesInfoHotels", "LastMonth/TotalSales"},
        {"pesInfoHotels", "Hotel01/Name"},
        {"pesInfoHotels", "Hotel01/EntityID"},
        {"pesInfoHotels", "Hotel01/Position"},
        {"pesInfoActivities", "Count"},
        {"pesInfoActivities", "Activity01/NbClientsCapacityMax"},
        {"pesInfoWorkers", "Count"},
        {"pesInfoWorkers", "WorkerT1/NbWorkers"},
        {"pesInfoTourists", "Richness2/CurrentTotalTourists"},
        {"pesInfoTourists", "Global/CurrentTotalTourists"},
        {"pesTourismParams", "Settings/NbStepPerDay"},
    };
    for (const auto& row : rows)
    {
        // Builds the quoted manager and path once, so the read, both writes and the second read
        // address the same property.
        const std::string target = std::string("'") + row.manager + "', '" + row.path + "'";
        const std::string before = Eval("Manager:GetString(" + target + ")");
        // An unknown path reads as empty before and after a write. Without this check, a mistyped
        // row would pass without testing anything.
        EXPECT_NE("", before) << row.path;
        // Refusing a write is silent: both calls must finish without a script error. The numbers
        // differ so that a value that did get through can be traced to its call.
        EXPECT_EQ("", m_oScripts.Do("Manager:SetValue(" + target + ", 77) Manager:SetString(" + target + ", '78')"))
            << row.path;
        EXPECT_EQ(before, Eval("Manager:GetString(" + target + ")")) << row.manager << " " << row.path;
    }
    EXPECT_EQ("2", Eval("Manager:GetValue('pesTourismParams', 'Settings/NbStepPerDay')"));
    // The script's view and the C++ member must agree, which shows that the write did not reach
    // the member behind the property.
    EXPECT_EQ(2u, params.m_uNbStepPerDay);
    EXPECT_EQ("10", Eval("Manager:GetValue('pesInfoHotels', 'Hotel01/NbClientsCapacity')"));
    EXPECT_TRUE(params.Stop());
}

TEST_F(TourismTablesScript, EntityIDsAreHandlesThatTheEntityTableResolves)
{
    stoTouristManager tourism;
    ASSERT_TRUE(tourism.CreateTouristSet(oxFixedString("GemBeach")));
    ASSERT_TRUE(tourism.SetCurrentTouristSet(oxFixedString("GemBeach")));
    pesInfoHotels hotels;
    pesInfoActivities activities;
    hotels.SetDomainName("GemBeach");
    activities.SetDomainName("GemBeach");
    ASSERT_TRUE(hotels.Init() && activities.Init());
    stoCoTouristHotel* kept = NewHotel(2);
    stoCoTouristHotel* removed = NewHotel(3);
    stoCoTouristActivity* activity = NewActivity({0, 0, 0, 0, 1});
    // The components join the current tourist set, so that the removal further down can be
    // reported through the same manager.
    for (ceComponent* component : std::vector<ceComponent*>{kept, removed, activity})
        tourism.AddComponentToWorld(component->GetEntity(), component);
    hotels.AddHotel(kept);
    hotels.AddHotel(removed);
    activities.AddActivity(activity);
    // The identifiers must be nonzero and distinct. 0 means no entity, and equal values would let
    // a mixed-up row pass.
    const u32 keptId = Handle(kept), removedId = Handle(removed), activityId = Handle(activity);
    EXPECT_NE(0u, keptId);
    EXPECT_NE(keptId, removedId);
    EXPECT_NE(removedId, activityId);

    const struct
    {
        const char* manager;
        const char* path;
        u32 id;
    } rows[] = {
        {"pesInfoHotelsGemBeach", "Hotel01/EntityID", keptId},
        {"pesInfoHotelsGemBeach", "Hotel02/EntityID", removedId},
        {"pesInfoActivitiesGemBeach", "Activity01/EntityID", activityId},
        {"pesInfoHotelsGemBeach", "Total/EntityID", 0},
        {"pesInfoActivitiesGemBeach", "Total/EntityID", 0},
    };
    for (const auto& row : rows)
    {
        // The read expression is used alone for its value and again inside IsValidEntityID, which
        // proves that the number a script receives can be passed straight back.
        const std::string read = std::string("Manager:GetValue('") + row.manager + "', '" + row.path + "')";
        EXPECT_EQ(std::to_string(row.id), Eval(read)) << row.path;
        EXPECT_EQ(row.id != 0 ? "true" : "false", Eval("Entity:IsValidEntityID(" + read + ")")) << row.path;
    }
    // Resolving the identifier must give the very same entity object, not just something valid.
    EXPECT_EQ(kept->GetEntity(), m_oScripts.Pointer("Entity:GetEntityByID(Manager:GetValue('pesInfoHotelsGemBeach', "
                                                    "'Hotel01/EntityID'))"));
    // This snapshot is taken before the removal. Its numbers are plain Lua values that later
    // changes do not update, so it keeps the removed hotel's former identifier for the checks
    // below.
    ASSERT_EQ("", m_oScripts.Do("t = {} Manager:GetLuaInfo('pesInfoHotelsGemBeach', t) "
                                "Manager:GetLuaInfo('pesInfoActivitiesGemBeach', t)"));
    EXPECT_EQ(removed->GetEntity(), m_oScripts.Pointer("Entity:GetEntityByID(t.pesInfoHotels.Hotels[2].EntityID)"));
    EXPECT_EQ(activity->GetEntity(),
              m_oScripts.Pointer("Entity:GetEntityByID(t.pesInfoActivities.Activities[1].EntityID)"));
    EXPECT_EQ("0", Eval("t.pesInfoHotels.Total.EntityID"));

    // The removed hotel's row reads 0, and its former identifier resolves to nothing.
    tourism.OnComponentRemoved(removed->GetEntity(), removed);
    // Two separate steps: reporting the component's removal empties the table row, and releasing
    // the entity makes its old handle stop resolving.
    m_pEntities->ReleaseEntity(removed->GetEntity());
    EXPECT_EQ("0", Eval("Manager:GetValue('pesInfoHotelsGemBeach', 'Hotel02/EntityID')"));
    EXPECT_EQ(std::to_string(keptId), Eval("Manager:GetValue('pesInfoHotelsGemBeach', 'Hotel01/EntityID')"));
    // The snapshot still holds the old nonzero number, so this tests a stale identifier, not a 0.
    EXPECT_EQ("false", Eval("Entity:IsValidEntityID(t.pesInfoHotels.Hotels[2].EntityID)"));
    EXPECT_EQ("true", Eval("Manager:IsNullPointer(Entity:GetEntityByID(t.pesInfoHotels.Hotels[2].EntityID))"));
    EXPECT_EQ("false", Eval("Entity:IsValidEntityID(0)"));
    // A new export after the removal shows 0 for the second hotel and still the same identifier
    // for the first.
    ASSERT_EQ("", m_oScripts.Do("u = {} Manager:GetLuaInfo('pesInfoHotelsGemBeach', u)"));
    EXPECT_EQ("0 " + std::to_string(keptId), Eval("u.pesInfoHotels.Hotels[2].EntityID .. ' ' .. "
                                                  "u.pesInfoHotels.Hotels[1].EntityID"));

    // Without the entity manager's handles every row reads 0.
    sbSimLinks::s_Get().m_pfnEntityHandle = nullptr;
    // The same path gave the kept hotel's identifier just before, so the 0 comes from the missing
    // function alone. TearDown restores the saved one.
    EXPECT_EQ("0", Eval("Manager:GetValue('pesInfoHotelsGemBeach', 'Hotel01/EntityID')"));
}
