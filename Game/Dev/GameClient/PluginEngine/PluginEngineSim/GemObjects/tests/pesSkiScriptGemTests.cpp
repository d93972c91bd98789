// The ski gem manager as a whole: what it makes at Init and releases at Exit,
// the script tables and the command set it publishes from Ignite to Stop, its
// companies and hooks, and its chunk (version 2 with the ski domain's part; the
// native tourism's version 1 read and dropped).
#include <memory>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "ascScriptTablesHarness.h"
#include "ccmCommandDesc.h"
#include "ccmCommandManager.h"
#include "ccmPluginCommandSet.h"
#include "ceSaveTag.h"
#include "pesCommandGemSki.h"
#include "pesGemCompany.h"
#include "pesGemSkiAPI.h"
#include "pesGemSkiManager.h"
#include "pesManagerTourist.h"
#include "pesManager.h"
#include "pesNewManagerTourist.h"
#include "pesSkiScriptManager.h"
#include "mpPropertyManager.h"
#include "scCompanyAccount.h"
#include "scTimeManager.h"
#include "stoCoTouristHotel.h"
#include "stoTouristSetChunk.h"

// Sets up what a gem manager needs around it: properties, a clock with the GemSki timer, script
// tables and a command manager. Each test makes its own gem and takes it through Init, Ignite,
// Stop and Exit, or the part of that it needs.
class SkiScriptGem : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // The property manager is a singleton that may already exist. The fixture makes one only
        // if there is none, and remembers that so TearDown does not destroy somebody else's.
        m_bOwnsProperties = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsProperties)
        {
            mpPropertyManager::Create(false);
            mpPropertyManager::s_GetInstance()->RegisterTypes();
        }
        m_pClock = std::make_unique<scTimeManager>();
        // Ignite looks this timer up by name; without it the ski domain does not run, as the last
        // test shows.
        m_pClock->CreateTimer(scTimerConfig("GemSki", "", ""));
        m_oScripts.Start();
        m_pCommands = std::make_unique<ccmCommandManager>();
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp.
        m_pCommands.reset();
        m_oScripts.Stop();
        m_pClock.reset();
        if (m_bOwnsProperties)
            mpPropertyManager::Destroy();
        sbSimTest::TearDown();
    }
    std::string Eval(const std::string& expression) { return m_oScripts.Eval(expression); }
    static pesNewManagerTourist* Registered()
    {
        // The result is null both when nothing is registered under the name and when the manager
        // found is of another type, since dynamic_cast passes a null pointer through.
        cmBaseManager* found = cmManagerRegistry::s_GetInstance()->Find(oxFixedString("pesNewManagerTouristGemSki"));
        return dynamic_cast<pesNewManagerTourist*>(found);
    }
    // The manager's scene chunk written through a save of that file version.
    std::vector<u8> Save(pesGemSkiManager& gem, s32 version)
    {
        auto out = NewWriter();
        // The version given here decides what SceneSerialize writes: 17 gives the companies alone,
        // E_SAVE_VERSION adds the ski chunk.
        cbSave save(version, 0);
        save.SetStream(out);
        EXPECT_TRUE(gem.SceneSerialize(*out, save));
        return BytesOf(*out);
    }
    // Read through a save of that file version; false when refused or not read to its end.
    bool Load(const std::vector<u8>& bytes, pesGemSkiManager& gem, s32 version)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(version, 0);
        load.SetStream(in);
        const bool ok = gem.SceneSerialize(*in, load);
        // Pointers are resolved even after a refused read, so the pending ones are dealt with
        // while the save object still exists.
        load.ResolvePointers(true);
        // Bytes left over count as a failure, which catches a reader that accepts the data but
        // stops short of its end.
        return ok && in->Tell() == in->GetSize();
    }

    static std::string Golden(const char* file) { return tfGoldenPath("PluginEngineSim", file); }
    static std::vector<u8> ReadGolden(const char* file)
    {
        std::vector<u8> bytes;
        // EXPECT is used because gtest's ASSERT macros cannot return from a function that has a
        // result. The test is marked as failed and goes on with whatever was read.
        EXPECT_TRUE(tfReadGolden(Golden(file), bytes)) << file;
        return bytes;
    }

    // Records from the construction of the fixture on, so tests that count messages from a later
    // point call Clear first.
    tfRecordingLog m_oLog;
    ascScriptTablesHarness m_oScripts;
    std::unique_ptr<ccmCommandManager> m_pCommands;
    std::unique_ptr<scTimeManager> m_pClock;
    bool m_bOwnsProperties = false;
};

TEST_F(SkiScriptGem, InitMakesTheDomainTablesAndCommandSetThatIgniteToStopPublish)
{
    pesGemSkiManager gem;
    cmIgniteContext context;
    ASSERT_TRUE(gem.Init());
    ASSERT_NE(nullptr, gem.GetTourismManager());
    ASSERT_NE(nullptr, gem.GetSkiAPI());
    ASSERT_NE(nullptr, gem.GetSkiLineTable());
    ASSERT_NE(nullptr, gem.GetCommandSet());
    EXPECT_STREQ("GemSki", gem.GetTourismManager()->GetDomainName().c_str());
    EXPECT_EQ(gem.GetTourismManager(), Registered());
    EXPECT_EQ(gem.GetTourismManager(), gem.GetSkiAPI()->GetManager());
    // The command has its own way to find the domain manager; it must arrive at the same object as
    // the gem and the registry.
    EXPECT_EQ(gem.GetTourismManager(), pesCommandGemSki::s_FindDomainManager());
    EXPECT_STREQ("GemSki", gem.GetCommandSet()->GetName().c_str());
    ASSERT_EQ(1u, gem.GetCommandSet()->GetPrototypeCount());
    ccmCommandDesc* desc = gem.GetCommandSet()->FindDesc(oxFixedString("GEMSKI"));
    ASSERT_NE(nullptr, desc);
    EXPECT_EQ(0, desc->GetTypeId());
    // Nothing is published before Ignite.
    EXPECT_EQ("nil nil", Eval("type(GemSkiAPI) .. ' ' .. type(SkiLine)"));
    EXPECT_EQ(nullptr, m_pCommands->FindPluginCommandSet(oxFixedString("GemSki")));

    ASSERT_TRUE(gem.Ignite(context));
    EXPECT_EQ("table table table", Eval("type(GemSkiAPI) .. ' ' .. type(SkiLine) .. ' ' .. type(SkiLineSection)"));
    EXPECT_EQ(gem.GetCommandSet(), m_pCommands->FindPluginCommandSet(oxFixedString("GemSki")));
    EXPECT_TRUE(gem.IsCommandSetRegistered());
    // The counter is raised in C++ and read back in script, which proves that the published table
    // reaches this gem's manager.
    gem.GetTourismManager()->IncCounter("Lifts", 4);
    EXPECT_EQ("4", Eval("GemSkiAPI:GetCounterValue('Lifts')"));

    // Stop: the command set and GemSkiAPI go, SkiLine stays.
    ASSERT_TRUE(gem.Stop());
    EXPECT_EQ("nil table", Eval("type(GemSkiAPI) .. ' ' .. type(SkiLine)"));
    EXPECT_EQ(nullptr, m_pCommands->FindPluginCommandSet(oxFixedString("GemSki")));
    // The API object itself outlives Stop and is freed at Exit, but it lets go of its manager here
    // and must be given it again by the next Ignite.
    EXPECT_EQ(nullptr, gem.GetSkiAPI()->GetManager());
    // Ignited again, the table reaches the manager again.
    ASSERT_TRUE(gem.Ignite(context));
    gem.GetTourismManager()->IncCounter("Lifts", 4);
    // The expected text is taken from the manager, so the test does not depend on whether the
    // earlier 4 survived the second Ignite. The check against "0" that follows rules out a table
    // that answers without reaching a counter.
    EXPECT_EQ(std::to_string(gem.GetTourismManager()->GetCounterValue("Lifts")),
              Eval("GemSkiAPI:GetCounterValue('Lifts')"));
    EXPECT_NE("0", Eval("GemSkiAPI:GetCounterValue('Lifts')"));
    ASSERT_TRUE(gem.Stop());

    // Reset with zero releases any companies before Exit takes the domain apart.
    gem.Reset(0);
    ASSERT_TRUE(gem.Exit());
    EXPECT_EQ(nullptr, gem.GetTourismManager());
    EXPECT_EQ(nullptr, gem.GetSkiAPI());
    EXPECT_EQ(nullptr, gem.GetSkiLineTable());
    EXPECT_EQ(nullptr, gem.GetCommandSet());
    EXPECT_EQ(nullptr, gem.GetCollisionHandler());
    EXPECT_EQ(nullptr, gem.GetParams());
    // The registry entry and the API singleton must go with the gem, or later lookups would find
    // destroyed objects.
    EXPECT_EQ(nullptr, Registered());
    EXPECT_EQ(nullptr, pesGemSkiAPI::s_GetInstance());
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD));
}

TEST_F(SkiScriptGem, ATakenCommandSetNameIsRefusedSilentlyAndKept)
{
    // Declared outside the gem's block, so this set outlives the gem and can be checked again
    // after the gem's destruction.
    ccmPluginCommandSet other;
    other.SetName(oxFixedString("GemSki"));
    ASSERT_TRUE(m_pCommands->RegisterPluginCommandSet(&other));
    {
        pesGemSkiManager gem;
        cmIgniteContext context;
        ASSERT_TRUE(gem.Init());
        // A refused command set does not fail Ignite; IsCommandSetRegistered is where the refusal
        // shows.
        EXPECT_TRUE(gem.Ignite(context));
        EXPECT_FALSE(gem.IsCommandSetRegistered());
        EXPECT_TRUE(gem.Stop());
        // Stop must take out only a set that the gem registered itself. Removing by name alone
        // would throw out the other owner's set, so the pointer is compared.
        EXPECT_EQ(&other, m_pCommands->FindPluginCommandSet(oxFixedString("GemSki")));
        EXPECT_TRUE(gem.Exit());
    }
    EXPECT_EQ(&other, m_pCommands->FindPluginCommandSet(oxFixedString("GemSki")));
    // The set is a local of this test, so it is unregistered before it goes out of scope;
    // otherwise the command manager would keep a dangling pointer until TearDown.
    m_pCommands->UnregisterPluginCommandSet(&other);
}

TEST_F(SkiScriptGem, HooksWithAFlagChangeNothingAndWithZeroMakeOrResetTheCompanies)
{
    // Holds the company accounts that are looked up below. Declared before the gem, it is also
    // destroyed after it.
    pesManager main;
    pesGemSkiManager gem;
    ASSERT_TRUE(gem.Init());
    cmIgniteContext context;
    ASSERT_TRUE(gem.Ignite(context));
    // Not computed yet: -1.
    EXPECT_EQ(-1, gem.GetTourismManager()->GetHotelRoomsMax());
    EXPECT_EQ(nullptr, gem.GetTourismManager()->GetAccount());
    EXPECT_TRUE(gem.IsGemType(0));
    EXPECT_TRUE(gem.IsGemType(1));
    EXPECT_FALSE(gem.IsGemType(2));
    // A flag other than zero still answers true but makes no company; the same call with 0 makes
    // one.
    EXPECT_TRUE(gem.CanSave(1));
    EXPECT_EQ(0u, gem.GetCompanyCount());
    EXPECT_TRUE(gem.CanSave(0));
    ASSERT_EQ(1u, gem.GetCompanyCount());
    sgmCompany* own = gem.GetTopLevelCompany();
    ASSERT_NE(nullptr, dynamic_cast<pesGemCompany*>(own));
    ASSERT_NE(nullptr, own->GetAccount());
    EXPECT_STREQ("GemSki", own->GetAccount()->GetName().c_str());
    // The company's account and the one listed by the main manager must be one object, not two of
    // the same name.
    EXPECT_EQ(own->GetAccount(), main.FindCompanyAccount(oxFixedString("GemSki")));
    // The domain found its account and hotel room maximum as a loading city's does.
    EXPECT_EQ(own->GetAccount(), gem.GetTourismManager()->GetAccount());
    // The maximum goes from -1 to 0 here: computed now, with no hotel rooms to count.
    EXPECT_EQ(0, gem.GetTourismManager()->GetHotelRoomsMax());

    gem.GetTourismManager()->IncCounter("Lifts", 2);
    // Any flag but zero should leave things alone: the company and the counter of 2 are still
    // there after Reset(7).
    EXPECT_TRUE(gem.Reset(7));
    EXPECT_EQ(1u, gem.GetCompanyCount());
    EXPECT_EQ(2, gem.GetTourismManager()->GetCounterValue("Lifts"));
    EXPECT_TRUE(gem.Reset(0));
    EXPECT_EQ(0u, gem.GetCompanyCount());
    // Removing the company also takes its account off the main manager's list.
    EXPECT_TRUE(main.GetCompanyAccounts().empty());
    EXPECT_TRUE(gem.Stop());
    EXPECT_TRUE(gem.Exit());
}

TEST_F(SkiScriptGem, ChunkVersionTwoHoldsTheDomainsPartAndRoundTrips)
{
    pesGemSkiManager gem;
    ASSERT_TRUE(gem.Init());
    // A fixed seed, so that nothing drawn from this generator can make the bytes differ from the
    // golden file between runs.
    gem.GetRandomGenerator().Seed(105);
    // Called for its side effect: it makes the company that the loaded gem is expected to have.
    gem.CanSave(0);
    gem.GetTourismManager()->IncCounter("Lifts", 3);
    // Counters are signed and may fall below zero: one never raised before ends at 0 - 5 = -5, and
    // the chunk must keep the sign.
    gem.GetTourismManager()->DecCounter("Grooming", 5);
    gem.GetTourismManager()->SetReputation(42.5f);
    const std::vector<u8> bytes = Save(gem, E_SAVE_VERSION);
    tfExpectGolden(Golden("SkiGemChunkV2.bin"), bytes);
    gem.Reset(0);
    // The first gem is taken down before the second is made, so the values checked below can come
    // only from the file.
    ASSERT_TRUE(gem.Exit());

    pesGemSkiManager loaded;
    ASSERT_TRUE(loaded.Init());
    // Loads the stored file and not the bytes just written, which keeps the format readable even
    // if writer and reader were changed together.
    ASSERT_TRUE(Load(ReadGolden("SkiGemChunkV2.bin"), loaded, E_SAVE_VERSION));
    EXPECT_EQ(3, loaded.GetTourismManager()->GetCounterValue("Lifts"));
    EXPECT_EQ(-5, loaded.GetTourismManager()->GetCounterValue("Grooming"));
    EXPECT_FLOAT_EQ(42.5f, loaded.GetTourismManager()->GetReputation());
    EXPECT_EQ(1u, loaded.GetCompanyCount());
    // Saving what was loaded must give the first bytes again, so a value lost or altered on the
    // way in would show here.
    EXPECT_EQ(bytes, Save(loaded, E_SAVE_VERSION));
    loaded.Reset(0);
    ASSERT_TRUE(loaded.Exit());
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD));
}

TEST_F(SkiScriptGem, OlderSavesHoldNoChunkAndTheNativeTourismsVersionOneIsReadAndDropped)
{
    pesGemSkiManager gem;
    ASSERT_TRUE(gem.Init());
    gem.CanSave(0);
    gem.GetTourismManager()->IncCounter("Lifts", 3);
    // Up to file version 17 only the companies are saved.
    const std::vector<u8> companies = Save(gem, 17);
    EXPECT_LT(companies.size(), Save(gem, E_SAVE_VERSION).size());
    {
        pesGemSkiManager old;
        ASSERT_TRUE(old.Init());
        // Load also requires the end of the data, so this fails if the reader looks for a chunk
        // that version 17 does not have.
        EXPECT_TRUE(Load(companies, old, 17));
        EXPECT_EQ(1u, old.GetCompanyCount());
        EXPECT_TRUE(old.GetTourismManager()->GetCounters().empty());
        old.Reset(0);
        ASSERT_TRUE(old.Exit());
    }

    // The companies, then a chunk of version 1 with the native tourism's data: a
    // tourist set listing one hotel, then the rules' part.
    stoCoTouristHotel hotel;
    // Builds the old layout by hand, since the gem itself writes version 2. The damaged variant
    // puts three stray words where the tourist set belongs, and has no hotel id in front.
    auto writeOld = [&](bool damaged) {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        // The hotel's id comes first; the load reads it as an unknown one.
        if (!damaged)
            save.RegisterObject(&hotel, ceSaveTag::E_COMPONENT, stoCoTouristHotel::E_COMPONENT_TYPE);
        // The qualified call runs the base class's part alone, which writes the companies without
        // the ski chunk that the override would add.
        EXPECT_TRUE(gem.sgmGemManager::SceneSerialize(*out, save));
        cbSerializeTag chunk(*out, 1);
        if (damaged)
        {
            u32 words[3] = {7, 8, 9};
            for (u32& word : words)
                out->SerializeU32(word);
            return out;
        }
        stoTouristSetChunk set;
        set.m_vpHotel.push_back(&hotel);
        EXPECT_TRUE(set.Serialize(*out, save, "test", "write", true));
        pesManagerTourist rules;
        // Gives the rules' part a value of its own, so the old chunk carries real data to be
        // dropped.
        rules.m_uDayCounter = 9;
        EXPECT_TRUE(rules.SerializeChunk(*out, pesManagerTourist::E_CHUNK_VERSION));
        return out;
    };
    // Both buffers are written while the gem still has its company, so they must come before the
    // Reset below.
    const std::vector<u8> old = BytesOf(*writeOld(false));
    const std::vector<u8> damaged = BytesOf(*writeOld(true));
    gem.Reset(0);
    ASSERT_TRUE(gem.Exit());

    // What the companies alone leave to resolve.
    u32 companiesPending = 0;
    {
        pesGemSkiManager gemOnly;
        ASSERT_TRUE(gemOnly.Init());
        auto in = ReaderOf(companies.data(), (u32)companies.size());
        cbSave load(17, 0);
        load.SetStream(in);
        EXPECT_TRUE(gemOnly.SceneSerialize(*in, load));
        // Taken before ResolvePointers, as the baseline for the old chunk: reading and dropping
        // the tourist set must not add to this number.
        companiesPending = load.GetPendingCount();
        load.ResolvePointers(true);
        gemOnly.Reset(0);
        ASSERT_TRUE(gemOnly.Exit());
    }
    pesGemSkiManager loaded;
    ASSERT_TRUE(loaded.Init());
    // Drops what was logged so far, so the error counts below cover just the loads that follow.
    m_oLog.Clear();
    {
        auto in = ReaderOf(old.data(), (u32)old.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        u32 hotelId = 0;
        // The id written by RegisterObject stands before the scene data and has to be read by
        // hand, or SceneSerialize would start at the wrong place. It must not be zero, so that the
        // set really refers to a hotel.
        ASSERT_EQ(1u, in->SerializeU32(hotelId));
        ASSERT_NE(0u, hotelId);
        EXPECT_TRUE(loaded.SceneSerialize(*in, load));
        EXPECT_EQ(in->Tell(), in->GetSize());
        // Nothing resolves into the dropped set's list later.
        EXPECT_EQ(companiesPending, load.GetPendingCount());
        load.ResolvePointers(true);
    }
    EXPECT_EQ(1u, loaded.GetCompanyCount());
    EXPECT_TRUE(loaded.GetTourismManager()->GetCounters().empty());
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD));
    // Empties the gem so that it can be used again for the damaged data.
    loaded.Reset(0);

    EXPECT_FALSE(Load(damaged, loaded, E_SAVE_VERSION));
    // The log was cleared before the good load, which must leave no error, so this one message
    // belongs to the damaged chunk.
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "pesGemSkiManager::SceneSerialize : the old tourism data of the ski "
                                                "gem chunk (version 1) is damaged"));
    EXPECT_TRUE(loaded.GetTourismManager()->GetCounters().empty());
    loaded.Reset(0);
    ASSERT_TRUE(loaded.Exit());
}

TEST_F(SkiScriptGem, WithoutTheDomainsTimerTheDomainStaysStillAndIsReported)
{
    // A clock configuration without the GemSki timer.
    m_pClock.reset();
    // The old clock is released first because a plain assignment would construct the new one while
    // the old still existed.
    m_pClock = std::make_unique<scTimeManager>();
    pesGemSkiManager gem;
    cmIgniteContext context;
    ASSERT_TRUE(gem.Init());
    m_oLog.Clear();
    // A missing timer is reported but does not fail Ignite, so the rest of the gem goes on
    // working.
    EXPECT_TRUE(gem.Ignite(context));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "pesGemSkiManager::Ignite : the time manager has no timer <GemSki>, "
                                                "the ski domain does not run"));
    EXPECT_EQ(0u, m_oLog.CountAsserts());
    // Not ignited: the domain's figures are as made, the tables still published.
    EXPECT_EQ(0, gem.GetTourismManager()->GetHotelRoomsMax());
    EXPECT_EQ("table table", Eval("type(GemSkiAPI) .. ' ' .. type(SkiLine)"));
    // Stop and Exit must also succeed for a domain that was never ignited.
    EXPECT_TRUE(gem.Stop());
    EXPECT_TRUE(gem.Exit());
}
