// The layout decorations: the notifications the decoration collections follow, the tree and
// furniture presence draws against the layout manager's seeded generator, spawning and removal
// at the visibility levels, and the drawn size kept when the building moves.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbGlobalSettings.h"
#include "ceEntity.h"
#include "cmNameRegistry.h"
#include "doFurnitureCollection.h"
#include "doTreeCollection.h"
#include "mmQuat.h"
#include "mmTransform.h"
#include "oxRandom.h"
#include "sltCoLayouts.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntryTree.h"
#include "sltLayoutInstance.h"
#include "sltLayoutManager.h"

namespace
{
// A layouts component with a layout set by the test and its shown flag.
class TestLayouts : public sltCoLayouts
{
public:
    // Accepts any entity and prototype, so SetUp can call Create with a null prototype.
    bool OnCreate(ceEntity*, ceEntityPrototype*) override { return true; }
    // Null here stands for a component that has no layout at the moment; the removal tests rely on
    // that.
    sltLayoutInstance* GetLayoutInstance() const override { return m_pCurrent; }
    bool IsAvailable() const override { return m_bShown; }
    // The notification's data carries only the former layout, so the component that speaks is
    // published through s_SetAnnouncing while OnNotify runs. The value it returns is put back
    // afterwards, so an announcement made inside another one does not lose the outer component.
    void Announce(doObjectCollection& collection, sltLayoutInstance* previous)
    {
        sltCoLayouts* const outer = s_SetAnnouncing(this);
        collection.OnNotify(E_LAYOUT_CHANGED, 0, previous);
        s_SetAnnouncing(outer);
    }

    // Not owned: it points at one of the fixture's layout instances or is null.
    sltLayoutInstance* m_pCurrent = nullptr;
    bool m_bShown = true;
};

// An entry placed where the test says, shown or not, with or without an outline distance.
class TestBinding : public sltLayoutEntryBinding
{
public:
    // Ignores the entity and the parent arguments. The transform is returned even when the entry
    // is hidden, so a caller learns about that only through valid, which may be null.
    mmTransform GetPRS(ceEntity*, bool* valid, const mmTransform*, const sltLayoutEntryBinding*, s32) const override
    {
        if (valid)
            *valid = m_bShown;
        return m_oTransform;
    }
    // A negative m_fDistance means the entry has no outline distance: the method answers false and
    // leaves out untouched. Zero is a real distance, right at the outline.
    bool GetOutlineDistance(ceEntity*, f32& out) const override
    {
        if (m_fDistance < 0.0f)
            return false;
        out = m_fDistance;
        return true;
    }

    mmTransform m_oTransform;
    bool m_bShown = true;
    f32 m_fDistance = -1.0f;
};

// A fixed seed makes the sequence of draws the same on each run, so a row that asserts on a single
// draw, such as one against probability 1, does not come and go.
const u32 kSeed = 0x5eed2026u;

class DecorationWorld : public ::testing::Test
{
public:
    // The string table and the settings come first, then the registry and the layout manager. No
    // collection is built here: that waits for the first Trees() or Furniture() call, so a test
    // can still plant its own settings.
    void SetUp() override
    {
        tfEnsureStringTable();
        cbGlobalSettings::Create();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_pLayoutManager = std::make_unique<sltLayoutManager>();
        ASSERT_TRUE(m_pLayoutManager->Init());
        // The generator is seeded before any entry is added, which puts the first presence draw of
        // each test at the same place in the sequence.
        m_pLayoutManager->GetGenerator().Seed(kSeed);
        m_pLayoutManager->GetGenerator().Reload();
        // Decorations without models: the rules are under test, not the loading.
        Settings().GetBoolOrAdd("Render/Decoration/Tree/NodeEnabled", false);
        // The returned value is dropped: the call is made to plant false under this path before
        // the furniture collection exists.
        Settings().GetBoolOrAdd("Render/Decoration/Furniture/NodeEnabled", false);
        m_pLayouts = std::make_unique<TestLayouts>();
        m_pLayouts->Create(&m_oEntity, nullptr);
        m_pLayouts->m_pCurrent = &m_oInstance;
    }
    // Runs in the reverse direction of SetUp: the collections go first, while the layouts, the
    // layout manager and the settings they were started with still exist, and the settings go
    // last. GoogleTest calls this even when SetUp stopped at a failed assertion, hence the null
    // checks.
    void TearDown() override
    {
        if (m_pTrees)
            StepDown(m_pTrees);
        if (m_pFurniture)
            StepDown(m_pFurniture);
        // The bindings are the test's own, not the factory's.
        m_oInstance.GetBindings().clear();
        // The second instance holds raw pointers to the test's bindings as well, so it needs the
        // same emptying before those bindings are freed.
        m_oOther.GetBindings().clear();
        m_pLayouts.reset();
        if (m_pLayoutManager)
            m_pLayoutManager->Exit();
        m_pLayoutManager.reset();
        m_pRegistry.reset();
        cbGlobalSettings::Destroy();
    }
    // A template because the two collections are held by their own types. The step down needs a
    // living collection, so the pointer is reset only after it.
    template <class C>
    static void StepDown(std::unique_ptr<C>& collection)
    {
        doObject::s_StepDown(*collection);
        collection.reset();
    }
    static cbGlobalSettings& Settings() { return *cbGlobalSettings::s_GetInstance(); }

    // Built on first use, so settings have to be planted before the first call in a test. The
    // checks are EXPECT because an ASSERT can only stand in a function that returns void, and this
    // one returns a reference.
    doTreeCollection& Trees()
    {
        if (!m_pTrees)
        {
            m_pTrees = std::make_unique<doTreeCollection>();
            EXPECT_TRUE(m_pTrees->Init());
            EXPECT_TRUE(m_pTrees->Start());
        }
        return *m_pTrees;
    }
    // Built on first use like Trees(). It shares its name with the overload below that adds a
    // furniture entry; the argument list tells them apart.
    doFurnitureCollection& Furniture()
    {
        if (!m_pFurniture)
        {
            m_pFurniture = std::make_unique<doFurnitureCollection>();
            EXPECT_TRUE(m_pFurniture->Init());
            EXPECT_TRUE(m_pFurniture->Start());
        }
        return *m_pFurniture;
    }
    // Call it before the first Trees() of a test, so that the collection starts with the chosen
    // function already in the settings.
    void SetFunction(doETreeCollectionOutlineProbalityFunction function)
    {
        Settings().GetUIntOrAdd("Render/Decoration/Tree/Outline/ProbalityFunction", (s32)function);
    }

    // The scale range 1 to 1 and the rotation range 0 to 0 leave no room for chance, so a tree is
    // drawn exactly at its entry's transform unless a test widens them. A null instance puts the
    // entry into m_oInstance, the current layout.
    TestBinding& Tree(f32 probability, sltLayoutInstance* instance = nullptr)
    {
        auto entry = std::make_unique<sltLayoutEntryTree>();
        entry->SetPresenceProbability(probability);
        entry->SetScaleRandomMin(1.0f);
        entry->SetScaleRandomMax(1.0f);
        entry->SetRotationRandomMin(0.0f);
        entry->SetRotationRandomMax(0.0f);
        entry->SetResourceFile("Tree.spt");
        return Bind(std::move(entry), instance);
    }
    // Goes into the current layout. Unlike a tree it carries a visibility type, which decides the
    // level at which it spawns.
    TestBinding& Furniture(f32 probability, sltELayoutEntryVisibilityType visibility, s32 alwaysVisible = 0)
    {
        auto entry = std::make_unique<sltLayoutEntryFurniture>();
        entry->SetPresenceProbability(probability);
        entry->SetVisibility(visibility);
        entry->SetAlwaysVisible(alwaysVisible);
        entry->SetResourceFile("Bench.sgbin");
        return Bind(std::move(entry), nullptr);
    }
    // Ownership stays with the two fixture vectors, while the layout instance and the binding keep
    // plain pointers. Both objects live on the heap, so the returned reference and those pointers
    // stay good when the vectors grow.
    TestBinding& Bind(std::unique_ptr<sltLayoutEntry> entry, sltLayoutInstance* instance)
    {
        m_vpBindings.push_back(std::make_unique<TestBinding>());
        TestBinding& binding = *m_vpBindings.back();
        binding.Bind(nullptr, entry.get());
        // The size is read after the push, so the first entry stands at x = 2, the second at x = 3
        // and so on; no two entries of a test share a place.
        binding.m_oTransform.m_Position = P3f(1.0f + (f32)m_vpBindings.size(), 2.0f, 0.0f);
        m_vpEntries.push_back(std::move(entry));
        (instance ? instance : &m_oInstance)->GetBindings().push_back(&binding);
        return binding;
    }

    // Notification 8 as the layouts component announces it, with the former layout.
    void LayoutChanged(doObjectCollection& collection, sltLayoutInstance* previous)
    {
        m_pLayouts->Announce(collection, previous);
    }
    // Sends a list with one decision, this component at the given level. In these tests level 4
    // spawns near and far furniture, level 3 far furniture only, and trees spawn at both.
    void Visibility(doObjectCollection& collection, s32 level)
    {
        oxVector<dltLayoutVisibilityDecision> records;
        records.push_back({m_pLayouts.get(), level});
        collection.OnNotify(doDecoration::E_NOTIFY_LAYOUT_VISIBILITY, 0, &records);
    }
    // The draws the collection will take next, from a copy of the generator.
    std::vector<f32> NextDraws(u32 count)
    {
        // Drawing from a copy leaves the real generator where it is. The answer holds only until
        // the next add, which moves the real one on, so it must be asked for again before each
        // add.
        oxRandom copy(m_pLayoutManager->GetGenerator());
        std::vector<f32> out;
        for (u32 i = 0; i < count; ++i)
            out.push_back(copy.GetUnitFloat());
        return out;
    }

    // As the first member it is constructed before the others and destroyed after them.
    tfRecordingLog m_Log;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    std::unique_ptr<sltLayoutManager> m_pLayoutManager;
    ceEntity m_oEntity;
    std::unique_ptr<TestLayouts> m_pLayouts;
    sltLayoutInstance m_oInstance;
    sltLayoutInstance m_oOther;
    // Owns the entries that the bindings point to. Being declared before m_vpBindings, it is
    // destroyed after it.
    std::vector<std::unique_ptr<sltLayoutEntry>> m_vpEntries;
    // Destroyed before the two layout instances, which are declared earlier; that is why TearDown
    // empties their binding lists.
    std::vector<std::unique_ptr<TestBinding>> m_vpBindings;
    std::unique_ptr<doTreeCollection> m_pTrees;
    std::unique_ptr<doFurnitureCollection> m_pFurniture;
};
} // namespace

namespace
{
// One word per entry serves two ends: it holds either a small state value or the address of the
// spawned object.
uintptr_t Word(const TestBinding& binding) { return binding.GetDecorationWord(); }
// Null for an entry that has only a state, so a test can check for a spawned object without
// casting a state value to a pointer.
doObject* ObjectOf(const TestBinding& binding)
{
    return doDecoration::s_IsState(Word(binding)) ? nullptr : reinterpret_cast<doObject*>(Word(binding));
}
} // namespace

class DecorationNotifications : public DecorationWorld
{};

// With objects disabled, each notification is sent in a situation where an enabled collection
// would act, and the entry word shows that nothing happened.
TEST_F(DecorationNotifications, ObjectsDisabledIgnoreLayoutMoveAndVisibilityButReset)
{
    Settings().GetBoolOrAdd("Render/Decoration/Tree/ObjectEnabled", false);
    SetFunction(doETreeCollectionOutlineProbalityFunction_NONE);
    TestBinding& tree = Tree(1.0f);
    LayoutChanged(Trees(), nullptr);
    EXPECT_EQ((uintptr_t)doEEntryObjectState_NOT_TREATED, Word(tree));
    // Set by hand, since the ignored layout change left the entry untreated. An entry in this
    // state would spawn at level 4 if the setting allowed it.
    tree.SetDecorationWord(doEEntryObjectState_NOT_SPAWNED);
    Visibility(Trees(), 4);
    EXPECT_EQ(0u, Trees().GetObjectCount());
    Trees().OnNotify(doDecoration::E_NOTIFY_DISPLAY_MOVED, 0, &m_oEntity);
    EXPECT_EQ((uintptr_t)doEEntryObjectState_NOT_SPAWNED, Word(tree));
    // Reset does not depend on the setting.
    doObjectDesc desc;
    desc.m_iScene = 1;
    // Created directly rather than through a notification, which gives Reset something to drop
    // although objects are disabled.
    ASSERT_NE(nullptr, Trees().Create(desc));
    EXPECT_TRUE(Trees().Reset(1));
    EXPECT_EQ(0u, Trees().GetObjectCount());
}

// Drives one layout change per row and reads the result from the entry words alone. Both trees
// have probability 1, so an added entry ends as NOT_SPAWNED and not as NOT_PRESENT.
TEST_F(DecorationNotifications, LayoutReplacementAddsCurrentAndRemovesPrevious)
{
    SetFunction(doETreeCollectionOutlineProbalityFunction_NONE);
    TestBinding& current = Tree(1.0f);
    TestBinding& previous = Tree(1.0f, &m_oOther);
    struct Case
    {
        const char* m_szName;
        bool m_bCurrent;
        bool m_bPrevious;
        bool m_bShown;
        uintptr_t m_uCurrentAfter;
        uintptr_t m_uPreviousAfter;
    };
    // In the first row the current entry starts and ends as NOT_SPAWNED, for no layout is there to
    // add it. In the second the previous entry keeps its mark because no former layout is named.
    // In the third the hidden component adds nothing, yet the former layout's entry still goes
    // back to NOT_TREATED.
    const Case cases[] = {
        {"null current: only the previous layout's go", false, true, true, doEEntryObjectState_NOT_SPAWNED,
         doEEntryObjectState_NOT_TREATED},
        {"null previous: only the current layout's come", true, false, true, doEEntryObjectState_NOT_SPAWNED,
         doEEntryObjectState_NOT_SPAWNED},
        {"not shown: nothing added, the previous still go", true, true, false, doEEntryObjectState_NOT_TREATED,
         doEEntryObjectState_NOT_TREATED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        // Marked so that an add (to NOT_SPAWNED) or a removal (to NOT_TREATED) shows.
        current.SetDecorationWord(c.m_bCurrent ? doEEntryObjectState_NOT_TREATED : doEEntryObjectState_NOT_SPAWNED);
        previous.SetDecorationWord(doEEntryObjectState_NOT_SPAWNED);
        m_pLayouts->m_pCurrent = c.m_bCurrent ? &m_oInstance : nullptr;
        m_pLayouts->m_bShown = c.m_bShown;
        LayoutChanged(Trees(), c.m_bPrevious ? &m_oOther : nullptr);
        EXPECT_EQ(c.m_uCurrentAfter, Word(current));
        EXPECT_EQ(c.m_uPreviousAfter, Word(previous));
    }
}

// The former layout equals the current one. The tree has probability 1, so a new draw would turn
// NOT_PRESENT into NOT_SPAWNED; the word staying as it was proves that no draw was made.
TEST_F(DecorationNotifications, SameLayoutAgainOnlyRefreshes)
{
    SetFunction(doETreeCollectionOutlineProbalityFunction_NONE);
    TestBinding& tree = Tree(1.0f);
    tree.SetDecorationWord(doEEntryObjectState_NOT_PRESENT);
    LayoutChanged(Trees(), &m_oInstance);
    EXPECT_EQ((uintptr_t)doEEntryObjectState_NOT_PRESENT, Word(tree));
}

TEST_F(DecorationNotifications, MoveOfAnEntityWithoutLayoutsDoesNothing)
{
    SetFunction(doETreeCollectionOutlineProbalityFunction_NONE);
    TestBinding& tree = Tree(1.0f);
    LayoutChanged(Trees(), nullptr);
    Visibility(Trees(), 4);
    doObject* object = ObjectOf(tree);
    ASSERT_NE(nullptr, object);
    mmTransform before;
    object->GetTransform(before);
    // The entry is moved before the notifications, so an object that was wrongly refreshed would
    // show up with the new position.
    tree.m_oTransform.m_Position = P3f(50.0f, 50.0f, 0.0f);
    ceEntity bare;
    Trees().OnNotify(doDecoration::E_NOTIFY_DISPLAY_MOVED, 0, &bare);
    // A move without any entity has to be tolerated too and must change nothing.
    Trees().OnNotify(doDecoration::E_NOTIFY_DISPLAY_MOVED, 0, nullptr);
    mmTransform after;
    object->GetTransform(after);
    EXPECT_EQ(before, after);
}

// Two objects in different scenes: the tree's own, spawned in scene 0, and a free one in scene 2.
// Resetting one scene must leave the other's object alone and must not leave the entry word
// pointing at freed memory.
TEST_F(DecorationNotifications, ResetDropsOnlyThatScenesObjectsAndTheirEntriesSpawnAgain)
{
    SetFunction(doETreeCollectionOutlineProbalityFunction_NONE);
    TestBinding& tree = Tree(1.0f);
    LayoutChanged(Trees(), nullptr);
    Visibility(Trees(), 4);
    ASSERT_NE(nullptr, ObjectOf(tree));
    doObjectDesc other;
    other.m_iScene = 2;
    doObject* kept = Trees().Create(other);
    ASSERT_NE(nullptr, kept);
    // No object belongs to scene 3, so the reset succeeds and both objects remain.
    EXPECT_TRUE(Trees().Reset(3));
    EXPECT_EQ(2u, Trees().GetObjectCount());
    EXPECT_TRUE(Trees().Reset(0));
    EXPECT_EQ(1u, Trees().GetObjectCount());
    EXPECT_TRUE(Trees().Holds(kept));
    // The entry no longer names the freed object: it spawns again.
    EXPECT_EQ((uintptr_t)doEEntryObjectState_NOT_SPAWNED, Word(tree));
    Visibility(Trees(), 4);
    EXPECT_NE(nullptr, ObjectOf(tree));
}

// SetUp turned the furniture nodes off, so the object has no node and its removal must destroy it
// at once: the count is checked right after the notification.
TEST_F(DecorationNotifications, RemovedFurnitureWithoutNodeIsDestroyed)
{
    TestBinding& bench = Furniture(1.0f, sltELayoutEntryVisibilityType_NEAR);
    LayoutChanged(Furniture(), nullptr);
    Visibility(Furniture(), 4);
    doObject* object = ObjectOf(bench);
    ASSERT_NE(nullptr, object);
    EXPECT_FALSE(object->GetNodePtr());
    // With no current layout, the announcement below can only remove, so a bench left behind
    // cannot be confused with one added again.
    m_pLayouts->m_pCurrent = nullptr;
    LayoutChanged(Furniture(), &m_oInstance);
    EXPECT_EQ(0u, Furniture().GetObjectCount());
    EXPECT_EQ((uintptr_t)doEEntryObjectState_NOT_TREATED, Word(bench));
}

// A probability of 1.5 acts as certain, while -1 and NaN act as zero. All the bad entries sit in
// one layout, which is why a single error is expected however many values were mended.
TEST_F(DecorationNotifications, OutOfRangeLayoutValuesAreMendedAndReportedOncePerLayout)
{
    SetFunction(doETreeCollectionOutlineProbalityFunction_NONE);
    struct Case
    {
        f32 m_fProbability;
        uintptr_t m_uWord;
    };
    const Case cases[] = {
        {1.5f, doEEntryObjectState_NOT_SPAWNED},
        {-1.0f, doEEntryObjectState_NOT_PRESENT},
        {std::numeric_limits<f32>::quiet_NaN(), doEEntryObjectState_NOT_PRESENT},
    };
    std::vector<TestBinding*> trees;
    for (const Case& c : cases)
        trees.push_back(&Tree(c.m_fProbability));
    // Scale ends the wrong way round: swapped.
    auto* swapped = static_cast<sltLayoutEntryTree*>(trees[0]->GetEntry());
    // The range 2 to 1 has to be read as 1 to 2, so the drawn scale is checked against those two
    // ends further down.
    swapped->SetScaleRandomMin(2.0f);
    swapped->SetScaleRandomMax(1.0f);
    LayoutChanged(Trees(), nullptr);
    // The bound repeats the number of rows in cases; raise it when a row is added, or the new row
    // goes unchecked.
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(cases[i].m_uWord, Word(*trees[i])) << i;
    Visibility(Trees(), 4);
    doObject* object = ObjectOf(*trees[0]);
    ASSERT_NE(nullptr, object);
    mmTransform drawn;
    object->GetTransform(drawn);
    EXPECT_GE(drawn.m_Scale.x, 1.0f);
    EXPECT_LE(drawn.m_Scale.x, 2.0f);
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR && r.m_sText.find("out of bounds") != std::string::npos;
    }));
}

// The presence, spawning and moving rules, one row each.
struct PresenceRow
{
    // Becomes part of the test's name through the lambda at the end of the suite, so GoogleTest
    // needs it to be unique and made of letters, digits or underscores.
    const char* m_szName;
    // Takes the base fixture because DecorationPresence is declared further down and itself needs
    // PresenceRow. Each row casts back to it, which holds because TEST_P passes its own fixture
    // object.
    std::function<void(DecorationWorld&)> m_fnRun;
    // Found by GoogleTest when it prints the parameter; without it a failure would show the row as
    // raw bytes.
    friend void PrintTo(const PresenceRow& row, std::ostream* out) { *out << row.m_szName; }
};

class DecorationPresence : public DecorationWorld, public ::testing::WithParamInterface<PresenceRow>
{
public:
    // Adds the layout anew (a fresh draw) and answers the entry word.
    uintptr_t Add(TestBinding& binding)
    {
        if (!doDecoration::s_IsState(Word(binding)))
            binding.SetDecorationWord(doEEntryObjectState_NOT_TREATED);
        // The null former layout makes this an add and not a refresh, so calling it in a loop
        // gives one fresh draw per round.
        LayoutChanged(Trees(), nullptr);
        return Word(binding);
    }
    // NOT_SPAWNED means the draw succeeded but no object exists yet; that comes with a visibility
    // notification.
    static bool Present(uintptr_t word) { return word == doEEntryObjectState_NOT_SPAWNED; }
};

TEST_P(DecorationPresence, Row) { GetParam().m_fnRun(*this); }

INSTANTIATE_TEST_SUITE_P(
    Decoration, DecorationPresence,
    ::testing::Values(
        PresenceRow{"ZeroWithNoneNeverPresent",
                    [](DecorationWorld& w) {
                        auto& t = static_cast<DecorationPresence&>(w);
                        t.SetFunction(doETreeCollectionOutlineProbalityFunction_NONE);
                        TestBinding& tree = t.Tree(0.0f);
                        // An entry is present when its draw is below the probability. No draw lies
                        // below 0, so even a draw of exactly 0 must fail.
                        for (u32 i = 0; i < 32; ++i)
                            EXPECT_EQ((uintptr_t)doEEntryObjectState_NOT_PRESENT, t.Add(tree)) << i;
                    }},
        PresenceRow{"ZeroWithProbaMinNeverPresent",
                    [](DecorationWorld& w) {
                        auto& t = static_cast<DecorationPresence&>(w);
                        t.SetFunction(doETreeCollectionOutlineProbalityFunction_PROBA_MIN);
                        TestBinding& tree = t.Tree(0.0f);
                        // Distance 0 gives the outline draw its best chance, so only the presence
                        // probability of 0 can keep the tree away: the smaller of the two rules
                        // wins.
                        tree.m_fDistance = 0.0f;
                        for (u32 i = 0; i < 32; ++i)
                            EXPECT_EQ((uintptr_t)doEEntryObjectState_NOT_PRESENT, t.Add(tree)) << i;
                    }},
        PresenceRow{"OneWithNonePresentWhenShownAndDrawBelowOne",
                    [](DecorationWorld& w) {
                        auto& t = static_cast<DecorationPresence&>(w);
                        t.SetFunction(doETreeCollectionOutlineProbalityFunction_NONE);
                        TestBinding& tree = t.Tree(1.0f);
                        for (u32 i = 0; i < 32; ++i)
                        {
                            // Hidden in rounds 0, 3, 6 and so on. A hidden entry must not be
                            // present even with probability 1, and it must lose the presence it
                            // got in the round before.
                            tree.m_bShown = (i % 3) != 0;
                            const bool expected = tree.m_bShown && t.NextDraws(1)[0] < 1.0f;
                            EXPECT_EQ(expected, t.Present(t.Add(tree))) << i;
                        }
                    }},
        PresenceRow{"ProbaMaxAtDistanceZeroEvenAfterAFailedDraw",
                    [](DecorationWorld& w) {
                        auto& t = static_cast<DecorationPresence&>(w);
                        t.SetFunction(doETreeCollectionOutlineProbalityFunction_PROBA_MAX);
                        TestBinding& tree = t.Tree(0.0f);
                        tree.m_fDistance = 0.0f;
                        for (u32 i = 0; i < 32; ++i)
                        {
                            // The first value meets the presence probability, the second the
                            // outline probability. With draws 0.37 and 0.82 the probability
                            // becomes 0.37, so 0.37 < 0.37 fails, but 0.82 < 1 at distance 0 still
                            // makes the tree present.
                            const std::vector<f32> draws = t.NextDraws(2);
                            // The presence draw fails exactly: d = 0.
                            static_cast<sltLayoutEntryTree*>(tree.GetEntry())->SetPresenceProbability(draws[0]);
                            EXPECT_EQ(draws[1] < 1.0f, t.Present(t.Add(tree))) << i;
                        }
                    }},
        PresenceRow{"ProbaMinNeedsBothDraws",
                    [](DecorationWorld& w) {
                        auto& t = static_cast<DecorationPresence&>(w);
                        t.SetFunction(doETreeCollectionOutlineProbalityFunction_PROBA_MIN);
                        TestBinding& tree = t.Tree(1.0f);
                        auto* entry = static_cast<sltLayoutEntryTree*>(tree.GetEntry());
                        for (u32 i = 0; i < 16; ++i)
                        {
                            // Covers only the first add of the round. The later checks do not
                            // reuse it, because each add has moved the generator on.
                            const std::vector<f32> draws = t.NextDraws(2);
                            entry->SetPresenceProbability(1.0f);
                            tree.m_fDistance = 0.0f;
                            EXPECT_EQ(draws[0] < 1.0f && draws[1] < 1.0f, t.Present(t.Add(tree))) << "both " << i;
                            // At the largest distance p is the range minimum 0: the second draw fails.
                            tree.m_fDistance = 20.0f;
                            EXPECT_FALSE(t.Present(t.Add(tree))) << "outline draw fails " << i;
                            // Peeked again right here, so the probability equals the coming
                            // presence draw and the strict comparison fails, although distance 0
                            // would let the outline draw pass.
                            entry->SetPresenceProbability(t.NextDraws(1)[0]);
                            tree.m_fDistance = 0.0f;
                            EXPECT_FALSE(t.Present(t.Add(tree))) << "presence draw fails " << i;
                        }
                    }},
        PresenceRow{"NoDistanceUsesTheRangeMinimum",
                    [](DecorationWorld& w) {
                        auto& t = static_cast<DecorationPresence&>(w);
                        t.SetFunction(doETreeCollectionOutlineProbalityFunction_PROBA_MAX);
                        // Planted before Trees() is first called. Ends other than 0 and 1 let a
                        // result tell which end of the range was used.
                        t.Settings().GetPointOrAdd("Render/Decoration/Tree/Outline/ProbalityRange", P2f(0.25f, 0.75f));
                        TestBinding& tree = t.Tree(0.0f);
                        // Reads the range back from the collection, so the loop below does not run
                        // against a default range.
                        ASSERT_FLOAT_EQ(0.25f, t.Trees().GetProbalityRange().x);
                        u32 between = 0;
                        for (u32 i = 0; i < 64; ++i)
                        {
                            const f32 second = t.NextDraws(2)[1];
                            // Counts the draws that separate the two ends: 0.5 is absent against
                            // 0.25 but would be present against 0.75. Without one such draw the
                            // loop would prove nothing.
                            between += second >= 0.25f && second < 0.75f ? 1 : 0;
                            EXPECT_EQ(second < 0.25f, t.Present(t.Add(tree))) << i;
                        }
                        // Draws where the range maximum would have answered otherwise were seen.
                        EXPECT_GT(between, 0u);
                    }},
        PresenceRow{"UnitScaleAndZeroTurnKeepTheEntryTransform",
                    [](DecorationWorld& w) {
                        auto& t = static_cast<DecorationPresence&>(w);
                        t.SetFunction(doETreeCollectionOutlineProbalityFunction_NONE);
                        TestBinding& tree = t.Tree(1.0f);
                        // Uneven scale and a turn of the entry's own, so a factor or rotation that
                        // got lost on the way to the object would break the exact comparison.
                        tree.m_oTransform.m_Scale = P3f(2.0f, 2.0f, 3.0f);
                        tree.m_oTransform.m_Rotation.SetAxisAngle(P3f(0.0f, 0.0f, 1.0f), 0.5f);
                        ASSERT_TRUE(t.Present(t.Add(tree)));
                        t.Visibility(t.Trees(), 4);
                        doObject* object = ObjectOf(tree);
                        ASSERT_NE(nullptr, object);
                        mmTransform drawn;
                        object->GetTransform(drawn);
                        EXPECT_EQ(tree.m_oTransform, drawn);
                    }},
        PresenceRow{"AFixedTurnFollowsTheEntryRotationAboutTheTreesVertical",
                    [](DecorationWorld& w) {
                        auto& t = static_cast<DecorationPresence&>(w);
                        t.SetFunction(doETreeCollectionOutlineProbalityFunction_NONE);
                        TestBinding& tree = t.Tree(1.0f);
                        auto* entry = static_cast<sltLayoutEntryTree*>(tree.GetEntry());
                        entry->SetRotationRandomMin(60.0f);
                        entry->SetRotationRandomMax(60.0f);
                        // A tilted axis is needed here: with a rotation about the vertical both
                        // orders of multiplication would give the same result.
                        tree.m_oTransform.m_Rotation.SetAxisAngle(P3f(1.0f, 2.0f, 0.5f), 0.7f);
                        ASSERT_TRUE(t.Present(t.Add(tree)));
                        t.Visibility(t.Trees(), 4);
                        doObject* object = ObjectOf(tree);
                        ASSERT_NE(nullptr, object);
                        mmTransform drawn;
                        object->GetTransform(drawn);
                        mmQuat turn;
                        // Layout rotations are in degrees and SetAxisAngle takes radians: 60 *
                        // 0.017453292 is about 1.0472.
                        turn.SetAxisAngle(P3f(0.0f, 0.0f, 1.0f), 60.0f * 0.017453292f);
                        // The entry's rotation stands on the left, so the turn is made about the
                        // tree's own vertical; swapped, it would be made about the world's.
                        const mmQuat expected = tree.m_oTransform.m_Rotation * turn;
                        EXPECT_NEAR(expected.x, drawn.m_Rotation.x, 1e-6f);
                        EXPECT_NEAR(expected.y, drawn.m_Rotation.y, 1e-6f);
                        EXPECT_NEAR(expected.z, drawn.m_Rotation.z, 1e-6f);
                        EXPECT_NEAR(expected.w, drawn.m_Rotation.w, 1e-6f);
                        EXPECT_EQ(tree.m_oTransform.m_Position, drawn.m_Position);
                    }},
        PresenceRow{"NotPresentNeverSpawnedUntilTheLayoutIsSetAgain",
                    [](DecorationWorld& w) {
                        auto& t = static_cast<DecorationPresence&>(w);
                        t.SetFunction(doETreeCollectionOutlineProbalityFunction_NONE);
                        TestBinding& tree = t.Tree(0.0f);
                        ASSERT_EQ((uintptr_t)doEEntryObjectState_NOT_PRESENT, t.Add(tree));
                        // Neither going up nor down through the levels may draw again: presence is
                        // settled when the layout is set.
                        for (s32 level : {4, 3, 1, 4})
                            t.Visibility(t.Trees(), level);
                        EXPECT_EQ(0u, t.Trees().GetObjectCount());
                        // The new probability has no effect by itself; the add on the next line
                        // makes the draw that uses it.
                        static_cast<sltLayoutEntryTree*>(tree.GetEntry())->SetPresenceProbability(1.0f);
                        ASSERT_TRUE(t.Present(t.Add(tree)));
                        t.Visibility(t.Trees(), 3);
                        EXPECT_NE(nullptr, ObjectOf(tree));
                    }},
        PresenceRow{"FarLevelDropsNearFurnitureAndSpawnsFar",
                    [](DecorationWorld& w) {
                        auto& t = static_cast<DecorationPresence&>(w);
                        TestBinding& nearBench = t.Furniture(1.0f, sltELayoutEntryVisibilityType_NEAR, 0);
                        TestBinding& farBench = t.Furniture(1.0f, sltELayoutEntryVisibilityType_FAR, 0);
                        t.LayoutChanged(t.Furniture(), nullptr);
                        // Starting at the far level shows that the near bench waits as
                        // NOT_SPAWNED, not that it was spawned and dropped.
                        t.Visibility(t.Furniture(), 3);
                        EXPECT_EQ((uintptr_t)doEEntryObjectState_NOT_SPAWNED, Word(nearBench));
                        EXPECT_NE(nullptr, ObjectOf(farBench));
                        t.Visibility(t.Furniture(), 4);
                        ASSERT_NE(nullptr, ObjectOf(nearBench));
                        EXPECT_EQ(2u, t.Furniture().GetObjectCount());
                        // Going back down removes the near object but returns its word to
                        // NOT_SPAWNED, so it keeps its presence and can spawn again without a new
                        // draw.
                        t.Visibility(t.Furniture(), 3);
                        EXPECT_EQ((uintptr_t)doEEntryObjectState_NOT_SPAWNED, Word(nearBench));
                        EXPECT_NE(nullptr, ObjectOf(farBench));
                        EXPECT_EQ(1u, t.Furniture().GetObjectCount());
                    }},
        PresenceRow{"MovingTheBuildingKeepsEachTreesDrawnSize",
                    [](DecorationWorld& w) {
                        auto& t = static_cast<DecorationPresence&>(w);
                        t.SetFunction(doETreeCollectionOutlineProbalityFunction_NONE);
                        std::vector<TestBinding*> trees;
                        for (u32 i = 0; i < 4; ++i)
                        {
                            TestBinding& tree = t.Tree(1.0f);
                            auto* entry = static_cast<sltLayoutEntryTree*>(tree.GetEntry());
                            // A real range, 0.5 to 1.5, so that a size drawn anew on the move
                            // would differ from the one first drawn.
                            entry->SetScaleRandomMin(0.5f);
                            entry->SetScaleRandomMax(1.5f);
                            entry->SetRotationRandomMin(-90.0f);
                            entry->SetRotationRandomMax(90.0f);
                            trees.push_back(&tree);
                        }
                        t.LayoutChanged(t.Trees(), nullptr);
                        t.Visibility(t.Trees(), 4);
                        for (TestBinding* tree : trees)
                        {
                            doObject* object = ObjectOf(*tree);
                            ASSERT_NE(nullptr, object);
                            mmTransform drawn;
                            object->GetTransform(drawn);
                            tree->m_oTransform.m_Position = tree->m_oTransform.m_Position + P3f(10.0f, 0.0f, 0.0f);
                            // Called directly for one entry at a time, after its transform has
                            // changed, since the new place is read from the binding.
                            t.Trees().OnEntryMoved(*tree, t.m_pLayouts.get());
                            mmTransform moved;
                            object->GetTransform(moved);
                            // Compared exactly: the size must be carried over from the first draw,
                            // not drawn again.
                            EXPECT_EQ(drawn.m_Scale, moved.m_Scale);
                            EXPECT_EQ(tree->m_oTransform.m_Position, moved.m_Position);
                            // Only the size survives a move. The rotation afterwards is the
                            // entry's own, without the random turn of up to 90 degrees either way.
                            EXPECT_EQ(tree->m_oTransform.m_Rotation, moved.m_Rotation);
                        }
                    }}),
    [](const ::testing::TestParamInfo<PresenceRow>& info) { return std::string(info.param.m_szName); });
