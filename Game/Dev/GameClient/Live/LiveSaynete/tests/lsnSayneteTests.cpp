/*
 * Drives one scene at a time through its state machine by calling FrameUpdate with made-up frame
 * times, and checks the state it returns, the slot bindings and the exact log texts. Scene files
 * are built as strings, written into the working folder and read back through the scene database,
 * so parsing is exercised along with running. The normal path is START, COMPILE, COMPILECODE, RUN,
 * DEAD, with RETRY leading back to START. Scenes share the deferred list, the actor pool and the
 * log, so they must be released before those are torn down. A second fixture adds a Lua state for
 * the script tests.
 */
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cglTimeDesc.h"
#include "lsnContextManager.h"
#include "cglTimerSignal.h"
#include "lsnActorPool.h"
#include "lsnDBPrototype.h"
#include "lsnDBSaynete.h"
#include "lsnMapDefinition.h"
#include "lsnReMapDefinition.h"
#include "lsnSaynete.h"
#include "lsnSayneteDefinition.h"
#include "lsnSayneteManager.h"
#include "lsnSayneteTestWorld.h"
#include "LuaPlus.h"
#include "cbPools.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxXML.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutInstance.h"
#include "lenBloc.h"
#include "lmdLiveRandom.h"
#include "lsnActor.h"

namespace
{
// Compared with the whole logged text, so it must match the scene's message character for
// character.
const char* const kDead = "[lsnSaynete] FrameUpdate: I'm dead! Kill me...";

// Reaches the pending motions, which only a program playing motions fills.
class lsnPendingSaynete : public lsnSaynete
{
public:
    // Names and connections are filled side by side, one connection for each name, so the two
    // lists keep the same length. Must be called on a scene that is already running if the test
    // wants to see the program held.
    void SetPendingMotions(const std::vector<oxString>& names)
    {
        m_vPendingMotions = names;
        // A default-constructed connection is connected to nothing, so disconnecting it does
        // nothing. The test therefore needs no motion loader behind the names.
        m_vMotionConnections.assign(names.size(), boost::signals2::connection());
    }
    using lsnSaynete::MakeMotionReport;
};

// One map entry of a scene file.
struct Slot
{
    // Matched without regard to case when a remap or SetBinding names the slot: a remap of "A"
    // reaches the slot "a".
    const char* id;
    // Chooses where the reference is looked up: PRIVATE in the scene's own layout, EXTERN in the
    // hosting layout. OVERRIDE takes what the owner supplies through ReMap.
    const char* control;
    // The name of a layout entry, such as "Seller". It may be empty for slots that are to be
    // filled by ReMap.
    const char* reference;
};

// Keeps the manager, the two databases and every scene made through Create, and offers the
// builders for scene files, remap lists and frame times.
class RunningSaynete : public lsnSayneteTestWorld
{
protected:
    void SetUp() override
    {
        // The base goes first: it changes to the working folder and makes the XML bank and
        // property manager, which must stand before a scene file can be read.
        lsnSayneteTestWorld::SetUp();
        // The saynete manager's Init makes the deferred list.
        m_pManager = std::make_unique<lsnSayneteManager>();
        ASSERT_TRUE(m_pManager->Init());
        ASSERT_NE(nullptr, lsnSaynete::s_GetDeferredSaynetes());
        EXPECT_LE((size_t)lsnSaynete::s_uDeferredRoom, lsnSaynete::s_GetDeferredSaynetes()->capacity());
        ASSERT_TRUE(m_Scenes.Init());
        ASSERT_TRUE(m_Prototypes.Init());
        ASSERT_NE(nullptr, m_Prototypes.GetPool());
        // Cleared last, so that the tests count what they cause themselves and not what the
        // start-up logged.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // Scenes go before the manager's Exit. A scene still queued when the deferred list has
        // gone reports a corruption as it is destroyed.
        for (lsnSaynete* scene : m_vScenes)
            lsnSaynete::s_Destroy(scene);
        m_vScenes.clear();
        // Google Test runs TearDown even when an assertion stopped SetUp half way, so a database
        // may still be in its initial state here; Destroy is then skipped. The same holds for the
        // scene database below.
        if (m_Prototypes.GetInternalState() != clSimpleton::EState_INSTANCE)
            m_Prototypes.Destroy();
        if (m_Scenes.GetInternalState() != clSimpleton::EState_INSTANCE)
            m_Scenes.Destroy();
        m_pManager->Exit();
        EXPECT_EQ(nullptr, lsnSaynete::s_GetDeferredSaynetes());
        m_pManager.reset();
        lsnSayneteTestWorld::TearDown();
    }

    // A scene file of the slots; code is the text inside "code" after its type; the private layout
    // holds the actor entry "Seller" and the nested scene entry "Greeting".
    static std::string Scene(const std::vector<Slot>& slots, const std::string& code = "")
    {
        // The values go into the XML unescaped, so a slot or code text must not hold a stray "<"
        // or "&". For {{"a", "PRIVATE", "Seller"}} the map gets one entry with id a, control
        // PRIVATE and reference Seller. With no slots the map is present but empty.
        std::string text =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><code><type>DEFINITION</type>" + code + "</code><map>";
        for (const Slot& slot : slots)
            text += std::string("<mapentry><id>") + slot.id + "</id><class>STATIC</class><control>" + slot.control +
                    "</control><reference>" + slot.reference + "</reference></mapentry>";
        text += "</map><Layout><Type>BASE</Type>"
                "<LayoutEntry><ID>Seller</ID><Type>ACTOR</Type><prototype>x.actor</prototype></LayoutEntry>"
                "<LayoutEntry><ID>Greeting</ID><Type>SAYNETE</Type><prototype>g.saynete</prototype></LayoutEntry>"
                "</Layout>";
        return text;
    }
    // The definition of the text, read through the database under a fresh name.
    lsnSayneteDefinitionPtr Definition(const std::string& text)
    {
        // Counts up from s0 within a test. A path that was already read gives the same definition
        // again, so reusing a name would hide the new text. One test relies on s0 being the first
        // file it wrote.
        const std::string path = "data/design/saynete/s" + std::to_string(m_uFiles++) + ".saynete";
        Write(path, text);
        lsnSayneteDefinitionPtr definition = m_Scenes.Resolve(path.c_str());
        // Not fatal: on a failed read the caller gets the null pointer and its own ASSERT on the
        // scene ends the test.
        EXPECT_NE(nullptr, definition) << text;
        return definition;
    }
    // A started scene the fixture releases.
    template <class S = lsnSaynete>
    S* Create(const lsnSayneteDefinitionPtr& definition)
    {
        // The instance is made here and handed to s_Create, which starts it and returns the same
        // pointer. That is what lets a test run a derived class such as lsnPendingSaynete and
        // makes the cast on return valid.
        S* instance = OX_NEW(E_POOL_LIVE) S();
        lsnSaynete* scene = lsnSaynete::s_Create(definition, instance);
        EXPECT_EQ(instance, scene);
        if (scene)
            m_vScenes.push_back(scene);
        return static_cast<S*>(scene);
    }
    // Released now rather than by the fixture.
    void Release(lsnSaynete* scene)
    {
        // Taken off the list first, otherwise TearDown would destroy the same scene a second time.
        std::erase(m_vScenes, scene);
        lsnSaynete::s_Destroy(scene);
    }
    static cglTimeDesc Time(f32 delta, bool paused = false)
    {
        cglTimeDesc time;
        time.m_fDeltaTime = delta;
        // A pause zeroes the game time but leaves the real frame time running, which is how the
        // retry test tells the two clocks apart.
        time.m_fGameDeltaTime = paused ? 0.0f : delta;
        time.m_bPaused = paused;
        return time;
    }
    // Updates until the scene leaves COMPILE (at most a few frames); the state then.
    static lsnSaynete::EState Compile(lsnSaynete& scene)
    {
        // A new scene needs one update to go from START to COMPILE. The update after the loop then
        // does the compilation, and its result, such as COMPILECODE, RETRY or DEAD, is returned.
        // The limit of three keeps a stuck scene from looping forever.
        for (int i = 0; i < 3 && scene.GetState() != lsnSaynete::EState_COMPILE; ++i)
            scene.FrameUpdate(Time(0.1f));
        EXPECT_EQ(lsnSaynete::EState_COMPILE, scene.GetState());
        return scene.FrameUpdate(Time(0.1f));
    }
    // A remap list of (id, reference) pairs.
    static std::unique_ptr<lsnReMapDefinition> ReMapOf(const std::vector<std::pair<const char*, const char*>>& pairs)
    {
        // Callers pass get() of the returned temporary, so the list is freed at the end of that
        // statement. ReMap has to be done with it by the time it returns.
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><remap>";
        for (const auto& pair : pairs)
            text += std::string("<remapentry><id>") + pair.first + "</id><reference>" + pair.second +
                    "</reference></remapentry>";
        text += "</remap>";
        oxXML document;
        EXPECT_TRUE(document.Parse(text.c_str()));
        auto remap = std::make_unique<lsnReMapDefinition>();
        remap->SerializeXML(&document, false);
        return remap;
    }

    // Reports of exactly that text, and assertions of exactly that condition.
    size_t CountText(const char* text) const
    {
        // The whole text must be equal; a message that merely contains it is not counted.
        return m_Log.CountIf([&](const tfRecordingLog::Record& r) { return r.m_sText == text; });
    }
    size_t CountCondition(const char* condition) const
    {
        // The condition is the text of the asserted expression as the log recorded it, spaces
        // included.
        return m_Log.CountIf([&](const tfRecordingLog::Record& r) { return r.m_sCondition == condition; });
    }

    std::string LastText() const
    {
        // Used as the extra message of failed expectations, so that it shows what was logged.
        // Empty when the log holds nothing.
        const tfRecordingLog::Record* last = m_Log.Last();
        return last ? last->m_sText : std::string();
    }

    // A pointer, because the manager is to be made in SetUp after the base world stands and
    // dropped before that world goes.
    std::unique_ptr<lsnSayneteManager> m_pManager;
    lsnDBSaynete m_Scenes;
    lsnDBPrototype m_Prototypes{5u};
    // Owning raw pointers: each is freed through s_Destroy, either by Release or at tear-down.
    // Scenes made by calling s_Create directly are not listed, and the test must destroy them
    // itself.
    std::vector<lsnSaynete*> m_vScenes;
    u32 m_uFiles = 0;
};

TEST_F(RunningSaynete, CreationFormsAndTheStartingState)
{
    lsnSayneteDefinitionPtr definition = Definition(Scene({{"a", "PRIVATE", "Seller"}, {"b", "PRIVATE", "Seller"}}));
    lsnSaynete* scene = Create(definition);
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(clSimpleton::EState_STAGE2, scene->GetInternalState());
    EXPECT_EQ(lsnSaynete::EState_START, scene->GetState());
    EXPECT_EQ(lsnSaynete::EState_UNDEFINED, scene->GetPreviousState());
    EXPECT_EQ(definition, scene->GetDefinition());
    ASSERT_EQ(2u, scene->GetBindings().size());
    EXPECT_EQ("a", std::string(scene->GetBindings()[0].m_pEntry->m_sId.c_str()));
    // The map entry names "Seller", yet the binding's own reference starts empty: it holds what a
    // ReMap puts there, not a copy of the file's value.
    EXPECT_TRUE(scene->GetBindings()[1].m_sReference.IsEmpty());

    // A null definition gives null without a word, while the missing path below costs one report;
    // the count of one covers both calls.
    EXPECT_EQ(nullptr, lsnSaynete::s_Create(lsnSayneteDefinitionPtr(), nullptr));
    EXPECT_EQ(nullptr, lsnSaynete::s_Create("data/design/saynete/missing.saynete", nullptr));
    // The database reports the missing file; nothing else is said.
    EXPECT_EQ(1u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << LastText();
    m_Log.Clear();
    // With a null instance s_Create makes the scene itself. The file s0 was read by the Definition
    // call above, so the same definition object comes back.
    lsnSaynete* named = lsnSaynete::s_Create("data/design/saynete/s0.saynete", nullptr);
    ASSERT_NE(nullptr, named);
    EXPECT_EQ(definition, named->GetDefinition());
    lsnSaynete::s_Destroy(named);
    // A kept definition is not deleted with the scene.
    lsnSaynete* kept = lsnSaynete::s_Create(definition.get());
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(definition.get(), kept->GetDefinition().get());
    lsnSaynete::s_Destroy(kept);
    EXPECT_EQ(2u, definition->GetMap().GetEntries().size());
    lsnSaynete::s_Destroy(nullptr);
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << LastText();
}

TEST_F(RunningSaynete, AnEmptyMapCompilesAtOnceAndANeverStartedSceneAsserts)
{
    // With nothing to bind, each update moves the scene on by one state, so the four updates give
    // COMPILE, COMPILECODE, RUN and RUN.
    lsnSaynete* scene = Create(Definition(Scene({})));
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(lsnSaynete::EState_COMPILE, scene->FrameUpdate(Time(0.1f)));
    EXPECT_EQ(lsnSaynete::EState_START, scene->GetPreviousState());
    EXPECT_EQ(lsnSaynete::EState_COMPILECODE, scene->FrameUpdate(Time(0.1f)));
    // Without a bloc the scene runs without a program and never ends.
    EXPECT_EQ(lsnSaynete::EState_RUN, scene->FrameUpdate(Time(0.1f)));
    EXPECT_EQ(nullptr, scene->GetProgram());
    EXPECT_EQ(lsnSaynete::EState_RUN, scene->FrameUpdate(Time(0.1f)));
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));

    // Never passed through s_Create, so it has no starting state. The update reports this and
    // leaves the state UNDEFINED. The error count is checked before this point because the report
    // would add to it.
    lsnSaynete unstarted;
    EXPECT_EQ(lsnSaynete::EState_UNDEFINED, unstarted.FrameUpdate(Time(0.1f)));
    EXPECT_EQ(1u, CountText("[lsnSaynete] FrameUpdate: Corruption."));
}

TEST_F(RunningSaynete, BindingFailuresLogTheirTextAndRetry)
{
    const struct
    {
        // Each row compiles one slot. The references are looked up without case: "greeting" finds
        // the entry "Greeting", which then fails because it is a SAYNETE and not an ACTOR.
        Slot slot;
        const char* remapTo; // null: no remap
        lsnSaynete::EState after;
        // Null when the compilation is expected to succeed without a report.
        const char* text;
    } rows[] = {
        // OVERRIDE keeps a "[NULLACTOR]" slot empty and spawns nothing for it.
        {{"a", "OVERRIDE", "Seller"}, "[nullactor]", lsnSaynete::EState_COMPILECODE, nullptr},
        // EXTERN looks it up in the hosting layout, which does not hold it.
        {{"a", "EXTERN", "Seller"},
         "[NULLACTOR]",
         lsnSaynete::EState_RETRY,
         "[lsnSaynete] fsm_Compile: entry (reference: '[NULLACTOR]') not found in reference layout."},
        {{"a", "PRIVATE", "Nobody"},
         nullptr,
         lsnSaynete::EState_RETRY,
         "[lsnSaynete] fsm_Compile: entry (reference: 'Nobody') not found in private layout."},
        {{"a", "PRIVATE", "greeting"},
         nullptr,
         lsnSaynete::EState_RETRY,
         "[lsnSaynete] fsm_Compile: entry (reference: 'greeting') is not of 'ACTOR' type."},
        {{"a", "PRIVATE", "Seller"},
         nullptr,
         lsnSaynete::EState_RETRY,
         "[lsnSaynete] fsm_Compile: cannot spawn actor (reference: 'Seller') with prototype file 'x.actor'."},
    };
    for (const auto& row : rows)
    {
        // The counts below are for one row, so the reports of the row before must be gone.
        m_Log.Clear();
        lsnSaynete* scene = Create(Definition(Scene({row.slot})));
        ASSERT_NE(nullptr, scene);
        // An empty scene is enough as a source, because "[NULLACTOR]" is a keyword and not the
        // name of a slot the source would have to hold.
        lsnSaynete* source = Create(Definition(Scene({})));
        if (row.remapTo)
            scene->ReMap(ReMapOf({{"A", row.remapTo}}).get(), source);
        EXPECT_EQ(row.after, Compile(*scene)) << row.slot.control << " " << row.slot.reference;
        EXPECT_EQ(nullptr, scene->GetBindings()[0].m_pActor);
        if (row.text)
        {
            EXPECT_EQ(1u, CountText(row.text)) << row.text;
        }
        // A spawn from a missing prototype file is also reported by the prototype database the
        // factory asks.
        const u32 fileReports = row.text && std::strstr(row.text, "cannot spawn") ? 1u : 0u;
        EXPECT_EQ(fileReports, CountText("can't open file x.actor")) << row.slot.reference;
        // The total shows that nothing else was reported: 0 for the OVERRIDE row, 2 for the actor
        // that cannot be spawned (the scene and the prototype database), and 1 for the others.
        EXPECT_EQ((row.text ? 1u : 0u) + fileReports,
                  m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
        Release(scene);
        Release(source);
    }
}

TEST_F(RunningSaynete, ARetryWaitsTwoSecondsOfRealTimeAlsoWhilePaused)
{
    // The expected rows are the same for both passes. When paused the game time is 0 and the real
    // time still 0.5, so the timer must count the real time.
    for (bool paused : {false, true})
    {
        lsnSaynete* scene = Create(Definition(Scene({{"a", "PRIVATE", "Nobody"}})));
        ASSERT_NE(nullptr, scene);
        ASSERT_EQ(lsnSaynete::EState_RETRY, Compile(*scene));
        // The update that arms the timer takes nothing off it, so the row starts at 2.0. Four more
        // updates of 0.5 bring it to 0 and the scene back to START. "Nobody" is still not found,
        // so the next two updates end in RETRY again, with the timer at 0 until another update
        // arms it. Steps of 0.5 are exact in floating point.
        const struct
        {
            f32 timer; // after the update
            lsnSaynete::EState state;
        } rows[] = {
            {2.0f, lsnSaynete::EState_RETRY}, // the first update in RETRY arms the timer
            {1.5f, lsnSaynete::EState_RETRY},   {1.0f, lsnSaynete::EState_RETRY},
            {0.5f, lsnSaynete::EState_RETRY},   {0.0f, lsnSaynete::EState_START},
            {0.0f, lsnSaynete::EState_COMPILE}, {0.0f, lsnSaynete::EState_RETRY}, // the whole compilation again
        };
        for (const auto& row : rows)
        {
            EXPECT_EQ(row.state, scene->FrameUpdate(Time(0.5f, paused))) << paused << " " << row.timer;
            EXPECT_FLOAT_EQ(row.timer, scene->GetRetryTimer()) << paused;
        }
        Release(scene);
    }
}

TEST_F(RunningSaynete, AShortPoolKillsTheSceneAtItsFirstCompilation)
{
    lsnSaynete* scene =
        Create(Definition(Scene({{"a", "OVERRIDE", ""}, {"b", "OVERRIDE", ""}, {"c", "OVERRIDE", ""}})));
    ASSERT_NE(nullptr, scene);
    // Three slots want an actor and two are available, so the compilation ends in DEAD rather than
    // RETRY. It is silent too: the test ends with no error logged.
    m_Prototypes.GetPool()->SetLimit(2);
    ASSERT_EQ(2u, m_Prototypes.GetAvailableActorCount());
    EXPECT_EQ(lsnSaynete::EState_DEAD, Compile(*scene));
    m_Prototypes.GetPool()->SetLimit(3);
    lsnSaynete* enough =
        Create(Definition(Scene({{"a", "OVERRIDE", ""}, {"b", "OVERRIDE", ""}, {"c", "OVERRIDE", ""}})));
    ASSERT_NE(nullptr, enough);
    // Three slots already bound by their owner: nothing is spawned.
    lsnSaynete* source = Create(Definition(Scene({})));
    enough->ReMap(ReMapOf({{"a", "[NULLACTOR]"}, {"b", "[NULLACTOR]"}, {"c", "[NULLACTOR]"}}).get(), source);
    EXPECT_EQ(lsnSaynete::EState_COMPILECODE, Compile(*enough));
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(RunningSaynete, AFinishedProgramDiesSilentlyOnceThenComplainsEachFrame)
{
    lsnSaynete* scene = Create(Definition(Scene({}, "<bloc><type>SERIAL</type></bloc>")));
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(lsnSaynete::EState_COMPILECODE, Compile(*scene));
    // The program is made by the update that leaves COMPILECODE, so GetProgram is meaningful from
    // here on.
    EXPECT_EQ(lsnSaynete::EState_RUN, scene->FrameUpdate(Time(0.1f)));
    ASSERT_NE(nullptr, scene->GetProgram());
    EXPECT_EQ(scene, scene->GetProgram()->GetContext());
    lsnSaynete::EState state = lsnSaynete::EState_RUN;
    // The limit makes a program that never finishes fail the assertion below instead of hanging
    // the test.
    for (int i = 0; i < 5 && state == lsnSaynete::EState_RUN; ++i)
        state = scene->FrameUpdate(Time(0.1f));
    ASSERT_EQ(lsnSaynete::EState_DEAD, state);
    EXPECT_EQ(lsnSaynete::EState_RUN, scene->GetPreviousState());
    // Three stages of dying: the update that enters DEAD sets no flag, the next one sets the
    // death-seen flag in silence, and each later one logs the complaint once.
    EXPECT_EQ(0u, scene->GetFlags() & lsnSaynete::E_FLAG_DEATH_SEEN);
    scene->FrameUpdate(Time(0.1f));
    EXPECT_NE(0u, scene->GetFlags() & lsnSaynete::E_FLAG_DEATH_SEEN);
    EXPECT_EQ(0u, CountText(kDead));
    for (u32 i = 1; i <= 3; ++i)
    {
        EXPECT_EQ(lsnSaynete::EState_DEAD, scene->FrameUpdate(Time(0.1f)));
        EXPECT_EQ(i, CountText(kDead));
    }

    // Resumed: the program runs again, the death-seen flag stays and the scene is not queued.
    scene->Resume();
    EXPECT_EQ(lsnSaynete::EState_RUN, scene->GetState());
    EXPECT_EQ(lsnSaynete::EState_DEAD, scene->GetPreviousState());
    // DeferFrameUpdate returns the current state but refuses the scene because the death-seen flag
    // is still set. The resumed scene is therefore stepped by direct updates below.
    EXPECT_EQ(lsnSaynete::EState_RUN, scene->DeferFrameUpdate());
    EXPECT_TRUE(lsnSaynete::s_GetDeferredSaynetes()->empty());
    EXPECT_EQ(lenEBlocStatus_STARTING, scene->GetProgram()->GetStatus());
    state = lsnSaynete::EState_RUN;
    for (int i = 0; i < 5 && state == lsnSaynete::EState_RUN; ++i)
        state = scene->FrameUpdate(Time(0.1f));
    EXPECT_EQ(lsnSaynete::EState_DEAD, state);
}

TEST_F(RunningSaynete, DeferredScenesAreQueuedOnceAndSteppedInOnePass)
{
    lsnSaynete* first = Create(Definition(Scene({})));
    lsnSaynete* second = Create(Definition(Scene({})));
    lsnSaynete* gone = Create(Definition(Scene({})));
    ASSERT_TRUE(first && second && gone);
    EXPECT_EQ(lsnSaynete::EState_START, first->DeferFrameUpdate());
    // The queued flag set by the first call turns the second into a no-op: four calls for three
    // scenes leave three entries.
    EXPECT_EQ(lsnSaynete::EState_START, first->DeferFrameUpdate());
    gone->DeferFrameUpdate();
    second->DeferFrameUpdate();
    ASSERT_EQ(3u, lsnSaynete::s_GetDeferredSaynetes()->size());
    EXPECT_NE(0u, first->GetFlags() & lsnSaynete::E_FLAG_QUEUED);
    // A queued scene destroyed before the pass leaves the queue.
    Release(gone);
    ASSERT_EQ(2u, lsnSaynete::s_GetDeferredSaynetes()->size());
    // The remaining scenes keep the order in which they were queued.
    EXPECT_EQ(first, (*lsnSaynete::s_GetDeferredSaynetes())[0]);
    EXPECT_EQ(second, (*lsnSaynete::s_GetDeferredSaynetes())[1]);
    lsnSaynete::s_PostProcess(Time(0.1f));
    EXPECT_TRUE(lsnSaynete::s_GetDeferredSaynetes()->empty());
    for (lsnSaynete* scene : {first, second})
    {
        // COMPILE is one step from START, so the pass updated each scene exactly once.
        EXPECT_EQ(lsnSaynete::EState_COMPILE, scene->GetState());
        EXPECT_EQ(0u, scene->GetFlags() & lsnSaynete::E_FLAG_QUEUED);
    }

    // A dead scene whose death was seen is not queued.
    lsnSaynete* dead = Create(Definition(Scene({})));
    dead->SetState(lsnSaynete::EState_DEAD);
    // The first update in DEAD marks the death as seen without logging, which is the condition the
    // refusal below depends on.
    dead->FrameUpdate(Time(0.1f));
    EXPECT_EQ(lsnSaynete::EState_DEAD, dead->DeferFrameUpdate());
    EXPECT_TRUE(lsnSaynete::s_GetDeferredSaynetes()->empty());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << LastText();
}

// The saynete manager's frame handler, fired by its update signal, resets the context counters
// and steps the queued scenes, but only once the view entered a state that shows the city.
TEST_F(RunningSaynete, TheManagersFrameStepsTheQueuedScenesOnceTheCityIsShown)
{
    cglTimerSignal signal;
    cmIgniteContext context;
    context.m_pFirstSignal = &signal;
    // Ignite hooks the manager's frame handler to the signal given in the context, so firing the
    // signal by hand plays one frame.
    ASSERT_TRUE(m_pManager->Ignite(context));
    // This world has no traffic sampler file: the Ignite's report of it is not the frame's.
    m_Log.Clear();
    lsnSaynete* scene = Create(Definition(Scene({})));
    ASSERT_NE(nullptr, scene);
    scene->DeferFrameUpdate();
    // A marker: the count stays 1 while the handler holds back and falls to 0 once it does its
    // work.
    lsnContextManager::s_CountVehicle();
    signal.GetSignal()(Time(0.1f));
    EXPECT_EQ(1u, lsnSaynete::s_GetDeferredSaynetes()->size());
    EXPECT_EQ(1, lsnContextManager::s_GetVehicleCount());
    m_pManager->OnNotify(lsnSayneteManager::E_NOTIFY_STATE_ENTERED, 0, nullptr);
    signal.GetSignal()(Time(0.1f));
    EXPECT_TRUE(lsnSaynete::s_GetDeferredSaynetes()->empty());
    EXPECT_EQ(lsnSaynete::EState_COMPILE, scene->GetState());
    EXPECT_EQ(0, lsnContextManager::s_GetVehicleCount());
    Release(scene);
    // The signal is local to this test while the manager lives on until tear-down, so the manager
    // is stopped while the signal still exists.
    ASSERT_TRUE(m_pManager->Stop());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << LastText();
}

TEST_F(RunningSaynete, WithoutTheDeferredListQueueingAndThePassAssert)
{
    lsnSaynete* scene = Create(Definition(Scene({})));
    ASSERT_NE(nullptr, scene);
    // The scene keeps its queued flag while the list is taken away, so its destruction looks for a
    // list that is not there and reports it.
    scene->DeferFrameUpdate();
    lsnSaynete::s_DestroyDeferredSaynetes();
    Release(scene);
    EXPECT_EQ(1u, CountText("[lsnSaynete] Destroy : Corruption!"));
    scene = Create(Definition(Scene({})));
    EXPECT_EQ(lsnSaynete::EState_START, scene->DeferFrameUpdate());
    // The flag must stay clear when queueing failed; otherwise destroying this scene would look
    // for an entry that was never made.
    EXPECT_EQ(0u, scene->GetFlags() & lsnSaynete::E_FLAG_QUEUED);
    EXPECT_EQ(1u, CountText("[lsnSaynete] DeferFrameUpdate : Corruption!"));
    lsnSaynete::s_PostProcess(Time(0.1f));
    EXPECT_EQ(1u, CountText("[lsnSaynete] s_PostProcess : Corruption!"));
    // Put back with the same room, so that TearDown finds what SetUp made.
    lsnSaynete::s_CreateDeferredSaynetes(lsnSaynete::s_uDeferredRoom);
}

TEST_F(RunningSaynete, PendingMotionsHoldTheProgramUntilAllAreReported)
{
    // Names are matched without case and may arrive in any order. In the last row two motions are
    // pending, still two after "unknown.mot", one after "WALK.mot" and none after "wave.mot".
    const std::vector<std::vector<const char*>> orders = {
        {"walk.mot", "WAVE.MOT"},
        {"Wave.Mot", "WALK.MOT"},
        {"unknown.mot", "WALK.mot", "wave.mot"}, // a name not pending changes nothing
    };
    for (const auto& order : orders)
    {
        auto* scene = Create<lsnPendingSaynete>(Definition(Scene({}, "<bloc><type>SERIAL</type></bloc>")));
        ASSERT_NE(nullptr, scene);
        Compile(*scene);
        EXPECT_EQ(lsnSaynete::EState_RUN, scene->FrameUpdate(Time(0.1f)));
        // Set once the program exists but has not moved yet, so its status is still STARTING and
        // any step taken during the hold would show.
        scene->SetPendingMotions({oxString("walk.mot"), oxString("wave.mot")});
        for (size_t i = 0; i < order.size(); ++i)
        {
            // Held: the program does not move while a motion is pending.
            for (int frame = 0; frame < 3; ++frame)
                EXPECT_EQ(lsnSaynete::EState_RUN, scene->FrameUpdate(Time(0.1f)));
            EXPECT_EQ(lenEBlocStatus_STARTING, scene->GetProgram()->GetStatus());
            scene->OnMotionLoaded(oxString(order[i]));
        }
        EXPECT_TRUE(scene->GetPendingMotions().empty());
        lsnSaynete::EState state = lsnSaynete::EState_RUN;
        for (int i = 0; i < 5 && state == lsnSaynete::EState_RUN; ++i)
            state = scene->FrameUpdate(Time(0.1f));
        EXPECT_EQ(lsnSaynete::EState_DEAD, state);
        Release(scene);
    }
}

TEST_F(RunningSaynete, AReportArrivingAfterTheSceneWentChangesNothing)
{
    auto* scene = Create<lsnPendingSaynete>(Definition(Scene({})));
    ASSERT_NE(nullptr, scene);
    scene->SetPendingMotions({oxString("walk.mot"), oxString("wave.mot")});
    // Calling the report works like OnMotionLoaded: "WALK.MOT" removes walk.mot and leaves
    // wave.mot. It is a function object of its own, so it can outlive the scene it was made from.
    std::function<void(const oxString&)> report = scene->MakeMotionReport();
    report(oxString("WALK.MOT"));
    ASSERT_EQ(1u, scene->GetPendingMotions().size());
    EXPECT_EQ(std::string("wave.mot"), scene->GetPendingMotions()[0].c_str());
    // A report still held by a loader once the scene is freed reaches nothing.
    Release(scene);
    report(oxString("wave.mot"));
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << LastText();
}

TEST_F(RunningSaynete, ReMapFromTheHostingLayoutKeepsTheReferencesItHolds)
{
    lsnSayneteDefinitionPtr host = Definition(Scene({}));
    // Instantiated from a pointer to the host definition's layout. The definition is declared
    // first and therefore destroyed last, so that the pointer stays good.
    sltLayoutInstance layouts;
    ASSERT_TRUE(layouts.Instantiate(nullptr, &host->GetLayout()));
    ASSERT_EQ(2u, layouts.GetBindings().size());
    const sltLayoutEntryBinding* own = layouts.GetBindings()[1]; // "Greeting", the scene's own entry
    const struct
    {
        const char* id;
        const char* reference;
        // An accepted reference keeps the spelling of the remap list ("seller", not the entry's
        // "Seller"); an empty string means the pair was dropped.
        const char* kept; // the slot's reference afterwards
    } rows[] = {
        {"a", "seller", "seller"},           // an entry of the hosting layout, without case
        {"A", "[NullActor]", "[NullActor]"}, // no actor
        {"a", "Nobody", ""},                 // not in the hosting layout: silently nothing
        {"a", "", ""},
        {"cat", "Seller", ""}, // no such slot: silently nothing
    };
    for (const auto& row : rows)
    {
        lsnSaynete* scene = Create(Definition(Scene({{"a", "EXTERN", ""}})));
        ASSERT_NE(nullptr, scene);
        scene->ReMap(ReMapOf({{row.id, row.reference}}).get(), &layouts, own);
        EXPECT_EQ(std::string(row.kept), scene->GetBindings()[0].m_sReference.c_str()) << row.reference;
        Release(scene);
    }
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << LastText();
    lsnSaynete* scene = Create(Definition(Scene({{"a", "EXTERN", ""}})));
    // Each call has exactly one null argument, so each of the two assertions must be seen once.
    scene->ReMap(nullptr, &layouts, own);
    scene->ReMap(ReMapOf({}).get(), nullptr, own);
    EXPECT_EQ(1u, CountCondition("( NULL != _pReMapDefinition )"));
    EXPECT_EQ(1u, CountCondition("( NULL != _pLayout )"));
}

TEST_F(RunningSaynete, ReMapFromAnotherSceneAndItsErrors)
{
    lsnSaynete* source = Create(Definition(Scene({{"hero", "OVERRIDE", ""}})));
    lsnSaynete* scene = Create(Definition(Scene({{"guest", "OVERRIDE", ""}, {"dog", "OVERRIDE", ""}})));
    ASSERT_TRUE(source && scene);
    lsnActorPtr hero = boost::make_shared<lsnActor>(lsnEActorClass_STATIC);
    // The id is matched without case, so "HERO" fills the slot "hero". The empty and unknown ids
    // further down are ignored and leave that binding as it is.
    source->SetBinding("HERO", hero);
    EXPECT_EQ(hero, source->GetActor("hero"));
    source->SetBinding("", lsnActorPtr());
    source->SetBinding("nobody", lsnActorPtr());
    EXPECT_EQ(hero, source->GetActor("hero"));

    // With a scene as source the reference names one of its slots, and the actor bound there is
    // passed on. Two things differ from the layout form: the null keyword is stored in capitals
    // whatever the list wrote, and an id without a slot, such as "cat", is reported.
    scene->ReMap(ReMapOf({{"Guest", "hero"}, {"dog", "[NullActor]"}, {"cat", "hero"}}).get(), source);
    EXPECT_EQ(hero, scene->GetActor("guest"));
    EXPECT_EQ(std::string("[NULLACTOR]"), scene->GetBindings()[1].m_sReference.c_str());
    EXPECT_EQ(1u, CountText("[lsnSaynete] ReMap: entry (id: 'cat') is not mapped."));
    // A slot the source lacks gives an empty actor.
    scene->ReMap(ReMapOf({{"guest", "villain"}}).get(), source);
    EXPECT_EQ(nullptr, scene->GetActor("guest"));

    m_Log.Clear();
    scene->ReMap(nullptr, source);
    scene->ReMap(ReMapOf({}).get(), nullptr);
    // Each null pointer gives both this text and its own assertion condition, so two calls make
    // two texts but one of each condition.
    EXPECT_EQ(2u, CountText("[lsnSaynete] NULL Pointer."));
    EXPECT_EQ(1u, CountCondition("( NULL != _pReMapDefinition )"));
    EXPECT_EQ(1u, CountCondition("( NULL != _pSaynete )"));
}
TEST_F(RunningSaynete, WithoutALuaStateTheSceneHasNoTableAndCallsNothing)
{
    // This fixture makes no script manager, so there is no Lua state to bind to. The scene still
    // has its Lua object, but it is not a table. Binding fails, unbinding succeeds with nothing to
    // undo, and a script call does nothing; none of them logs an error.
    lsnSaynete* scene = Create(Definition(Scene({})));
    ASSERT_NE(nullptr, scene);
    ASSERT_NE(nullptr, scene->GetLuaObject());
    EXPECT_FALSE(scene->GetLuaObject()->IsTable());
    EXPECT_FALSE(scene->LuaBind(true));
    scene->CallScript("Keep", "sid", "text", 3, 1.5);
    EXPECT_TRUE(scene->LuaBind(false));
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << LastText();
}

TEST_F(RunningSaynete, TheDrawPicksTheFirstLevelWhoseRunningSumExceedsIt)
{
    const struct
    {
        // Levels count from 1, and 0 means that no running sum exceeded r. For {50, 50} and r = 50
        // the first sum is 50, which does not exceed 50, and the second is 100, so the level is 2.
        // For {-5, 10} and r = 0 the sums are 0 and 10, again level 2.
        std::vector<s32> weights;
        u32 r;
        s32 level;
    } rows[] = {
        {{0, 100, 0, 0}, 0, 2},  {{0, 100, 0, 0}, 57, 2},
        {{0, 100, 0, 0}, 99, 2}, {{0, 100, 0, 0}, 100, 0}, // the last value of the range
        {{0, 0, 0, 0}, 0, 0},    {{}, 0, 0},
        {{50, 50}, 0, 1},        {{50, 50}, 49, 1},
        {{50, 50}, 50, 2},       {{50, 50}, 99, 2},
        {{-5, 10}, 0, 2}, // a negative weight counts as 0
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.level, lsnSaynete::s_LevelOfDraw(row.weights, row.r)) << row.r;

    // Without the live random source there is no draw.
    EXPECT_EQ(0, lsnSaynete::s_DrawRichnessLevel({0, 100, 0, 0}));
    // Constructing this object is enough to give the draw its random source. The fixed seed makes
    // the 2000 draws the same on each run.
    lmdLiveRandom random;
    random.Reseed(11u);
    u32 seen[3] = {0, 0, 0};
    for (int i = 0; i < 2000; ++i)
    {
        const s32 level = lsnSaynete::s_DrawRichnessLevel({0, 100, 0, 0});
        // Also guards the array index below, so it must stay fatal.
        ASSERT_TRUE(level == 2 || level == 0) << level;
        ++seen[level];
    }
    // 1 draw in 101 is the last value of the range.
    EXPECT_GT(seen[2], 1900u);
    EXPECT_GT(seen[0], 0u);
}

TEST_F(RunningSaynete, BarePrototypesGetTheLevelFilesAndWealthQueriesDoNot)
{
    const struct
    {
        // A prototype is left alone when it ends in .actor or .class, in any case, or already
        // contains "Wealth". That is why level 3 does not replace the R1 already there. Anything
        // else gets ";/Wealth==R" and the level appended, even for level 0.
        const char* prototype;
        s32 level;
        bool extended;
        // The output is filled in both cases; when nothing is appended it is the prototype as
        // given.
        const char* query;
    } rows[] = {
        {"x.actor", 2, false, "x.actor"},
        {"data/design/actor/Seller.ACTOR", 2, false, "data/design/actor/Seller.ACTOR"},
        {"props\\bench.Class", 1, false, "props\\bench.Class"},
        {"/type==car", 2, true, "/type==car;/Wealth==R2"},
        {"/type==car", 0, true, "/type==car;/Wealth==R0"},
        {"/type==car;/Wealth==R1", 3, false, "/type==car;/Wealth==R1"},
        {"/type==wealthy", 1, true, "/type==wealthy;/Wealth==R1"},     // the word's case counts
        {"design.v2/walker", 4, true, "design.v2/walker;/Wealth==R4"}, // a dot before the last separator
        {"x.saynete", 1, true, "x.saynete;/Wealth==R1"},
    };
    for (const auto& row : rows)
    {
        oxString query;
        EXPECT_EQ(row.extended, lsnSaynete::s_MakeRichnessQuery(oxString(row.prototype), row.level, query))
            << row.prototype;
        EXPECT_EQ(std::string(row.query), query.c_str()) << row.prototype;
    }
}

// Adds a script manager with an open Lua state, under which scenes bind their tables as they are
// created.
class SayneteLua : public RunningSaynete
{
protected:
    void SetUp() override
    {
        RunningSaynete::SetUp();
        // An assertion that fails in the base SetUp returns from that function only, so this one
        // has to check before it goes on.
        if (HasFatalFailure())
            return;
        m_pScripts = csScriptManager::s_CreateInstance();
        ASSERT_NE(nullptr, m_pScripts);
        ASSERT_NE(nullptr, m_pScripts->GetLuaState());
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The scenes let go of their tables while the state is open.
        for (lsnSaynete* scene : m_vScenes)
            lsnSaynete::s_Destroy(scene);
        // Emptied so that the base TearDown does not destroy the scenes again.
        m_vScenes.clear();
        csScriptManager::s_DestroyInstance();
        RunningSaynete::TearDown();
    }
    bool Run(const char* text) { return m_pScripts->GetLuaState()->DoString(text); }
    // The outer call gives the engine's wrapper and the inner one the LuaPlus state, which holds
    // the globals.
    LuaPlus::LuaObject Global(const char* name) { return m_pScripts->GetLuaState()->GetLuaState()->GetGlobal(name); }

    // Not owned: s_DestroyInstance frees it.
    csScriptManager* m_pScripts = nullptr;
};

TEST_F(SayneteLua, WithoutTheSayneteGlobalTheBindIsAnErrorBuild)
{
    // Creating the scene already tries to bind it. The missing global is reported once, and the
    // scene is returned all the same.
    lsnSaynete* scene = Create(Definition(Scene({})));
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR_BUILD, "[lsnSaynete] LuaBind: 'saynete' table is nil."));
    EXPECT_EQ(1u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(SayneteLua, TheTableAnswersTheSayneteNamesAndAKeptOneLosesItsScene)
{
    // Must be run before the scene is created, because that is when the scene looks for the global
    // table.
    ASSERT_TRUE(Run("saynete = { Kind = function(self) return 'scene' end }\n"
                    "function saynete.Keep(self, text, count, ratio, flag)\n"
                    "  kept = self; keptText = text; keptCount = count; keptRatio = ratio; keptFlag = flag\n"
                    "  kind = self:Kind(); entity = self:GetEntity(); hasMap = type(self.map) == 'table'\n"
                    "end\n"
                    "function saynete.Fail(self) error('broken') end"));
    lsnSaynete* scene = Create(Definition(Scene({})));
    ASSERT_NE(nullptr, scene);
    int building = 0;
    // The test compares nothing but this address, so a pointer to a local integer will do as the
    // owner.
    ceEntity* owner = reinterpret_cast<ceEntity*>(&building);
    scene->SetEntity(owner);
    // The second argument gives one letter for each value that follows: s for a string, i for an
    // integer, d for a double and b for a boolean, here 1 read as true. The scene's own table is
    // passed ahead of them as self.
    scene->CallScript("Keep", "sidb", "hello", 7, 2.5, 1);
    EXPECT_EQ(scene, Global("kept").GetByName("pReference").GetLightUserData());
    EXPECT_EQ(std::string("hello"), Global("keptText").ToString());
    EXPECT_EQ(7, Global("keptCount").GetInteger());
    EXPECT_DOUBLE_EQ(2.5, Global("keptRatio").GetNumber());
    EXPECT_TRUE(Global("keptFlag").GetBoolean());
    EXPECT_EQ(std::string("scene"), Global("kind").ToString());
    EXPECT_EQ((void*)owner, Global("entity").GetLightUserData());
    EXPECT_TRUE(Global("hasMap").GetBoolean());
    // Without an owner GetEntity gives a null light user-data.
    scene->SetEntity(nullptr);
    scene->CallScript("Keep", "");
    EXPECT_EQ(nullptr, Global("entity").GetLightUserData());
    // An unknown function does nothing; a failing one is logged.
    scene->CallScript("Missing", "");
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << LastText();
    scene->CallScript("Fail", "");
    EXPECT_EQ(1u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD)) << LastText();

    Release(scene);
    // The table the script kept no longer leads to the freed scene.
    EXPECT_TRUE(Global("kept").IsTable());
    EXPECT_TRUE(Global("kept").GetByName("pReference").IsNil());
    // Kind is found in the global table and does not touch the scene, so it still answers through
    // the kept table.
    EXPECT_TRUE(Run("assert(kept:Kind() == 'scene')"));
}
} // namespace
