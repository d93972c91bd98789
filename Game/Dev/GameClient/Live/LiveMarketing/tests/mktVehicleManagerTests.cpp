/*
 * Tests the vehicle brands from XML text to the finished query, with dealership counts first set
 * by hand and then driven by real entities in a small world. That world binds its component pools
 * to the manager, so enabling and removing entities reaches the counting code the way it does in
 * play. The last test looks at the marker component alone and how it is written and loaded. Counts
 * and weights are read through GetBrands, and the recorded log shows which assertions were raised.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "lmdLiveRandom.h"
#include "mktCoBuilding.h"
#include "mktVehicleManager.h"
#include "oxStreamBin.h"

namespace
{
// The second brand spells its element names in lower case to show that they are matched without
// case. The third has neither a file name nor weights, so it keeps the defaults and can never be
// drawn.
const char* const kTwoBrands = "<brand><FileName>Dealer_Alpha</FileName><Brand>alpha</Brand>"
                               "<PDMWithoutCarDealer>0.5</PDMWithoutCarDealer><PDMWithCarDealer>0.2</PDMWithCarDealer>"
                               "</brand><b><filename>Dealer_Beta</filename><brand>beta</brand>"
                               "<pdmwithoutcardealer>0.5</pdmwithoutcardealer><pdmwithcardealer>0.8</pdmwithcardealer>"
                               "</b><c><Brand>gamma</Brand></c>";

TEST(mktVehicleManager, BrandsAreReadInFileOrderWithTheirWeights)
{
    tfEnsureStringTable();
    tfRecordingLog log;
    mktVehicleManager vehicles(nullptr);
    ASSERT_EQ(3u, vehicles.LoadBrands(kTwoBrands, (u32)std::strlen(kTwoBrands), "vehicles.xml"));
    const auto& brands = vehicles.GetBrands();
    EXPECT_STREQ("Dealer_Beta", brands[1].m_sFileName.c_str());
    EXPECT_STREQ("beta", brands[1].m_sBrand.c_str());
    EXPECT_FLOAT_EQ(0.8f, brands[1].m_fPDMWithCarDealer);
    EXPECT_EQ(0.0f, brands[2].m_fPDMWithoutCarDealer);
    EXPECT_TRUE(brands[2].m_sFileName.IsEmpty());
    EXPECT_EQ(0u, log.CountAsserts());

    // Loading broken text over a good list must also drop the three brands read before, not just
    // return 0.
    EXPECT_EQ(0u, vehicles.LoadBrands("<broken", 7, "vehicles.xml"));
    EXPECT_TRUE(vehicles.GetBrands().empty());
    EXPECT_EQ(1u, log.CountAsserts("Could not load 'vehicles.xml'"));
}

TEST(mktVehicleManager, MarketingFilterDrawsTheFirstBrandWhoseRunningSumPassesTheDraw)
{
    tfEnsureStringTable();
    tfRecordingLog log;
    mktVehicleManager vehicles(nullptr);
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
        // The count has no setter and normally moves only with components. The cast is legal
        // because the manager itself isn't const.
        const_cast<mktVehicleBrand&>(vehicles.GetBrands()[1]).m_iCarDealerCount = row.betaDealers;
        oxString query("/type==car");
        vehicles.AddMarketingFilter(query, row.draw);
        EXPECT_STREQ(row.expected, query.c_str()) << row.draw;
    }
    // The world reset forgets the dealerships.
    vehicles.OnNotify(mktVehicleManager::E_NOTIFY_WORLD_RESET, 0, nullptr);
    EXPECT_EQ(0, vehicles.GetBrands()[1].m_iCarDealerCount);
    // With the count back at 0, beta returns from 0.8 to its weight without a dealer.
    EXPECT_FLOAT_EQ(0.5f, mktVehicleManager::GetBrandWeight(vehicles.GetBrands()[1]));

    // With no brands at all the drawn number makes no difference, so the overload that draws for
    // itself can be checked for an exact text.
    mktVehicleManager none(nullptr);
    oxString query("/type==car");
    none.AddMarketingFilter(query);
    EXPECT_STREQ("/type==car;/mkt==none", query.c_str());
}
} // namespace

namespace
{
// All six weights differ, so a list of current weights shows for each brand which of its two is in
// use.
const char* const kDealerBrands =
    "<a><FileName>Dealer_A</FileName><Brand>A</Brand>"
    "<PDMWithoutCarDealer>0.1</PDMWithoutCarDealer><PDMWithCarDealer>0.6</PDMWithCarDealer>"
    "</a><b><FileName>Dealer_B</FileName><Brand>B</Brand>"
    "<PDMWithoutCarDealer>0.2</PDMWithoutCarDealer><PDMWithCarDealer>0.7</PDMWithCarDealer>"
    "</b><c><FileName>Dealer_C</FileName><Brand>C</Brand>"
    "<PDMWithoutCarDealer>0.3</PDMWithoutCarDealer><PDMWithCarDealer>0.8</PDMWithCarDealer>"
    "</c>";

// Dealership entities of a small world whose marker pool (type 74) is bound to the manager.
struct OtherMarker : ceComponent
{
    // Binds to a pool of its own type, so its entities notify the same manager without carrying
    // the marker.
    OtherMarker() { BindPool("OTHERMARKER"); }
};
struct DealerWorld
{
    DealerWorld()
    {
        // Both pools are handed the manager. Only the type of the first one matches the marker it
        // looks for, so the second proves that other components are ignored.
        m_World.AddPool<mktCoBuilding>("MKTCOBUILDING", mktCoBuilding::E_COMPONENT_TYPE, 0, nullptr, &m_Vehicles);
        m_World.AddPool<OtherMarker>("OTHERMARKER", 75, 0, nullptr, &m_Vehicles);
        m_pDealer = m_World.AddPattern("DEALER", {"MKTCOBUILDING"});
        m_pOther = m_World.AddPattern("OTHER", {"OTHERMARKER"});
    }
    // The destructor body runs before any member is destroyed, so the entities are given up while
    // the world and the manager still exist.
    ~DealerWorld() { ceTestWorld::DestroyEntities(m_vEntities); }
    // An enabled entity of the pattern whose prototype has that file name.
    ceEntity* Make(ceEntityPattern* pattern, const char* file)
    {
        // Each entity gets its own prototype, and the file name is set before Init and Enable
        // because the manager reads it at the moment the component is added.
        ceEntityPrototype* prototype = m_World.AddPrototype(pattern);
        prototype->SetFilename(file);
        m_vEntities.push_back(std::make_unique<ceEntity>());
        EXPECT_TRUE(m_vEntities.back()->Init(prototype));
        m_vEntities.back()->Enable();
        return m_vEntities.back().get();
    }
    // Takes the entity out of play, but m_vEntities keeps owning the object.
    static void Remove(ceEntity* entity)
    {
        entity->Disable();
        entity->Destroy();
    }
    // In brand order, so that one vector comparison covers all brands and also catches a count
    // that moved by mistake.
    std::vector<s32> CountsNow() const
    {
        std::vector<s32> counts;
        for (const mktVehicleBrand& brand : m_Vehicles.GetBrands())
            counts.push_back(brand.m_iCarDealerCount);
        return counts;
    }
    std::vector<f32> WeightsNow() const
    {
        std::vector<f32> weights;
        for (const mktVehicleBrand& brand : m_Vehicles.GetBrands())
            weights.push_back(mktVehicleManager::GetBrandWeight(brand));
        return weights;
    }

    // Declared before m_World and therefore destroyed after it, since the world's pools hold the
    // manager's address. The null list leaves it empty until a test loads brands.
    mktVehicleManager m_Vehicles{nullptr};
    ceTestWorld m_World;
    ceEntityPattern* m_pDealer = nullptr;
    ceEntityPattern* m_pOther = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
} // namespace

// Every brand whose file name the dealership's prototype name holds (case kept) counts it; the
// weights follow the first dealership in and the last one out; a world reset forgets them all.
TEST(mktVehicleManager, DealershipsCountForEveryBrandTheirNameHolds)
{
    tfEnsureStringTable();
    tfRecordingLog m_Log;
    DealerWorld world;
    ASSERT_EQ(3u, world.m_Vehicles.LoadBrands(kDealerBrands, (u32)std::strlen(kDealerBrands), "vehicles.xml"));
    auto Make = [&world](ceEntityPattern* pattern, const char* file) { return world.Make(pattern, file); };
    auto CountsNow = [&world] { return world.CountsNow(); };
    auto WeightsNow = [&world] { return world.WeightsNow(); };
    mktVehicleManager& m_Vehicles = world.m_Vehicles;
    ceEntityPattern* m_pDealer = world.m_pDealer;
    ceEntityPattern* m_pOther = world.m_pOther;
    // The name holds both "Dealer_A" and "Dealer_B", so a single building raises two counts and
    // switches two weights.
    ceEntity* both = Make(m_pDealer, "Data/Design/Building/Dealer_A_Dealer_B.class");
    EXPECT_EQ((std::vector<s32>{1, 1, 0}), CountsNow());
    EXPECT_EQ((std::vector<f32>{0.6f, 0.7f, 0.3f}), WeightsNow());
    // "Dealer_B2" contains "Dealer_B", so B goes to 2; a partial match is enough.
    ceEntity* second = Make(m_pDealer, "Data/Design/Building/Dealer_B2.class");
    Make(m_pDealer, "Data/Design/Building/dealer_c.class"); // the case differs: no brand
    Make(m_pOther, "Data/Design/Building/Dealer_C.class");  // no marker: nothing
    EXPECT_EQ((std::vector<s32>{1, 2, 0}), CountsNow());
    // A loses its only dealership and falls back to 0.1, while B still has one and stays at 0.7.
    DealerWorld::Remove(both);
    EXPECT_EQ((std::vector<s32>{0, 1, 0}), CountsNow());
    EXPECT_EQ((std::vector<f32>{0.1f, 0.7f, 0.3f}), WeightsNow());
    DealerWorld::Remove(second);
    EXPECT_EQ((std::vector<s32>{0, 0, 0}), CountsNow());
    EXPECT_EQ((std::vector<f32>{0.1f, 0.2f, 0.3f}), WeightsNow());

    Make(m_pDealer, "Dealer_A_Dealer_B_Dealer_C.class");
    EXPECT_EQ((std::vector<s32>{1, 1, 1}), CountsNow());
    // A notification of another type must leave the counts alone.
    m_Vehicles.OnNotify(4, 0, nullptr);
    EXPECT_EQ((std::vector<s32>{1, 1, 1}), CountsNow());
    // The building is still in the world, so the zeros come from the reset and not from a removal.
    m_Vehicles.OnNotify(mktVehicleManager::E_NOTIFY_WORLD_RESET, 0, nullptr);
    EXPECT_EQ((std::vector<s32>{0, 0, 0}), CountsNow());
    // The brands keep file order, and the draw walks them in it.
    oxString query("/type==car");
    // After the reset the weights are 0.1, 0.2 and 0.3: the sum is 0.1 after A and about 0.3 after
    // B, the first above 0.25. B has no dealership now, so the dealer clause is added.
    m_Vehicles.AddMarketingFilter(query, 0.25f);
    EXPECT_STREQ("/type==car;/mkt==B;/cardealer!=1", query.c_str());
    // Gathers the assertion texts so that a failure prints them and not just their number.
    std::string asserts;
    for (const tfRecordingLog::Record& record : m_Log.m_Records)
        if (record.m_iType == oxLogType_ASSERT)
            asserts += record.m_sModule + ": " + record.m_sText + "\n";
    EXPECT_EQ(0u, m_Log.CountAsserts()) << asserts;
}

// A missing brand file is the "Marketing" assertion, no brand, and every draw asks for "none".
TEST(mktVehicleManager, AMissingFileAssertsAndEveryDrawGivesNone)
{
    tfEnsureStringTable();
    tfRecordingLog log;
    lmdLiveRandom random;
    // The seed fixes the draws, though the result doesn't depend on them: an empty list gives
    // "none" for any number.
    random.Reseed(5u);
    mktVehicleManager vehicles("missing/vehicles.xml");
    vehicles.Init();
    EXPECT_EQ(1u, log.CountAsserts("Could not load 'missing/vehicles.xml'"));
    EXPECT_EQ(1u, log.CountFrom(oxLogType_ASSERT, "Marketing"));
    EXPECT_TRUE(vehicles.GetBrands().empty());
    for (int i = 0; i < 4; ++i)
    {
        oxString query("/type==car");
        vehicles.AddMarketingFilter(query);
        EXPECT_STREQ("/type==car;/mkt==none", query.c_str());
    }
    vehicles.Exit();
}

// The marker writes one empty chunk of version 0; loaded while enabled it asks once for the
// save's after-load pass.
TEST(mktVehicleManager, TheMarkerWritesAnEmptyChunkAndListsItselfOnceAfterLoading)
{
    tfEnsureStringTable();
    // The current version is a static shared with other tests, so it is kept here and put back at
    // the end.
    const u32 version = cbSave::s_uCurrentVersion;
    cbSave::s_uCurrentVersion = 35;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    mktCoBuilding marker;
    std::shared_ptr<oxStreamBin> out = sbNewWriter();
    ASSERT_TRUE(marker.Serialize(*out, nullptr));
    const std::vector<u8> bytes = sbBytesOf(*out);
    EXPECT_EQ((std::vector<u8>{0x00, 0x00, 0x00, 0x03}), bytes);

    for (bool enabled : {false, true})
    {
        marker.SetEnabled(enabled);
        // One save for both passes: loading twice must still leave a single entry in its list.
        // Each enabled state gets a new save, so the counts don't mix.
        cbSave save(35, 0);
        for (int pass = 0; pass < 2; ++pass)
        {
            std::shared_ptr<oxStreamBin> in = sbReaderOf(bytes.data(), (u32)bytes.size());
            ASSERT_TRUE(marker.Serialize(*in, &save));
            // The read has to stop exactly at the end of the four bytes written, or whatever
            // follows in a save would be read from the wrong place.
            EXPECT_EQ(4u, in->Tell());
        }
        EXPECT_EQ(enabled ? 1u : 0u, save.GetUniqueList().size()) << enabled;
    }
    cbSave::s_uCurrentVersion = version;
}
