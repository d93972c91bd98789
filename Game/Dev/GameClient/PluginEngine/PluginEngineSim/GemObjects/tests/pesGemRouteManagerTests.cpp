/*
 * Checks the bus and metro route managers: what Ignite loads, how broken configurations are
 * reported and which headquarters put lines into service. Ignite resolves the vehicle type and
 * reads line colours and stop time from the configuration, and Stop drops the vehicle again. For
 * the service test, routes and headquarters are registered first and UpdateServiceState then marks
 * each route, so that call has to come last.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport/tfTestSupport.h"
#include "pesGemBusManager.h"
#include "pesGemMetroManager.h"
#include "sgmCoCompanyAgent.h"
#include "sgmPsCompany.h"
#include "stCoTransportRoute.h"
#include "stPublicTransportKit.h"

namespace
{
class GemRouteManagers : public stPublicTransportTest
{
protected:
    // The stream is a temporary that closes at the end of its statement, so the text is completely
    // written before the path is returned. Binary mode keeps line ends as given.
    std::string WriteConfig(const char* name, const std::string& text) const
    {
        const std::string path = std::string(tfTestTempRoot()) + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Turns the colours into packed numbers, so that a whole list can be compared at once in its
    // order.
    static std::vector<u32> Colours(const stGemRouteManager& gem)
    {
        std::vector<u32> out;
        for (const mgColor& colour : gem.GetLineColors())
            out.push_back(colour.GetARGB());
        return out;
    }
};
} // namespace

TEST_F(GemRouteManagers, IgniteTakesTheVehicleAndTheShippedConfiguration)
{
    pesGemBusManager bus;
    pesGemMetroManager metro;
    // Runs both managers through the same checks. They differ in vehicle, colours and stop time,
    // and only the metro tracks stop sections.
    const struct
    {
        pesGemRouteConfigured* m_pGem;
        const char* m_szName;
        const char* m_szGem;
        const char* m_szVehicle;
        std::vector<u32> m_vColours;
        f32 m_fStopTime;
        bool m_bTracks;
    } rows[] = {
        {&bus,
         "pesGemBusManager",
         "GemBus",
         "Bus",
         {mgColor(230, 40, 40).GetARGB(), mgColor(225, 35, 170).GetARGB(), mgColor(250, 190, 20).GetARGB()},
         20.0f,
         false},
        {&metro,
         "pesGemMetroManager",
         "GemMetro",
         "Metro",
         {mgColor(0, 110, 190).GetARGB(), mgColor(160, 60, 170).GetARGB(), mgColor(240, 120, 30).GetARGB()},
         30.0f,
         true},
    };
    for (const auto& row : rows)
    {
        // The names are there from construction, but the vehicle list stays empty until Ignite
        // fills it.
        EXPECT_STREQ(row.m_szName, row.m_pGem->GetName().c_str());
        EXPECT_STREQ(row.m_szGem, row.m_pGem->GetGemName().c_str());
        EXPECT_TRUE(row.m_pGem->GetVehicleTypeIds().empty());
        cmIgniteContext context;
        ASSERT_TRUE(row.m_pGem->Ignite(context)) << row.m_szName;
        ASSERT_EQ(1u, row.m_pGem->GetVehicleTypeIds().size()) << row.m_szName;
        EXPECT_EQ(Vehicle(row.m_szVehicle), row.m_pGem->GetVehicleTypeIds()[0]) << row.m_szName;
        EXPECT_TRUE(row.m_pGem->HasVehicleType(Vehicle(row.m_szVehicle))) << row.m_szName;
        EXPECT_EQ(row.m_vColours, Colours(*row.m_pGem)) << row.m_szName;
        EXPECT_FLOAT_EQ(row.m_fStopTime, row.m_pGem->GetAverageStopTime()) << row.m_szName;
        EXPECT_TRUE(row.m_pGem->IsConfigLoaded()) << row.m_szName;
        EXPECT_TRUE(row.m_pGem->IsDataChanged()) << row.m_szName;
        EXPECT_TRUE(row.m_pGem->IsGemType(2)) << row.m_szName;
        EXPECT_EQ(row.m_bTracks, row.m_pGem->TracksStopSections()) << row.m_szName;
        EXPECT_FLOAT_EQ(stGemRouteManager::E_LEG_MAX_COST, row.m_pGem->GetSearchParams().m_fMaxCost);
        // Stop has to undo the vehicle look-up, so the list is empty again afterwards as it was
        // before Ignite.
        row.m_pGem->Stop();
        EXPECT_TRUE(row.m_pGem->GetVehicleTypeIds().empty()) << row.m_szName;
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(GemRouteManagers, BrokenConfigurationsAreLogged)
{
    // A colour that cannot be read is logged and left out without failing the load: of 1,2,3 and
    // red one remains, and the element named Other is not taken as a colour. A document that does
    // not parse fails as a whole and leaves no colours and a stop time of 0.
    const struct
    {
        const char* m_szText;
        bool m_bLoads;
        u32 m_uColours;
        f32 m_fStopTime;
        size_t m_uErrors;
    } rows[] = {
        {nullptr, false, 0, 0.0f, 1},
        {"<GemBus><BusLineColor><Color>1,2,3</Color><Color>red</Color><Other>4,5,6</Other></BusLineColor></GemBus>",
         true, 1, 0.0f, 1},
        {"<GemBus><Params><AverageStopTime>12.5</AverageStopTime></Params></GemBus>", true, 0, 12.5f, 0},
        {"<GemBus><BusLineColor>", false, 0, 0.0f, 1},
    };
    u32 index = 0;
    for (const auto& row : rows)
    {
        pesGemBusManager bus;
        // A null text stands for a configuration that does not exist, so nothing is written for
        // it. The other rows get a numbered name each and cannot read one another's text.
        const std::string path = row.m_szText
                                     ? WriteConfig(("GemBus" + std::to_string(index++) + ".cfg").c_str(), row.m_szText)
                                     : std::string(tfTestTempRoot()) + "/missing.cfg";
        bus.SetConfigFile(path.c_str());
        m_Log.Clear();
        EXPECT_EQ(row.m_bLoads, bus.LoadConfig()) << path;
        EXPECT_EQ(row.m_uColours, (u32)bus.GetLineColors().size()) << path;
        EXPECT_FLOAT_EQ(row.m_fStopTime, bus.GetAverageStopTime()) << path;
        // A lower bound, since a failing load may log more than one line.
        EXPECT_GE(m_Log.Count(oxLogType_ERROR), row.m_uErrors) << path;
        const bool missing = !row.m_bLoads;
        // This message must appear exactly when the load returns false. The row with the bad
        // colour logs an error too, but not this one.
        EXPECT_EQ(missing, m_Log.Has(oxLogType_ERROR, "Can't serialize <" + path + ">")) << path;
    }
}

TEST_F(GemRouteManagers, BusLinesNeedTheHeadquartersOfTheirKind)
{
    pesGemBusManager bus;
    pesGemMetroManager metro;
    stPsTransportRoute section;
    stCoTransportRoute city, parkAndRide, underground;
    city.Configure(&section, false);
    // The second argument marks the park and ride line. It is the one difference between the two
    // bus routes, which share a section.
    parkAndRide.Configure(&section, true);
    underground.Configure(&section, false);
    bus.RegisterRoute(&city);
    bus.RegisterRoute(&parkAndRide);
    metro.RegisterRoute(&underground);
    // The plain kind keeps its sub type unset, so its headquarters matches neither kind of bus
    // line.
    sgmPsCompany cityKind, parkKind, plainKind;
    cityKind.m_SubGemType = "CityBus";
    parkKind.m_SubGemType = "ParkAndRide";
    sgmCoCompanyAgent cityAgent, parkAgent, plainAgent;
    cityAgent.SetSection(&cityKind);
    parkAgent.SetSection(&parkKind);
    plainAgent.SetSection(&plainKind);
    // A bus line runs only with a headquarters of its own kind, so a city headquarters leaves park
    // and ride out of service. The metro accepts any headquarters, even the plain one, and stops
    // only when there is none.
    const struct
    {
        std::vector<sgmCoCompanyAgent*> m_vHeadquarters;
        bool m_bCityOut;
        bool m_bParkOut;
        bool m_bMetroOut;
    } rows[] = {
        {{}, true, true, true},
        {{&cityAgent}, false, true, false},
        {{&parkAgent}, true, false, false},
        {{&cityAgent, &parkAgent}, false, false, false},
        {{&plainAgent}, true, true, false},
    };
    for (const auto& row : rows)
    {
        // Reset removes the headquarters of the row before, which would otherwise keep lines in
        // service. The routes are registered again after it.
        bus.Reset(0);
        metro.Reset(0);
        bus.RegisterRoute(&city);
        bus.RegisterRoute(&parkAndRide);
        metro.RegisterRoute(&underground);
        for (sgmCoCompanyAgent* agent : row.m_vHeadquarters)
        {
            bus.AddHeadquarter(agent);
            metro.AddHeadquarter(agent);
        }
        bus.UpdateServiceState();
        metro.UpdateServiceState();
        EXPECT_EQ(row.m_bCityOut, city.IsOutOfService()) << row.m_vHeadquarters.size();
        EXPECT_EQ(row.m_bParkOut, parkAndRide.IsOutOfService()) << row.m_vHeadquarters.size();
        EXPECT_EQ(row.m_bMetroOut, underground.IsOutOfService()) << row.m_vHeadquarters.size();
    }
    // Locals are destroyed in reverse order, so the routes and agents go before the managers. This
    // reset makes the managers let go of them first.
    bus.Reset(0);
    metro.Reset(0);
}
