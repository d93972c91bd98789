// The tourism manager's set registry, the current set that follows the active
// timer, the routing of components to it, the relink pass and the reset.
#include <gtest/gtest.h>

#include <boost/signals2/signal.hpp>

#include "cbSave.h"
#include "cglTimerSignal.h"
#include "sbSimMessenger.h"
#include "cmNotificationIds.h"
#include "stoTourismWorld.h"

namespace
{
// Drives the manager's sets through their life: creation by name, selection by timer notification,
// recording of components, removal, reset and relink after a load. Sets stay registered
// independently of which one is current, and components are recorded only by the current one. The
// load test sends the notification by hand, and the message test fires the timer signal itself, so
// each step happens at a known point.
class TourismManagerRegistry : public stoTourismWorld
{};
} // namespace

TEST_F(TourismManagerRegistry, SetsAreKeptByNameAndCreatedOnce)
{
    EXPECT_TRUE(m_pManager->CreateTouristSet("GemSki"));
    stoTouristSet* ski = m_pManager->GetTouristSet("GemSki");
    ASSERT_NE(ski, nullptr);
    // A second creation keeps the first set.
    EXPECT_FALSE(m_pManager->CreateTouristSet("GemSki"));
    // The same address shows that the refused creation did not replace the object, which would
    // leave earlier pointers dangling.
    EXPECT_EQ(m_pManager->GetTouristSet("GemSki"), ski);
    EXPECT_TRUE(m_pManager->CreateTouristSet("GemBeach"));
    EXPECT_EQ(m_pManager->GetTouristSetCount(), 2u);
    // Created sets are not made current.
    EXPECT_EQ(m_pManager->GetCurrentTouristSet(), nullptr);
    // Names are compared with their case, so "gemski" finds nothing.
    EXPECT_EQ(m_pManager->GetTouristSet("gemski"), nullptr);
    EXPECT_FALSE(m_pManager->DestroyTouristSet("GemMetro"));
}

// A timer whose name has a set makes that set current. Any other name, or a notification without
// data, leaves the choice as it was.
TEST_F(TourismManagerRegistry, TheActiveTimerChoosesTheCurrentSet)
{
    m_pManager->CreateTouristSet("GemSki");
    m_pManager->CreateTouristSet("GemBeach");
    struct Row
    {
        const char* timer; // null: notification without data
        const char* current;
    };
    // The order of the rows matters, since each starts from the set left by the row before: "City"
    // and the null row keep GemSki, and "Nowhere" keeps GemBeach.
    const Row rows[] = {
        {"GemSki", "GemSki"},     {"City", "GemSki"},      {nullptr, "GemSki"},
        {"GemBeach", "GemBeach"}, {"Nowhere", "GemBeach"},
    };
    for (const Row& row : rows)
    {
        // The notification carries a pointer to this string, so it has to live through the call.
        oxFixedString name(row.timer ? row.timer : "");
        m_pManager->OnNotify(E_NOTIFY_ACTIVE_TIMER, 0, row.timer ? &name : nullptr);
        EXPECT_EQ(m_pManager->GetCurrentTouristSet(), m_pManager->GetTouristSet(row.current))
            << (row.timer ? row.timer : "(null)");
        EXPECT_STREQ(m_pManager->GetCurrentTouristSetName().c_str(), row.current);
    }
    EXPECT_FALSE(m_pManager->SetCurrentTouristSet("Nowhere"));
}

TEST_F(TourismManagerRegistry, AComponentGoesToTheCurrentSetOnly)
{
    m_pManager->CreateTouristSet("GemBeach");
    // Without a current set nothing is recorded.
    NewTourist(1);
    // The set GemBeach exists here but is not current, and existence alone is not enough to
    // receive the tourist.
    EXPECT_EQ(m_pManager->GetNbTourists(), 0u);
    stoTouristSet* ski = CurrentSkiSet();
    ceEntity* entity = NewEntity(0);
    EXPECT_EQ(ski->GetNbTourists(), 1u);
    EXPECT_EQ(m_pManager->GetTouristSet("GemBeach")->GetNbTourists(), 0u);
    // A null entity is reported and the component still handed on.
    ceComponent* hotel = NewComponent<ceComponent>(1);
    // Creating the hotel already recorded it. It is taken out first, so that the count of 1 below
    // can only come from the call with the null entity.
    ski->RemoveComponentFromWorld(hotel->GetEntity(), hotel);
    m_Log.Clear();
    m_pManager->AddComponentToWorld(nullptr, hotel);
    EXPECT_EQ(m_Log.CountAsserts(), 1u);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "stoTouristManager::AddComponentToWorld: _pEntity NULL", "_pEntity"));
    EXPECT_EQ(ski->GetNbHotels(), 1u);
    Remove(entity);
    EXPECT_EQ(ski->GetNbTourists(), 0u);
}

TEST_F(TourismManagerRegistry, ARemovedSetIsNeverLeftCurrent)
{
    CurrentSkiSet();
    EXPECT_TRUE(m_pManager->DestroyTouristSet("GemSki"));
    // Pointer and name have to be cleared together; a pointer left behind would lead to a
    // destroyed set.
    EXPECT_EQ(m_pManager->GetCurrentTouristSet(), nullptr);
    EXPECT_STREQ(m_pManager->GetCurrentTouristSetName().c_str(), "");
    // Components then reach no set.
    NewTourist(2);
    EXPECT_EQ(m_pManager->GetNbTourists(), 0u);
}

// A reset clears the counters of a set and the current choice, but keeps the set object, so
// pointers to it stay valid.
TEST_F(TourismManagerRegistry, AfterResetTheSetsStayButNoneIsCurrent)
{
    stoTouristSet* ski = CurrentSkiSet();
    NewTourist(1);
    m_pManager->AddImmigrantValue(2, 3);
    EXPECT_TRUE(m_pManager->Reset(0));
    EXPECT_EQ(m_pManager->GetTouristSet("GemSki"), ski);
    EXPECT_EQ(m_pManager->GetCurrentTouristSet(), nullptr);
    EXPECT_EQ(ski->GetNbImmigrantSinceStart(), 0u);
    EXPECT_EQ(ski->GetNbImmigrantThisTurn(2), 0u);
}

TEST_F(TourismManagerRegistry, ALoadRelinksEverySetAndAdvancesTheProgress)
{
    stoTouristSet* ski = CurrentSkiSet();
    // The test components count their refreshes, one component for each kind that the relink pass
    // has to reach.
    auto* hotel = NewComponent<stoTestHotel>(1);
    auto* entrance = NewComponent<stoTestParkEntrance>(2);
    auto* activity = NewComponent<stoTestActivity>(3);
    auto* barrack = NewComponent<stoTestBarrack>(4);
    // A corrupted tourist leaves at the relink.
    NewTourist(0);
    NewTourist(3);
    // Both tourists are accepted at creation, even the one of richness 0; the relink is what
    // removes it.
    ASSERT_EQ(ski->GetNbTourists(), 2u);
    cbSave save(E_SAVE_VERSION, 0);
    save.SetPercent(20.0f);
    m_pManager->OnNotify(E_NOTIFY_POST_LOAD, 0, &save);
    for (s32 refreshes : {hotel->m_iRefreshes, entrance->m_iRefreshes, activity->m_iRefreshes, barrack->m_iRefreshes})
        EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(ski->GetNbTourists(), 1u);
    // The removed tourist counts as an emigrant, and its richness 0 is clamped to 1.
    EXPECT_EQ(ski->GetNbEmigrantSinceStart(1), 1u);
    // The pass moves the progress of the save on by 10, from 20 to 30.
    EXPECT_FLOAT_EQ(save.GetPercent(), 30.0f);
    // Without a save the pass still runs.
    m_pManager->OnNotify(E_NOTIFY_POST_LOAD, 0, nullptr);
    EXPECT_EQ(hotel->m_iRefreshes, 2);
}

TEST_F(TourismManagerRegistry, ConstructionMessagesReachBarracksAtEachUpdateUntilStop)
{
    sbSimMessenger messenger;
    cglTimerSignal signal;
    cmIgniteContext context;
    // The manager attaches its update to the signal given here, so firing the signal by hand
    // stands for one update.
    context.m_pFirstSignal = &signal;
    ASSERT_TRUE(m_pManager->Ignite(context));
    auto* barrack = NewComponent<stoTestBarrack>(4);
    auto* tourist = NewTourist(1);
    // Of the four messages only this one counts: the next has another id, the third goes to a
    // tourist and the last has no entity.
    messenger.Send(cmeMessage(3, barrack->GetEntity()));
    messenger.Send(cmeMessage(2, barrack->GetEntity()));
    messenger.Send(cmeMessage(3, tourist->GetEntity()));
    messenger.Send(cmeMessage(3, nullptr));
    // The messenger is updated before the signal fires, so the messages have been processed when
    // the manager's update runs.
    messenger.Update();
    signal.GetSignal()(cglTimeDesc());
    EXPECT_EQ(barrack->m_iMessages, 1);
    m_pManager->Stop();
    signal.GetSignal()(cglTimeDesc());
    EXPECT_EQ(barrack->m_iMessages, 1);
    // Stop has to disconnect the handler, otherwise the signal would still call into a stopped
    // manager.
    EXPECT_EQ(signal.GetHandlerCount(), 0u);
}
