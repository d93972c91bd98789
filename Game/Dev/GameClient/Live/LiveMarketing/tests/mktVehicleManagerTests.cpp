#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "mktVehicleManager.h"

namespace
{
const char* const kTwoBrands = "<brand><FileName>Dealer_Alpha</FileName><Brand>alpha</Brand>"
                               "<PDMWithoutCarDealer>0.5</PDMWithoutCarDealer><PDMWithCarDealer>0.2</PDMWithCarDealer>"
                               "</brand><b><filename>Dealer_Beta</filename><brand>beta</brand>"
                               "<pdmwithoutcardealer>0.5</pdmwithoutcardealer><pdmwithcardealer>0.8</pdmwithcardealer>"
                               "</b><c><Brand>gamma</Brand></c>";

TEST(mktVehicleManager, BrandsAreReadInFileOrderWithTheirWeights)
{
    tfEnsureStringTable();
    tfRecordingLog log;
    mktVehicleManager vehicles(1u, nullptr);
    ASSERT_EQ(3u, vehicles.LoadBrands(kTwoBrands, (u32)std::strlen(kTwoBrands), "vehicles.xml"));
    const auto& brands = vehicles.GetBrands();
    EXPECT_STREQ("Dealer_Beta", brands[1].m_sFileName.c_str());
    EXPECT_STREQ("beta", brands[1].m_sBrand.c_str());
    EXPECT_FLOAT_EQ(0.8f, brands[1].m_fPDMWithCarDealer);
    EXPECT_EQ(0.0f, brands[2].m_fPDMWithoutCarDealer);
    EXPECT_TRUE(brands[2].m_sFileName.IsEmpty());
    EXPECT_EQ(0u, log.CountAsserts());

    EXPECT_EQ(0u, vehicles.LoadBrands("<broken", 7, "vehicles.xml"));
    EXPECT_TRUE(vehicles.GetBrands().empty());
    EXPECT_EQ(1u, log.CountAsserts("Could not load 'vehicles.xml'"));
}

TEST(mktVehicleManager, MarketingFilterDrawsTheFirstBrandWhoseRunningSumPassesTheDraw)
{
    tfEnsureStringTable();
    tfRecordingLog log;
    mktVehicleManager vehicles(1u, nullptr);
    vehicles.LoadBrands(kTwoBrands, (u32)std::strlen(kTwoBrands), "vehicles.xml");
    const struct
    {
        f32 draw;
        s32 betaDealers;
        const char* expected;
    } rows[] = {
        {0.0f, 0, "/type==car;/mkt==alpha;/cardealer!=1"},
        {0.5f, 0, "/type==car;/mkt==beta;/cardealer!=1"}, // the sum must exceed the draw
        {1.0f, 0, "/type==car;/mkt==none"},
        {0.5f, 1, "/type==car;/mkt==beta"}, // a dealership: its own weight, dealer cars allowed
        {1.0f, 1, "/type==car;/mkt==beta"},
    };
    for (const auto& row : rows)
    {
        const_cast<mktVehicleBrand&>(vehicles.GetBrands()[1]).m_iCarDealerCount = row.betaDealers;
        oxString query("/type==car");
        vehicles.AddMarketingFilter(query, row.draw);
        EXPECT_STREQ(row.expected, query.c_str()) << row.draw;
    }
    // The world reset forgets the dealerships.
    vehicles.OnNotify(mktVehicleManager::E_NOTIFY_WORLD_RESET, 0, nullptr);
    EXPECT_EQ(0, vehicles.GetBrands()[1].m_iCarDealerCount);
    EXPECT_FLOAT_EQ(0.5f, mktVehicleManager::GetBrandWeight(vehicles.GetBrands()[1]));

    mktVehicleManager none(2u, nullptr);
    oxString query("/type==car");
    none.AddMarketingFilter(query);
    EXPECT_STREQ("/type==car;/mkt==none", query.c_str());
}
} // namespace
