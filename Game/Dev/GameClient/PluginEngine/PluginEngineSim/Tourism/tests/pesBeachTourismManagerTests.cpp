// The beach tourism rules manager: names, steps of two domains, the settings
// file's answer, the tables' prefix, notification 15 and the per-frame
// messages 16 and 17 (each handled once, only for the domain's own components).
#include <gtest/gtest.h>

#include "pesBeachTourismWorld.h"
#include "pesInfoHotels.h"

using BeachTourismManager = pesBeachTourismWorld;

// Each step is looked up as the domain name followed by the step name. Finding the function is not
// enough, since a stopped domain's functions can still be found, so the test also asks whether C++
// code is bound to it.
TEST_F(BeachTourismManager, NamesFollowTheDomainAndTheStepsRegisterUnderIt)
{
    EXPECT_STREQ("pesManagerTouristGemBeach", m_pRules->GetName().c_str());
    EXPECT_TRUE(Start());
    for (u32 step = 0; step < pesManagerTourist::E_STEP_COUNT; ++step)
    {
        const std::string name = std::string("GemBeach") + pesManagerTourist::s_aszStepNames[step];
        scSimFunction* function = m_pClock->FindSimFunction(oxFixedString(name.c_str()));
        ASSERT_NE(nullptr, function) << name;
        EXPECT_TRUE(function->IsCPPFunction()) << name;
    }
    EXPECT_TRUE(m_pRules->IsMessageHandlerConnected());
}

// Both domains are ignited on the same clock and only the beach is stopped. This catches a Stop
// that clears steps by their bare name and so would take the isle's as well.
TEST_F(BeachTourismManager, TwoDomainsHaveDisjointStepsAndStopClearsOnlyItsOwn)
{
    pesManagerTourist other;
    other.SetDomainName("GemIsle");
    ASSERT_TRUE(other.Init());
    ASSERT_TRUE(Start());
    // The answer is left unchecked because the isle has no settings file, and a missing file makes
    // an ignite answer false.
    other.Ignite(cmIgniteContext());
    ASSERT_TRUE(m_pRules->Stop());
    for (u32 step = 0; step < pesManagerTourist::E_STEP_COUNT; ++step)
    {
        const std::string beach = std::string("GemBeach") + pesManagerTourist::s_aszStepNames[step];
        const std::string isle = std::string("GemIsle") + pesManagerTourist::s_aszStepNames[step];
        scSimFunction* cleared = m_pClock->FindSimFunction(oxFixedString(beach.c_str()));
        scSimFunction* kept = m_pClock->FindSimFunction(oxFixedString(isle.c_str()));
        // Stop unbinds the C++ code but leaves the named function in the clock, so the lookup must
        // still succeed for the cleared steps.
        ASSERT_NE(nullptr, cleared);
        ASSERT_NE(nullptr, kept);
        EXPECT_FALSE(cleared->IsCPPFunction()) << beach;
        EXPECT_TRUE(kept->IsCPPFunction()) << isle;
    }
    EXPECT_FALSE(m_pRules->IsMessageHandlerConnected());
    // The beach's timer is configured and made; the isle has none and goes on without
    // one (its missing settings file is the parameters' report).
    EXPECT_TRUE(m_pClock->HasTimerOrConfig(oxFixedString("GemBeach")));
    EXPECT_FALSE(m_pClock->HasTimerOrConfig(oxFixedString("GemIsle")));
    // Going on without a timer must be silent: no assertion whose text names FindOrCreateTimer may
    // be in the log.
    EXPECT_EQ(0u, m_pLog->CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sText.find("FindOrCreateTimer") != std::string::npos;
    }));
    other.Stop();
    other.Exit();
}

TEST_F(BeachTourismManager, AMissingSettingsFileAnswersFalseAndStillRegistersTheSteps)
{
    // The file has to go before Start, which reads it. The false answer reports the missing
    // settings but does not cut the ignite short: the steps are bound and the tourist set is
    // attached all the same.
    std::filesystem::remove("Data/Config/GemBeachTourism.cfg");
    EXPECT_FALSE(Start());
    scSimFunction* process = m_pClock->FindSimFunction(oxFixedString("GemBeachComputeTouristProcess"));
    ASSERT_NE(nullptr, process);
    EXPECT_TRUE(process->IsCPPFunction());
    EXPECT_EQ(m_pSet, m_pRules->GetTouristSet());
}

// The tables take their names during Init, while the manager's own name follows the domain at any
// time. The domain must therefore be set before Init; set afterwards, the hotel table stays
// "pesInfoHotels" without the suffix.
TEST_F(BeachTourismManager, ADomainNameSetAfterInitLeavesTheTablesWithTheOldPrefix)
{
    pesManagerTourist late;
    ASSERT_TRUE(late.Init());
    late.SetDomainName("GemBeach");
    EXPECT_STREQ("pesManagerTouristGemBeach", late.GetName().c_str());
    ASSERT_NE(nullptr, late.GetInfoHotels());
    EXPECT_STREQ("pesInfoHotels", late.GetInfoHotels()->GetName().c_str());
    EXPECT_STREQ("pesInfoHotelsGemBeach", m_pRules->GetInfoHotels()->GetName().c_str());
    late.Exit();
}

TEST_F(BeachTourismManager, OnlyNotificationFifteenRefreshesTheChangedProviders)
{
    // The provider is marked as changed, so a refresh set off by a wrong notification would show
    // in the count.
    NewJobProvider(true);
    ASSERT_TRUE(Start());
    ASSERT_EQ(1u, m_pSet->GetNbJobProviders());
    // 14 and 16 are the neighbours of 15. 16 and 17 are also the numbers of the per-frame
    // messages, which must mean nothing when they arrive as notifications.
    for (s32 type : {0, 14, 16, 17, 18, 28})
        m_pRules->OnNotify(type, 0, nullptr);
    EXPECT_EQ(0u, m_pRules->GetLayerRecomputeCount());
    m_pRules->OnNotify(pesManagerTourist::E_NOTIFY_SCENE_LOADED, 0, nullptr);
    EXPECT_EQ(1u, m_pRules->GetLayerRecomputeCount());
}

// Message 16 rows: which providers a message is about, and recomputations after frames.
struct BeachMessageRow
{
    const char* name;
    bool ownDomain;
    bool changed;
    u32 frames;
    // One when the provider is both the domain's own and changed, however many frames pass; zero
    // when either condition is missing.
    u32 recomputes;
};

// Each row runs as a test of its own with its own SetUp, so the recompute count does not add up
// across rows.
class BeachTourismManagerMessages : public pesBeachTourismWorld, public ::testing::WithParamInterface<BeachMessageRow>
{};

TEST_P(BeachTourismManagerMessages, JobProviderMessage)
{
    const BeachMessageRow& row = GetParam();
    stoCoGemTourismJobProvider* provider = nullptr;
    if (row.ownDomain)
        provider = NewJobProvider(row.changed);
    else
    {
        // A provider listed in another domain's set.
        ASSERT_TRUE(m_pTourism->CreateTouristSet(oxFixedString("GemIsle")));
        stoTouristSet* isle = m_pTourism->GetTouristSet(oxFixedString("GemIsle"));
        isle->Ignite(0);
        // A new provider is listed in the current set, so the isle's set is made current just for
        // its creation. The beach is put back before Start, and the check below confirms that the
        // beach does not know the provider.
        ASSERT_TRUE(m_pTourism->SetCurrentTouristSet(oxFixedString("GemIsle")));
        provider = NewJobProvider(row.changed);
        ASSERT_TRUE(m_pTourism->SetCurrentTouristSet(oxFixedString("GemBeach")));
        EXPECT_FALSE(m_pSet->HasJobProvider(provider));
    }
    // The message is sent after Start, because one sent before the ignite is not handled.
    ASSERT_TRUE(Start());
    Send(pesManagerTourist::E_MESSAGE_JOB_PROVIDER_CHANGED, provider->GetEntity());
    for (u32 frame = 0; frame < row.frames; ++frame)
        Frame();
    EXPECT_EQ(row.recomputes, m_pRules->GetLayerRecomputeCount()) << row.name;
    // A message that leads to no recomputation, for an unchanged or foreign provider, must still
    // be consumed and not wait for a later frame.
    EXPECT_EQ(0u, m_pRules->GetPendingMessageCount());
}

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, BeachTourismManagerMessages,
                         ::testing::Values(BeachMessageRow{"OwnChanged", true, true, 1, 1},
                                           // The letter would handle a message seen over two frames twice.
                                           BeachMessageRow{"HandledOnceOverThreeFrames", true, true, 3, 1},
                                           BeachMessageRow{"OwnUnchanged", true, false, 2, 0},
                                           BeachMessageRow{"OtherDomain", false, true, 2, 0}),
                         [](const ::testing::TestParamInfo<BeachMessageRow>& info) { return info.param.name; });

TEST_F(BeachTourismManager, AMessageOfAnotherTypeOrBeforeIgniteIsNotHandled)
{
    stoCoGemTourismJobProvider* provider = NewJobProvider(true);
    // No handler is connected yet, so this message is lost for good: the Start that follows must
    // not pick it up. The provider is changed and of the own domain, so its timing is the one
    // thing that keeps it from counting.
    Send(pesManagerTourist::E_MESSAGE_JOB_PROVIDER_CHANGED, provider->GetEntity());
    ASSERT_TRUE(Start());
    Frame();
    EXPECT_EQ(0u, m_pRules->GetLayerRecomputeCount());
    Send(3, provider->GetEntity());
    Frame();
    EXPECT_EQ(0u, m_pRules->GetLayerRecomputeCount());
    EXPECT_EQ(0u, m_pRules->GetPendingMessageCount());
}

TEST_F(BeachTourismManager, StopDropsTheHandlerAndIgniteMakesOneAgain)
{
    stoCoGemTourismJobProvider* provider = NewJobProvider(true);
    ASSERT_TRUE(Start());
    // The second ignite comes without a Stop in between. A second handler would turn the single
    // message below into two recomputations.
    ASSERT_TRUE(Start());
    Send(pesManagerTourist::E_MESSAGE_JOB_PROVIDER_CHANGED, provider->GetEntity());
    Frame();
    // Two Ignites still make one handler of each kind.
    EXPECT_EQ(1u, m_pRules->GetLayerRecomputeCount());
    ASSERT_TRUE(m_pRules->Stop());
    Send(pesManagerTourist::E_MESSAGE_JOB_PROVIDER_CHANGED, provider->GetEntity());
    Frame();
    // Still the one recomputation from before Stop. The message sent afterwards is neither handled
    // nor left pending.
    EXPECT_EQ(1u, m_pRules->GetLayerRecomputeCount());
    EXPECT_EQ(0u, m_pRules->GetPendingMessageCount());
}

TEST_F(BeachTourismManager, ABarrackMessageForwardsToEveryProviderOfTheSet)
{
    stoCoWorkerBarrack* barrack = NewBarrack();
    pesBeachJobProvider* first = NewJobProvider(false);
    pesBeachJobProvider* second = NewJobProvider(false);
    ASSERT_TRUE(Start());
    ASSERT_EQ(1u, m_pSet->GetNbBarracks());
    // A barrack of no set and a null entity are passed over without a read.
    Send(pesManagerTourist::E_MESSAGE_BARRACK_CHANGED, nullptr);
    Send(pesManagerTourist::E_MESSAGE_BARRACK_CHANGED, barrack->GetEntity());
    // A barrack message about a provider's entity is no barrack of the set.
    Send(pesManagerTourist::E_MESSAGE_BARRACK_CHANGED, first->GetEntity());
    Frame();
    Frame();
    // Three messages were sent but only the one about the set's barrack is forwarded, once to each
    // provider. The second frame shows that it is not forwarded again.
    EXPECT_EQ(1, first->m_iOwnBarrackMessages);
    EXPECT_EQ(1, second->m_iOwnBarrackMessages);
    EXPECT_EQ(0u, m_pRules->GetPendingMessageCount());
    // Fetches the record and not just a count, so that a failure prints the text of the error.
    const auto* error = m_pLog->FindIf([](const tfRecordingLog::Record& r) { return r.m_iType == oxLogType_ERROR; });
    EXPECT_EQ(nullptr, error) << (error ? error->m_sText : "");
    EXPECT_EQ(0u, m_pLog->CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sText.find("FindOrCreateTimer") != std::string::npos;
    }));
}

TEST_F(BeachTourismManager, IgniteHandsTheSettingsToTheSetAndTheTourismManager)
{
    // Written before Start, which reads the file and hands the values on.
    WriteSettings(
        "<tourism><Settings><Activity><EnableWorkersInfluenceOnTouristCapacity>0"
        "</EnableWorkersInfluenceOnTouristCapacity><WorkersWeightR1>5</WorkersWeightR1>"
        "<WorkersWeightR4>7</WorkersWeightR4><LowSlotFillRate>35</LowSlotFillRate>"
        "<DebugAllSlotsAvailable>1</DebugAllSlotsAvailable></Activity><Budget>"
        "<ShowCompanyDifficultyIcon>2</ShowCompanyDifficultyIcon></Budget><Tourist><R3>"
        "<SatisfactionCoefficient><Hotel>0.25</Hotel></SatisfactionCoefficient></R3><R4>"
        "<SatisfactionCoefficient><Fun>3</Fun></SatisfactionCoefficient></R4></Tourist></Settings></tourism>");
    EXPECT_TRUE(Start());
    // Starts as the opposite of the file's 0, so a false afterwards must have come from the set.
    bool enabled = true;
    u32 weights[4] = {};
    m_pSet->GetWorkersInfluence(enabled, weights);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(5u, weights[0]);
    EXPECT_EQ(7u, weights[3]);
    EXPECT_FLOAT_EQ(35.0f, m_pSet->GetLowSlotFillRate());
    EXPECT_TRUE(m_pSet->IsDebugAllSlotsAvailable());
    EXPECT_TRUE(m_pSet->GetShowCompanyDifficultyIcon());
    // Rows 2 to 4 of the tourism manager's weights, in the order Activity, Hotel, Money, Fun.
    EXPECT_FLOAT_EQ(0.25f, m_pTourism->GetSatisfactionWeight(3, 1));
    EXPECT_FLOAT_EQ(3.0f, m_pTourism->GetSatisfactionWeight(4, 3));
    // Richness 1 keeps the tourism manager's own weights.
    EXPECT_FLOAT_EQ(1.0f, m_pTourism->GetSatisfactionWeight(1, 1));
    // The counters start again and the scratch list has room for the hotel choice.
    EXPECT_EQ(0u, m_pRules->GetDayCounter());
    // Compared as a lower bound, since a vector may reserve more room than it was asked for.
    EXPECT_LE((size_t)pesManagerTourist::E_HOTEL_SCRATCH_RESERVE, m_pRules->m_vpHotelScratch.capacity());
    EXPECT_EQ(4u, m_pRules->m_vfImmigrationRemainder.size());
    // Looks at the last hour, so the sizing must have reached index 23.
    EXPECT_EQ(4u, m_pRules->m_avMoneySpentByHour[23].size());
}
