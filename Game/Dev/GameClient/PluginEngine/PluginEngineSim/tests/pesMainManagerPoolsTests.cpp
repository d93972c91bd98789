/*
 * Tests what the plug-in's component pools and prototype section pools create, list and destroy.
 * The component tests use the fixture's four pools and, to see the order of destruction, pools of
 * a tourist that writes into a shared event list, which SetUp empties because it outlives a test.
 * The section tests make their own pools, follow them from Init through CreateSection to Exit, and
 * pass a stand-alone context pointer to a section that stores what its Create received.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pesPluginPoolsWorld.h"
#include "pesPsGemTourismBuildingPool.h"
#include "pesPsSkiLinePool.h"

namespace
{
// Kept outside the tourists, since the "deleted" entry has to be readable after the object that
// wrote it is gone.
std::vector<std::string> g_PoolEvents;

// A tourist that records its destruction, to see what a pool destroys.
class pesRecordingTourist : public pesCoGemTourist
{
public:
    // Does not call the base class, so a pool's destroy step leaves just this one event, to be
    // compared in order with the destructor's.
    bool OnDestroy() override
    {
        g_PoolEvents.push_back("destroy");
        return true;
    }
    ~pesRecordingTourist() override { g_PoolEvents.push_back("deleted"); }
};

// A section that records the arguments of its Create.
class pesRecordingSection : public cePrototypeSection
{
public:
    static constexpr const char* s_szName = "Recording";
    bool Create(oxXML* document, oxXMLElement* element) override
    {
        m_bCreated = true;
        m_pDocument = document;
        m_pElement = element;
        return true;
    }
    // Needed beside the two pointers: after a Create with a null document, m_pDocument looks the
    // same as if Create had never run.
    bool m_bCreated = false;
    oxXML* m_pDocument = nullptr;
    oxXMLElement* m_pElement = nullptr;
};

class MainManagerPools : public pesPluginPoolsTest
{
protected:
    void SetUp() override
    {
        pesPluginPoolsTest::SetUp();
        // ThePoolsDestructorLeavesItsComponentsAlive ends with two events in the list, so
        // repeating it in one process would fail its first check without this.
        g_PoolEvents.clear();
    }
};
} // namespace

TEST_F(MainManagerPools, EachComponentPoolListsItsOwnClassInCreationOrder)
{
    const struct
    {
        ceComponentPool* m_pPool;
        const char* m_szName;
    } rows[] = {
        {m_pLines.get(), "PESCOSKILINE"},
        {m_pSlopes.get(), "PESCOSKISLOPE"},
        {m_pBuildings.get(), "PESCOGEMTOURISMBUILDING"},
        {m_pTourists.get(), "PESCOGEMTOURIST"},
    };
    for (const auto& row : rows)
    {
        ceComponentPool& pool = *row.m_pPool;
        EXPECT_STREQ(row.m_szName, pool.GetName().c_str());
        EXPECT_EQ(-1, pool.GetTypeId()) << row.m_szName;
        EXPECT_EQ(nullptr, pool.GetParentPool()) << row.m_szName;
        ceComponent* first = pool.CreateComponent(nullptr, nullptr);
        ceComponent* second = pool.CreateComponent(nullptr, nullptr);
        // The ASSERTs stop the test before an index or pointer is used that a failed creation
        // would have left invalid.
        ASSERT_NE(nullptr, first);
        ASSERT_EQ(2, pool.GetComponentCount()) << row.m_szName;
        EXPECT_EQ(first, pool.GetComponent(0));
        EXPECT_EQ(second, pool.GetComponent(1));
        // Each component finds its pool by its class's name and is created.
        EXPECT_EQ(&pool, first->GetPool()) << row.m_szName;
        EXPECT_TRUE(first->TestFlags(ceComponent::E_FLAG_CREATED));
        // Destroying the front component shows that the list closes up: the second moves to index
        // 0. It stays there for the class checks below, and the fixture's TearDown destroys it.
        pool.DestroyComponent(first);
        ASSERT_EQ(1, pool.GetComponentCount());
        EXPECT_EQ(second, pool.GetComponent(0));
    }
    // The classes match their pools.
    EXPECT_NE(nullptr, dynamic_cast<pesCoSkiLine*>(m_pLines->GetComponent(0)));
    EXPECT_NE(nullptr, dynamic_cast<pesCoSkiSlope*>(m_pSlopes->GetComponent(0)));
    EXPECT_NE(nullptr, dynamic_cast<pesCoGemTourismBuilding*>(m_pBuildings->GetComponent(0)));
    EXPECT_NE(nullptr, dynamic_cast<pesCoGemTourist*>(m_pTourists->GetComponent(0)));
}

TEST_F(MainManagerPools, AComponentThePoolDoesNotHoldIsStillDestroyedAndFreed)
{
    // Two local pools with the same class name but separate lists, so a component made by one is
    // unknown to the other.
    pesComponentPool<pesRecordingTourist> maker("PESCOGEMTOURIST", "maker");
    pesComponentPool<pesRecordingTourist> other("PESCOGEMTOURIST", "other");
    ceComponent* kept = maker.CreateComponent(nullptr, nullptr);
    ceComponent* stranger = maker.CreateComponent(nullptr, nullptr);
    ASSERT_EQ(2, maker.GetComponentCount());

    other.DestroyComponent(stranger);
    EXPECT_EQ((std::vector<std::string>{"destroy", "deleted"}), g_PoolEvents);
    EXPECT_EQ(0, other.GetComponentCount());

    // The maker still lists its freed component (the caller's error); its own go as usual.
    g_PoolEvents.clear();
    maker.DestroyComponent(kept);
    EXPECT_EQ((std::vector<std::string>{"destroy", "deleted"}), g_PoolEvents);
    // Two were made and only the kept one was taken out, so 2 - 1 = 1. The entry left points at
    // the freed stranger: read the count here, never the component.
    EXPECT_EQ(1, maker.GetComponentCount());
    // A null component is nothing to destroy.
    g_PoolEvents.clear();
    maker.DestroyComponent(nullptr);
    EXPECT_TRUE(g_PoolEvents.empty());
}

TEST_F(MainManagerPools, ThePoolsDestructorLeavesItsComponentsAlive)
{
    auto pool = std::make_unique<pesComponentPool<pesRecordingTourist>>("PESCOGEMTOURIST", "scoped");
    ceComponent* survivor = pool->CreateComponent(nullptr, nullptr);
    pool.reset();
    EXPECT_TRUE(g_PoolEvents.empty());
    // The survivor has no pool of its own left, so the fixture's tourist pool, which does not list
    // it, destroys and frees it.
    m_pTourists->DestroyComponent(survivor);
    EXPECT_EQ((std::vector<std::string>{"destroy", "deleted"}), g_PoolEvents);
}

TEST_F(MainManagerPools, SectionPoolsKeepADefaultSectionFromInitToExit)
{
    pesPsSkiLinePool lines;
    pesPsGemTourismBuildingPool buildings;
    const struct
    {
        cePrototypeSectionPool* m_pPool;
        const char* m_szName;
        const char* m_szElement;
        // A lambda without captures converts to a plain function pointer, so each row can carry
        // its own dynamic_cast and the loop stays the same for both pools.
        bool (*m_pfnIsOfClass)(cePrototypeSection*);
    } rows[] = {
        {&lines, "SKILINE", "SkiLine", [](cePrototypeSection* s) { return dynamic_cast<pesPsSkiLine*>(s) != nullptr; }},
        {&buildings, "GEMTOURISMBUILDING", "GemTourismBuilding",
         [](cePrototypeSection* s) { return dynamic_cast<pesPsGemTourismBuilding*>(s) != nullptr; }},
    };
    for (const auto& row : rows)
    {
        cePrototypeSectionPool& pool = *row.m_pPool;
        EXPECT_STREQ(row.m_szName, pool.GetName().c_str());
        EXPECT_STREQ(row.m_szElement, pool.GetElementName().c_str());
        EXPECT_EQ(nullptr, pool.GetDefaultSection()) << row.m_szName;
        ASSERT_TRUE(pool.Init());
        cePrototypeSection* defaults = pool.GetDefaultSection();
        ASSERT_NE(nullptr, defaults) << row.m_szName;
        EXPECT_TRUE(row.m_pfnIsOfClass(defaults)) << row.m_szName;
        // Registered under its name while initialised.
        EXPECT_EQ(&pool, cmSectionPoolRegistry::s_GetInstance()->Find(oxFixedString(row.m_szName)));
        // The made section belongs to the caller. It is a different object from the pool's default
        // one and is still alive when Exit drops that default.
        std::unique_ptr<cePrototypeSection> made(pool.CreateSection());
        ASSERT_NE(nullptr, made);
        EXPECT_NE(defaults, made.get());
        EXPECT_TRUE(row.m_pfnIsOfClass(made.get())) << row.m_szName;
        ASSERT_TRUE(pool.Exit());
        EXPECT_EQ(nullptr, pool.GetDefaultSection()) << row.m_szName;
        EXPECT_EQ(nullptr, cmSectionPoolRegistry::s_GetInstance()->Find(oxFixedString(row.m_szName)));
    }
}

TEST_F(MainManagerPools, ASectionWithAContextButNoNodeKeepsItsDefaultsAndIsStillCreated)
{
    pesSectionPool<pesRecordingSection> pool("RECORDING", pesRecordingSection::s_szName);
    // Any non-null address would do, as only pointer equality is checked; this one must never be
    // dereferenced as an element.
    oxXMLElement* context = reinterpret_cast<oxXMLElement*>(&pool); // only handed through
    // With a null first argument Create still runs: it gets a null document, and the context
    // arrives as its element.
    std::unique_ptr<cePrototypeSection> made(pool.CreateSection(nullptr, context));
    auto* section = dynamic_cast<pesRecordingSection*>(made.get());
    ASSERT_NE(nullptr, section);
    EXPECT_TRUE(section->m_bCreated);
    EXPECT_EQ(nullptr, section->m_pDocument);
    EXPECT_EQ(context, section->m_pElement);
}
