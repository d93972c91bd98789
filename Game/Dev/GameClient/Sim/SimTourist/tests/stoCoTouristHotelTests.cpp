// The hotel: check-in and check-out with their icons and departure markers,
// beds, income, satisfaction, the sim-info pass with its messages and single
// alert, the faults, and its save chunk.
#include <cmath>
#include <functional>
#include <limits>

#include <lauxlib.h>
#include <lua.h>

#include "TestSupport/sbChunkBytes.h"
#include "cmeMessage.h"
#include "oxLog.h"
#include "oxXML.h"
#include "stoDayHoliday.h"
#include "stoStaySatisfaction.h"
#include "stoHotelWorld.h"

namespace
{
// The five needs are tested as a group: the tests expect all of them or none.
const std::vector<std::string> kHotelNeeds = {"GEMSKI_HOTEL_NEED_ENTERTAINMENT", "GEMSKI_HOTEL_NEED_GREENERY",
                                              "GEMSKI_HOTEL_NEED_HEALTH_SERVICES", "GEMSKI_HOTEL_NEED_SECURITY",
                                              "GEMSKI_HOTEL_NEED_SUPPLIES"};

// Checks that the messages are among those shown; others may be present too. An empty list gives
// true.
bool HasAll(const stoTestSimInfo* info, const std::vector<std::string>& messages)
{
    for (const std::string& message : messages)
        if (!info->Has(message.c_str()))
            return false;
    return true;
}
} // namespace

using TouristHotelTest = stoHotelWorld;

// Nothing has been served yet, so each need is unmet and nine messages appear. Just one alert may
// stand for them, and electricity wins over waste. The alert list and GetShownAlert must name the
// same one.
TEST_F(TouristHotelTest, NewHotelNeedsEverythingAndShowsTheElectricityAlertOnly)
{
    stoCoTouristHotel* hotel = NewHotel();
    EXPECT_EQ(hotel->GetSatisfaction(), 0.0f);
    EXPECT_EQ(hotel->GetPriceForTourist(), 12.5);
    Pass(hotel, 1);
    const stoTestSimInfo* info = InfoOf(hotel);
    EXPECT_TRUE(HasAll(info, kHotelNeeds));
    EXPECT_TRUE(HasAll(info, {"GEMSKI_HOTEL_TOURISTSATISFACTION_LOW", "GEMSKI_NEED_ELECTRICITY",
                              "GEMSKI_NEED_WASTESTATION", "GEMSKI_HOTEL_NEED_MORE_TOURISTS"}));
    EXPECT_EQ(AlertNames(hotel), std::vector<std::string>{"GemNeedElectricity"});
    EXPECT_EQ(hotel->GetShownAlert(), "GemNeedElectricity");
}

// Both coverages must reach 100 for the hotel to work. While they do, available beds follow the
// limit of 6 that was set, while free beds count the capacity of 10 less the tourists, here none.
TEST_F(TouristHotelTest, CoverageBelowFullClosesTheBeds)
{
    stoCoTouristHotel* hotel = NewHotel();
    Serve(hotel);
    hotel->SetNbMaxTouristBeds(6);
    hotel->SetSatisfactionGlobalHotel(80.0f);
    EXPECT_EQ(hotel->GetNbAvailableBeds(), 6u);
    EXPECT_EQ(hotel->GetNbFreeBeds(), 10u);
    EXPECT_EQ(hotel->GetSatisfaction(), 80.0f);
    // A tenth of a point short is enough: beds and satisfaction drop to 0 although the stored 80
    // is not written again. Waste stays at 100, so its message must not appear.
    hotel->SetElecCoverage(99.9f);
    EXPECT_EQ(hotel->GetNbAvailableBeds(), 0u);
    EXPECT_EQ(hotel->GetNbFreeBeds(), 0u);
    EXPECT_EQ(hotel->GetSatisfaction(), 0.0f);
    Pass(hotel, 1);
    EXPECT_TRUE(InfoOf(hotel)->Has("GEMSKI_NEED_ELECTRICITY"));
    EXPECT_FALSE(InfoOf(hotel)->Has("GEMSKI_NEED_WASTESTATION"));
    EXPECT_EQ(AlertNames(hotel), std::vector<std::string>{"GemNeedElectricity"});
}

// The level comes from the global figure: below 40 is low, from 40 medium, from 60 high. The five
// needs come from the terms that Serve writes, and show when a term is below 40. Both limits
// belong to the upper side, which is why the rows sit on 40 and 60 and just under them.
TEST_F(TouristHotelTest, SatisfactionThresholdsAndTermNeeds)
{
    struct Row
    {
        f32 global;
        f32 term;
        const char* level;
        bool needs;
    };
    for (const Row& row : {Row{59.9f, 50.0f, "GEMSKI_HOTEL_TOURISTSATISFACTION_MED", false},
                           Row{60.0f, 50.0f, "GEMSKI_HOTEL_TOURISTSATISFACTION_HIGH", false},
                           Row{40.0f, 40.0f, "GEMSKI_HOTEL_TOURISTSATISFACTION_MED", false},
                           Row{39.99f, 39.99f, "GEMSKI_HOTEL_TOURISTSATISFACTION_LOW", true}})
    {
        SCOPED_TRACE(row.global);
        stoCoTouristHotel* hotel = NewHotel();
        Serve(hotel, row.term);
        // Stored as given to the field: the pass reads the raw value.
        hotel->SetSatisfactionGlobalHotel(row.global);
        // The setter drops the fraction, so 59.9 arrives here as 59 and 39.99 as 39; each still
        // falls on the same side of its limit.
        Pass(hotel, 1);
        const stoTestSimInfo* info = InfoOf(hotel);
        EXPECT_TRUE(info->Has(row.level));
        for (const std::string& need : kHotelNeeds)
            EXPECT_EQ(info->Has(need.c_str()), row.needs) << need;
        // A low level and unmet needs give messages but no alert once both coverages are full.
        EXPECT_TRUE(AlertNames(hotel).empty());
    }
}

// The setter cuts towards zero and keeps the result within 0 to 100: 72.9 becomes 72 and 1e30
// becomes 100. NaN ends as 0, which needs care because it fails every ordered comparison and would
// slip through a plain clamp.
TEST_F(TouristHotelTest, GlobalSatisfactionIsStoredAsAClampedWholeNumber)
{
    struct Row
    {
        f32 given;
        f32 stored;
    };
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 inf = std::numeric_limits<f32>::infinity();
    for (const Row& row : {Row{72.9f, 72.0f}, Row{-0.5f, 0.0f}, Row{59.9f, 59.0f}, Row{nan, 0.0f}, Row{1e30f, 100.0f},
                           Row{inf, 100.0f}, Row{-inf, 0.0f}})
    {
        stoCoTouristHotel* hotel = NewHotel();
        hotel->SetSatisfactionGlobalHotel(row.given);
        EXPECT_EQ(hotel->GetSatisfactionGlobalHotel(), row.stored) << row.given;
        // Cutting -0.5 towards zero can leave minus zero, which compares equal to 0, so the line
        // above would not notice it. The sign bit shows it.
        EXPECT_FALSE(std::signbit(hotel->GetSatisfactionGlobalHotel())) << row.given;
    }
}

// The hotel is completed in turn 10. Turns 10 and 11 show no balance message, and turn 12 shows
// exactly one, chosen by the sign of the balance, with 0 as neutral.
TEST_F(TouristHotelTest, BalanceMessageFromTheSecondTurnAfterCompletion)
{
    // The clock is set before the hotel is made, because the completion turn is taken from it.
    SetClock(10, 0);
    struct Row
    {
        f64 balance;
        const char* message;
    };
    for (const Row& row : {Row{5.0, "GEMSKI_HOTEL_BALANCE_POSITIVE"}, Row{-1.0, "GEMSKI_HOTEL_BALANCE_NEGATIVE"},
                           Row{0.0, "GEMSKI_HOTEL_BALANCE_NEUTRAL"}})
    {
        stoCoTouristHotel* hotel = NewHotel(1, 10, 12.5, {"STOCOGEMTOURISMSMALLCOMPANY"});
        Of<stoTestHotelCompany>(hotel->GetEntity())->m_dBalance = row.balance;
        ASSERT_EQ(StateOf(hotel->GetEntity())->GetCompletionTurn(), 10u);
        for (u32 turn : {10u, 11u, 12u})
        {
            Pass(hotel, turn);
            const auto& messages = InfoOf(hotel)->m_vMessages;
            // Counted by prefix, so a second balance message with the wrong sign would fail the
            // test as well.
            const auto balances = std::count_if(messages.begin(), messages.end(), [](const std::string& m) {
                return m.rfind("GEMSKI_HOTEL_BALANCE_", 0) == 0;
            });
            EXPECT_EQ(balances, turn == 12u ? 1 : 0) << turn;
            EXPECT_EQ(InfoOf(hotel)->Has(row.message), turn == 12u) << turn;
        }
    }
}

// Three tourists at 12.5 give 37.5 for the day, and the 2.0 added earlier brings the two running
// sums to 39.5. Yesterday's figure holds the day's lodging alone. Cashing empties one sum and must
// leave the other two figures as they are.
TEST_F(TouristHotelTest, DailyIncomeAndCashing)
{
    stoCoTouristHotel* hotel = NewHotel();
    for (s32 i = 0; i < 3; ++i)
        NewTourist()->SetHotel(hotel);
    hotel->AddIncome(2.0);
    // The return value is the number of tourists who paid, not the money.
    EXPECT_EQ(hotel->UpdateDailyIncome(), 3u);
    EXPECT_EQ(hotel->GetIncomeYesterday(), 37.5);
    EXPECT_EQ(hotel->GetIncomeToBeCashed(), 39.5);
    EXPECT_EQ(hotel->GetIncomeSinceStart(), 39.5);
    hotel->ClearIncomeToBeCashed();
    EXPECT_EQ(hotel->GetIncomeToBeCashed(), 0.0);
    EXPECT_EQ(hotel->GetIncomeYesterday(), 37.5);
    EXPECT_EQ(hotel->GetIncomeSinceStart(), 39.5);
}

// These calls go to the hotel directly, so they test its own guards: a second check-in of the same
// tourist is ignored, and removing someone who is not lodged changes neither the list nor the
// icons.
TEST_F(TouristHotelTest, CheckInOnceAndCheckOutOnlyTheLodged)
{
    stoCoTouristHotel* hotel = NewHotel();
    stoCoTourist* tourist = NewTourist();
    hotel->AddTourist(tourist);
    hotel->AddTourist(tourist);
    EXPECT_EQ(hotel->GetNbTourists(), 1u);
    stoCoTourist* stranger = NewTourist();
    hotel->RemoveTourist(stranger);
    EXPECT_EQ(hotel->GetNbTourists(), 1u);
    EXPECT_TRUE(InfoOf(hotel)->m_vIcons.empty());
    // A tourist leaving before its stay is over shows the icon over the hotel.
    hotel->RemoveTourist(tourist);
    EXPECT_EQ(hotel->GetNbTourists(), 0u);
    // Exactly one icon, so neither check-in nor the stranger's removal may have added any.
    EXPECT_EQ(InfoOf(hotel)->m_vIcons, std::vector<std::string>{"CitizenOut 30"});
}

// A tourist who leaves at turn 3, step 0 sets the marker to 7, the last of the eight steps in a
// turn. The message shows in the passes of steps 0 to 6; the pass at step 7 drops it and sets the
// marker back to -1, so nothing is left for turn 4.
TEST_F(TouristHotelTest, DepartureMarkerLastsUntilTheStepBeforeTheDeparture)
{
    struct Row
    {
        stoETouristLeavingCause cause;
        const char* message;
    };
    for (const Row& row : {Row{stoETouristLeavingCause_NoMoney, "GEMSKI_HOTEL_LEAVINGTOURIST_NOMONEY"},
                           Row{stoETouristLeavingCause_LowSatisfaction, "GEMSKI_HOTEL_LEAVINGTOURIST_LOWSATISFACTION"}})
    {
        SetClock(3, 0);
        stoCoTouristHotel* hotel = NewHotel();
        stoCoTourist* tourist = NewTourist();
        tourist->SetHotel(hotel);
        // The cause has to be set before the check-out, because that is when the hotel picks the
        // marker to set.
        tourist->SetLeavingCause(row.cause);
        tourist->SetHotel(nullptr);
        const s32 marker = row.cause == stoETouristLeavingCause_NoMoney ? hotel->GetNoMoneyDepartureStep()
                                                                        : hotel->GetLowSatisfactionDepartureStep();
        EXPECT_EQ(marker, 7);
        for (u32 step = 0; step < 8; ++step)
        {
            SetClock(3, step);
            Pass(hotel, 3);
            EXPECT_EQ(InfoOf(hotel)->Has(row.message), step < 7) << step;
        }
        // Both markers are checked, so a departure that set the wrong one as well would be seen.
        EXPECT_EQ(hotel->GetNoMoneyDepartureStep(), -1);
        EXPECT_EQ(hotel->GetLowSatisfactionDepartureStep(), -1);
        Pass(hotel, 4);
        EXPECT_FALSE(InfoOf(hotel)->Has(row.message));
    }
}

// An empty hotel counts as 100, which also avoids a division by zero; with 40 and 70 the mean is
// 110 / 2 = 55.
TEST_F(TouristHotelTest, AverageTouristSatisfaction)
{
    stoCoTouristHotel* hotel = NewHotel();
    EXPECT_EQ(hotel->GetAverageTouristSatisfaction(), 100.0f);
    stoCoTourist* a = NewTourist();
    stoCoTourist* b = NewTourist();
    a->SetSatisfaction(40.0f, 0.0f);
    b->SetSatisfaction(70.0f, 0.0f);
    a->SetHotel(hotel);
    b->SetHotel(hotel);
    EXPECT_EQ(hotel->GetAverageTouristSatisfaction(), 55.0f);
}

// The hotel keeps its mean between calls, so each way to change a stay has to make it stale. The
// rows try them one after another on the same hotel, each starting from what the last one left.
// The first moves the mean from 55 to 80, as 90 and 70 replace 40 and 70. Add a row here for any
// new way to write a stay.
TEST_F(TouristHotelTest, TheKeptMeanFollowsEveryWriteOfAStayAndEveryCheckInAndOut)
{
    // With a company agent, so that a day rates the stay.
    stoCoTouristHotel* hotel = NewHotel(1, 10, 12.5, {"SGMCOCOMPANYAGENT"});
    stoCoTourist* a = NewTourist();
    stoCoTourist* b = NewTourist();
    stoCoTourist* c = NewTourist();
    a->SetSatisfaction(40.0f, 0.0f);
    b->SetSatisfaction(70.0f, 0.0f);
    c->SetSatisfaction(10.0f, 0.0f);
    a->SetHotel(hotel);
    b->SetHotel(hotel);
    // A second hotel with its own guest, read between the changes: its mean must be right and must
    // not disturb the one kept by the first.
    stoCoTouristHotel* other = NewHotel(1, 10);
    stoCoTourist* elsewhere = NewTourist();
    elsewhere->SetHotel(other);
    struct Row
    {
        // The change is stored as a function and run later inside the loop. It captures by
        // reference, so hotel and tourists must outlive the rows.
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Row> rows = {
        {"the tourist's setter", [&] { a->SetSatisfaction(90.0f, 0.0f); }},
        {"the record's field", [&] { a->GetSatisfaction().m_fStay = 12.0f; }},
        {"the tourist's property", [&] { EXPECT_TRUE(stoSetPropertyText(*a, "Stay/Satisfaction/Stay", "25")); }},
        {"the hotel's tourist path",
         [&] { EXPECT_TRUE(stoSetPropertyText(*hotel, "Hotel/Tourist02/Stay/Satisfaction/Stay", "33")); }},
        {"a record copied over it",
         [&] {
             stoStaySatisfaction copied;
             copied.m_fStay = 77.0f;
             b->GetSatisfaction() = copied;
         }},
        {"a record read from a chunk",
         [&] {
             // The record is read in place, into the one that belongs to the lodged tourist, so
             // reading a chunk must count as a write too.
             stoStaySatisfaction saved;
             saved.m_fStay = 61.0f;
             const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave&) { saved.Serialize(out); });
             EXPECT_TRUE(ReadBack(bytes, [&](oxStreamIO& in, cbSave&) { return a->GetSatisfaction().Serialize(in); }));
         }},
        {"a day processed",
         [&] {
             // A day reaches the stay through ProcessDaySatisfaction and not through a setter. The
             // agent on this hotel is what lets the day be rated.
             stoDayHoliday day;
             day.m_uDayNumber = 1;
             day.m_fDaySatisfaction = 5.0f;
             day.m_dMoneySpent = 95.0;
             day.m_dMaxMoneyToSpend = 100.0;
             b->ProcessDaySatisfaction(day);
         }},
        {"a check-in", [&] { c->SetHotel(hotel); }},
        {"a check-out", [&] { a->SetHotel(nullptr); }},
        {"every tourist released", [&] { hotel->ReleaseTourists(); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Taken twice (the second one kept), and a write elsewhere meanwhile.
        const f32 before = hotel->GetAverageTouristSatisfaction();
        EXPECT_EQ(hotel->GetAverageTouristSatisfaction(), before);
        EXPECT_EQ(other->GetAverageTouristSatisfaction(), FreshMean(*other));
        row.change();
        // Guards the row itself: if the change left the true mean where it was, a stale value
        // would pass the next check unnoticed.
        EXPECT_NE(FreshMean(*hotel), before);
        EXPECT_EQ(hotel->GetAverageTouristSatisfaction(), FreshMean(*hotel));
    }
    // The last row released everyone, so the mean is that of an empty hotel.
    EXPECT_EQ(hotel->GetAverageTouristSatisfaction(), 100.0f);
    EXPECT_EQ(m_pLog->CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
}

// Reading a chunk replaces the tourist list, so a mean kept from the old list must go as well. The
// saved tourists have 40 and 80, giving 60, while the hotel read over had kept 10 from another
// guest.
TEST_F(TouristHotelTest, AReadHotelTakesTheMeanOfItsReadTourists)
{
    stoCoTouristHotel* hotel = NewHotel(1, 10);
    stoCoTourist* a = NewTourist();
    stoCoTourist* b = NewTourist();
    a->SetSatisfaction(40.0f, 0.0f);
    b->SetSatisfaction(80.0f, 0.0f);
    a->SetHotel(hotel);
    b->SetHotel(hotel);
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave& save) {
        // Tourists are written as references, so both must be registered before the hotel is
        // written, and in the same order when it is read back.
        save.RegisterObject(a);
        save.RegisterObject(b);
        hotel->Serialize(out, &save);
    });
    // The hotel read over kept a mean of other tourists.
    stoCoTouristHotel* read = NewHotel(1, 10);
    stoCoTourist* before = NewTourist();
    before->SetSatisfaction(10.0f, 0.0f);
    before->SetHotel(read);
    // Proves that a mean of 10 is in place before the read; otherwise the test would show nothing
    // about dropping it.
    ASSERT_EQ(read->GetAverageTouristSatisfaction(), 10.0f);
    EXPECT_TRUE(ReadBack(bytes, [&](oxStreamIO& in, cbSave& save) {
        save.RegisterObject(a, 0, stoCoTourist::E_COMPONENT_TYPE);
        save.RegisterObject(b, 0, stoCoTourist::E_COMPONENT_TYPE);
        return read->Serialize(in, &save);
    }));
    EXPECT_EQ(read->GetAverageTouristSatisfaction(), 60.0f);
    read->PostLoad(nullptr);
    EXPECT_EQ(read->GetAverageTouristSatisfaction(), 60.0f);
    // A later write must reach the read hotel as well: 100 and 80 give 90.
    a->SetSatisfaction(100.0f, 0.0f);
    EXPECT_EQ(read->GetAverageTouristSatisfaction(), 90.0f);
    // The tourist the read list replaced still names the read hotel: it leaves.
    before->SetHotel(nullptr);
    read->ReleaseTourists();
}

// With a negative price the pass stops at the coverage messages: no needs, no satisfaction level
// and no worker message, although the entity has a job provider. Waste is covered here, which
// leaves electricity alone. The whole vector is compared, so any extra message fails.
TEST_F(TouristHotelTest, NegativePriceShowsOnlyTheCoverageMessages)
{
    stoCoTouristHotel* hotel = NewHotel(1, 10, -1.0, {"STOCOGEMTOURISMJOBPROVIDER"});
    hotel->SetWasteCoverage(100.0f);
    Pass(hotel, 1);
    EXPECT_EQ(InfoOf(hotel)->m_vMessages, std::vector<std::string>{"GEMSKI_NEED_ELECTRICITY"});
    EXPECT_EQ(AlertNames(hotel), std::vector<std::string>{"GemNeedElectricity"});
    // Not built: the same.
    stoCoTouristHotel* site = NewHotel(1, 10, 5.0, {}, false);
    Pass(site, 1);
    EXPECT_EQ(InfoOf(site)->m_vMessages,
              (std::vector<std::string>{"GEMSKI_NEED_ELECTRICITY", "GEMSKI_NEED_WASTESTATION"}));
}

TEST_F(TouristHotelTest, WorkerMessagesAndTheWorkerAlert)
{
    stoCoTouristHotel* hotel = NewHotel(1, 10, 5.0, {"STOCOGEMTOURISMJOBPROVIDER"});
    Serve(hotel);
    auto* jobs = Of<stoCoGemTourismJobProvider>(hotel->GetEntity());
    // Job 1 asks for two workers and has none yet.
    jobs->m_vJobs.push_back(stoGemTourismJob{1, 2, {}});
    Pass(hotel, 1);
    EXPECT_TRUE(InfoOf(hotel)->Has("GEMSKI_NEED_WORKERS"));
    EXPECT_EQ(AlertNames(hotel), std::vector<std::string>{"GemNeedWorker"});
    // One of two places is now filled. The message changes from needing workers to needing more of
    // them, and the alert goes, since it is meant for a hotel with no worker at all. The hotel
    // component itself is passed as the worker.
    jobs->AddWorker(1, hotel);
    Pass(hotel, 1);
    EXPECT_FALSE(InfoOf(hotel)->Has("GEMSKI_NEED_WORKERS"));
    EXPECT_TRUE(InfoOf(hotel)->Has("GEMSKI_HOTEL_NEED_MORE_WORKERS"));
    EXPECT_TRUE(AlertNames(hotel).empty());
    // Two passes, and the worker taken rebuilds the messages once.
    EXPECT_EQ(InfoOf(hotel)->m_iClears, 3);
}

// Message 2 runs the pass, which clears the messages once. Message 13, the Lua request used
// further below, must not run it, so the count stays at 1.
TEST_F(TouristHotelTest, SimInfoMessageOfTheEntityRunsThePass)
{
    stoCoTouristHotel* hotel = NewHotel();
    hotel->OnMessage(0, cmeMessage(2, hotel->GetEntity()));
    EXPECT_TRUE(InfoOf(hotel)->Has("GEMSKI_NEED_ELECTRICITY"));
    hotel->OnMessage(0, cmeMessage(13, hotel->GetEntity()));
    EXPECT_EQ(InfoOf(hotel)->m_iClears, 1);
}

// Tourist paths count from 01 in the order of check-in, so days 3, 4 and 5 are found under 01, 02
// and 03. A path within the range but past the last guest has no value, while 31 is beyond the
// range and has no node at all.
TEST_F(TouristHotelTest, PropertyPathsReachTheTouristsAndTheFigures)
{
    stoCoTouristHotel* hotel = NewHotel(2, 10, 12.5);
    for (u32 days : {3u, 4u, 5u})
    {
        stoCoTourist* tourist = NewTourist();
        tourist->GetStay().m_uStayDayDuration = days;
        tourist->SetHotel(hotel);
    }
    hotel->SetNbMaxTouristBeds(6);
    hotel->AddIncome(4.0);
    struct Row
    {
        const char* path;
        const char* text;
    };
    for (const Row& row :
         {Row{"Hotel/NbTourists", "3"}, Row{"Hotel/TouristMaxCapacity", "10"}, Row{"Hotel/Richness", "2"},
          Row{"Hotel/NbMaxTouristBeds", "6"}, Row{"Hotel/Tourist01/Stay/StayDayDuration", "3"},
          Row{"Hotel/Tourist03/Stay/StayDayDuration", "5"}, Row{"Hotel/Tourist05/Stay/StayDayDuration", "<no value>"},
          Row{"Hotel/Tourist31/Stay/StayDayDuration", "<no node>"}})
        EXPECT_EQ(stoPropertyText(*hotel, row.path), row.text) << row.path;
    // The tourist path for n = 5 resolves to no tourist while three are lodged.
    EXPECT_EQ(stoPropertyText(*hotel, "Hotel/Tourist05/Profile/RichnessId"), "<no value>");
    // The price can be written through its path. Income, coverage and the number of tourists
    // refuse the write and report it by returning false.
    EXPECT_TRUE(stoSetPropertyText(*hotel, "Hotel/Budget/PriceForTourist", "20"));
    EXPECT_EQ(hotel->GetPriceForTourist(), 20.0);
    EXPECT_FALSE(stoSetPropertyText(*hotel, "Hotel/Budget/IncomeSinceStart", "99"));
    EXPECT_FALSE(stoSetPropertyText(*hotel, "Hotel/ElecCoverage", "100"));
    EXPECT_FALSE(stoSetPropertyText(*hotel, "Hotel/NbTourists", "7"));
    EXPECT_EQ(hotel->GetIncomeSinceStart(), 4.0);
}

using TouristHotelFaults = stoHotelWorld;

// Valid levels run from 1 to 4, so the test uses 0 and 5 just outside and then both ends. The
// section reports a bad level in the log, yet Create still returns true; it is the hotel that then
// offers no beds and takes nobody.
TEST_F(TouristHotelFaults, RichnessOutsideTheLevelsIsReportedAndLodgesNobody)
{
    for (u32 richness : {0u, 5u})
    {
        SCOPED_TRACE(richness);
        stoPsTouristHotel section;
        section.m_uRichness = richness;
        EXPECT_TRUE(section.Create(nullptr, nullptr));
        EXPECT_EQ(m_pLog->Count(oxLogType_ERROR, "stoPsTouristHotel::Create : invalid hotel richness (" +
                                                     std::to_string(richness) + ") in file <>"),
                  1u);
        stoCoTouristHotel* hotel = NewHotel(richness);
        // Full coverage rules out the other reason for having no free beds, so the 0 below comes
        // from the richness.
        Serve(hotel);
        stoCoTourist* tourist = NewTourist();
        tourist->SetHotel(hotel);
        EXPECT_EQ(hotel->GetNbTourists(), 0u);
        EXPECT_EQ(hotel->GetNbFreeBeds(), 0u);
    }
    for (u32 richness : {1u, 4u})
    {
        stoCoTouristHotel* hotel = NewHotel(richness);
        NewTourist()->SetHotel(hotel);
        EXPECT_EQ(hotel->GetNbTourists(), 1u) << richness;
    }
}

// The link between hotel and tourist must be cut from whichever side goes first, or the other
// would keep a pointer to a destroyed component. The first half removes the hotel, the second a
// lodged tourist.
TEST_F(TouristHotelFaults, RemovedHotelReleasesItsTourists)
{
    stoCoTouristHotel* hotel = NewHotel();
    stoCoTourist* a = NewTourist();
    stoCoTourist* b = NewTourist();
    a->SetHotel(hotel);
    b->SetHotel(hotel);
    ceEntity* entity = hotel->GetEntity();
    entity->Disable();
    entity->Destroy();
    EXPECT_EQ(a->GetHotel(), nullptr);
    EXPECT_EQ(b->GetHotel(), nullptr);
    // A tourist that goes while lodged leaves the list.
    stoCoTouristHotel* other = NewHotel();
    stoCoTourist* c = NewTourist();
    c->SetHotel(other);
    c->GetEntity()->Disable();
    c->GetEntity()->Destroy();
    EXPECT_EQ(other->GetNbTourists(), 0u);
}

// Adds hand-written hotel chunks to the fixture, so that reading old versions is tested against
// bytes that do not come from the current Serialize.
class TouristHotelChunk : public stoHotelWorld
{
protected:
    // The bytes of two registered objects, as a save writes them before a chunk.
    static std::vector<u8> TwoRegistered(const std::vector<u8>& chunk)
    {
        std::vector<u8> bytes = Written([](oxStreamIO&, cbSave& save) {
            // Two separate objects are needed, because registration tells them apart by address;
            // their values play no part. Being static, they still exist after the callback
            // returns.
            static const s32 first = 0, second = 0;
            save.RegisterObject(&first);
            save.RegisterObject(&second);
        });
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        return bytes;
    }

    // The hotel chunk of each version: the fields it holds, by hand, after the two
    // tourists' registrations.
    static std::vector<u8> HotelChunk(u16 version, u32 tourists)
    {
        // The order in the stream is not the order of the versions: most newer fields stand before
        // the older ones, but the two coverages of version 5 come last. Version 0 holds just the
        // list. With two tourists the fields take 8 + 4 + 4 + 8 = 24 bytes in version 1 and 72 in
        // version 4. Moving a line here would break the match with the stored files.
        return TwoRegistered(sbChunkBytes(version, [&](oxStreamIO& out) {
            if (version >= 4)
                sbPut<u32>(out, 6);
            if (version >= 3)
            {
                sbPut<f64>(out, 1.5);
                sbPut<f64>(out, 1.5);
                sbPut<f64>(out, 2.5);
            }
            if (version >= 2)
                for (f32 term : {10.0f, 20.0f, 30.0f, 40.0f, 50.0f})
                    sbPut<f32>(out, term);
            if (version >= 1)
            {
                sbPut<f64>(out, 9.25);
                sbPut<f32>(out, 66.0f);
            }
            sbPut<u32>(out, tourists);
            // A reference is the number of a registered object, counted from 1, so two tourists
            // are written as 1 and 2.
            for (u32 i = 1; i <= tourists; ++i)
                sbPut<u32>(out, i);
            if (version >= 5)
            {
                sbPut<f32>(out, 100.0f);
                sbPut<f32>(out, 75.0f);
            }
        }));
    }
};

// Version 5 is written by the hotel and compared with its stored file; versions 4 to 1 are built
// by HotelChunk and compared in the same way. Each file is then read into a new hotel, where a
// field that its version lacks must keep the value of a new hotel.
TEST_F(TouristHotelChunk, GoldenRoundTripAndOlderVersions)
{
    stoCoTouristHotel* hotel = NewHotel();
    stoCoTourist* a = NewTourist();
    stoCoTourist* b = NewTourist();
    const auto fill = [&](stoCoTouristHotel* h) {
        h->SetNbMaxTouristBeds(6);
        h->AddIncome(1.0);
        // Cashing between the two incomes sets the sums apart: 1.5 is still to be cashed while 2.5
        // was earned since the start. Equal values would hide a swap of the two fields.
        h->ClearIncomeToBeCashed();
        h->AddIncome(1.5);
        h->SetSatisfactionEntertainment(10.0f);
        h->SetSatisfactionGreenery(20.0f);
        h->SetSatisfactionHealthServices(30.0f);
        h->SetSatisfactionSecurity(40.0f);
        h->SetSatisfactionSupply(50.0f);
        h->SetPriceForTourist(9.25);
        h->SetSatisfactionGlobalHotel(66.0f);
        h->SetElecCoverage(100.0f);
        h->SetWasteCoverage(75.0f);
    };
    fill(hotel);
    a->SetHotel(hotel);
    b->SetHotel(hotel);
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave& save) {
        // Registered as 1 and 2, the numbers that HotelChunk writes for its tourists.
        save.RegisterObject(a);
        save.RegisterObject(b);
        hotel->Serialize(out, &save);
    });
    ExpectGolden("stoCoTouristHotel_v5.bin", bytes);
    struct Row
    {
        u16 version;
        const char* file;
    };
    for (const Row& row :
         {Row{5, "stoCoTouristHotel_v5.bin"}, Row{4, "stoCoTouristHotel_v4.bin"}, Row{3, "stoCoTouristHotel_v3.bin"},
          Row{2, "stoCoTouristHotel_v2.bin"}, Row{1, "stoCoTouristHotel_v1.bin"}})
    {
        SCOPED_TRACE(row.file);
        if (row.version < 5)
            ExpectGolden(row.file, HotelChunk(row.version, 2));
        // The price starts at 0, so the 9.25 checked below can come from nowhere but the chunk.
        stoCoTouristHotel* read = NewHotel(1, 10, 0.0);
        EXPECT_TRUE(ReadBack(Golden(row.file), [&](oxStreamIO& in, cbSave& save) {
            save.RegisterObject(a, 0, stoCoTourist::E_COMPONENT_TYPE);
            save.RegisterObject(b, 0, stoCoTourist::E_COMPONENT_TYPE);
            return read->Serialize(in, &save);
        }));
        // Fatal on failure, because the next lines index the list without a check.
        ASSERT_EQ(read->GetNbTourists(), 2u);
        EXPECT_EQ(read->GetTourists()[0], a);
        EXPECT_EQ(read->GetTourists()[1], b);
        EXPECT_EQ(read->GetPriceForTourist(), 9.25);
        EXPECT_EQ(read->GetSatisfactionGlobalHotel(), 66.0f);
        // The terms came with version 2; a version 1 chunk leaves them at -1, which marks them as
        // not set and differs from a real 0.
        EXPECT_EQ(read->GetSatisfactionSupply(), row.version >= 2 ? 50.0f : -1.0f);
        EXPECT_EQ(read->GetSatisfactionEntertainment(), row.version >= 2 ? 10.0f : -1.0f);
        EXPECT_EQ(read->GetIncomeSinceStart(), row.version >= 3 ? 2.5 : 0.0);
        EXPECT_EQ(read->GetIncomeToBeCashed(), row.version >= 3 ? 1.5 : 0.0);
        EXPECT_EQ(read->GetNbMaxTouristBeds(), row.version >= 4 ? 6u : 0u);
        EXPECT_EQ(read->GetElecCoverage(), row.version >= 5 ? 100.0f : -1.0f);
        EXPECT_EQ(read->GetWasteCoverage(), row.version >= 5 ? 75.0f : -1.0f);
        // The chunk has no field for the departure markers, so a read hotel starts without one.
        EXPECT_EQ(read->GetNoMoneyDepartureStep(), -1);
        // Writing the read hotel again must give the same bytes. This holds for version 5 alone,
        // since an older chunk would be written back in the current version.
        if (row.version == 5)
        {
            EXPECT_EQ(Written([&](oxStreamIO& out, cbSave& save) {
                          save.RegisterObject(a);
                          save.RegisterObject(b);
                          read->Serialize(out, &save);
                      }),
                      bytes);
        }
        // The read hotel lists tourists lodged in the first one: it lets go of
        // them before the world destroys either.
        read->ReleaseTourists();
    }
}

// A damaged chunk must make Serialize return false, log an error and leave the tourist list empty,
// whether it fails at the count or earlier.
TEST_F(TouristHotelChunk, DamagedChunksFailWithAnError)
{
    stoCoTourist* a = NewTourist();
    struct Row
    {
        const char* what;
        std::vector<u8> bytes;
    };
    // A count far beyond the bytes left.
    std::vector<u8> huge = sbChunkBytes(0, [](oxStreamIO& out) { sbPut<u32>(out, 0x40000000u); });
    // Ends after the bed limit, so the read runs out of bytes at the incomes.
    std::vector<u8> cut = sbChunkBytes(5, [](oxStreamIO& out) { sbPut<u32>(out, 6); });
    for (const Row& row : {Row{"count", huge}, Row{"short", cut}})
    {
        SCOPED_TRACE(row.what);
        stoCoTouristHotel* read = NewHotel();
        // The log runs on through the rows, so the count before the read is kept and compared, and
        // an error from an earlier row cannot satisfy the check.
        const size_t errors = m_pLog->Count(oxLogType_ERROR);
        EXPECT_FALSE(ReadBack(row.bytes, [&](oxStreamIO& in, cbSave& save) { return read->Serialize(in, &save); }));
        EXPECT_GT(m_pLog->Count(oxLogType_ERROR), errors);
        EXPECT_EQ(read->GetNbTourists(), 0u);
    }
    // A reference to an object of another class stays null.
    stoCoTouristHotel* other = NewHotel();
    stoCoTouristHotel* read = NewHotel();
    // Two references: number 1 leads to a hotel and number 2 to a tourist. The result of the read
    // is not checked here, only what ends up in the list.
    ReadBack(TwoRegistered(sbChunkBytes(0,
                                        [](oxStreamIO& out) {
                                            sbPut<u32>(out, 2);
                                            sbPut<u32>(out, 1);
                                            sbPut<u32>(out, 2);
                                        })),
             [&](oxStreamIO& in, cbSave& save) {
                 save.RegisterObject(other, 0, stoCoTouristHotel::E_COMPONENT_TYPE);
                 save.RegisterObject(a, 0, stoCoTourist::E_COMPONENT_TYPE);
                 return read->Serialize(in, &save);
             });
    // The wrong reference keeps its place as null instead of being dropped, so a goes on as the
    // second entry. Code that walks the list after a load has to expect null, as ReleaseTourists
    // does below.
    ASSERT_EQ(read->GetNbTourists(), 2u);
    EXPECT_EQ(read->GetTourists()[0], nullptr);
    EXPECT_EQ(read->GetTourists()[1], a);
    read->ReleaseTourists();
}

// Richness and capacity start at 1 in a new section. The values written afterwards differ from
// that, so reading them back proves that each came from the stream.
TEST_F(TouristHotelChunk, SectionKeepsItsThreeKeys)
{
    stoPsTouristHotel section;
    for (const char* path : {"TouristHotel/Richness", "TouristHotel/MaxTourist"})
    {
        mpBaseVariable* variable = section.GetProperty(path);
        oxString text;
        // The null test comes first in the condition, so an unknown path fails the test instead of
        // being called through.
        ASSERT_TRUE(variable && variable->ToString(text)) << path;
        EXPECT_STREQ(text.c_str(), "1") << path;
    }
    section.m_uRichness = 2;
    section.m_uMaxTourist = 30;
    section.m_dDefaultPriceForTourist = 45.5;
    auto out = NewWriter();
    ASSERT_TRUE(section.Serialize(*out));
    const std::vector<u8> bytes = BytesOf(*out);
    ExpectGolden("stoPsTouristHotel.bin", bytes);
    stoPsTouristHotel read;
    // Reads the stored file and not the bytes just written, which keeps data saved earlier
    // readable.
    auto in = ReaderOfBytes(Golden("stoPsTouristHotel.bin"));
    ASSERT_TRUE(read.Serialize(*in));
    EXPECT_EQ(read.GetRichness(), 2u);
    EXPECT_EQ(read.GetMaxTourist(), 30u);
    EXPECT_EQ(read.GetDefaultPrice(), 45.5);
}

// Reads the real design files, so the test needs the game data at its place relative to the test
// data. A change of beds or price in those files has to be repeated in the rows.
TEST_F(TouristHotelChunk, ShippedHotelPrototypesReadTheirSection)
{
    struct Row
    {
        const char* file;
        u32 richness;
        u32 beds;
        f64 price;
    };
    for (const Row& row : {Row{"GemSkiHotelR1.class", 1, 40, 30.0}, Row{"GemSkiHotelR2.class", 2, 24, 55.0}})
    {
        SCOPED_TRACE(row.file);
        const std::string path =
            std::string(TF_TEST_DATA_DIR) + "/../../../../../../../Data/Design/Gem/Hotel/" + row.file;
        oxXML document;
        ASSERT_TRUE(document.LoadFromFile(path.c_str()));
        // CreateSection hands over a raw pointer, which the test takes into ownership at once. The
        // cast below then checks that the pool built the hotel's own section class.
        std::unique_ptr<cePrototypeSection> section(m_pSections->CreateSection(&document, nullptr));
        const auto* hotel = dynamic_cast<stoPsTouristHotel*>(section.get());
        ASSERT_NE(hotel, nullptr);
        EXPECT_EQ(hotel->GetRichness(), row.richness);
        EXPECT_EQ(hotel->GetMaxTourist(), row.beds);
        EXPECT_EQ(hotel->GetDefaultPrice(), row.price);
    }
}

namespace
{
// A missing or non-numeric key gives -12345. Plain lua_tonumber would give 0 and hide the missing
// key wherever 0 is the expected value, as for NbMaxTouristBeds. The stack is left as it was
// found.
f64 HotelLuaNumber(lua_State* L, s32 table, const char* key)
{
    lua_getfield(L, table, key);
    const f64 value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -12345.0;
    lua_pop(L, 1);
    return value;
}
} // namespace

TEST_F(TouristHotelTest, LuaTablesOfTheHotelAndItsTourists)
{
    stoCoTouristHotel* hotel = NewHotel(2, 10, 12.5);
    Serve(hotel, 45.0f);
    hotel->SetSatisfactionGlobalHotel(61.5f);
    stoCoTourist* tourist = NewTourist();
    tourist->GetStay().m_uStayDayDuration = 4;
    tourist->SetHotel(hotel);
    lua_State* L = luaL_newstate();
    lua_newtable(L);
    // The request message carries the state with its table on top.
    cmeMessage request(13, hotel->GetEntity());
    request.SetParam<lua_State*>(0, L);
    hotel->OnMessage(0, request);
    lua_getfield(L, -1, "GemHotel");
    ASSERT_TRUE(lua_istable(L, -1));
    // Kept as an absolute index, because -1 would mean something else after the next push.
    const s32 gem = lua_gettop(L);
    struct Row
    {
        const char* key;
        f64 value;
    };
    // The global figure was given as 61.5 and shows as 61, cut by the setter. The bed limit was
    // never set and stays 0.
    for (const Row& row : {Row{"NbTourists", 1}, Row{"TouristMaxCapacity", 10}, Row{"Richness", 2},
                           Row{"PriceForTourist", 12.5}, Row{"SatisfactionGlobalHotel", 61},
                           Row{"SatisfactionSupply", 45}, Row{"ElecCoverage", 100}, Row{"NbMaxTouristBeds", 0}})
        EXPECT_EQ(HotelLuaNumber(L, gem, row.key), row.value) << row.key;
    lua_getfield(L, gem, "Tourists");
    // Lua arrays start at 1, so this is the first tourist lodged.
    lua_rawgeti(L, -1, 1);
    lua_getfield(L, -1, "Stay");
    EXPECT_EQ(HotelLuaNumber(L, lua_gettop(L), "StayDayDuration"), 4.0);
    // Empties the stack, so that each of the three table calls starts with a new table at the top.
    lua_settop(L, 0);
    lua_newtable(L);
    hotel->FillSatisfactionLuaInfo(L, -1);
    lua_getfield(L, -1, "GemHotel");
    lua_getfield(L, -1, "ID");
    // The ID is the address of the hotel component, which a script can hand back to name the
    // hotel; the tourist's HotelID below has to be the same pointer.
    EXPECT_EQ(lua_touserdata(L, -1), hotel);
    // Removes the ID so that GemHotel is on top again for the next lookup.
    lua_pop(L, 1);
    lua_getfield(L, -1, "Satisfaction");
    EXPECT_EQ(HotelLuaNumber(L, lua_gettop(L), "Global"), 61.0);
    EXPECT_EQ(HotelLuaNumber(L, lua_gettop(L), "WasteTreatment"), 100.0);
    lua_settop(L, 0);
    lua_newtable(L);
    tourist->GetGemTouristLuaInfo(L, -1);
    lua_getfield(L, -1, "GemTourist");
    const s32 record = lua_gettop(L);
    lua_getfield(L, record, "HotelID");
    EXPECT_EQ(lua_touserdata(L, -1), hotel);
    lua_getfield(L, record, "Profile");
    EXPECT_TRUE(lua_istable(L, -1));
    lua_close(L);
}
