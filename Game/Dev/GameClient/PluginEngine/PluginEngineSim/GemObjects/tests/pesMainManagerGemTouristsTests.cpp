/*
 * These tests run the tourist manager and the tourism building manager through the same checks,
 * since both list the components of one pool. Kinds pairs each manager with its pool, its golden
 * data and a way to copy its list, and most tests loop over those pairs. A component enters a list
 * through OnComponentAdded, which takes effect only after Ignite. The recorder and the log of the
 * base fixture show what was announced and what was reported. The later tests write the lists out,
 * read them back and feed in broken chunks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "pesGemTourismBuildingManager.h"
#include "pesGemTouristManager.h"
#include "pesPluginPoolsWorld.h"

namespace
{
// A tourist of a pool that derives from the tourists' pool.
class pesDerivedTourist : public pesCoGemTourist
{
public:
    // Binds the tourist to its own pool name, so it is a tourist by class but not by pool.
    pesDerivedTourist() { BindPool("PESCODERIVEDTOURIST"); }
};

// One of the two managers with the pool of its type, seen through the same operations.
struct pesListedKind
{
    const char* m_szManager;
    const char* m_szType;
    const char* m_szGolden;
    ceComponentManager* m_pManager;
    ceComponentPool* m_pPool;
    // Returns a copy as base pointers, because the two managers are reached here through a base
    // type while the list is read from the concrete one.
    std::function<std::vector<ceComponent*>()> m_fnListed;
};

// Owns one manager of each kind on top of the pools of the base fixture. The accessors dereference
// the owning pointers, so they are valid only between SetUp and TearDown.
class MainManagerGemTourists : public pesPluginPoolsTest
{
protected:
    // Made once the names can be interned.
    void SetUp() override
    {
        pesPluginPoolsTest::SetUp();
        m_pTouristManager = std::make_unique<pesGemTouristManager>();
        m_pBuildingManager = std::make_unique<pesGemTourismBuildingManager>();
    }
    void TearDown() override
    {
        // Managers go before the base fixture is torn down, the reverse of the order in SetUp.
        m_pTouristManager.reset();
        m_pBuildingManager.reset();
        pesPluginPoolsTest::TearDown();
    }
    template <class Manager>
    static std::vector<ceComponent*> Listed(const Manager& manager)
    {
        // Copies the list, converting each element to the base pointer. The result is a snapshot
        // that a later Reset or removal does not change.
        return std::vector<ceComponent*>(manager.GetComponents().begin(), manager.GetComponents().end());
    }
    // The entries hold plain pointers into the fixture and lambdas that capture it, so they own
    // nothing and must not outlive the test.
    std::vector<pesListedKind> Kinds()
    {
        return {
            {"pesGemTouristManager", "PESCOGEMTOURIST", "gem_tourist_list_v0.bin", &Tourists(), m_pTourists.get(),
             [this] { return Listed(Tourists()); }},
            {"pesGemTourismBuildingManager", "PESCOGEMTOURISMBUILDING", "gem_tourism_building_list_v0.bin",
             &Buildings(), m_pBuildings.get(), [this] { return Listed(Buildings()); }},
        };
    }
    void IgniteBoth()
    {
        // Needed before any test that expects components to be listed. A failed ASSERT leaves only
        // this helper, not the calling test.
        cmIgniteContext context;
        ASSERT_TRUE(Tourists().Ignite(context));
        ASSERT_TRUE(Buildings().Ignite(context));
    }

    std::unique_ptr<pesGemTouristManager> m_pTouristManager;
    std::unique_ptr<pesGemTourismBuildingManager> m_pBuildingManager;
    pesGemTouristManager& Tourists() { return *m_pTouristManager; }
    pesGemTourismBuildingManager& Buildings() { return *m_pBuildingManager; }
};
} // namespace

TEST_F(MainManagerGemTourists, ComponentsOfTheirTypeAreListedAndAnnouncedFromIgniteOn)
{
    for (const pesListedKind& kind : Kinds())
    {
        EXPECT_STREQ(kind.m_szManager, kind.m_pManager->GetName().c_str());
        // Offered before Ignite and therefore never listed. It serves again below as the component
        // whose removal must have no effect.
        ceComponent* early = kind.m_pPool->CreateComponent(nullptr, nullptr);
        // Before Ignite the filter is empty: nothing is listed.
        kind.m_pManager->OnComponentAdded(nullptr, early);
        EXPECT_TRUE(kind.m_fnListed().empty()) << kind.m_szManager;
        cmIgniteContext context;
        ASSERT_TRUE(kind.m_pManager->Ignite(context));
        EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, kind.m_pManager->GetState());
        // Starts the record afresh, so the events compared below belong to this manager alone and
        // not to the one before it in the loop.
        m_pRecorder->m_vEvents.clear();

        ceComponent* a = kind.m_pPool->CreateComponent(nullptr, nullptr);
        ceComponent* b = kind.m_pPool->CreateComponent(nullptr, nullptr);
        kind.m_pManager->OnComponentAdded(nullptr, a);
        kind.m_pManager->OnComponentAdded(nullptr, b);
        // The same component twice is listed twice; removing it once leaves one copy.
        kind.m_pManager->OnComponentAdded(nullptr, a);
        EXPECT_EQ((std::vector<ceComponent*>{a, b, a}), kind.m_fnListed()) << kind.m_szManager;
        // The first match is removed and the order of the rest is kept: {a, b, a} becomes {b, a},
        // not {a, b}.
        kind.m_pManager->OnComponentRemoved(nullptr, a);
        EXPECT_EQ((std::vector<ceComponent*>{b, a}), kind.m_fnListed()) << kind.m_szManager;
        // Removing a component never listed broadcasts nothing.
        kind.m_pManager->OnComponentRemoved(nullptr, early);
        EXPECT_EQ((std::vector<ceComponent*>{b, a}), kind.m_fnListed()) << kind.m_szManager;
        // Each of the three adds is announced as 37, the repeated one included, and the one
        // effective removal as 38. The removal of the unlisted component adds no entry.
        const std::vector<std::pair<s32, void*>> expected = {{37, a}, {37, b}, {37, a}, {38, a}};
        EXPECT_EQ(expected, m_pRecorder->m_vEvents) << kind.m_szManager;
        // Stop keeps the list.
        EXPECT_TRUE(kind.m_pManager->Stop());
        EXPECT_EQ(2u, kind.m_fnListed().size());
        EXPECT_TRUE(kind.m_pManager->CanSave(0));
        // The script table is taken and left empty.
        EXPECT_TRUE(kind.m_pManager->ExportToLua(nullptr, 0));
    }
}

TEST_F(MainManagerGemTourists, OnlyTheExactPoolNameIsListed)
{
    IgniteBoth();
    ceComponentPool* derived = nullptr;
    // A pool of the test's own, placed under the tourists' pool before Init. Its tourists derive
    // from the listed class, yet the filter compares the pool name itself and ignores the parent.
    pesComponentPool<pesDerivedTourist> derivedPool("PESCODERIVEDTOURIST", "derived");
    derivedPool.SetParentPool(m_pTourists.get());
    ASSERT_TRUE(derivedPool.Init());
    derived = &derivedPool;
    const struct
    {
        ceComponentManager* m_pManager;
        ceComponentPool* m_pPool;
        const char* m_szCase;
    } rows[] = {
        {&Tourists(), derived, "a derived pool's tourist"}, {&Tourists(), m_pBuildings.get(), "a building"},
        {&Tourists(), m_pLines.get(), "a ski line"},        {&Buildings(), m_pTourists.get(), "a tourist"},
        {&Buildings(), m_pSlopes.get(), "a ski slope"},
    };
    for (const auto& row : rows)
    {
        ceComponent* component = row.m_pPool->CreateComponent(nullptr, nullptr);
        row.m_pManager->OnComponentAdded(nullptr, component);
        // A removal is sent as well, so a component that was filtered out on entry must not be
        // announced when it goes either.
        row.m_pManager->OnComponentRemoved(nullptr, component);
        // Destroyed within its row, so the local pool is empty again by the time it is shut down.
        row.m_pPool->DestroyComponent(component);
    }
    EXPECT_TRUE(Tourists().GetComponents().empty());
    EXPECT_TRUE(Buildings().GetComponents().empty());
    // The record was not cleared in this test, so igniting the managers must not have announced
    // anything either.
    EXPECT_TRUE(m_pRecorder->m_vEvents.empty());
    derivedPool.Exit();
}

TEST_F(MainManagerGemTourists, OnlyAResetOfSceneZeroEmptiesTheList)
{
    IgniteBoth();
    // A second tourist manager serves only as a listener, to see whether registrations outlast the
    // resets.
    pesGemTouristManager listener;
    Buildings().AddListener1(&listener);
    for (const pesListedKind& kind : Kinds())
    {
        kind.m_pManager->OnComponentAdded(nullptr, kind.m_pPool->CreateComponent(nullptr, nullptr));
        // Another scene's reset succeeds but leaves the entry in place. Running it before the
        // reset of scene 0 proves that the list was still filled when that one emptied it.
        EXPECT_TRUE(kind.m_pManager->Reset(1));
        EXPECT_EQ(1u, kind.m_fnListed().size()) << kind.m_szManager;
        EXPECT_TRUE(kind.m_pManager->Reset(0));
        EXPECT_TRUE(kind.m_fnListed().empty()) << kind.m_szManager;
    }
    // Reset clears the components only; the listener registered before the loop is still there.
    EXPECT_EQ(1u, Buildings().GetListeners1().size());
}

TEST_F(MainManagerGemTourists, ListenersAreListedOnceAndAbsentOnesAreNotRemoved)
{
    // The instance is the manager made in SetUp, so creating one is enough to make it reachable
    // this way.
    EXPECT_EQ(&Buildings(), pesGemTourismBuildingManager::s_GetInstance());
    pesGemTouristManager first;
    pesGemTouristManager second;
    using Add = void (pesGemTourismBuildingManager::*)(cmNotification*);
    using Get = const oxVector<cmNotification*>& (pesGemTourismBuildingManager::*)() const;
    // Member pointers let one sequence run against both listener lists. Removal has the same
    // signature as adding, so it shares the type, and the last column names the list that must
    // stay untouched.
    const struct
    {
        Add m_pfnAdd;
        Add m_pfnRemove;
        Get m_pfnGet;
        Get m_pfnOther;
    } rows[] = {
        {&pesGemTourismBuildingManager::AddListener1, &pesGemTourismBuildingManager::RemoveListener1,
         &pesGemTourismBuildingManager::GetListeners1, &pesGemTourismBuildingManager::GetListeners2},
        {&pesGemTourismBuildingManager::AddListener2, &pesGemTourismBuildingManager::RemoveListener2,
         &pesGemTourismBuildingManager::GetListeners2, &pesGemTourismBuildingManager::GetListeners1},
    };
    for (const auto& row : rows)
    {
        (Buildings().*row.m_pfnAdd)(&first);
        (Buildings().*row.m_pfnAdd)(&first);
        (Buildings().*row.m_pfnAdd)(&second);
        // Three adds give two entries, since the repeated one is ignored, and the order of first
        // adding is kept.
        EXPECT_EQ((oxVector<cmNotification*>{&first, &second}), (Buildings().*row.m_pfnGet)());
        EXPECT_TRUE((Buildings().*row.m_pfnOther)().empty());
        (Buildings().*row.m_pfnRemove)(&first);
        (Buildings().*row.m_pfnRemove)(&first);
        // The second removal of the same listener finds nothing and must leave the other one
        // alone. That one is then removed as well, because the next row expects this list to be
        // empty.
        EXPECT_EQ((oxVector<cmNotification*>{&second}), (Buildings().*row.m_pfnGet)());
        (Buildings().*row.m_pfnRemove)(&second);
    }
}

TEST_F(MainManagerGemTourists, ListsRoundTripByteForByte)
{
    IgniteBoth();
    for (const pesListedKind& kind : Kinds())
    {
        ceComponent* a = kind.m_pPool->CreateComponent(nullptr, nullptr);
        ceComponent* b = kind.m_pPool->CreateComponent(nullptr, nullptr);
        // Added in the opposite order to the objects vector, so the saved list has to keep its own
        // order and not that of the ids.
        kind.m_pManager->OnComponentAdded(nullptr, b);
        kind.m_pManager->OnComponentAdded(nullptr, a);
        const std::vector<const void*> objects = {a, b};
        const std::vector<u8> bytes = Write(*kind.m_pManager, objects);
        tfExpectGolden(Golden(kind.m_szGolden), bytes);
        // A fresh list is filled from the golden bytes and writes them again.
        const std::vector<ceComponent*> saved = kind.m_fnListed();
        kind.m_pManager->Reset(0);
        ASSERT_TRUE(Read(ReadGolden(kind.m_szGolden), *kind.m_pManager, objects)) << kind.m_szManager;
        EXPECT_EQ(saved, kind.m_fnListed()) << kind.m_szManager;
        // Writing the loaded list again shows that the load lost nothing the format holds.
        EXPECT_EQ(ReadGolden(kind.m_szGolden), Write(*kind.m_pManager, objects));
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(MainManagerGemTourists, AnotherSceneWritesAnEmptyChunkAndItsLoadLeavesTheList)
{
    IgniteBoth();
    const std::vector<u8> empty = sbChunkBytes(0, [](oxStreamIO&) {});
    for (const pesListedKind& kind : Kinds())
    {
        ceComponent* a = kind.m_pPool->CreateComponent(nullptr, nullptr);
        kind.m_pManager->OnComponentAdded(nullptr, a);
        // The list holds a component, yet for scene 2 the chunk has no content, not even a count
        // of 0.
        EXPECT_EQ(empty, Write(*kind.m_pManager, {a}, 2)) << kind.m_szManager;
        // No objects are needed, since the chunk refers to none. The load succeeds and must not
        // clear the list, whereas the next test has the same empty chunk refused when no scene is
        // given.
        ASSERT_TRUE(Read(empty, *kind.m_pManager, {}, 2)) << kind.m_szManager;
        EXPECT_EQ(std::vector<ceComponent*>{a}, kind.m_fnListed()) << kind.m_szManager;
    }
}

TEST_F(MainManagerGemTourists, BrokenListsAreRefusedOrLoseOnlyTheirWrongEntries)
{
    IgniteBoth();
    ceComponent* tourist = m_pTourists->CreateComponent(nullptr, nullptr);
    ceComponent* building = m_pBuildings->CreateComponent(nullptr, nullptr);
    ceComponent* line = m_pLines->CreateComponent(nullptr, nullptr);
    const std::vector<const void*> objects = {tourist, building, line};
    auto list = [](u32 count, const std::vector<u32>& ids) {
        return sbChunkBytes(0, [&](oxStreamIO& out) {
            sbPut<u32>(out, count);
            for (u32 id : ids)
                sbPut<u32>(out, id);
        });
    };
    // A count of 3 with two ids refuses the whole list, so the valid id 1 is not kept either. In
    // the mixed row the count is right: of ids 2, 1, 3, 0 and 9 only the tourist 1 stays, and the
    // dropped entries together cost one error while the load still succeeds.
    const struct
    {
        const char* m_szCase;
        std::vector<u8> m_vBytes;
        bool m_bAccepted;
        std::vector<ceComponent*> m_vTourists;
        size_t m_uErrors;
    } rows[] = {
        {"a count past the chunk", list(3, {1, 1}), false, {}, 1},
        {"no count", sbChunkBytes(0, [](oxStreamIO&) {}), false, {}, 1},
        {"a building, a ski line, null and an unknown id among tourists", list(5, {2, 1, 3, 0, 9}), true, {tourist}, 1},
        {"the tourist alone", list(1, {1}), true, {tourist}, 0},
    };
    for (const auto& row : rows)
    {
        // Empties the list so that a refused row cannot show the tourist left by an earlier one.
        Tourists().Reset(0);
        // The log keeps growing over the rows, so errors are counted as the difference from this
        // point.
        const size_t before = m_Log.Count(oxLogType_ERROR);
        EXPECT_EQ(row.m_bAccepted, Read(row.m_vBytes, Tourists(), objects)) << row.m_szCase;
        EXPECT_EQ(row.m_vTourists, Listed(Tourists())) << row.m_szCase;
        EXPECT_EQ(row.m_uErrors, m_Log.Count(oxLogType_ERROR) - before) << row.m_szCase;
    }
}
