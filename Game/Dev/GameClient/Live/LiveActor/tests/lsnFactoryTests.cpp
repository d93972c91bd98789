/*
 * Tests how the factory turns a class, prototype, file path or query into an actor, and what
 * becomes of the actor when a step fails or its last handle goes. Actor files are written to disk
 * by the fixture's helpers, spawned through the factory, and then checked by state, by log text
 * and by the counters in g_Counts. Those counters are global because the counting actor is built
 * by a plain function without arguments, so they have to be reset before a spawn whose numbers
 * matter. The second group of tests checks the text a scene query becomes, the brand draw behind
 * it, and which car files the finished query lets through.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ctTagManager.h"
#include "lsnActorFixture.h"
#include "lsnActorPool.h"
#include "lsnActorStatic.h"
#include "lsnFactory.h"
#include "lsnPrototype.h"
#include "mktVehicleManager.h"
#include "splPlayerManager.h"

namespace
{
// Steps and deaths of the counting actors, and how the next one fails.
struct Counts
{
    // Shutdown, Destroy and the destructor are counted apart, so a test can tell an actor that was
    // only shut down from one that was also destroyed and freed.
    int m_iShutdowns = 0;
    int m_iDestroys = 0;
    int m_iDeleted = 0;
    // Read at the moment Init or Start runs, so a flag has to be set before the spawn it should
    // affect.
    bool m_bFailInit = false;
    bool m_bFailStart = false;
};
Counts g_Counts;

// A static actor that counts its steps and deletion and fails Init or Start when told to (Start
// fails after the base step, so the actor stands in STAGE2).
class CountingActor : public lsnActorStatic
{
public:
    ~CountingActor() override { ++g_Counts.m_iDeleted; }
    // The base step comes first in the condition, so it has run even when failure is requested and
    // the actor is in the state that step leaves behind.
    bool Init() override { return lsnActorStatic::Init() && !g_Counts.m_bFailInit; }
    bool Start() override { return lsnActorStatic::Start() && !g_Counts.m_bFailStart; }
    bool Shutdown() override
    {
        ++g_Counts.m_iShutdowns;
        return lsnActorStatic::Shutdown();
    }
    bool Destroy() override
    {
        ++g_Counts.m_iDestroys;
        return lsnActorStatic::Destroy();
    }
};

// A free function, because the class table stores function pointers that take nothing and return a
// bare actor.
lsnActor* MakeCounting() { return new CountingActor(); }

// Reaches the factory's class table to put the counting actor in place of the static one.
struct CreatorAccess : lsnFactory
{
    // The member pointer is formed through the derived class, which has access to a protected
    // member, and is then applied to the plain factory passed in. The entry stays replaced for
    // that factory, so call this before the first spawn that should be counted.
    static void UseCountingStatics(lsnFactory& factory)
    {
        (factory.*(&CreatorAccess::m_vCreators))[lsnEActorClass_STATIC] = &MakeCounting;
    }
};

class ActorFactory : public lsnActorFixture
{
protected:
    // The counters outlive a single test. Clearing them after the base set-up also discards
    // anything that set-up itself may have counted.
    void SetUp() override
    {
        lsnActorFixture::SetUp();
        g_Counts = Counts();
    }
    // An ".actor" file of the prop model under data/design/actor with its casting keys and its
    // attachment entries (already written as XML); its path.
    static std::string Write(const char* name, const char* actorClass, const std::string& casting,
                             const std::string& attachments = std::string())
    {
        const std::string path = std::string("data/design/actor/") + name + ".actor";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before its path is returned. Without attachments the element is left
        // out altogether instead of being written empty.
        std::ofstream(path) << "<actor><class>" << actorClass
                            << "</class><displayobject><resourcefile>models/prop.sgbin</resourcefile>"
                               "<placeholderfile>models/prop.sgbin</placeholderfile></displayobject>"
                            << (attachments.empty() ? "" : "<attachements>" + attachments + "</attachements>")
                            << "</actor><casting>" << casting << "</casting>";
        return path;
    }
    // The index becomes part of the element name, so "00" gives attachement00. Entries of one file
    // need different indices to stay separate elements.
    static std::string Entry(const char* index, const std::string& prototype, bool automatic = true,
                             const char* motion = "")
    {
        const std::string tag = std::string("attachement") + index;
        return "<" + tag + "><prototypeDefinition>" + prototype + "</prototypeDefinition><bone></bone><motion>" +
               motion + "</motion><auto>" + (automatic ? "1" : "0") + "</auto></" + tag + ">";
    }
    // Builds the prototype in memory without a file. The cast lets a test pass numbers that name
    // no class, such as 15 or 0xFFFFFFFF.
    lsnPrototypePtr OfClass(u32 actorClass)
    {
        auto prototype = std::make_shared<lsnPrototype>((lsnEActorClass)actorClass);
        return prototype;
    }
    // Counts the assertion a spawn raises when an actor was created but could not be brought up.
    // Refused classes are expected to leave it at zero.
    size_t Impossible() const { return m_Log.CountAsserts("lsnFactory::s_Spawn : Impossible d'instancier un acteur"); }
};

// Adds nothing to the fixture; it gives the query tests a suite name of their own, so they can be
// run or filtered apart from the spawning tests.
class ActorFilters : public ActorFactory
{};

// Two brands with equal weights of 0.5, so the running sums are 0.5 for A and 1.0 for B. Tests
// that need a certain brand overwrite the weights after loading.
const char* const kTwoBrands = "<a><FileName>Dealer_A</FileName><Brand>A</Brand>"
                               "<PDMWithoutCarDealer>0.5</PDMWithoutCarDealer><PDMWithCarDealer>0.5</PDMWithCarDealer>"
                               "</a><b><FileName>Dealer_B</FileName><Brand>B</Brand>"
                               "<PDMWithoutCarDealer>0.5</PDMWithoutCarDealer><PDMWithCarDealer>0.5</PDMWithCarDealer>"
                               "</b>";
} // namespace

// Classes without an actor object give null with their texts, and no instantiation assertion.
TEST_F(ActorFactory, ClassesWithoutActorObjectAreRefusedWithTheirTexts)
{
    // Zero and numbers outside the range are logged as build errors, while 8 and 13 are known
    // classes that get a plain error. The largest value shows that the class is printed unsigned,
    // as 4294967295 and not as -1.
    const struct
    {
        u32 m_uClass;
        u32 m_uType;
        const char* m_szText;
    } rows[] = {
        {0, oxLogType_ERROR_BUILD, "[lsnFactory] s_Spawn : (0) Actor class is undefined."},
        {15, oxLogType_ERROR_BUILD, "[lsnFactory] s_Spawn : (15) Actor class is invalid."},
        {0xFFFFFFFFu, oxLogType_ERROR_BUILD, "[lsnFactory] s_Spawn : (4294967295) Actor class is invalid."},
        {8, oxLogType_ERROR, "[lsnFactory] s_Spawn : (8) Actor class is not supported."},
        {13, oxLogType_ERROR, "[lsnFactory] s_Spawn : (13) Actor class is not supported."},
    };
    for (const auto& row : rows)
    {
        // Cleared for each row, so the count of one below can't be met by a message from an
        // earlier row.
        m_Log.Clear();
        lsnSpawnReference reference;
        reference.m_pPrototype = OfClass(row.m_uClass);
        // The log is checked before Spawn runs on the same reference, so the single message
        // belongs to this call alone.
        EXPECT_EQ(nullptr, lsnFactory::s_Spawn(&reference)) << row.m_uClass;
        EXPECT_EQ(1u, m_Log.Count((s32)row.m_uType, row.m_szText)) << row.m_szText;
        EXPECT_EQ(0u, Impossible()) << row.m_uClass;
        EXPECT_EQ(nullptr, lsnFactory::Spawn(&reference));
        // A refused spawn must not leave anything in the reference, since callers may read the
        // actor from there instead of from the return value.
        EXPECT_EQ(nullptr, reference.m_pActor);
    }
    m_Log.Clear();
    // A null reference is caught by an assertion and still returns null, so the call comes back to
    // its caller.
    EXPECT_EQ(nullptr, lsnFactory::s_Spawn(nullptr));
    EXPECT_EQ(1u, m_Log.CountAsserts("NULL pointer!"));
}

// A failed step is rolled back from where the actor stands, deleted and reported.
TEST_F(ActorFactory, AFailedStartIsRolledBackAndReported)
{
    CreatorAccess::UseCountingStatics(m_Factory);
    const lsnPrototypePtr prototype = FilePrototype("static");
    ASSERT_NE(nullptr, prototype);
    // The expected counts follow the state reached. When Start fails the actor is in STAGE2 and
    // needs both Shutdown and Destroy, giving 1 and 1. When Init fails it is in STAGE1, so
    // Shutdown is skipped, giving 0 and 1.
    const struct
    {
        const char* m_szName;
        bool m_bFailInit;
        bool m_bFailStart;
        int m_iShutdowns;
        int m_iDestroys;
    } rows[] = {
        {"Start fails in STAGE2", false, true, 1, 1},
        {"Init fails in STAGE1", true, false, 0, 1},
    };
    for (const auto& row : rows)
    {
        m_Log.Clear();
        // The reset also clears both flags, so it has to come before they are set from the row.
        g_Counts = Counts();
        g_Counts.m_bFailInit = row.m_bFailInit;
        g_Counts.m_bFailStart = row.m_bFailStart;
        lsnSpawnReference reference;
        reference.m_pPrototype = prototype;
        EXPECT_EQ(nullptr, lsnFactory::Spawn(&reference)) << row.m_szName;
        EXPECT_EQ(row.m_iShutdowns, g_Counts.m_iShutdowns) << row.m_szName;
        EXPECT_EQ(row.m_iDestroys, g_Counts.m_iDestroys) << row.m_szName;
        // Exactly one deletion: zero would be a leaked actor, two a double delete.
        EXPECT_EQ(1, g_Counts.m_iDeleted) << row.m_szName;
        EXPECT_EQ(1u, Impossible()) << row.m_szName;
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "lsnFactory::s_Spawn : Impossible d'instancier un acteur"));
    }
    // A start that succeeds gives a started actor and no report.
    m_Log.Clear();
    // Clears the Init failure left over from the last row; without this the spawn below would fail
    // too.
    g_Counts = Counts();
    lsnSpawnReference reference;
    reference.m_pPrototype = prototype;
    lsnActor* actor = lsnFactory::Spawn(&reference);
    ASSERT_NE(nullptr, actor);
    // Spawn returns a bare pointer with no handle around it, so the actor is handed to the
    // fixture's list before any later check can end the test.
    m_Owned.push_back(actor);
    EXPECT_EQ(actor, reference.m_pActor);
    EXPECT_EQ(clSimpleton::EState_STAGE2, actor->GetInternalState());
    EXPECT_EQ(0, g_Counts.m_iDestroys);
    EXPECT_EQ(0u, Impossible());
}

// Automatic attachments are spawned two levels deep, hidden with their parent; entries that are
// not automatic are left; a chain naming its own prototype stops at the limit too.
TEST_F(ActorFactory, AttachmentsAreSpawnedTwoLevelsDeepAndHidden)
{
    // Written from the innermost file outwards, because each entry needs the path that Write
    // returned for the file below it.
    const std::string great = Write("great", "STATIC", "<type>great</type>");
    const std::string grand = Write("grand", "STATIC", "<type>grand</type>", Entry("00", great));
    const std::string child = Write("child", "STATIC", "<type>child</type>", Entry("00", grand));
    // Of the three entries, the first alone should produce a child: the second is not automatic
    // and the third names a file that doesn't exist. A missing file must not stop the parent from
    // spawning.
    const std::string parent =
        Write("parent", "STATIC", "<type>parent</type>",
              Entry("00", child) + Entry("01", great, false) + Entry("02", "data/design/actor/missing.actor"));
    // The path is spelled out here because Write returns it only once the entry has already been
    // composed.
    const std::string self = Write("self", "STATIC", "<type>self</type>", Entry("00", "data/design/actor/self.actor"));
    // The first row stops at grand although grand has an automatic entry for great, since that
    // would be a third level below the parent. The last row starts at grand, so there great is
    // only one level down and does appear.
    const struct
    {
        std::string m_sFile;
        std::vector<std::string> m_vChain; // keys from the parent down, one child at each level
    } rows[] = {
        {parent, {"data/design/actor/parent", "data/design/actor/child", "data/design/actor/grand"}},
        {self, {"data/design/actor/self", "data/design/actor/self", "data/design/actor/self"}},
        {"/type==grand", {"data/design/actor/grand", "data/design/actor/great"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_sFile);
        lsnActor* actor = lsnFactory::SpawnByName(row.m_sFile.c_str());
        ASSERT_NE(nullptr, actor);
        m_Owned.push_back(actor);
        // The depth has to be back at zero once the outermost spawn returns, so that the next row
        // begins with its full two levels.
        EXPECT_EQ(0u, lsnFactory::s_GetSpawnDepth());
        const lsnActor* level = actor;
        const lsnActor* above = nullptr;
        for (size_t i = 0; i < row.m_vChain.size(); ++i)
        {
            ASSERT_NE(nullptr, level) << i;
            // At the top both sides are null; further down this checks the link back to the actor
            // that holds the child.
            EXPECT_EQ(above, level->GetParent()) << i;
            // A prototype's key is its file path without the extension.
            EXPECT_EQ(row.m_vChain[i], level->GetPrototype()->GetKey()) << i;
            ASSERT_NE(nullptr, level->GetDisplayObject()) << i;
            EXPECT_FALSE(level->IsVisible()) << i;
            EXPECT_EQ(clSimpleton::EState_STAGE2, level->GetInternalState()) << i;
            // For a chain of three, levels 0 and 1 must have one attachment and level 2 none.
            const u32 expected = (i + 1 < row.m_vChain.size()) ? 1u : 0u;
            ASSERT_EQ(expected, level->GetAttachments().GetCount()) << i;
            above = level;
            // The first attachment is read only when the count was just asserted to be one; at the
            // last level the walk ends with null.
            level = expected ? level->GetAttachments().Get(0).get() : nullptr;
        }
    }
}

// A child's motion loops when the child is a static actor that has it; other children just hang.
TEST_F(ActorFactory, AnAttachedStaticChildLoopsItsMotion)
{
    const std::string prop = Write("prop", "STATIC", "<type>prop</type>");
    const std::string point = "data/design/actor/waypoint.actor";
    // Three cases on one carrier: a static child given walk.motion, a waypoint given the same
    // motion, and a static child given fly.motion, which it is expected not to play.
    const std::string carrier = Write("carrier", "STATIC", "<type>carrier</type>",
                                      Entry("00", prop, true, "walk.motion") + Entry("01", point, true, "walk.motion") +
                                          Entry("02", prop, true, "fly.motion"));
    lsnActor* actor = lsnFactory::SpawnByName(carrier.c_str());
    ASSERT_NE(nullptr, actor);
    m_Owned.push_back(actor);
    // All three children hang on the carrier, so a motion that can't be played doesn't cost the
    // child its place.
    ASSERT_EQ(3u, actor->GetAttachments().GetCount());
    auto* looping = dynamic_cast<lsnActorStatic*>(actor->GetAttachments().Get(0).get());
    ASSERT_NE(nullptr, looping);
    EXPECT_EQ(BankMotion("walk.motion"), looping->GetPlayingMotion());
    EXPECT_TRUE(looping->IsMotionPlaying(false));
    EXPECT_EQ(lsnEActorClass_WAYPOINT, actor->GetAttachments().Get(1)->GetActorClass());
    auto* without = dynamic_cast<lsnActorStatic*>(actor->GetAttachments().Get(2).get());
    ASSERT_NE(nullptr, without);
    EXPECT_FALSE(without->IsMotionPlaying(false));

    // An attachment description with nothing filled in yields no child and must not crash the
    // factory.
    lsnPrototypeAttachementEx empty;
    EXPECT_FALSE(m_Factory.SpawnAttachment(empty));
}

// Handles: an actor outside the pool dies with its last handle, a pooled one is parked and
// reused; a full pool stops traffic but not scenes; a file path spawns no traffic.
TEST_F(ActorFactory, HandlesParkPooledActorsAndDestroyTheOthers)
{
    CreatorAccess::UseCountingStatics(m_Factory);
    const lsnPrototypePtr prototype = FilePrototype("static");
    ASSERT_NE(nullptr, prototype);
    {
        // Spawned straight from the prototype, this actor is not registered in the pool, so its
        // handles alone decide how long it lives.
        lsnActorPtr loose = m_Factory.SpawnFromHandle(prototype);
        ASSERT_TRUE(loose);
        lsnActorPtr copy = loose;
        loose.reset();
        // The copy still holds the actor, so releasing the first handle must not delete it. The
        // second release then runs Shutdown, Destroy and the deletion once each.
        EXPECT_EQ(0, g_Counts.m_iDeleted);
        copy.reset();
        EXPECT_EQ(1, g_Counts.m_iDeleted);
        EXPECT_EQ(1, g_Counts.m_iShutdowns);
        EXPECT_EQ(1, g_Counts.m_iDestroys);
    }
    lsnActorPool* pool = m_Database.GetPool();
    ASSERT_NE(nullptr, pool);
    // A bare pointer kept past its handle, to compare identity later. It stays valid because the
    // pool keeps the released actor.
    lsnActor* parked = nullptr;
    {
        lsnActorPtr pooled = m_Factory.AcquireOrSpawn(prototype, lsnEActorClass_STATIC);
        ASSERT_TRUE(pooled);
        parked = pooled.get();
        EXPECT_TRUE(pool->Holds(parked));
    }
    // Still the one deletion from the loose actor above: the pooled one was parked, not freed.
    EXPECT_EQ(1, g_Counts.m_iDeleted);
    EXPECT_TRUE(pool->IsReleased(parked));
    {
        lsnActorPtr again = m_Factory.AcquireOrSpawn(prototype, lsnEActorClass_STATIC);
        // The same address proves reuse; a new actor would have a different one while the parked
        // actor still exists.
        EXPECT_EQ(parked, again.get());
        EXPECT_FALSE(pool->IsReleased(parked));
        // Full: one slot, in use, nothing released.
        pool->SetLimit(1);
        ASSERT_TRUE(m_Database.IsPoolFull());
        // Taken before the two refused requests, so the comparison after them shows that neither
        // created an actor and then threw it away.
        const u32 created = m_Database.GetPoolCreationCount();
        EXPECT_FALSE(m_Factory.AcquireOrSpawn(prototype, lsnEActorClass_STATIC));
        EXPECT_FALSE(m_Factory.AcquireOrSpawnByName("/type==prop", lsnEActorClass_STATIC));
        EXPECT_EQ(created, m_Database.GetPoolCreationCount());
        const P3f place{3.0f, 4.0f, 5.0f};
        // A scene gets its actor even though the pool is full. The actor stays outside the pool,
        // with index -1, and its requested place is written into its prototype's transform.
        lsnActorPtr scene = m_Factory.AcquireForScene("/type==prop", place);
        ASSERT_TRUE(scene);
        EXPECT_NE(parked, scene.get());
        EXPECT_FALSE(pool->Holds(scene.get()));
        EXPECT_EQ(-1, scene->GetPoolIndex());
        EXPECT_EQ(place, scene->GetPrototype()->GetDisplayDesc().m_oTransform.m_Position);
        // The count so far depends on the steps above, so the test compares against it instead of
        // a fixed number. Being outside the pool, the scene's actor is deleted with its handle.
        const int deleted = g_Counts.m_iDeleted;
        scene.reset();
        EXPECT_EQ(deleted + 1, g_Counts.m_iDeleted);
        // Back to the default limit, so the requests below are not refused for lack of room.
        pool->SetLimit(lsnActorPool::s_uDefaultLimit);
    }
    // A file path is no query: the pool has nothing released of it, and nothing new is made.
    const u32 slots = pool->GetSlotCount();
    // Nothing released matches this path, so the result is an empty handle, and the slot count
    // shows that no slot was added on the way.
    EXPECT_FALSE(m_Factory.AcquireOrSpawnByName("data/design/actor/pawn.actor", lsnEActorClass_PAWN));
    EXPECT_EQ(slots, pool->GetSlotCount());
    // By query, a random match is spawned and registered.
    lsnActorPtr byQuery = m_Factory.AcquireOrSpawnByName("/type==prop", lsnEActorClass_STATIC);
    ASSERT_TRUE(byQuery);
    EXPECT_TRUE(pool->Holds(byQuery.get()));
}

// The query a scene's request becomes.
TEST_F(ActorFilters, SceneQueriesGetTheVehicleAndCountryConditions)
{
    // AddSceneFilters receives only the query, so the player and vehicle managers have to exist
    // before it runs for the locale and the brands to reach the text.
    splPlayerManager players;
    ctTag fr("LocaleChoice_fr");
    ctTag byDefault("LocaleChoice_Default");
    ctTag upper("LocaleChoice_DE");
    ctTag bare("LocaleChoice_");
    mktVehicleManager vehicles(nullptr);
    ASSERT_EQ(2u, vehicles.LoadBrands(kTwoBrands, (u32)std::strlen(kTwoBrands), "vehicles.xml"));
    // Brand A weighs nothing and B all, so every draw gives B.
    const_cast<mktVehicleBrand&>(vehicles.GetBrands()[0]).m_fPDMWithoutCarDealer = 0.0f;
    const_cast<mktVehicleBrand&>(vehicles.GetBrands()[1]).m_fPDMWithoutCarDealer = 1.0f;
    // A car gets a brand, a dealer condition, a traffic condition and a country, in that order. A
    // brand already in the query suppresses the drawn brand and its dealer condition, and a
    // country already there is kept. A bench gets the country alone, and a file path is left
    // untouched. Tags reading Default, with no suffix, or missing altogether fall back to us.
    const struct
    {
        const char* m_szQuery;
        ctTag* m_pTag;
        const char* m_szExpected;
    } rows[] = {
        {"/type==car", &fr, "/type==car;/mkt==B;/cardealer!=1;/TrafficOnly!=1;/country==none,fr"},
        {"/TYPE==Car", &byDefault, "/type==car;/mkt==B;/cardealer!=1;/TrafficOnly!=1;/country==none,us"},
        {"/type==car;/mkt==x", &fr, "/type==car;/mkt==x;/TrafficOnly!=1;/country==none,fr"},
        {"/type==car;/country==de", &fr, "/type==car;/country==de;/mkt==B;/cardealer!=1;/TrafficOnly!=1"},
        {"/type==bench", &upper, "/type==bench;/country==none,de"},
        {"/type==bench", &bare, "/type==bench;/country==none,us"},
        {"/type==bench", nullptr, "/type==bench;/country==none,us"},
        {"data/design/actor/car.actor", &fr, "data/design/actor/car.actor"},
    };
    for (const auto& row : rows)
    {
        players.SetLocaleChoiceTag(row.m_pTag, true);
        // The filters are appended to the string in place, so every row starts from a fresh copy.
        oxString query(row.m_szQuery);
        lsnFactory::AddSceneFilters(query);
        EXPECT_STREQ(row.m_szExpected, query.c_str()) << row.m_szQuery;
    }
    // The tags are locals that die before the manager does, so it must not be left pointing at one
    // of them.
    players.SetLocaleChoiceTag(nullptr, true);
}

// The brand draw: the running sum must pass the draw; past every weight, "none".
TEST_F(ActorFilters, TheBrandDrawTakesTheFirstSumAboveTheDraw)
{
    mktVehicleManager vehicles(nullptr);
    ASSERT_EQ(2u, vehicles.LoadBrands(kTwoBrands, (u32)std::strlen(kTwoBrands), "vehicles.xml"));
    // The comparison is strict. A draw of 0.0 is below 0.5 and gives A; 0.5 is not below 0.5 but
    // is below 1.0 and gives B; 1.0 is below neither sum, and "none" comes without a dealer
    // condition.
    const struct
    {
        f32 m_fDraw;
        const char* m_szExpected;
    } rows[] = {
        {0.0f, "/type==car;/mkt==A;/cardealer!=1"},
        {0.5f, "/type==car;/mkt==B;/cardealer!=1"},
        {1.0f, "/type==car;/mkt==none"},
    };
    for (const auto& row : rows)
    {
        oxString query("/type==car");
        vehicles.AddMarketingFilter(query, row.m_fDraw);
        EXPECT_STREQ(row.m_szExpected, query.c_str()) << row.m_fDraw;
    }
    // The live generator's draws: the same seed, the same brands.
    std::vector<std::string> first;
    std::vector<std::string> second;
    for (std::vector<std::string>* out : {&first, &second})
    {
        // Reseeding before each pass restarts the sequence, so both lists should hold the same 16
        // queries.
        m_Random.Reseed(77u);
        for (int i = 0; i < 16; ++i)
        {
            oxString query("/type==car");
            vehicles.AddMarketingFilter(query);
            out->push_back(query.c_str());
        }
    }
    EXPECT_EQ(first, second);
    // Equal lists alone would also pass if the draw were constant, so both brands have to turn up
    // among the 16 queries.
    bool sawA = false;
    bool sawB = false;
    for (const std::string& text : first)
    {
        sawA = sawA || text == "/type==car;/mkt==A;/cardealer!=1";
        sawB = sawB || text == "/type==car;/mkt==B;/cardealer!=1";
    }
    EXPECT_TRUE(sawA && sawB);
}

// A scene's car comes from the prototypes its filtered query matches; a file path resolves as
// it stands.
TEST_F(ActorFilters, SceneRequestsSpawnTheMatchingCar)
{
    splPlayerManager players;
    ctTag fr("LocaleChoice_fr");
    players.SetLocaleChoiceTag(&fr, true);
    mktVehicleManager vehicles(nullptr);
    ASSERT_EQ(2u, vehicles.LoadBrands(kTwoBrands, (u32)std::strlen(kTwoBrands), "vehicles.xml"));
    const_cast<mktVehicleBrand&>(vehicles.GetBrands()[0]).m_fPDMWithoutCarDealer = 0.0f;
    const_cast<mktVehicleBrand&>(vehicles.GetBrands()[1]).m_fPDMWithoutCarDealer = 1.0f;
    // With brand B and locale fr, this file alone meets every condition. The others each miss one:
    // brand a, country de, the dealer flag or the traffic flag. The files say b where the filter
    // says B, so the match has to ignore case.
    Write("car_b_fr", "STATIC", "<type>car</type><mkt>b</mkt><country>fr</country>");
    Write("car_a_fr", "STATIC", "<type>car</type><mkt>a</mkt><country>fr</country>");
    Write("car_b_de", "STATIC", "<type>car</type><mkt>b</mkt><country>de</country>");
    Write("car_b_dealer", "STATIC", "<type>car</type><mkt>b</mkt><cardealer>1</cardealer>");
    Write("car_b_traffic", "STATIC", "<type>car</type><mkt>b</mkt><TrafficOnly>1</TrafficOnly>");
    // Each file is resolved once up front, so one that doesn't load is reported here by name
    // instead of as a puzzling mismatch later.
    for (const char* name : {"car_b_fr", "car_a_fr", "car_b_de", "car_b_dealer", "car_b_traffic"})
        ASSERT_NE(nullptr, FilePrototype(name)) << name;
    const P3f place{1.0f, 2.0f, 3.0f};
    // A query picks at random among its matches, so a single right answer could be luck; eight in
    // a row make a leaking filter likely to show.
    for (int i = 0; i < 8; ++i)
    {
        lsnActorPtr car = m_Factory.AcquireForScene("/TYPE==car", place);
        ASSERT_TRUE(car);
        EXPECT_EQ("data/design/actor/car_b_fr", car->GetPrototype()->GetKey());
        EXPECT_FALSE(car->IsVisible());
    }
    // Released, the car is parked and the next request takes it back.
    lsnActor* first = nullptr;
    {
        lsnActorPtr car = m_Factory.AcquireForScene("/type==car", place);
        first = car.get();
    }
    lsnActorPtr again = m_Factory.AcquireForScene("/type==car", place);
    // The block above released its only handle, so this request must return the parked actor and
    // not a second one.
    EXPECT_EQ(first, again.get());
    // Brand A has weight zero and a query could not reach this file, which shows that a path skips
    // the filters.
    lsnActorPtr file = m_Factory.AcquireForScene("data/design/actor/car_a_fr.actor", place);
    ASSERT_TRUE(file);
    EXPECT_EQ("data/design/actor/car_a_fr", file->GetPrototype()->GetKey());
    // A query without a match gives an empty handle.
    EXPECT_FALSE(m_Factory.AcquireForScene("/type==plane", place));
    players.SetLocaleChoiceTag(nullptr, true);
}
