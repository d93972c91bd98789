// The city manager drives its twelve managers in fixed orders, saves them in one
// chunk whose version decides the parts, and keeps the figures per richness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfFixedRandomDevice.h"
#include "cglTimeDesc.h"
#include "mpProperty.h"
#include "mpVariable.h"
#include "sbSimManagerLinks.h"
#include "scBonusManager.h"
#include "scBudgetManager.h"
#include "scCityManager.h"
#include "scGoldenSupport.h"
#include "scHistoryManager.h"
#include "scTimeManager.h"
#include "scnConstructionManager.h"
#include "sczCitizenManager.h"
#include "sgmCityGemsManager.h"
#include "snetNetworkManager.h"
#include "splPlayerManager.h"
#include "srsImportExportManager.h"
#include "srsResourceManager.h"
#include "stoTouristManager.h"

namespace
{
// Drives a city manager through its operations and its save chunk, and checks the call orders, the
// stored bytes and the state after loading. A scCityRecorder hooked into the city logs each call
// as an operation and a manager name, and the order tests filter that log by operation. The chunk
// and record tests write to a memory stream, compare it with golden files or read it back, and
// check that the reader stops exactly at the end. Older versions are written by hand, part by
// part. The fixture supplies the log and the links that each city needs.
const char* const k_Players = "splPlayerManager";
const char* const k_Time = "scTimeManager";
const char* const k_Citizens = "sczCitizenManager";
const char* const k_Budget = "scBudgetManager";
const char* const k_Resources = "srsResourceManager";
const char* const k_Construction = "scnConstructionManager";
const char* const k_Gems = "sgmCityGemsManager";
const char* const k_Tourists = "stoTouristManager";
const char* const k_Trade = "srsImportExportManager";
const char* const k_Network = "snetNetworkManager";
const char* const k_History = "scHistoryManager";
const char* const k_Bonuses = "scBonusManager";

using scNames = std::vector<std::string>;

// The hook keeps a pointer to the recorder, so the recorder has to outlive the city's calls. The
// tests declare it before the city for that reason.
class scCityRecorder
{
public:
    // Records every call; the named manager answers false to the named operation.
    void Attach(scCityManager& city)
    {
        // The hook gets the manager's own answer and returns the one the city is to use. A test
        // can thus force a failure without a manager that really fails.
        city.SetCallHook([this](const char* operation, cmBaseManager& manager, bool answer) {
            const std::string name = manager.GetName().c_str();
            m_Calls.push_back(std::string(operation) + " " + name);
            return (operation == m_sFailOperation && name == m_sFailManager) ? false : answer;
        });
    }
    // Gives the managers reached by one operation, in call order and with repeats kept.
    scNames Of(const char* operation) const
    {
        scNames names;
        // The space belongs to the prefix, so an operation whose name merely begins with this one
        // does not match. For "Init" the prefix has 5 characters, and "Init scTimeManager" yields
        // "scTimeManager".
        const std::string prefix = std::string(operation) + " ";
        for (const std::string& call : m_Calls)
            if (call.compare(0, prefix.size(), prefix) == 0)
                names.push_back(call.substr(prefix.size()));
        return names;
    }

    std::vector<std::string> m_Calls;
    std::string m_sFailOperation;
    std::string m_sFailManager;
};

class scCityManagerFixture : public sbSimTest
{
protected:
    // Serves both Stop and Exit. It is not the creation order reversed: only the run from the
    // clock to the gems is turned round. Tourists, trade, network and history follow in creation
    // order, then the players, with the bonuses last.
    static const scNames& StopOrder()
    {
        static const scNames order = {k_Gems,     k_Construction, k_Resources, k_Budget,  k_Citizens, k_Time,
                                      k_Tourists, k_Trade,        k_Network,   k_History, k_Players,  k_Bonuses};
        return order;
    }

    // As fixture members, the log and the links outlive a city that is local to a test body.
    tfRecordingLog m_Log; // the clock's configuration file is missing here
    sbSimManagerLinks m_Links;
};

// This class and the two below add nothing to the fixture; they only give the tests separate suite
// names.
class CityManagerOrders : public scCityManagerFixture
{};
class CityManagerChunk : public scCityManagerFixture
{};
class CityManagerCityInfo : public scCityManagerFixture
{};
} // namespace

TEST_F(CityManagerOrders, OperationsReachTheManagersInTheirOrders)
{
    const scNames initOrder = {k_Players, k_Time,     k_Citizens, k_Budget,  k_Resources, k_Construction,
                               k_Gems,    k_Tourists, k_Trade,    k_Network, k_History,   k_Bonuses};
    // Eleven names: the resource manager is not ignited.
    const scNames igniteOrder = {k_Players,  k_Time,  k_Citizens, k_Budget,  k_Construction, k_Gems,
                                 k_Tourists, k_Trade, k_Network,  k_History, k_Bonuses};
    // Eleven names: the network manager is not asked, and the players come after the history
    // instead of first.
    const scNames canSaveOrder = {k_Time,     k_Citizens, k_Budget,  k_Resources, k_Construction, k_Gems,
                                  k_Tourists, k_Trade,    k_History, k_Players,   k_Bonuses};
    // The stop order without the network manager.
    const scNames resetOrder = {k_Gems,     k_Construction, k_Resources, k_Budget,  k_Citizens, k_Time,
                                k_Tourists, k_Trade,        k_History,   k_Players, k_Bonuses};
    scCityRecorder recorder;
    {
        scCityManager city(&m_Links);
        // Attached before Init, or the Init calls would be missing from the record.
        recorder.Attach(city);
        city.Init();
        city.Ignite(cmIgniteContext());
        city.CanSave(0);
        city.Reset(0);
        city.Stop();
        city.Exit();
    }
    const struct
    {
        const char* operation;
        // Only a reference, so the lists must outlive the table. StopOrder can be used here
        // because it returns a static list.
        const scNames& expected;
    } cases[] = {
        {"Init", initOrder},   {"Ignite", igniteOrder}, {"CanSave", canSaveOrder},
        {"Reset", resetOrder}, {"Stop", StopOrder()},   {"Exit", StopOrder()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.operation);
        EXPECT_EQ(c.expected, recorder.Of(c.operation));
    }
    // The lists add up to 12 + 11 + 11 + 11 + 2 * 12 = 69 calls. The total catches a recorded call
    // under any other operation name, which the filtered comparisons would miss.
    EXPECT_EQ(initOrder.size() + igniteOrder.size() + canSaveOrder.size() + resetOrder.size() + 2 * StopOrder().size(),
              recorder.m_Calls.size());
}

// The cases put the failure at the first, a middle and the last manager of each order. An early
// return would show as a count below 12 or 11, and a result overwritten by a later manager as
// true.
TEST_F(CityManagerOrders, OneFalseAnswerMakesTheResultFalseAndTheOthersAreStillCalled)
{
    const struct
    {
        const char* operation;
        const char* manager;
        size_t calls;
    } cases[] = {
        {"Init", k_Players, 12}, {"Init", k_Budget, 12},     {"Init", k_Bonuses, 12},
        {"CanSave", k_Time, 11}, {"CanSave", k_History, 11}, {"CanSave", k_Bonuses, 11},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.operation) + " " + c.manager);
        scCityRecorder recorder;
        scCityManager city(&m_Links);
        recorder.Attach(city);
        if (std::string(c.operation) == "Init")
        {
            // Set before Init, which is the call under test in this branch.
            recorder.m_sFailOperation = c.operation;
            recorder.m_sFailManager = c.manager;
            EXPECT_FALSE(city.Init());
        }
        else
        {
            // Init and a first CanSave must succeed without a forced answer, so the later false
            // can come only from the hook. The record is then cleared, or the count would be 22
            // and not 11.
            EXPECT_TRUE(city.Init());
            EXPECT_TRUE(city.CanSave(0));
            recorder.m_Calls.clear();
            recorder.m_sFailOperation = c.operation;
            recorder.m_sFailManager = c.manager;
            EXPECT_FALSE(city.CanSave(0));
        }
        EXPECT_EQ(c.calls, recorder.Of(c.operation).size());
        // A city whose Init answered false still made its managers and is shut down in the same
        // way.
        city.Exit();
    }
}

TEST_F(CityManagerOrders, AnotherSceneIsAnsweredWithoutAskingAnyone)
{
    scCityRecorder recorder;
    scCityManager city(&m_Links);
    recorder.Attach(city);
    city.Init();
    recorder.m_Calls.clear();
    // A trap: if the clock were asked at all, CanSave would answer false. Reset has no such trap
    // and relies on the empty record below.
    recorder.m_sFailOperation = "CanSave";
    recorder.m_sFailManager = k_Time;
    for (s32 scene : {1, -1, 7})
    {
        SCOPED_TRACE(scene);
        EXPECT_TRUE(city.CanSave(scene));
        EXPECT_TRUE(city.Reset(scene));
    }
    EXPECT_TRUE(recorder.m_Calls.empty());
    city.Exit();
}

TEST_F(CityManagerOrders, UpdateAdvancesTheClockByTheFrameDelta)
{
    scCityManager city(&m_Links);
    city.Init();
    ASSERT_NE(nullptr, city.GetTimeManager());
    // The clock is compared with its value after Init, so the test does not depend on where it
    // starts.
    const f32 before = city.GetTimeManager()->GetEllapsedSecondsSinceCreate();
    for (f32 delta : {0.25f, 0.5f})
    {
        cglTimeDesc time;
        // Both deltas get the same value, so the result does not tell which of them the clock
        // uses. The two frames add 0.25 + 0.5 = 0.75 seconds.
        time.m_fDeltaTime = delta;
        time.m_fGameDeltaTime = delta;
        city.Update(time);
    }
    EXPECT_FLOAT_EQ(before + 0.75f, city.GetTimeManager()->GetEllapsedSecondsSinceCreate());
    city.Exit();
    city.Update(cglTimeDesc()); // no manager left: nothing to drive
}

namespace
{
// Writes a city chunk of an older version by hand, part after part.
void scWriteOldCityChunk(scCityManager& city, oxStreamIO& out, cbSave& save, u16 version, bool extra)
{
    // The tag lives until the function returns, so everything written below, the junk included,
    // falls inside the chunk.
    cbSerializeTag tag(out, version);
    city.GetTimeManager()->SceneSerialize(out, save);
    city.GetCitizenManager()->SceneSerialize(out, save);
    city.GetBudgetManager()->SceneSerialize(out, save);
    // From version 3 on, a nested chunk with a single zero stands between the budget and the later
    // managers.
    if (version >= 3)
    {
        cbSerializeTag nested(out, 1);
        u32 zero = 0;
        out.SerializeU32(zero);
    }
    // The index is tied to the version that added the part: later[0] came with version 3 and
    // later[6] with version 9. The order must not change. The pointers are used directly, so the
    // city has to be initialised.
    cmBaseManager* later[] = {
        city.GetResourceManager(), city.GetConstructionManager(), sgmCityGemsManager::s_FindInstance(),
        city.GetTouristManager(),  city.GetImportExportManager(), city.GetHistoryManager(),
        city.GetPlayerManager()};
    // Version 2 writes none of these, version 8 the first six up to the history, and versions 10
    // and 12 all seven.
    for (u16 since = 3; since <= 9 && since <= version; ++since)
        later[since - 3]->SceneSerialize(out, save);
    if (extra)
    {
        // Twelve bytes that belong to no part. The reader has to skip them by the chunk's end and
        // must not take them for a bonus.
        u32 junk[3] = {0xDEADBEEFu, 7u, 9u};
        out.Serialize(junk, 4, 3);
    }
    if (version >= 12)
    {
        // The bonus part comes from a separate object, so the 2.5 reaches the city only through
        // the load.
        scBonus bonus;
        bonus.SetBonusReputation(2.5f);
        bonus.Serialize(out, &save);
    }
}
} // namespace

TEST_F(CityManagerChunk, OlderChunksAreReadUpToTheirPartsAndTheStreamEndsAfterThem)
{
    const struct
    {
        u16 version;
        bool extra;
        f32 bonus; // after the load, which starts from 1.0
    } cases[] = {
        {2, false, 1.0f}, {3, false, 1.0f}, {8, false, 1.0f}, {10, false, 1.0f}, {10, true, 1.0f}, {12, false, 2.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        scCityManager city(&m_Links);
        city.Init();
        cbSave save(E_SAVE_VERSION, 0);
        auto out = NewWriter();
        scWriteOldCityChunk(city, *out, save, c.version, c.extra);
        // Written right behind the chunk. If the load reads too little or too much, the next value
        // read is not this marker.
        u32 marker = 0x5A5A1234u;
        out->SerializeU32(marker);

        // State is set after writing and before loading, so a part absent from the chunk shows as
        // a value left alone: the bonus stays 1.0 below version 12 and becomes 2.5 with it.
        city.GetBonus().SetBonusReputation(1.0f);
        city.GetCityInfos().SetCultureCountFunction([] { return 2u; });
        city.GetCityInfo(1)->m_fGlobalSat = 40.0f;
        auto in = ReaderOf(*out);
        EXPECT_TRUE(city.SceneSerialize(*in, save));
        u32 after = 0;
        in->SerializeU32(after);
        EXPECT_EQ(marker, after);
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(c.bonus, city.GetBonus().GetBonusReputation());
        // No record part: the records keep their state.
        ASSERT_EQ(2u, city.GetCityInfos().GetCount());
        EXPECT_EQ(40.0f, city.GetCityInfo(1)->m_fGlobalSat);
        city.Exit();
    }
}

TEST_F(CityManagerChunk, AnotherScenesSaveHoldsAnEmptyChunkAndLoadingItTouchesNothing)
{
    scCityManager city(&m_Links);
    city.Init();
    city.GetBudgetManager()->SetCash(1234.0);
    city.GetBonus().SetBonusReputation(3.0f);
    // The second argument is the scene. The city writes its parts for scene 0 only, and this save
    // is for scene 5.
    cbSave other(E_SAVE_VERSION, 5);
    auto out = NewWriter();
    EXPECT_TRUE(city.SceneSerialize(*out, other));
    auto empty = NewWriter();
    {
        // The inner scope closes the tag before the bytes are compared. An empty chunk is thus the
        // tag of the current version with nothing in it.
        cbSerializeTag tag(*empty, scCityManager::E_CHUNK_VERSION);
    }
    EXPECT_EQ(BytesOf(*empty), BytesOf(*out));

    // A full city chunk read for another scene is left unread.
    cbSave own(E_SAVE_VERSION, 0);
    auto full = NewWriter();
    EXPECT_TRUE(city.SceneSerialize(*full, own));
    // Changed after saving, so a load that applied the chunk would bring back 1234.0 and 3.0. The
    // stream must still end up behind the whole chunk, or whatever follows it would be misread.
    city.GetBudgetManager()->SetCash(99.0);
    city.GetBonus().SetBonusReputation(4.0f);
    auto in = ReaderOf(*full);
    EXPECT_TRUE(city.SceneSerialize(*in, other));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(99.0, city.GetBudgetManager()->GetCash());
    EXPECT_EQ(4.0f, city.GetBonus().GetBonusReputation());
    city.Exit();
}

TEST_F(CityManagerChunk, NewCityChunkMatchesItsGoldenFileAndRewritesUnchanged)
{
    // Generators seeded from the device read fixed words here.
    tfFixedRandomDevice device;
    scCityManager city(&m_Links);
    city.Init();
    cbSave save(E_SAVE_VERSION, 0);
    auto out = NewWriter();
    EXPECT_TRUE(city.SceneSerialize(*out, save));
    const std::vector<u8> written = BytesOf(*out);
    tfExpectGolden(scGoldenPath("city_chunk_v14.bin"), written);

    // Loads the stored file and not the bytes just written, into the same city. Writing again must
    // give identical bytes, so loading may neither lose nor alter a saved value.
    auto in = scReadGolden("city_chunk_v14.bin");
    EXPECT_TRUE(city.SceneSerialize(*in, save));
    EXPECT_EQ(in->GetSize(), in->Tell());
    auto again = NewWriter();
    EXPECT_TRUE(city.SceneSerialize(*again, save));
    EXPECT_EQ(written, BytesOf(*again));
    city.Exit();
}

TEST_F(CityManagerCityInfo, StoredRecordsAreFittedToTheCultures)
{
    scCityInfos stored;
    // Two cultures give two records, numbered from 1. Each gets different values, so a swap or a
    // shift would show.
    stored.SetCultureCountFunction([] { return 2u; });
    stored.GetCityInfo(1)->m_fReputation = 55.0f;
    stored.GetCityInfo(2)->m_uNbMaxEmigrantsThisTurn = 12;
    stored.GetCityInfo(2)->m_fCitizenGlobalSatBonusRes = -3.0f;
    auto out = NewWriter();
    EXPECT_TRUE(stored.Serialize(*out, nullptr));
    tfExpectGolden(scGoldenPath("city_infos_v0.bin"), BytesOf(*out));

    // The stored count is 2 throughout. Four cultures append two zero records, one or none drops
    // the surplus, and the reader must still consume all stored bytes to reach the end.
    const struct
    {
        u32 cultures;
        u32 count;
    } cases[] = {{4, 4}, {2, 2}, {1, 1}, {0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cultures);
        scCityInfos loaded;
        const u32 cultures = c.cultures;
        loaded.SetCultureCountFunction([cultures] { return cultures; });
        auto in = ReaderOf(*out);
        EXPECT_TRUE(loaded.Serialize(*in, nullptr));
        EXPECT_EQ(in->GetSize(), in->Tell());
        ASSERT_EQ(c.count, loaded.GetCount());
        if (c.count >= 1)
        {
            EXPECT_EQ(55.0f, loaded.GetCityInfo(1)->m_fReputation);
        }
        if (c.count >= 2)
        {
            EXPECT_EQ(12u, loaded.GetCityInfo(2)->m_uNbMaxEmigrantsThisTurn);
            EXPECT_EQ(-3.0f, loaded.GetCityInfo(2)->m_fCitizenGlobalSatBonusRes);
        }
        // Runs only in the case of four cultures, for the added records 3 and 4.
        for (u32 richness = 3; richness <= c.count; ++richness)
        {
            EXPECT_EQ(0.0f, loaded.GetCityInfo(richness)->m_fReputation);
            EXPECT_EQ(0u, loaded.GetCityInfo(richness)->m_uNbMaxEmigrantsThisTurn);
        }
        // The valid numbers run from 1 to the count, and both neighbours give null. With no
        // cultures that leaves no valid number at all.
        EXPECT_EQ(nullptr, loaded.GetCityInfo(0));
        EXPECT_EQ(nullptr, loaded.GetCityInfo(c.count + 1));
    }
}

TEST_F(CityManagerCityInfo, OlderRecordsLeaveTheNewerFieldsZero)
{
    const struct
    {
        u16 version;
        const char* golden;
        f32 bonusRes;
        f32 prices;
        f32 lifeCost;
        f32 immigration;
    } cases[] = {
        {3, "city_info_v3.bin", 1.0f, 2.0f, 3.0f, 4.0f},
        {2, "city_info_v2.bin", 0.0f, 2.0f, 3.0f, 4.0f},
        {1, "city_info_v1.bin", 0.0f, 0.0f, 0.0f, 4.0f},
        {0, "city_info_v0.bin", 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        // A new record for each case, so a field the version lacks shows its initial zero and not
        // a value from the case before.
        scCityInfo record;
        scReadOldGolden(
            c.golden,
            [&](oxStreamIO& out) {
                cbSerializeTag tag(out, c.version);
                f32 values[4] = {1.0f, 2.0f, 3.0f, 4.0f};
                // Newer fields stand at the front of the record, so an older version starts
                // further into values. Version 2 skips one and writes 2, 3, 4; version 1 skips
                // three and writes only 4; version 0 skips all four and writes none.
                const u32 skipped = c.version >= 3 ? 0 : (c.version == 2 ? 1 : (c.version == 1 ? 3 : 4));
                out.Serialize(values + skipped, 4, 4 - skipped);
                // These eight values are the same in every version and follow the optional ones.
                // Since all are different, a reader that starts at the wrong offset gives wrong
                // numbers in the checks below.
                f32 reputation = 60.0f;
                u32 counts[2] = {5, 6};
                f32 sats[5] = {7.0f, 8.0f, 9.0f, 10.0f, 11.0f};
                out.SerializeF32(reputation);
                out.Serialize(counts, 4, 2);
                out.Serialize(sats, 4, 5);
            },
            [&](oxStreamIO& in) { EXPECT_TRUE(record.Serialize(in, nullptr)); });
        EXPECT_EQ(c.bonusRes, record.m_fCitizenGlobalSatBonusRes);
        EXPECT_EQ(c.prices, record.m_fPricesSat);
        EXPECT_EQ(c.lifeCost, record.m_fLifeCostSat);
        EXPECT_EQ(c.immigration, record.m_fImmigrationRate);
        EXPECT_EQ(60.0f, record.m_fReputation);
        EXPECT_EQ(5u, record.m_uNbMaxImmigrantsThisTurn);
        EXPECT_EQ(6u, record.m_uNbMaxEmigrantsThisTurn);
        EXPECT_EQ(7.0f, record.m_fGlobalSat);
        EXPECT_EQ(11.0f, record.m_fTaxesSat);
        // Only a record in the current version can be expected to rewrite to the same bytes, as
        // the writer takes no older version.
        if (c.version == scCityInfo::E_CHUNK_VERSION)
        {
            auto again = NewWriter();
            EXPECT_TRUE(record.Serialize(*again, nullptr));
            tfExpectGolden(scGoldenPath(c.golden), BytesOf(*again));
        }
    }
}

TEST_F(CityManagerCityInfo, BonusRoundTripsAndTheRichnessEntriesReachOnlyTheRecords)
{
    scBonus bonus;
    bonus.SetBonusReputation(-1.5f);
    auto out = NewWriter();
    EXPECT_TRUE(bonus.Serialize(*out, nullptr));
    tfExpectGolden(scGoldenPath("city_bonus_v0.bin"), BytesOf(*out));
    scBonus loaded;
    auto in = ReaderOf(*out);
    EXPECT_TRUE(loaded.Serialize(*in, nullptr));
    EXPECT_EQ(-1.5f, loaded.GetBonusReputation());

    // Never initialised: the records and the bonus belong to the city itself and need no manager.
    scCityManager city(&m_Links);
    city.GetCityInfos().SetCultureCountFunction([] { return 4u; });
    // Makes the four records now, before one of them is written to and the paths are looked up.
    city.GetCityInfos().FitToCultures();
    city.GetCityInfo(4)->m_fGlobalSat = 77.0f;
    // The property tree has nodes beyond the existing records. With four records, R5 and R10 still
    // give a node, but that node has no variable for this city.
    const struct
    {
        const char* path;
        bool reached;
    } cases[] = {
        {"CityInfos/Richness/R1/GlobalSat", true},
        {"CityInfos/Richness/R4/GlobalSat", true},
        {"CityInfos/Richness/R5/GlobalSat", false},
        {"CityInfos/Richness/R10/TaxesSat", false},
        {"Bonus/BonusReputation", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        mpProperty* node = city.GetProperty(c.path);
        ASSERT_NE(nullptr, node);
        mpBaseVariable* variable = node->GetVariable(&city);
        EXPECT_EQ(c.reached, variable != nullptr);
        if (variable)
        {
            EXPECT_TRUE(variable->HasFlag(mpEFlag_READONLY));
        }
    }
    // Reads the value back as text, which shows that R4 leads to the fourth record and not to a
    // neighbour.
    oxString text;
    city.GetProperty("CityInfos/Richness/R4/GlobalSat")->GetVariable(&city)->ToString(text);
    EXPECT_EQ(77.0f, std::stof(text.c_str()));
    // Asking for R5 and R10 must not have added records.
    EXPECT_EQ(4u, city.GetCityInfos().GetCount());
}
