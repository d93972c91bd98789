/*
 * Takes bare gem managers, and the city manager they are registered with, through the life of a
 * city: companies appear with a new city and go with a reset, headquarters register as their
 * agents join, and chunks are written and read back. Written bytes are compared with golden files,
 * and chunks of older versions are read into fresh managers to see what they leave unchanged. The
 * managers live on the stack, so tests that make companies reset them before they go out of scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceSaveTag.h"
#include "mpPropertyManager.h"
#include "oxStreamBin.h"
#include "sgmCityGemsManager.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "sgmPsCompany.h"

namespace
{
class stNamedGem : public sgmGemManager
{
public:
    // Sets the two names a derived manager has to supply. A city chunk stores the first to find
    // the manager again; the second is the gem's own name.
    stNamedGem(const char* name, const char* gem)
    {
        m_sName = name;
        m_GemName = gem;
    }
};

class PublicTransportGems : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // The property manager is a single shared instance. The fixture makes one when none exists
        // and remembers that, so that TearDown never destroys an instance that was there before
        // the test.
        m_bOwnsProperties = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsProperties)
            mpPropertyManager::Create(false);
    }
    void TearDown() override
    {
        if (m_bOwnsProperties)
            mpPropertyManager::Destroy();
        sbSimTest::TearDown();
    }
    static std::string Golden(const char* file) { return tfGoldenPath("SimGem", file); }
    static std::vector<u8> ReadGolden(const char* file)
    {
        std::vector<u8> bytes;
        EXPECT_TRUE(tfReadGolden(Golden(file), bytes)) << file;
        return bytes;
    }
    template <class Saved>
    std::vector<u8> Write(Saved& saved)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        EXPECT_TRUE(saved.SceneSerialize(*out, save));
        return BytesOf(*out);
    }
    // A read counts as good when the manager accepts the chunk and the stream stands exactly at
    // its end. References are resolved in either case, before the caller looks at the result.
    template <class Saved>
    bool Read(const std::vector<u8>& bytes, Saved& saved, s32 headerId = 0)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, headerId);
        load.SetStream(in);
        const bool ok = saved.SceneSerialize(*in, load);
        load.ResolvePointers(true);
        return ok && in->Tell() == in->GetSize();
    }

    bool m_bOwnsProperties = false;
    tfRecordingLog m_Log;
};
} // namespace

TEST_F(PublicTransportGems, ANewCityGivesEachGemOneTopLevelCompany)
{
    stNamedGem ski("pesGemSkiManager", "GemSki");
    stNamedGem bus("pesGemBusManager", "GemBus");
    sgmCityGemsManager city;
    city.RegisterGemManager(&ski);
    city.RegisterGemManager(&bus);
    EXPECT_EQ(nullptr, ski.GetTopLevelCompany());
    city.CanSave(0);
    for (sgmGemManager* gem : {static_cast<sgmGemManager*>(&ski), static_cast<sgmGemManager*>(&bus)})
    {
        ASSERT_EQ(1u, gem->GetCompanyCount());
        EXPECT_TRUE(gem->GetCompanyAt(0)->IsTopLevel());
        EXPECT_EQ(gem, gem->GetCompanyAt(0)->GetGemManager());
        EXPECT_EQ(gem->GetCompanyAt(0), gem->GetTopLevelCompany());
    }
    // A sub-company adds to the count but does not take the place of the top-level company.
    sgmCompany* sub = ski.CreateCompany(false);
    EXPECT_EQ(2u, ski.GetCompanyCount());
    EXPECT_NE(sub, ski.GetTopLevelCompany());
    ski.DestroyCompany(sub);
    EXPECT_EQ(1u, ski.GetCompanyCount());
    // The city gets a company of its own here, so that the reset has something to clear in its
    // list as well as in both gems.
    city.CreateCityCompany();
    city.Reset(0);
    EXPECT_EQ(0u, ski.GetCompanyCount());
    EXPECT_EQ(0u, bus.GetCompanyCount());
    EXPECT_TRUE(city.GetCityCompanies().empty());
}

TEST_F(PublicTransportGems, RandomRangesIncludeBothEnds)
{
    stNamedGem gem("pesGemSkiManager", "GemSki");
    // Equal bounds leave one possible value. For 9 and 3 the maximum is not above the minimum, so
    // the result is the minimum: the checks then demand at least 9 and at most max(9, 3) = 9.
    const struct
    {
        u32 m_uMin;
        u32 m_uMax;
    } rows[] = {{5, 5}, {3, 9}, {0, 1}, {9, 3}};
    for (const auto& row : rows)
        for (u32 draw = 0; draw < 200; ++draw)
        {
            const u32 value = gem.GetRandomInRange(row.m_uMin, row.m_uMax);
            EXPECT_GE(value, row.m_uMin);
            EXPECT_LE(value, std::max(row.m_uMin, row.m_uMax));
        }
    EXPECT_EQ(5u, gem.GetRandomInRange(5, 5));
    for (u32 draw = 0; draw < 200; ++draw)
        EXPECT_LE(gem.GetRandom(), 32767u);
}

// The same questions are asked twice, first with no headquarters, where even null gets false, and
// then with one of type CityBus.
TEST_F(PublicTransportGems, HeadquartersAreFoundByTheirSubGemType)
{
    stNamedGem gem("pesGemBusManager", "GemBus");
    sgmPsCompany city, park;
    city.m_SubGemType = "CityBus";
    city.m_bHeadquarter = true;
    park.m_SubGemType = "ParkAndRide";
    sgmCoCompanyAgent cityAgent, parkAgent;
    // The agents have no entity here, so they get their sections by hand. This has to happen
    // before they join, since joining is when the headquarters flag is looked at.
    cityAgent.SetSection(&city);
    parkAgent.SetSection(&park);
    const struct
    {
        const char* m_szType;
        bool m_bNone;
        bool m_bCity;
    } rows[] = {{nullptr, false, true}, {"CityBus", false, true}, {"ParkAndRide", false, false}, {"", false, false}};
    for (const auto& row : rows)
        EXPECT_EQ(row.m_bNone, gem.HasHeadquarter(row.m_szType)) << (row.m_szType ? row.m_szType : "null");
    // Only an agent whose section says headquarters registers when it joins.
    sgmCompany* company = gem.CreateCompany(true);
    company->AddMember(&cityAgent);
    company->AddMember(&parkAgent);
    // Joining again must change nothing: two agents and three calls give 2 members. The
    // ParkAndRide agent is one of them, but its section does not say headquarters, so its type is
    // not found.
    company->AddMember(&cityAgent);
    EXPECT_EQ(2u, company->GetMembers().size());
    for (const auto& row : rows)
        EXPECT_EQ(row.m_bCity, gem.HasHeadquarter(row.m_szType)) << (row.m_szType ? row.m_szType : "null");
    EXPECT_EQ(&cityAgent, gem.GetFirstHeadquarter());
    EXPECT_TRUE(gem.HasCompanyBuilding("CityBus"));
    // Leaving the company also takes the agent off the gem's headquarters list. The other member
    // stays, yet the gem has no headquarters left.
    company->RemoveMember(&cityAgent);
    EXPECT_FALSE(gem.HasHeadquarter(nullptr));
    EXPECT_EQ(1u, company->GetMembers().size());
    gem.Reset(0);
}

TEST_F(PublicTransportGems, GemChunksRoundTripAndOlderOnesKeepWhatTheyLack)
{
    // Init is not called, so the generator keeps the fixed seed 0 it is built with, and the bytes
    // can be compared with a golden file.
    stNamedGem gem("pesGemBusManager", "GemBus");
    const std::vector<u8> bytes = Write(gem);
    tfExpectGolden(Golden("gem_manager_v3.bin"), bytes);
    stNamedGem read("pesGemBusManager", "GemBus");
    ASSERT_TRUE(Read(ReadGolden("gem_manager_v3.bin"), read));
    EXPECT_EQ(0u, read.GetCompanyCount());
    EXPECT_EQ(ReadGolden("gem_manager_v3.bin"), Write(read));
    // The restored generator draws what the saved one would.
    EXPECT_EQ(gem.GetRandom(), read.GetRandom());

    // All three chunks list no companies. A version 0 chunk still leaves the gem with a top-level
    // company, while versions 1 and 2 give exactly the empty list they hold.
    const struct
    {
        u16 m_uVersion;
        u32 m_uCompanies;
    } rows[] = {{0, 1}, {1, 0}, {2, 0}};
    for (const auto& row : rows)
    {
        auto out = NewWriter();
        {
            cbSerializeTag tag(*out, row.m_uVersion);
            if (row.m_uVersion >= 2)
                for (u32 i = 0; i < 625; ++i)
                {
                    // The generator takes 625 words: the state words 0 to 623, then 624 as the
                    // position. The state is a plain count upwards, so it cannot be mistaken for
                    // the seeded one.
                    u32 word = i == 624 ? 624 : i;
                    out->SerializeU32(word);
                }
            u32 none = 0;
            out->SerializeU32(none);
        }
        stNamedGem old("pesGemBusManager", "GemBus");
        old.Init();
        u32 before[oxRandom::E_STATE_WORDS], after[oxRandom::E_STATE_WORDS];
        u32 beforeAt = 0, afterAt = 0;
        // The state is copied before and after the read, since drawing numbers to compare would
        // itself move the generator on.
        old.GetRandomGenerator().CopyState(before, beforeAt);
        ASSERT_TRUE(Read(BytesOf(*out), old)) << row.m_uVersion;
        old.GetRandomGenerator().CopyState(after, afterAt);
        // Before version 2 the freshly seeded generator stays.
        EXPECT_EQ(row.m_uVersion < 2,
                  std::equal(before, before + oxRandom::E_STATE_WORDS, after) && beforeAt == afterAt)
            << row.m_uVersion;
        EXPECT_EQ(row.m_uCompanies, old.GetCompanyCount()) << row.m_uVersion;
        const sgmCompany* top = old.GetTopLevelCompany();
        EXPECT_EQ(row.m_uCompanies != 0, top != nullptr) << row.m_uVersion;
        old.Reset(0);
    }
}

// The agent joins the sub-company as a headquarters, so the load has to restore three things:
// which company is top-level, who belongs to which company, and the gem's list of headquarters.
TEST_F(PublicTransportGems, CompaniesAndTheirMembersRoundTrip)
{
    stNamedGem gem("pesGemBusManager", "GemBus");
    gem.CanSave(0);
    gem.CreateCompany(false);
    sgmCoCompanyAgent agent;
    sgmPsCompany hq;
    hq.m_bHeadquarter = true;
    agent.SetSection(&hq);
    gem.GetCompanyAt(1)->AddMember(&agent);
    auto write = [&](sgmGemManager& saved) {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        // The agent's id goes to a side stream and stays out of the golden bytes. It is the first
        // object registered, so its id is 1, which the reader is given below.
        auto side = NewWriter();
        save.SetStream(side);
        save.RegisterObject(&agent, ceSaveTag::E_COMPONENT);
        save.SetStream(out);
        EXPECT_TRUE(saved.SceneSerialize(*out, save));
        return BytesOf(*out);
    };
    const std::vector<u8> bytes = write(gem);
    tfExpectGolden(Golden("gem_manager_v3_companies.bin"), bytes);
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    cbSave load(E_SAVE_VERSION, 0);
    u32 agentId = 1;
    auto side = ReaderOf(&agentId, 4);
    load.SetStream(side);
    load.RegisterObject(&agent, ceSaveTag::E_COMPONENT);
    load.SetStream(in);
    stNamedGem read("pesGemBusManager", "GemBus");
    ASSERT_TRUE(read.SceneSerialize(*in, load));
    load.ResolvePointers(true);
    ASSERT_EQ(2u, read.GetCompanyCount());
    EXPECT_TRUE(read.GetCompanyAt(0)->IsTopLevel());
    EXPECT_FALSE(read.GetCompanyAt(1)->IsTopLevel());
    ASSERT_EQ(1u, read.GetCompanyAt(1)->GetMembers().size());
    EXPECT_EQ(&agent, read.GetCompanyAt(1)->GetMembers()[0]);
    EXPECT_EQ(&agent, read.GetFirstHeadquarter());
    EXPECT_EQ(bytes, write(read));
    gem.Reset(0);
    read.Reset(0);
}

TEST_F(PublicTransportGems, AnUnknownGemsChunkIsSkipped)
{
    stNamedGem ski("pesGemSkiManager", "GemSki");
    stNamedGem bus("pesGemBusManager", "GemBus");
    sgmCityGemsManager saved;
    saved.RegisterGemManager(&ski);
    saved.RegisterGemManager(&bus);
    ski.CanSave(0);
    ski.CreateCompany(false);
    bus.CanSave(0);
    saved.CreateCityCompany();
    const std::vector<u8> bytes = Write(saved);
    tfExpectGolden(Golden("city_gems_manager_v1_accounts.bin"), bytes);

    stNamedGem busRead("pesGemBusManager", "GemBus");
    stNamedGem metro("pesGemMetroManager", "GemMetro");
    // The reading city knows the bus gem and a metro gem, but not the ski gem that is in the save.
    // The ski data must be passed over without losing the bus gem and the city company.
    sgmCityGemsManager read;
    read.RegisterGemManager(&busRead);
    read.RegisterGemManager(&metro);
    // Written before companies kept their accounts: empty account chunks.
    ASSERT_TRUE(Read(ReadGolden("city_gems_manager_v1.bin"), read));
    EXPECT_EQ(1u, busRead.GetCompanyCount());
    EXPECT_EQ(1u, read.GetCityCompanies().size());
    // A gem the save lacks starts as in a new city.
    ASSERT_EQ(1u, metro.GetCompanyCount());
    EXPECT_TRUE(metro.GetCompanyAt(0)->IsTopLevel());
    EXPECT_TRUE(m_Log.Has(oxLogType_WARNING, "sgmCityGemsManager: no gem <pesGemSkiManager>; its data is skipped"));

    sgmCityGemsManager again;
    again.RegisterGemManager(&ski);
    again.RegisterGemManager(&bus);
    // Both city managers share the same ski and bus objects. They are emptied here, so that the
    // companies found afterwards come from the chunk and not from the first part of the test.
    saved.Reset(0);
    ASSERT_TRUE(Read(ReadGolden("city_gems_manager_v1_accounts.bin"), again));
    EXPECT_EQ(ReadGolden("city_gems_manager_v1_accounts.bin"), Write(again));
    again.Reset(0);
    read.Reset(0);
}

// The chunk is built by hand as a gem count, the gem's name and the gem's own chunk. Version 0 has
// no list of city companies behind them.
TEST_F(PublicTransportGems, AFirstVersionCityChunkHasNoCityCompanies)
{
    stNamedGem bus("pesGemBusManager", "GemBus");
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        cbSerializeTag tag(*out, 0);
        u32 one = 1;
        out->SerializeU32(one);
        oxFixedString name("pesGemBusManager");
        name.Serialize(*out);
        bus.CanSave(0);
        ASSERT_TRUE(bus.SceneSerialize(*out, save));
        // The same gem writes the chunk and later reads it. Without this reset its company from
        // the writing would still be there before the read.
        bus.Reset(0);
    }
    tfExpectGolden(Golden("city_gems_manager_v0.bin"), BytesOf(*out));
    sgmCityGemsManager read;
    read.RegisterGemManager(&bus);
    // Made before the read, this city company must still be there afterwards, because a version 0
    // chunk has nothing to replace it with.
    read.CreateCityCompany();
    ASSERT_TRUE(Read(ReadGolden("city_gems_manager_v0.bin"), read));
    EXPECT_EQ(1u, bus.GetCompanyCount());
    EXPECT_EQ(1u, read.GetCityCompanies().size());
    read.Reset(0);
}

TEST_F(PublicTransportGems, BrokenGemChunksAreRefusedAndLogged)
{
    stNamedGem gem("pesGemBusManager", "GemBus");
    gem.CanSave(0);
    std::vector<u8> bytes = Write(gem);
    gem.Reset(0);
    // The company count follows a header of 4 bytes and a generator of 625 * 4 = 2500 bytes.
    // Offset 2504 + 3 is its highest byte, so 0x7F turns the count 1 into 0x7F000001. The version
    // starts at offset 0, where 4 is one above the newest version, 3. A value of 0 means that no
    // byte is changed and the chunk is merely cut.
    const struct
    {
        const char* m_szCase;
        u32 m_uOffset;
        u8 m_uValue;
        u32 m_uCut;
    } rows[] = {{"company count past the chunk", 4 + 2500 + 3, 0x7F, 0},
                {"cut in the generator", 0, 0, 1500},
                {"future version", 0, 4, 0}};
    for (const auto& row : rows)
    {
        std::vector<u8> broken = bytes;
        if (row.m_uValue)
            broken[row.m_uOffset] = row.m_uValue;
        broken.resize(broken.size() - row.m_uCut);
        stNamedGem read("pesGemBusManager", "GemBus");
        m_Log.Clear();
        EXPECT_FALSE(Read(broken, read)) << row.m_szCase;
        EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u) << row.m_szCase;
        // A refused read may already have made companies, so the gem is reset before it goes out
        // of scope.
        read.Reset(0);
    }
}
