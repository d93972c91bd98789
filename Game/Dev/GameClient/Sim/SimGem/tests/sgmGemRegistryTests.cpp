/*
 * Checks which gem kinds a gem manager answers to, and how the two registries, one for gem
 * managers and one for gem route managers, add, find and remove them. The gems are locals whose
 * small classes exist to fill in the inherited names. Each test sets up the string table before it
 * makes a name. Both registry tests add one gem twice and remove one twice, and expect the repeat
 * to change nothing.
 */
#include <gtest/gtest.h>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "sgmCityGemsManager.h"
#include "sgmGemManager.h"
#include "stGemRouteManager.h"
#include "stTransportRouteManager.h"

namespace
{
class NamedGem : public sgmGemManager
{
public:
    NamedGem(const char* name, const char* gem)
    {
        m_sName = name;
        m_GemName = gem;
    }
};

class NamedRouteGem : public stGemRouteManager
{
public:
    // Only the gem name is set, as the route registry is searched by that alone.
    explicit NamedRouteGem(const char* gem) { m_GemName = gem; }
};
} // namespace

TEST(sgmGemManager, GemKindsOfTheBaseAndOfRouteGems)
{
    tfEnsureStringTable();
    NamedGem ski("pesGemSkiManager", "GemSki");
    NamedRouteGem bus("GemBus");
    // Kind 0 fits both gems and kind 2 only the route gem; 1, 3 and the negative kind fit neither.
    const struct
    {
        s32 m_iKind;
        bool m_bPlain;
        bool m_bRoute;
    } rows[] = {{0, true, true}, {1, false, false}, {2, false, true}, {3, false, false}, {-1, false, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_iKind);
        EXPECT_EQ(row.m_bPlain, ski.IsGemType(row.m_iKind));
        EXPECT_EQ(row.m_bRoute, bus.IsGemType(row.m_iKind));
    }
}

TEST(sgmCityGemsManager, RegistryKeepsOrderAndRefusesDuplicates)
{
    // Made before the manager, so that the closing count covers the whole test: refused
    // duplicates, null and repeated removals must raise no assert.
    tfRecordingLog log;
    tfEnsureStringTable();
    // No instance exists until the local manager below is constructed, which then becomes the
    // instance.
    EXPECT_EQ(nullptr, sgmCityGemsManager::s_FindInstance());
    sgmCityGemsManager city;
    EXPECT_EQ(&city, sgmCityGemsManager::s_GetInstance());
    EXPECT_STREQ("sgmCityGemsManager", city.GetName().c_str());

    NamedGem ski("pesGemSkiManager", "GemSki"), beach("pesGemBeachManager", "GemBeach");
    city.RegisterGemManager(&ski);
    city.RegisterGemManager(&beach);
    city.RegisterGemManager(&ski);
    city.RegisterGemManager(nullptr);
    // ASSERT stops the test here on a wrong size, before the elements are indexed.
    ASSERT_EQ(2u, city.GetGemManagers().size());
    EXPECT_EQ(&ski, city.GetGemManagers()[0]);
    EXPECT_EQ(&beach, city.GetGemManagers()[1]);
    EXPECT_EQ(&beach, city.FindGemManagerByGemName(oxFixedString("GemBeach")));
    EXPECT_EQ(&ski, city.FindGemManagerByName(oxFixedString("pesGemSkiManager")));
    // A gem name given to the search by manager name must miss: the two keys are kept apart.
    EXPECT_EQ(nullptr, city.FindGemManagerByName(oxFixedString("GemSki")));

    city.UnregisterGemManager(&ski);
    city.UnregisterGemManager(&ski);
    ASSERT_EQ(1u, city.GetGemManagers().size());
    // Beach moves from index 1 to 0, so removal leaves no gap.
    EXPECT_EQ(&beach, city.GetGemManagers()[0]);
    EXPECT_EQ(nullptr, city.FindGemManagerByGemName(oxFixedString("GemSki")));
    EXPECT_EQ(0u, log.CountAsserts());
}

TEST(stTransportRouteManager, GemRouteManagersFoundByGemName)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    stTransportRouteManager routes;
    EXPECT_EQ(&routes, stTransportRouteManager::s_GetInstance());
    NamedRouteGem bus("GemBus"), metro("GemMetro");
    routes.AddGemRouteManager(&bus);
    routes.AddGemRouteManager(&metro);
    routes.AddGemRouteManager(&bus);
    ASSERT_EQ(2u, routes.GetGemRouteManagers().size());
    EXPECT_EQ(&metro, routes.FindGemRouteManager(oxFixedString("GemMetro")));
    EXPECT_EQ(&bus, routes.FindGemRouteManager(oxFixedString("GemBus")));
    // Never added, so the search returns null instead of some other gem.
    EXPECT_EQ(nullptr, routes.FindGemRouteManager(oxFixedString("GemSki")));
    routes.RemoveGemRouteManager(&bus);
    routes.RemoveGemRouteManager(&bus);
    EXPECT_EQ(nullptr, routes.FindGemRouteManager(oxFixedString("GemBus")));
    EXPECT_EQ(1u, routes.GetGemRouteManagers().size());
}
