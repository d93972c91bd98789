// The citizen and home components.
#include <gtest/gtest.h>

#include <cstdint>

#include "TestSupport/tfFieldEnd.h"
#include "cbSave.h"
#include "sczCitizenWorld.h"

namespace
{
// Adds one helper to the shared city, which creates residents and houses them through the manager.
class CitizensComponents : public sczCitizenWorld
{
protected:
    // Residents of the cultures (richness id = culture + 1) moved into the home, in order.
    std::vector<sczCoCitizen*> MoveIn(sczCoCitizenHome* home, const std::vector<u32>& cultures)
    {
        std::vector<sczCoCitizen*> out;
        for (u32 culture : cultures)
        {
            // The result keeps the order of the cultures, so residents[i] came from cultures[i]
            // and moved in after those before it.
            out.push_back(NewCitizen(culture));
            m_pManager->SetCitizenHome(out.back(), home);
        }
        return out;
    }
};
} // namespace

// The richness with the most residents wins, and on a tie the smaller id does.
TEST_F(CitizensComponents, HomeRichnessFollowsTheMostRepresentedResidents)
{
    struct Case
    {
        std::vector<u32> richness; // residents' richness ids
        u32 expected;
    };
    // In {1, 2, 2, 3} richness 2 has two residents against one each, so 2 wins. In {2, 2, 3, 3}
    // both have two, and the smaller id 2 is expected.
    const Case cases[] = {{{1, 2, 2, 3}, 2}, {{1, 2}, 1}, {{3, 4}, 3}, {{4}, 4}, {{2, 2, 3, 3}, 2}};
    for (const Case& c : cases)
    {
        // A new home for each case, so residents of earlier cases do not count. The prototype is
        // shared because the arguments are the same.
        sczCoCitizenHome* home = NewHome(8, 1);
        // An empty home reports the richness of its section, here 1, so the later change comes
        // from the residents.
        ASSERT_EQ(1u, home->GetRichnessId());
        std::vector<u32> cultures;
        for (u32 r : c.richness)
            cultures.push_back(r - 1);
        MoveIn(home, cultures);
        EXPECT_EQ(c.expected, home->GetRichnessId()) << c.richness.size();
        // The richness name is the name of the culture one index below the id: id 2 gives culture
        // 1.
        EXPECT_EQ(m_pCultures->GetCultureFixedName(c.expected - 1), home->GetRichnessName());
    }
}

TEST_F(CitizensComponents, TheLastResidentLeavingRestoresTheSectionValues)
{
    sczCoCitizenHome* home = NewHome(4, 2);
    // Two residents of culture 3 have richness 4, which overrides the section's 2 while they live
    // there.
    std::vector<sczCoCitizen*> residents = MoveIn(home, {3, 3});
    EXPECT_EQ(4u, home->GetRichnessId());
    // An index of -1 counts all residents: 2 of 4 places is 0.5. The share per culture is also
    // taken of the places, not of the residents, or culture 3 would give 1.
    EXPECT_FLOAT_EQ(0.5f, home->GetOccupancy(-1));
    EXPECT_FLOAT_EQ(0.5f, home->GetOccupancy(3));
    EXPECT_FLOAT_EQ(0.0f, home->GetOccupancy(0));
    // An index beyond the four cultures answers 0.
    EXPECT_FLOAT_EQ(0.0f, home->GetOccupancy(17));
    for (sczCoCitizen* resident : residents)
        m_pManager->MakeHomeless(resident);
    EXPECT_EQ(2u, home->GetRichnessId());
    EXPECT_FLOAT_EQ(0.0f, home->GetOccupancy(-1));
    for (u32 c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ(0.0f, home->GetOccupancy((s32)c));
}

// LeaveJob returns false when there is no job to leave, yet still stamps the current time and puts
// the search state back to 1.
TEST_F(CitizensComponents, LeavingNoJobStampsAndSearches)
{
    sczCoCitizen* citizen = NewCitizen(0);
    citizen->SetJobSearchState(3);
    // Set after the citizen is made and different from its starting time, so the stamp read below
    // can only come from LeaveJob.
    Timer()->SetCounters(7, 2, 0);
    EXPECT_FALSE(citizen->LeaveJob());
    u32 turn = 0, step = 0;
    citizen->GetJobStamp(turn, step);
    EXPECT_EQ(7u, turn);
    EXPECT_EQ(2u, step);
    EXPECT_EQ(1u, citizen->GetJobSearchState());
    EXPECT_EQ(-1, citizen->GetJobState());
}

TEST_F(CitizensComponents, RetentionScoreAndJoblessSteps)
{
    sczCoJobProvider* firm = NewFirm({4});
    Timer()->SetCounters(10, 0, 0);
    sczCoCitizen* citizen = NewCitizen(0);
    citizen->GetSatisfaction().SetJobFactor(2.0f);
    // Without a job there is no score, and -1 says so; 0 is a real score, as the first two cases
    // below show.
    EXPECT_EQ(-1, citizen->GetJobRetentionScore());
    EXPECT_EQ(0u, citizen->GetJoblessSteps());
    Timer()->SetCounters(11, 3, 0);
    // One full turn of ten steps plus three steps since the citizen was made: 13.
    EXPECT_EQ(13u, citizen->GetJoblessSteps());
    m_pManager->SetCitizenJob(citizen, firm);
    struct Case
    {
        u32 turn;
        s32 score;
    };
    // The job starts at turn 11, step 3. The score is still 0 one turn later and has reached 110
    // five turns later, with the job factor of 2 set above.
    for (const Case& c : {Case{11, 0}, Case{12, 0}, Case{16, 110}})
    {
        Timer()->SetCounters(c.turn, 3, 0);
        EXPECT_EQ(c.score, citizen->GetJobRetentionScore()) << c.turn;
    }
    // Job state 1 takes the score away although the citizen still has the firm, which is why the
    // jobless steps stay 0.
    citizen->SetJobState(1);
    EXPECT_EQ(-1, citizen->GetJobRetentionScore());
    EXPECT_EQ(0u, citizen->GetJoblessSteps());
    // Without a clock the jobless steps are all ones.
    m_pManager->FireCitizen(citizen);
    // Timer() goes through this pointer, so it must not be called after this line. The citizen is
    // fired beforehand, because an employed one would answer 0.
    m_pClock.reset();
    EXPECT_EQ(0xFFFFFFFFu, citizen->GetJoblessSteps());
}

TEST_F(CitizensComponents, PoorestResidentIsTheLastOfTheSmallestRichness)
{
    sczCoCitizenHome* home = NewHome(8, 1);
    EXPECT_EQ(nullptr, home->GetPoorestResident());
    // The richness ids are 2, 1, 3, 1. The smallest, 1, is held by the second and the fourth
    // resident, and the later one is expected.
    std::vector<sczCoCitizen*> residents = MoveIn(home, {1, 0, 2, 0});
    EXPECT_EQ(residents[3], home->GetPoorestResident());
    EXPECT_EQ(2u, home->GetResidentCountByRichness(1));
    EXPECT_EQ(4u, home->GetJoblessResidentCount());
    // The ratio is taken over the residents, 4 of 4, and not over the 8 places, which would give
    // 0.5.
    EXPECT_FLOAT_EQ(1.0f, home->GetJoblessResidentRatio());
}

TEST_F(CitizensComponents, TokenJobRefusedWhileEmployed)
{
    sczCoJobProvider* firm = NewFirm({4});
    sczCoCitizen* citizen = NewCitizen(0);
    m_pManager->SetCitizenJob(citizen, firm);
    // The refusal leaves the flag unset and logs one assert. The count is tied to the message
    // text, so rewording that message breaks this test.
    citizen->SetTokenVirtualJob(true);
    EXPECT_FALSE(citizen->IsInTokenVirtualJob());
    EXPECT_EQ(1u,
              m_pLog->CountAsserts(
                  "sczCoCitizen::SetTokenVirtualJob: Citizen is already in a realjob, can't be in a tokenvirtualjob"));
}

TEST_F(CitizensComponents, HomeAndJobChangesAreAnnounced)
{
    sczCoJobProvider* firm = NewFirm({4});
    sczCoCitizenHome* home = NewHome(2, 1);
    sczCoCitizen* citizen = NewCitizen(0);
    // Leaves out anything sent while the firm, the home and the citizen were being made.
    m_vMessages.clear();
    m_pManager->SetCitizenHome(citizen, home);
    m_pManager->SetCitizenJob(citizen, firm);
    // Comparing whole lists also proves that one message of the type was sent, not merely that the
    // citizen's entity is among them.
    EXPECT_EQ(std::vector<void*>({citizen->GetEntity()}), MessagesOf(1));
    EXPECT_EQ(std::vector<void*>({citizen->GetEntity()}), MessagesOf(2));
    EXPECT_NE(nullptr, citizen->GetHomeSatisfaction());
    // The activity query: a home with residents sets 2, a firm that can hire 1.
    struct Case
    {
        ceEntity* entity;
        s32 code;
        u32 expected;
    };
    // Code 0 is answered by both entities, while code 1 leaves the flags untouched at 0. The firm
    // can still hire because one of its four jobs is taken.
    for (const Case& c : {Case{home->GetEntity(), 0, 2u}, Case{firm->GetEntity(), 0, 1u},
                          Case{home->GetEntity(), 1, 0u}, Case{firm->GetEntity(), 1, 0u}})
    {
        u32 flags = 0;
        cmeMessage query(18, c.entity);
        // The answer comes back through this pointer, so flags starts at 0 on each pass and must
        // outlive the call.
        query.SetParam<u32*>(0, &flags);
        c.entity->SendToComponents(c.code, query);
        EXPECT_EQ(c.expected, flags) << c.code;
    }
}

TEST_F(CitizensComponents, ACitizensMovesTouchItsFirstTwoCacheLinesAlone)
{
    // A departure reads and writes the component's flags and entity, the citizen's home, job,
    // stamps, flags, richness and culture and the satisfaction values it sums: all within
    // the bytes GetMoveBytes counts, two cache lines once the pool starts the citizen on one.
    for (u32 i = 0; i < 12; ++i)
    {
        sczCoCitizen* citizen = NewCitizen(i % 4);
        ASSERT_NE(nullptr, citizen);
        // Alignment matters as much as size: 128 bytes starting on a 64-byte boundary cover two
        // lines, but starting 8 bytes later they would touch three.
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(citizen) % 64) << i;
        EXPECT_LE(citizen->GetMoveBytes(), 128u);
        // Held by reference because the field ends are measured from the citizen's own address; a
        // copy would lie elsewhere.
        const sczCitizenSatisfaction& satisfaction = citizen->GetSatisfaction();
        // Categories must be the last field of the counted range and Global must end before it, so
        // moving or adding fields ahead of Categories has to keep GetMoveBytes in step and within
        // 128.
        EXPECT_EQ(citizen->GetMoveBytes(), tfFieldEnd<sczCoCitizen>(*citizen, satisfaction.Categories));
        EXPECT_LT(tfFieldEnd<sczCoCitizen>(*citizen, satisfaction.Global), citizen->GetMoveBytes());
    }
}
