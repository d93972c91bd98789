// A hotel keeps its tourists' mean stay satisfaction: each way a stay is written
// leaves right the mean of every hotel that lists the tourist, and the other
// hotel's, also while two hotels list one tourist, after a hotel is read over and
// after one is removed.
#include <functional>
#include <vector>

#include "oxLog.h"
#include "stoStaySatisfaction.h"
#include "stoHotelWorld.h"

// Holds the mean a hotel keeps against one worked out afresh after each way of writing a stay. One
// test runs a table of scenarios: for each row NewHotels builds two hotels and a loose tourist,
// the row makes its changes through Step, and LeaveHotels detaches the tourists before the next
// row. Step compares both hotels before and after a change, so a stale mean in the hotel that
// wasn't the target shows too. The rows share the member pointers, and a row that removes a hotel
// has to null its pointer, because Step and LeaveHotels go through both.
class TouristHotelKeptMean : public stoHotelWorld
{
protected:
    // Hotel A lodges tourists of stay 30 and 70, hotel B of 20 and 60; a loose
    // tourist of stay 55 lodges nowhere.
    void NewHotels()
    {
        m_pA = NewHotel(1, 10);
        m_pB = NewHotel(1, 10);
        // A starts at (30 + 70) / 2 = 50 and B at (20 + 60) / 2 = 40, so the mean of the wrong
        // hotel can't pass for the right one.
        m_pA1 = Lodged(m_pA, 30.0f);
        m_pA2 = Lodged(m_pA, 70.0f);
        m_pB1 = Lodged(m_pB, 20.0f);
        m_pB2 = Lodged(m_pB, 60.0f);
        m_pLoose = NewTourist();
        m_pLoose->SetSatisfaction(55.0f, 0.0f);
    }
    stoCoTourist* Lodged(stoCoTouristHotel* hotel, f32 stay)
    {
        stoCoTourist* tourist = NewTourist();
        tourist->SetSatisfaction(stay, 0.0f);
        tourist->SetHotel(hotel);
        return tourist;
    }
    // The hotels still there take their means twice (the second one kept); then
    // the change moves the target's fresh mean and both means are the fresh ones.
    void Step(const char* what, stoCoTouristHotel* target, const std::function<void()>& change)
    {
        SCOPED_TRACE(what);
        for (stoCoTouristHotel* hotel : {m_pA, m_pB})
            if (hotel)
            {
                // Without this read a hotel might hold no kept mean that the change could make
                // stale, and the comparison after it would prove little.
                hotel->GetAverageTouristSatisfaction();
                EXPECT_EQ(hotel->GetAverageTouristSatisfaction(), FreshMean(*hotel));
            }
        const f32 before = FreshMean(*target);
        change();
        // A change that left the mean equal would let a stale value pass, so the numbers of a step
        // must move the target: 12 written over A's 30 takes it from 50 to (12 + 70) / 2 = 41.
        EXPECT_NE(FreshMean(*target), before);
        for (stoCoTouristHotel* hotel : {m_pA, m_pB})
            if (hotel)
            {
                EXPECT_EQ(hotel->GetAverageTouristSatisfaction(), FreshMean(*hotel));
                EXPECT_EQ(hotel->GetAverageTouristSatisfaction(), FreshMean(*hotel));
            }
    }
    // The hotels let their tourists go, so that the world tears down in any order.
    void LeaveHotels()
    {
        for (stoCoTouristHotel* hotel : {m_pA, m_pB})
            if (hotel)
                hotel->ReleaseTourists();
        // A tourist still naming a hotel that no longer lists it (a hotel read over
        // from a save) is checked out too.
        for (stoCoTourist* tourist : {m_pA1, m_pA2, m_pB1, m_pB2, m_pLoose})
            if (tourist && tourist->GetHotel())
                tourist->SetHotel(nullptr);
    }
    // The mean a tourist's stay value counts toward, null while no hotel counts it. Tourists of
    // one hotel share the pointer, so comparing two tells whether they count toward the same
    // hotel.
    static const stoStayMean* MeanOf(const stoCoTourist* tourist)
    {
        return tourist->GetStay().m_Satisfaction.m_fStay.GetMean();
    }

    // Refilled by NewHotels for each row; the entities of earlier rows stay in the world until
    // TearDown.
    stoCoTouristHotel* m_pA = nullptr;
    stoCoTouristHotel* m_pB = nullptr;
    stoCoTourist* m_pA1 = nullptr;
    stoCoTourist* m_pA2 = nullptr;
    stoCoTourist* m_pB1 = nullptr;
    stoCoTourist* m_pB2 = nullptr;
    stoCoTourist* m_pLoose = nullptr;
};

TEST_F(TouristHotelKeptMean, EveryStayWriteLeavesEachHotelsMeanRight)
{
    const auto tourist = [](stoCoTourist* t) {
        return Written([&](oxStreamIO& out, cbSave& save) { t->Serialize(out, &save); });
    };
    struct Row
    {
        const char* what;
        // Runs after NewHotels and reads the members through the fixture, so it sees the hotels of
        // its own row.
        std::function<void()> steps;
    };
    const std::vector<Row> rows = {
        {"assignments to tourists of A and of B",
         [&] {
             // Assigns to the field itself, past any setter of the tourist or the hotel, and still
             // has to reach the mean.
             Step("A's tourist", m_pA, [&] { m_pA1->GetSatisfaction().m_fStay = 12.0f; });
             Step("B's tourist", m_pB, [&] { m_pB1->SetSatisfaction(33.0f, 0.0f); });
             // The loose write must count nowhere; the second one alone moves A, from 41 to (12 +
             // 2) / 2 = 7.
             Step("a loose tourist, then A's", m_pA, [&] {
                 m_pLoose->GetSatisfaction().m_fStay = 1.0f;
                 m_pA2->GetSatisfaction().m_fStay = 2.0f;
             });
         }},
        {"the Stay property",
         [&] {
             Step("of A's tourist", m_pA,
                  [&] { EXPECT_TRUE(stoSetPropertyText(*m_pA1, "Stay/Satisfaction/Stay", "25")); });
             // Whichever of B's tourists the path picks, 64 moves B's mean of 40: to 62 in place
             // of the 20, to 42 in place of the 60.
             Step("through B's tourist path", m_pB,
                  [&] { EXPECT_TRUE(stoSetPropertyText(*m_pB, "Hotel/Tourist02/Stay/Satisfaction/Stay", "64")); });
         }},
        {"A's tourist's record copied over B's, then B's written",
         [&] {
             // The copy brings over the value 30 but not the link to A's mean: B goes from 40 to
             // (30 + 60) / 2 = 45.
             Step("the copy", m_pB, [&] { m_pB1->GetSatisfaction() = m_pA1->GetSatisfaction(); });
             // B's tourist still counts toward B's mean, not A's.
             EXPECT_NE(MeanOf(m_pB1), nullptr);
             EXPECT_EQ(MeanOf(m_pB1), MeanOf(m_pB2));
             Step("B's tourist written", m_pB, [&] { m_pB1->GetSatisfaction().m_fStay = 5.0f; });
             Step("A's tourist written", m_pA, [&] { m_pA1->GetSatisfaction().m_fStay = 6.0f; });
         }},
        {"a copied stay written and copied back",
         [&] {
             // A copied stay counts toward no mean, so writing 99 to it leaves A alone. Copying it
             // back moves A from 50 to (99 + 70) / 2 = 84.5, and the tourist must keep its own
             // link through that assignment.
             stoStay copy = m_pA1->GetStay();
             EXPECT_EQ(copy.m_Satisfaction.m_fStay.GetMean(), nullptr);
             Step("copied back", m_pA, [&] {
                 copy.m_Satisfaction.m_fStay = 99.0f;
                 m_pA1->GetStay() = copy;
             });
             Step("written after", m_pA, [&] { m_pA1->SetSatisfaction(3.0f, 0.0f); });
         }},
        {"chunks read over lodged tourists",
         [&] {
             Step("a satisfaction chunk over B's tourist", m_pB, [&] {
                 const std::vector<u8> bytes =
                     Written([&](oxStreamIO& out, cbSave&) { m_pLoose->GetSatisfaction().Serialize(out); });
                 EXPECT_TRUE(
                     ReadBack(bytes, [&](oxStreamIO& in, cbSave&) { return m_pB2->GetSatisfaction().Serialize(in); }));
             });
             Step("a tourist chunk over A's tourist", m_pA, [&] {
                 EXPECT_TRUE(ReadBack(tourist(m_pLoose),
                                      [&](oxStreamIO& in, cbSave& save) { return m_pA2->Serialize(in, &save); }));
             });
             // A still lists the tourist that was read over: 8 takes the mean from (30 + 55) / 2 =
             // 42.5 to (30 + 8) / 2 = 19.
             Step("A's read tourist written", m_pA, [&] { m_pA2->SetSatisfaction(8.0f, 0.0f); });
         }},
        {"a tourist moved from A to B",
         [&] {
             // SetHotel also takes the tourist off the old hotel's list: A is left with 70 alone,
             // B has 20, 60 and 30.
             Step("the move", m_pA, [&] { m_pA1->SetHotel(m_pB); });
             Step("written in B", m_pB, [&] { m_pA1->SetSatisfaction(95.0f, 0.0f); });
             Step("A's other tourist written", m_pA, [&] { m_pA2->SetSatisfaction(15.0f, 0.0f); });
             // This empties A, whose mean then goes from 15 to 100, the value of a hotel without
             // tourists.
             Step("checked out", m_pA, [&] { m_pA2->SetHotel(nullptr); });
             EXPECT_EQ(MeanOf(m_pA2), nullptr);
             EXPECT_NE(MeanOf(m_pA1), nullptr);
         }},
        {"a tourist of A also checked in at B",
         [&] {
             // AddTourist lists the tourist in B without taking it from A, so from here one value
             // feeds two means.
             Step("checked in at B", m_pB, [&] { m_pB->AddTourist(m_pA1); });
             Step("written for A", m_pA, [&] { m_pA1->SetSatisfaction(90.0f, 0.0f); });
             Step("written for B", m_pB, [&] { m_pA1->GetSatisfaction().m_fStay = 0.0f; });
             // A tourist at 0 still counts: its leaving takes B from (20 + 60 + 0) / 3 = 26.7 back
             // to 40.
             Step("checked out of B", m_pB, [&] { m_pB->RemoveTourist(m_pA1); });
             // Taken on again by A, which still lists it.
             EXPECT_EQ(MeanOf(m_pA1), MeanOf(m_pA2));
             Step("written for A again", m_pA, [&] { m_pA1->SetSatisfaction(45.0f, 0.0f); });
             Step("checked in at B again", m_pB, [&] { m_pB->AddTourist(m_pA1); });
             Step("checked out of A", m_pA, [&] { m_pA->RemoveTourist(m_pA1); });
             Step("written for B only", m_pB, [&] { m_pA1->SetSatisfaction(10.0f, 0.0f); });
         }},
        {"hotel B read over with A's tourists",
         [&] {
             // The tourists are registered ahead of the hotel's chunk, which refers to them; the
             // reader registers the same two in the same order.
             const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave& save) {
                 save.RegisterObject(m_pA1);
                 save.RegisterObject(m_pA2);
                 m_pA->Serialize(out, &save);
             });
             Step("the read", m_pB, [&] {
                 EXPECT_TRUE(ReadBack(bytes, [&](oxStreamIO& in, cbSave& save) {
                     save.RegisterObject(m_pA1, 0, stoCoTourist::E_COMPONENT_TYPE);
                     save.RegisterObject(m_pA2, 0, stoCoTourist::E_COMPONENT_TYPE);
                     return m_pB->Serialize(in, &save);
                 }));
                 m_pB->PostLoad(nullptr);
             });
             // The read replaced B's list, so the tourists it held before count toward no mean,
             // though they still name B.
             EXPECT_EQ(MeanOf(m_pB1), nullptr);
             EXPECT_EQ(MeanOf(m_pB2), nullptr);
             Step("a tourist of both written", m_pB, [&] { m_pA1->SetSatisfaction(80.0f, 0.0f); });
             // A goes to the empty hotel's 100 while B still lists the same two tourists, as the
             // next step shows.
             Step("A lets its tourists go", m_pA, [&] { m_pA->ReleaseTourists(); });
             Step("written for B", m_pB, [&] { m_pA2->SetSatisfaction(99.0f, 0.0f); });
             // The replaced tourists still name B: they leave it.
             m_pB1->SetHotel(nullptr);
             m_pB2->SetHotel(nullptr);
         }},
        {"hotel A removed",
         [&] {
             ceEntity* entity = m_pA->GetEntity();
             entity->Disable();
             entity->Destroy();
             m_pA = nullptr;
             // A removed hotel has to clear both links of its tourists, or the writes below would
             // reach a mean that is gone.
             EXPECT_EQ(m_pA1->GetHotel(), nullptr);
             EXPECT_EQ(MeanOf(m_pA1), nullptr);
             EXPECT_EQ(MeanOf(m_pA2), nullptr);
             Step("its tourists and B's written", m_pB, [&] {
                 m_pA1->SetSatisfaction(5.0f, 0.0f);
                 m_pB1->SetSatisfaction(77.0f, 0.0f);
             });
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        NewHotels();
        row.steps();
        LeaveHotels();
    }
    // Looked at once after the last row, so a failure here doesn't name the row that logged the
    // error.
    EXPECT_EQ(m_pLog->CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
}
