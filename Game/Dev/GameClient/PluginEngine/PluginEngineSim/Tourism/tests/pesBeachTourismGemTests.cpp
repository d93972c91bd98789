// The beach gem manager: its tourist set and tourism rules from Init to Exit,
// the life-cycle answers, the hooks reaching the set and the rules, the draws
// of the rules, and its chunk (version 1 golden, version 0 and older saves,
// damaged chunks).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "ceSaveTag.h"
#include "pesGemBeachManager.h"
#include "pesGemSkiManager.h"
#include "cePrototypeSection.h"
#include "oxXML.h"
#include "pesManagerTourist.h"
#include "stoPsGemTourismJobProvider.h"
#include "stoPsTouristActivity.h"
#include "stoPsTouristHotel.h"
#include "stoPsWorkerBarrack.h"
#include "stoCoTouristHotel.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"
#include "stoTouristSetChunk.h"

// Each test builds its own beach on the stack, while the fixture holds the tourist manager in
// which Init creates the beach's set. Write and Read pass a beach through its real SceneSerialize
// in memory, and the recording log lets a test count the errors raised on the way.
class BeachTourismGem : public sbSimTest
{
protected:
    // The saved bytes depend on this seed, so another value would no longer match the golden
    // files.
    static constexpr u32 k_GemSeed = 9001;

    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pTourism = std::make_unique<stoTouristManager>();
    }
    void TearDown() override
    {
        // Released before the base TearDown, in the reverse order of SetUp.
        m_pTourism.reset();
        sbSimTest::TearDown();
    }
    static std::string Golden(const char* file) { return tfGoldenPath("PluginEngineSim", file); }
    // An initialised beach whose generator is seeded, so its saves repeat.
    static void Seed(pesGemBeachManager& beach)
    {
        beach.GetRandomGenerator().Seed(k_GemSeed);
        beach.GetRandomGenerator().Reload();
    }
    // The save version decides what the beach writes: the current one includes the tourism chunk,
    // 17 leaves it out. The check inside is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    static std::vector<u8> Write(pesGemBeachManager& beach, s32 saveVersion = E_SAVE_VERSION)
    {
        auto out = NewWriter();
        cbSave save(saveVersion, 0);
        save.SetStream(out);
        EXPECT_TRUE(beach.SceneSerialize(*out, save));
        return BytesOf(*out);
    }
    // True only if the beach accepted the data and also consumed the stream to its last byte, so a
    // load that stops early counts as a failure.
    static bool Read(pesGemBeachManager& beach, const std::vector<u8>& bytes, s32 saveVersion = E_SAVE_VERSION)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(saveVersion, 0);
        load.SetStream(in);
        const bool ok = beach.SceneSerialize(*in, load);
        return ok && in->Tell() == in->GetSize();
    }

    tfRecordingLog m_oLog;
    std::unique_ptr<stoTouristManager> m_pTourism;
};

// Init registers a set under the gem's name in the tourist manager and brings the rules only to
// the initialised state; igniting them is a separate step. Exit must undo both, so the lookup by
// name and the beach's own getters all give null afterwards.
TEST_F(BeachTourismGem, InitMakesTheSetAndTheRulesAndExitRemovesThem)
{
    pesGemBeachManager beach;
    ASSERT_TRUE(beach.Init());
    stoTouristSet* set = m_pTourism->GetTouristSet(oxFixedString("GemBeach"));
    ASSERT_NE(nullptr, set);
    // The beach must hold the very object the manager finds by name, not a second set.
    EXPECT_EQ(set, beach.GetTouristSet());
    ASSERT_NE(nullptr, beach.GetTourism());
    EXPECT_STREQ("GemBeach", beach.GetTourism()->GetDomainName().c_str());
    EXPECT_STREQ("pesManagerTouristGemBeach", beach.GetTourism()->GetName().c_str());
    EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, beach.GetTourism()->GetState());
    EXPECT_TRUE(beach.Exit());
    EXPECT_EQ(nullptr, m_pTourism->GetTouristSet(oxFixedString("GemBeach")));
    EXPECT_EQ(nullptr, beach.GetTourism());
    EXPECT_EQ(nullptr, beach.GetTouristSet());
}

// A name already taken makes Init fail with one logged error instead of adopting the set it finds.
// The beach then has no set of its own, and the Exit that follows must not remove the other one by
// name.
TEST_F(BeachTourismGem, ASetOfTheGemsNameMakesInitFailAndIsLeftInPlace)
{
    ASSERT_TRUE(m_pTourism->CreateTouristSet(oxFixedString("GemBeach")));
    stoTouristSet* other = m_pTourism->GetTouristSet(oxFixedString("GemBeach"));
    pesGemBeachManager beach;
    EXPECT_FALSE(beach.Init());
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR));
    EXPECT_EQ(nullptr, beach.GetTouristSet());
    beach.Exit();
    EXPECT_EQ(other, m_pTourism->GetTouristSet(oxFixedString("GemBeach")));
}

// The gem's Ignite returns true whatever the rules answer, and the rules count as ignited even
// though their own Ignite failed. This matters for Stop, which then takes them back to the
// initialised state.
TEST_F(BeachTourismGem, IgniteAnswersForTheGemAndStopStopsTheRules)
{
    pesGemBeachManager beach;
    ASSERT_TRUE(beach.Init());
    // No city here: the rules' Ignite fails, the gem's answer stands.
    EXPECT_TRUE(beach.Ignite(cmIgniteContext()));
    EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, beach.GetTourism()->GetState());
    EXPECT_TRUE(beach.Stop());
    EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, beach.GetTourism()->GetState());
    EXPECT_TRUE(beach.Exit());
}

// Three arrivals of richness 2 serve as the probe for Reset: they survive a flag of 1 and are gone
// after a flag of 0, together with the top level company.
TEST_F(BeachTourismGem, TheHooksReachTheSetAndTheRules)
{
    pesGemBeachManager beach;
    ASSERT_TRUE(beach.Init());
    stoTouristSet* set = beach.GetTouristSet();
    // The beach itself is not ignited in this test, so the set is ignited by hand before arrivals
    // are added.
    set->Ignite(0);
    set->AddImmigrantValue(2, 3);
    beach.GetTourism()->m_uNbLeavingTourists = 5;
    // A non-zero flag changes nothing.
    EXPECT_TRUE(beach.Reset(1));
    EXPECT_EQ(3u, set->GetNbImmigrantSinceStart());
    EXPECT_TRUE(beach.CanSave(0));
    EXPECT_NE(nullptr, beach.GetTopLevelCompany());
    EXPECT_TRUE(beach.Reset(0));
    EXPECT_EQ(0u, set->GetNbImmigrantSinceStart());
    EXPECT_EQ(nullptr, beach.GetTopLevelCompany());
    beach.Exit();
}

// The rules look for the generator at each call instead of keeping one. A ski gem takes precedence
// as soon as it is constructed, even without Init, and the beach's own generator is back once it
// is destroyed. The comparison is by address, so equal seeds cannot hide a mix-up.
TEST_F(BeachTourismGem, TheRulesDrawFromTheSkiGemWhenThereIsOne)
{
    pesGemBeachManager beach;
    ASSERT_TRUE(beach.Init());
    EXPECT_EQ(&beach.GetRandomGenerator(), &beach.GetTourism()->GetRandom());
    {
        pesGemSkiManager ski;
        EXPECT_EQ(&ski.GetRandomGenerator(), &beach.GetTourism()->GetRandom());
    }
    EXPECT_EQ(&beach.GetRandomGenerator(), &beach.GetTourism()->GetRandom());
    // Rules of no gem draw from their own generator.
    pesManagerTourist alone;
    EXPECT_NE(&beach.GetRandomGenerator(), &alone.GetRandom());
    beach.Exit();
}

// Values are planted in both halves of the chunk: a day counter and a satisfaction in the rules,
// two arrivals of richness 3 in the set. Saving twice must give the same bytes, so writing may not
// alter what is written.
TEST_F(BeachTourismGem, ChunkVersionOneRoundTripsAndSavesTheSameBytesTwice)
{
    std::vector<u8> bytes;
    {
        pesGemBeachManager beach;
        ASSERT_TRUE(beach.Init());
        Seed(beach);
        beach.GetTourism()->m_uDayCounter = 12;
        beach.GetTourism()->m_fHotelSatisfaction = 71.0f;
        beach.GetTouristSet()->Ignite(0);
        beach.GetTouristSet()->AddImmigrantValue(3, 2);
        bytes = Write(beach);
        EXPECT_EQ(bytes, Write(beach));
        // The first beach has to leave before the second one's Init, because both use the set name
        // GemBeach and a taken name makes Init fail.
        beach.Exit();
    }
    tfExpectGolden(Golden("beach_gem_chunk_v1.bin"), bytes);
    pesGemBeachManager loaded;
    ASSERT_TRUE(loaded.Init());
    // The receiving set is ignited before the read, as the saved one was before its write.
    loaded.GetTouristSet()->Ignite(0);
    ASSERT_TRUE(Read(loaded, bytes));
    EXPECT_EQ(12u, loaded.GetTourism()->m_uDayCounter);
    EXPECT_FLOAT_EQ(71.0f, loaded.GetTourism()->m_fHotelSatisfaction);
    EXPECT_EQ(2u, loaded.GetTouristSet()->GetNbImmigrantSinceStart(3));
    // Saving the loaded beach again also covers the fields that have no check of their own above.
    EXPECT_EQ(bytes, Write(loaded));
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
    loaded.Exit();
}

// Neither form may touch the tourism state. The day counter is set to 44 after the bytes are made,
// so the value found at the end shows whether a read changed it.
TEST_F(BeachTourismGem, OlderSavesAndChunkVersionZeroHoldNoTourism)
{
    pesGemBeachManager beach;
    ASSERT_TRUE(beach.Init());
    Seed(beach);
    // A save of file version 17 holds the gem's own part only.
    const std::vector<u8> old = Write(beach, 17);
    auto gemOnly = NewWriter();
    {
        cbSave save(17, 0);
        save.SetStream(gemOnly);
        // The qualified call goes past the beach's override and writes the base part alone, which
        // is the reference for the version 17 save.
        ASSERT_TRUE(beach.sgmGemManager::SceneSerialize(*gemOnly, save));
    }
    EXPECT_EQ(BytesOf(*gemOnly), old);
    // A chunk of version 0 after the gem's part: read, nothing changes.
    auto zero = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(zero);
        ASSERT_TRUE(beach.sgmGemManager::SceneSerialize(*zero, save));
        // The tag opens a chunk with version 0 and nothing is written into it.
        cbSerializeTag tag(*zero, 0);
    }
    // Taken only after the block, when the tag and the save have ended.
    const std::vector<u8> v0 = BytesOf(*zero);
    tfExpectGolden(Golden("beach_gem_chunk_v0.bin"), v0);
    beach.GetTourism()->m_uDayCounter = 44;
    EXPECT_TRUE(Read(beach, v0));
    EXPECT_TRUE(Read(beach, old, 17));
    EXPECT_EQ(44u, beach.GetTourism()->m_uDayCounter);
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
    beach.Exit();
}

// The number of references still to be resolved after a load is compared between two streams: the
// gem's part alone and the same part with a tourism chunk. If the spare set left its hotel
// reference behind, the second count would be higher.
TEST_F(BeachTourismGem, WithoutATourismManagerTheChunkIsReadIntoSpareOnesThatLeaveNothingToResolve)
{
    // The gem's part, then a chunk whose set lists one hotel; the hotel's id comes
    // first and the load reads it as an unknown one.
    stoCoTouristHotel hotel;
    std::vector<u8> gemPart;
    std::vector<u8> bytes;
    {
        pesGemBeachManager beach;
        ASSERT_TRUE(beach.Init());
        Seed(beach);
        // Version 17 gives the gem's part without tourism, the base line for the count.
        gemPart = Write(beach, 17);
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        // Registered before the set is written, so that the set can refer to the hotel by its id.
        save.RegisterObject(&hotel, ceSaveTag::E_COMPONENT, stoCoTouristHotel::E_COMPONENT_TYPE);
        ASSERT_TRUE(beach.sgmGemManager::SceneSerialize(*out, save));
        {
            // The chunk is put together by hand in the order the beach reads it: tag, tourist set,
            // rules.
            cbSerializeTag tag(*out, pesGemBeachManager::E_CHUNK_VERSION);
            stoTouristSetChunk set;
            set.m_vpHotel.push_back(&hotel);
            ASSERT_TRUE(set.Serialize(*out, save, "test", "write", true));
            ASSERT_TRUE(beach.GetTourism()->SerializeChunk(*out, pesManagerTourist::E_CHUNK_VERSION));
        }
        bytes = BytesOf(*out);
        beach.Exit();
    }
    // Without the tourism manager there is no set: spare ones read the parts.
    m_pTourism.reset();
    // Loads the data into the beach and returns how many references were waiting. The count is
    // taken before ResolvePointers, which then settles them. With withId set, the leading hotel id
    // is read as a plain number, so the loader never learns of a hotel behind it.
    auto pendingAfter = [](pesGemBeachManager& beach, const std::vector<u8>& data, s32 version, bool withId) {
        auto in = ReaderOf(data.data(), (u32)data.size());
        cbSave load(version, 0);
        load.SetStream(in);
        u32 hotelId = 0;
        if (withId)
        {
            EXPECT_EQ(1u, in->SerializeU32(hotelId));
        }
        EXPECT_TRUE(beach.SceneSerialize(*in, load));
        EXPECT_EQ(in->Tell(), in->GetSize());
        const u32 pending = load.GetPendingCount();
        load.ResolvePointers(true);
        return pending;
    };
    pesGemBeachManager bare;
    // The result is not checked: the test needs only that no set exists afterwards.
    bare.Init();
    ASSERT_EQ(nullptr, bare.GetTouristSet());
    // The gem's part may have references of its own, so its count is measured instead of assumed
    // to be zero.
    const u32 gemPending = pendingAfter(bare, gemPart, 17, false);
    // The spare set's hotel reference went with it.
    EXPECT_EQ(gemPending, pendingAfter(bare, bytes, E_SAVE_VERSION, true));
    bare.Exit();
}

// The tourism chunk is written last, so dropping the final three bytes damages that part. The read
// must fail with at least one error logged, and the rules must keep their day counter.
TEST_F(BeachTourismGem, ADamagedTourismPartIsReported)
{
    pesGemBeachManager beach;
    ASSERT_TRUE(beach.Init());
    Seed(beach);
    const std::vector<u8> good = Write(beach);
    // Changed after the save was made: 44 is not in the saved data, so finding it later means that
    // the broken read did not overwrite it.
    beach.GetTourism()->m_uDayCounter = 44;
    const std::vector<u8> cut(good.begin(), good.end() - 3);
    EXPECT_FALSE(Read(beach, cut));
    EXPECT_LE(1u, m_oLog.Count(oxLogType_ERROR));
    EXPECT_EQ(44u, beach.GetTourism()->m_uDayCounter);
    beach.Exit();
}

// The beach's own hotel, activities and barrack read without an error (reading a
// hotel asks for a manager this test does not make, which asserts).
TEST_F(BeachTourismGem, ShippedBeachPrototypesRead)
{
    struct Row
    {
        const char* file;
        const char* section;
        u32 count; // slots, worker types or beds
        u32 jobs;  // job types of its job provider (0: none)
    };
    // The hotel row, for example, expects 30 beds and a job provider with 2 job types; the volley
    // row expects 2 time slots and no provider section.
    const Row rows[] = {
        {"Hotel/GemBeachHotelR3.class", "TouristHotel", 30, 2},
        {"Activity/GemActivity_beach_surf.class", "TouristActivity", 3, 3},
        {"Activity/GemActivity_beach_volley.class", "TouristActivity", 2, 0},
        {"Barrack/GemBeachBarrack.class", "WorkerBarrack", 4, 0},
    };
    // The section pools the game registers, which the sections bind to.
    ceTypedPrototypeSectionPool<stoPsTouristHotel> hotels;
    ceTestWorld::InitSections(hotels, "TOURISTHOTEL", "TouristHotel", stoPsTouristHotel::E_SECTION_TYPE);
    ceTypedPrototypeSectionPool<stoPsTouristActivity> activities;
    ceTestWorld::InitSections(activities, "TOURISTACTIVITY", "TouristActivity", stoPsTouristActivity::E_SECTION_TYPE);
    ceTypedPrototypeSectionPool<stoPsWorkerBarrack> barracks;
    ceTestWorld::InitSections(barracks, "WORKERBARRACK", "WorkerBarrack", stoPsWorkerBarrack::E_SECTION_TYPE);
    ceTypedPrototypeSectionPool<stoPsGemTourismJobProvider> providers;
    ceTestWorld::InitSections(providers, "GEMTOURISMJOBPROVIDER", "GemTourismJobProvider",
                              stoPsGemTourismJobProvider::E_SECTION_TYPE);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        // Cleared for each file, so that a report found below belongs to this row.
        m_oLog.Clear();
        oxXML document;
        ASSERT_TRUE(document.LoadFromFile((std::string(TF_SOURCE_DIR "/Data/Design/Gem/") + row.file).c_str()));
        document.SetFileName(row.file);
        oxXMLElement* root = cePrototypeSectionPool::s_RootOf(&document);
        ASSERT_NE(nullptr, root);
        oxXMLElement* element = root->FindPath(row.section);
        ASSERT_NE(nullptr, element);
        u32 count = 0;
        if (std::string(row.section) == "TouristHotel")
        {
            // The hotel section reads its paths from the prototype's root, as the pool hands it.
            std::unique_ptr<cePrototypeSection> section(hotels.CreateSection(&document, nullptr));
            // The pool returns the base type; the cast checks that it made a hotel section.
            const auto* hotel = dynamic_cast<stoPsTouristHotel*>(section.get());
            ASSERT_NE(nullptr, hotel);
            EXPECT_EQ(3u, hotel->GetRichness());
            count = hotel->GetMaxTourist();
        }
        else if (std::string(row.section) == "TouristActivity")
        {
            stoPsTouristActivity activity;
            EXPECT_TRUE(activity.Create(&document, element));
            count = activity.GetTimeSlotCount();
        }
        else
        {
            stoPsWorkerBarrack barrack;
            EXPECT_TRUE(barrack.Create(&document, element));
            count = (u32)barrack.GetTypes().size();
        }
        EXPECT_EQ(row.count, count);
        // The job provider is optional, and its presence must agree with the row: a provider where
        // 0 jobs are listed fails just like an absent one where some are expected.
        oxXMLElement* jobs = root->FindPath("GemTourismJobProvider");
        EXPECT_EQ(row.jobs != 0, jobs != nullptr);
        if (jobs)
        {
            stoPsGemTourismJobProvider provider;
            EXPECT_TRUE(provider.Create(&document, jobs));
            EXPECT_EQ(row.jobs, (u32)provider.GetJobs().size());
        }
        // Only errors and build errors count as a report. The assert expected from reading a hotel
        // is not searched for.
        const auto* report = m_oLog.FindIf([](const tfRecordingLog::Record& r) {
            return (r.m_iType & (oxLogType_ERROR | oxLogType_ERROR_BUILD)) != 0;
        });
        EXPECT_EQ(nullptr, report) << (report ? report->m_sText : "");
    }
    // The four pools hold different section types, so they are closed through their common base
    // before they go out of scope.
    for (cePrototypeSectionPool* pool :
         std::initializer_list<cePrototypeSectionPool*>{&hotels, &activities, &barracks, &providers})
        pool->Exit();
}
