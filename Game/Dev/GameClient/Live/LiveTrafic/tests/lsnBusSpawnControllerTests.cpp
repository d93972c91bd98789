// The bus spawn controller over the live actors' display world (the factory, the prototype
// database with its pool, the seeded live generator) and a small entity world holding bus lines:
// entities with a path component and the simulation's route component, whose line figures give
// the bus weight. Lanes carry passages with a "vehicle" parameter and the shared path of a line.
#include <cctype>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../LiveActor/tests/lsnActorFixture.h"
#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "lsnActorPool.h"
#include "lsnBusSpawnController.h"
#include "lsnMetaLane.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stPath.h"

namespace
{
// One bus line: its entity, its route component and one path of the line.
struct BusLine
{
    // The path component and the route component both belong to this entity, so TearDown releases
    // the two path members below before it destroys the entity.
    ceEntity m_Entity;
    stCoTransportRoute* m_pRoute = nullptr;
    std::unique_ptr<stPath> m_pPath;
    std::shared_ptr<stPathVector> m_spPath;
};

// Each test builds its lines first, then passages that share a line's path, then lanes holding
// those passages. The controller finds an entry by the pair of lane address and path vector
// address, so both objects must stay in place while a test uses them.
class BusSpawn : public lsnActorFixture
{
protected:
    void SetUp() override
    {
        lsnActorFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so the failure
        // has to be asked for here before anything is built on it.
        if (HasFatalFailure())
            return;
        m_pWorld = std::make_unique<ceTestWorld>();
        // The 3 is the component type under which Line() later fetches the stCoPath with
        // GetComponentExact(3); the two numbers have to agree.
        m_pWorld->AddPool<stCoPath>("STCOPATH", 3);
        m_pWorld->AddPool<stCoTransportRoute>("STCOTRANSPORTROUTE", stCoTransportRoute::E_COMPONENT_TYPE);
        m_pPattern = m_pWorld->AddPattern("BUSROUTE", {"STCOTRANSPORTROUTE", "STCOPATH"});
        std::filesystem::create_directories("data/design/actor/bus");
        // The two prototypes differ only in file name and size, so a query that names a size can
        // be told from one that asks for any bus.
        const struct
        {
            const char* file;
            const char* size;
        } buses[] = {{"bus_standard", "Standard"}, {"bus_mini", "Minibus"}};
        for (const auto& bus : buses)
        {
            // The stream is local to the loop body: its destructor flushes and closes the file
            // before LoadAll reads the directory.
            std::ofstream out(std::string("data/design/actor/bus/") + bus.file + ".actor");
            out << "<actor><class>VEHICLE</class><displayobject><resourcefile>models/car.sgbin</resourcefile>"
                   "<placeholderfile>models/car.sgbin</placeholderfile></displayobject></actor>"
                   "<pawn><halfwidth>1.2</halfwidth><halflength>6</halflength><velocity>10</velocity></pawn>"
                   "<casting><type>bus</type><size>"
                << bus.size << "</size><TrafficOnly>1</TrafficOnly></casting>";
        }
        ASSERT_TRUE(m_Database.LoadAll());
        // Tests that expect zero asserts count from here, so whatever loading the database logged
        // must not remain.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // Lanes go first. They hold bindings that share the path vectors, and a lane that goes
        // also takes its entries out of the controller.
        m_vLanes.clear();
        for (std::unique_ptr<BusLine>& line : m_vLines)
        {
            line->m_spPath.reset();
            line->m_pPath.reset();
            // Line() checks Init with EXPECT, which lets the test go on, so an entity that was not
            // initialised can reach this point.
            if (line->m_Entity.IsValid())
            {
                line->m_Entity.Disable();
                line->m_Entity.Destroy();
            }
        }
        m_vLines.clear();
        // The pools that serve the entities' components belong to this world, so it goes after the
        // last entity has been destroyed.
        m_pWorld.reset();
        lsnActorFixture::TearDown();
    }
    // A line whose bus weight is 1 / ((length / cost) x interval).
    BusLine& Line(f32 length, f32 cost, u32 interval, const char* busType = "")
    {
        // Lines are held by pointer, so the reference returned here stays good when a later call
        // makes the vector grow.
        m_vLines.push_back(std::make_unique<BusLine>());
        BusLine& line = *m_vLines.back();
        // EXPECT is used because ASSERT needs a function returning void, and this one returns a
        // reference.
        EXPECT_TRUE(line.m_Entity.Init(m_pWorld->AddPrototype(m_pPattern)));
        line.m_Entity.Enable();
        line.m_pRoute =
            dynamic_cast<stCoTransportRoute*>(line.m_Entity.GetComponentExact(stCoTransportRoute::E_COMPONENT_TYPE));
        EXPECT_NE(nullptr, line.m_pRoute);
        if (line.m_pRoute)
        {
            // Most tests pass length 100, cost 100 and interval 1, which gives a weight of 1 /
            // ((100 / 100) x 1) = 1 and leaves the lane weight to decide the expected number.
            line.m_pRoute->SetLengthFigures(length, cost);
            line.m_pRoute->SetIntervalInSec(interval);
            line.m_pRoute->SetLineType(oxFixedString(busType));
        }
        line.m_pPath = std::make_unique<stPath>(dynamic_cast<stCoPath*>(line.m_Entity.GetComponentExact(3)));
        // This shared vector is the line's identity for the controller: bindings carry it, a spawn
        // returns it, and buses report in and out with its address.
        line.m_spPath = line.m_pPath->GetPathVector();
        return line;
    }
    // An empty vehicle string makes a passage whose bus can be due but gets no actor, which lets a
    // test watch the choice of line without drawing on the actor pool.
    static std::shared_ptr<lsnTransportBinding> Passage(const BusLine& line, const char* vehicle)
    {
        auto binding = std::make_shared<lsnTransportBinding>();
        binding->m_Parameters["vehicle"] = vehicle;
        binding->m_spPath = line.m_spPath;
        return binding;
    }
    // The lane's id is its index in m_vLanes, starting at 0. Once the bindings are set the
    // controller has entries for the lane: tests read GetEntries right after this call.
    lsnMetaLane& Lane(f32 weight, const std::vector<std::shared_ptr<lsnTransportBinding>>& passages)
    {
        m_vLanes.push_back(std::make_unique<lsnMetaLane>((u32)m_vLanes.size(), weight));
        m_vLanes.back()->SetTransportBindings(passages);
        return *m_vLanes.back();
    }
    // Brings the count to an exact value from any earlier one up to 64. Leaving stops at 0, so 64
    // departures empty the entry, and the arrivals then count up from there.
    void SetCount(const lsnMetaLane& lane, const BusLine& line, u32 count)
    {
        for (u32 i = 0; i < 64; ++i)
            m_Controller.OnBusLeft(&lane, line.m_spPath.get());
        for (u32 i = 0; i < count; ++i)
            m_Controller.OnBusEntered(&lane, line.m_spPath.get());
    }

    lsnBusSpawnController m_Controller;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceEntityPattern* m_pPattern = nullptr;
    std::vector<std::unique_ptr<BusLine>> m_vLines;
    std::vector<std::unique_ptr<lsnMetaLane>> m_vLanes;
};

TEST_F(BusSpawn, TheBusWeightOfALine)
{
    const struct
    {
        const char* name;
        bool outOfService;
        f32 length, cost;
        u32 interval;
        // The running line gives 1 / (10 x 20) = 0.005. Each other row changes one input, and the
        // weight is then 0, also where the formula itself would divide by zero.
        f32 weight;
    } rows[] = {
        {"running", false, 1000.f, 100.f, 20, 1.f / ((1000.f / 100.f) * 20.f)},
        {"switched off", true, 1000.f, 100.f, 20, 0.f},
        {"no length", false, 0.f, 100.f, 20, 0.f},
        {"no travel cost", false, 1000.f, 0.f, 20, 0.f},
        {"no interval", false, 1000.f, 100.f, 0, 0.f},
    };
    for (const auto& row : rows)
    {
        BusLine& line = Line(row.length, row.cost, row.interval);
        line.m_pRoute->SetOutOfService(row.outOfService);
        EXPECT_FLOAT_EQ(row.weight, line.m_pRoute->GetBusWeight()) << row.name;
    }
}

TEST_F(BusSpawn, ABusIsDueByTheWholePartAtOnceAndByTheRestWithItsOdds)
{
    // Expected 2.4: lane weight 1.2 x route weight 1 x 2.
    BusLine& line = Line(100.f, 100.f, 1);
    // The passage has no vehicle, so thousands of spawns need no actor, and a hit is recognised by
    // the returned path alone.
    lsnMetaLane& lane = Lane(1.2f, {Passage(line, "")});
    ASSERT_NE(nullptr, m_Controller.GetEntries(&lane));
    ASSERT_EQ(1u, m_Controller.GetEntries(&lane)->size());
    EXPECT_FLOAT_EQ(2.4f, m_Controller.GetEntries(&lane)->front().m_fExpected);
    const struct
    {
        // With 2.4 expected, what is missing is 2.4 at count 0 and 1.4 at count 1, both at least
        // one whole bus and so certain. At count 2 it is 0.4, which is the chance of a bus, and
        // from count 3 on nothing is missing.
        u32 count;
        f64 odds;
    } rows[] = {{0, 1.0}, {1, 1.0}, {2, 0.4}, {3, 0.0}, {7, 0.0}};
    for (const auto& row : rows)
    {
        SetCount(lane, line, row.count);
        u32 chosen = 0;
        // For odds of 0.4 the standard deviation over 10000 draws is about 0.005, so the tolerance
        // of 0.02 is some four deviations wide.
        const u32 draws = 10000;
        for (u32 i = 0; i < draws; ++i)
            if (m_Controller.Spawn(&lane).m_spPath == line.m_spPath)
                ++chosen;
        EXPECT_NEAR(row.odds, (f64)chosen / draws, 0.02) << row.count;
        // Certain and impossible rows must hold for every draw, so the tolerance does not apply to
        // them: 10000 hits or none.
        if (row.odds == 1.0 || row.odds == 0.0)
        {
            EXPECT_EQ((u32)(row.odds * draws), chosen) << row.count;
        }
    }
    // Spawning does not count: the buses report themselves.
    EXPECT_EQ(7u, m_Controller.GetEntries(&lane)->front().m_uCount);
}

TEST_F(BusSpawn, ADueBusComesFromTheFactoryByItsLinesTypeAndSize)
{
    BusLine& line = Line(100.f, 100.f, 1, "Minibus");
    lsnMetaLane& lane = Lane(1.2f, {Passage(line, "bus")});
    // A count of 1 leaves 1.4 missing, so the single Spawn below is certain to give a bus.
    SetCount(lane, line, 1);
    oxString expected("/type==bus;/size==Minibus");
    // The filter is appended to the expected text by the same factory function, so the comparison
    // does not depend on which country is set.
    lsnFactory::AddCountryFilter(expected);
    EXPECT_EQ(std::string(expected.c_str()),
              lsnBusSpawnController::s_BuildQuery(m_Controller.GetEntries(&lane)->front()));
    const lsnBusSpawn bus = m_Controller.Spawn(&lane);
    ASSERT_TRUE(bus.m_pActor);
    EXPECT_EQ(line.m_spPath, bus.m_spPath);
    EXPECT_TRUE(bus.m_pActor->IsKindOf(lsnEActorClass_VEHICLE));
    std::string size;
    ASSERT_TRUE(bus.m_pActor->GetPrototype()->GetCastingValue("casting/size", size));
    // The size is compared in lower case, so the spelling in which the database keeps it does not
    // matter. The cast to unsigned char is needed because tolower is undefined for negative
    // values.
    for (char& c : size)
        c = (char)std::tolower((unsigned char)c);
    EXPECT_EQ("minibus", size);
    // A line without a bus type asks for any bus.
    BusLine& plain = Line(100.f, 100.f, 1);
    lsnMetaLane& other = Lane(1.2f, {Passage(plain, "bus")});
    oxString any("/type==bus");
    lsnFactory::AddCountryFilter(any);
    EXPECT_EQ(std::string(any.c_str()), lsnBusSpawnController::s_BuildQuery(m_Controller.GetEntries(&other)->front()));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(BusSpawn, NoBusWithoutAVehicleOrWhenTheLineIsSwitchedOff)
{
    BusLine& line = Line(100.f, 100.f, 1);
    lsnMetaLane& lane = Lane(1.2f, {Passage(line, "")});
    // Spawn does not raise the count, so the entry stays at 0 of 2.4 and is due in all 20 rounds.
    for (u32 i = 0; i < 20; ++i)
    {
        const lsnBusSpawn bus = m_Controller.Spawn(&lane);
        EXPECT_FALSE(bus.m_pActor);
        EXPECT_EQ(line.m_spPath, bus.m_spPath); // due all the same
    }
    BusLine& off = Line(100.f, 100.f, 1);
    lsnMetaLane& running = Lane(1.2f, {Passage(off, "bus")});
    EXPECT_FLOAT_EQ(2.4f, m_Controller.GetEntries(&running)->front().m_fExpected);
    off.m_pRoute->SetOutOfService(true);
    // Registering a lane that already has entries works out the expected number again: the route
    // now weighs 0, so 1.2 x 0 x 2 gives 0.
    m_Controller.Register(&running);
    EXPECT_EQ(0.f, m_Controller.GetEntries(&running)->front().m_fExpected);
    for (u32 i = 0; i < 200; ++i)
        EXPECT_FALSE(m_Controller.Spawn(&running).m_pActor);
}

TEST_F(BusSpawn, OfTwoLinesTheFirstDueEntryWins)
{
    BusLine& first = Line(100.f, 100.f, 1);
    BusLine& second = Line(100.f, 100.f, 1);
    lsnMetaLane& lane = Lane(1.2f, {Passage(first, ""), Passage(second, "")});
    ASSERT_EQ(2u, m_Controller.GetEntries(&lane)->size());
    const struct
    {
        u32 firstCount, secondCount;
        // A count of 2 is left out on purpose of the table's certainty: its 0.4 would make the
        // winner random. With 0 or 1 a line is surely due, with 3 it is not, and nullptr stands
        // for no path at all.
        const BusLine* winner;
    } rows[] = {{0, 0, &first}, {3, 0, &second}, {1, 0, &first}, {3, 3, nullptr}};
    for (const auto& row : rows)
    {
        SetCount(lane, first, row.firstCount);
        SetCount(lane, second, row.secondCount);
        const lsnBusSpawn bus = m_Controller.Spawn(&lane);
        EXPECT_EQ(row.winner ? row.winner->m_spPath : std::shared_ptr<stPathVector>(), bus.m_spPath)
            << row.firstCount << " " << row.secondCount;
    }
}

TEST_F(BusSpawn, TheBusesCountThemselvesInAndOut)
{
    BusLine& line = Line(100.f, 100.f, 1);
    BusLine& elsewhere = Line(100.f, 100.f, 1);
    lsnMetaLane& lane = Lane(1.2f, {Passage(line, "bus")});
    const lsnBusSpawnEntry& entry = m_Controller.GetEntries(&lane)->front();
    // The count is unsigned and already 0 here; a departure must leave it at 0 and not wrap round
    // to a huge number.
    m_Controller.OnBusLeft(&lane, line.m_spPath.get());
    EXPECT_EQ(0u, entry.m_uCount);
    m_Controller.OnBusEntered(&lane, line.m_spPath.get());
    m_Controller.OnBusEntered(&lane, line.m_spPath.get());
    EXPECT_EQ(2u, entry.m_uCount);
    m_Controller.OnBusEntered(&lane, elsewhere.m_spPath.get()); // no entry of that line here
    m_Controller.OnBusLeft(&lane, line.m_spPath.get());
    // Two arrivals less one departure give 1, which also shows that the arrival on the other
    // line's path was not added to this entry.
    EXPECT_EQ(1u, entry.m_uCount);
    // A lane that goes takes its entries with it.
    m_vLanes.clear();
    EXPECT_EQ(nullptr, m_Controller.GetEntries(&lane));
}

TEST_F(BusSpawn, AnEntryWhoseLineLostItsPathIsRemovedBeforeAnyQuery)
{
    BusLine& gone = Line(100.f, 100.f, 1);
    BusLine& kept = Line(100.f, 100.f, 1);
    // The line that loses its path comes first and asks for a real bus, so it would win the spawn
    // if its entry were still considered.
    lsnMetaLane& lane = Lane(1.2f, {Passage(gone, "bus"), Passage(kept, "")});
    gone.m_pPath.reset(); // the line's path is freed: its shared vector no longer leads anywhere
    const lsnBusSpawn bus = m_Controller.Spawn(&lane);
    EXPECT_EQ(kept.m_spPath, bus.m_spPath);
    // The entry was dropped during Spawn itself; no call to Register came in between.
    ASSERT_EQ(1u, m_Controller.GetEntries(&lane)->size());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(BusSpawn, AFullPoolGivesAnEmptyHandle)
{
    BusLine& line = Line(100.f, 100.f, 1);
    lsnMetaLane& lane = Lane(1.2f, {Passage(line, "bus")});
    // The handle is kept to the end of the test, so its actor stays in use and a limit of 1 leaves
    // the pool full.
    lsnBusSpawn held = m_Controller.Spawn(&lane);
    ASSERT_TRUE(held.m_pActor);
    m_Database.GetPool()->SetLimit(1);
    ASSERT_TRUE(m_Database.IsPoolFull());
    const lsnBusSpawn none = m_Controller.Spawn(&lane);
    EXPECT_FALSE(none.m_pActor);
    // The path is still filled in when no actor could be had, so a caller has to test m_pActor and
    // not the path to know whether a bus exists.
    EXPECT_EQ(line.m_spPath, none.m_spPath);
}
} // namespace
