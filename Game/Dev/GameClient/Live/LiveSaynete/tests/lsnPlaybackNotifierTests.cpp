/*
 * Checks how callbacks are registered, called and dropped by the single notifier instance kept per
 * message type. The first Register creates that instance, Notify makes the message available
 * through GetMessage while the callbacks run, and destroying the registry removes the instances it
 * lists. Callbacks are plain functions without arguments, so they leave what they saw in globals
 * that SetUp empties.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "lsnPlaybackMessages.h"
#include "lsnPlaybackNotifier.h"
#include "oxMem.h"

namespace
{
typedef lsnTPlaybackNotifier<lsnSayneteStateMessage> StateNotifier;

std::vector<s32> g_First;
std::vector<s32> g_Second;
const lsnSayneteStateMessage* g_pSeen = nullptr;

void First()
{
    g_pSeen = StateNotifier::GetMessage();
    // The value -100 marks a call that found no message, and differs from the states published
    // here.
    g_First.push_back(g_pSeen ? g_pSeen->m_iState : -100);
}
void Second() { g_Second.push_back(StateNotifier::GetMessage()->m_iState); }

class PlaybackNotifier : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        g_First.clear();
        g_Second.clear();
        g_pSeen = nullptr;
        lsnPlaybackNotifier::s_CreateRegistry();
    }
    void TearDown() override
    {
        // This also runs after a test that has already destroyed the registry, so a second
        // destruction has to be harmless.
        lsnPlaybackNotifier::s_DestroyRegistry();
        EXPECT_EQ(nullptr, StateNotifier::s_GetInstance());
    }

    // The message is a local, so its address means nothing after the return. The test that
    // compares addresses therefore publishes a message of its own.
    static void Publish(s32 state)
    {
        lsnSayneteStateMessage message;
        message.m_iState = state;
        StateNotifier::Notify(&message);
    }

    tfRecordingLog m_oLog;
};

TEST_F(PlaybackNotifier, NotifyBeforeAnyRegisterCallsNothing)
{
    EXPECT_TRUE(lsnPlaybackNotifier::IsActive());
    Publish(2);
    // Notify does not create the instance; that is left to Register.
    EXPECT_EQ(nullptr, StateNotifier::s_GetInstance());
    EXPECT_EQ(0u, lsnPlaybackNotifier::s_GetNotifierCount());
    EXPECT_TRUE(g_First.empty());
    EXPECT_EQ(0u, m_oLog.CountAsserts());
}

TEST_F(PlaybackNotifier, ACallbackRegisteredTwiceIsCalledOncePerNotify)
{
    EXPECT_EQ(&First, StateNotifier::Register(&First));
    EXPECT_EQ(1u, lsnPlaybackNotifier::s_GetNotifierCount());
    // Null reports the duplicate, while the first registration stays in force.
    EXPECT_EQ(nullptr, StateNotifier::Register(&First));
    EXPECT_EQ(&Second, StateNotifier::Register(&Second));
    EXPECT_EQ(1u, lsnPlaybackNotifier::s_GetNotifierCount()); // one notifier per message type
    Publish(3);
    Publish(4);
    EXPECT_EQ((std::vector<s32>{3, 4}), g_First);
    EXPECT_EQ((std::vector<s32>{3, 4}), g_Second);
    EXPECT_EQ(0u, m_oLog.CountAsserts());
}

TEST_F(PlaybackNotifier, UnregisteringAnUnknownCallbackChangesNothing)
{
    // The results run opposite to those of Register: a callback that was not found is handed back,
    // and null means it was removed.
    EXPECT_EQ(&Second, StateNotifier::Unregister(&Second)); // no instance yet
    StateNotifier::Register(&First);
    EXPECT_EQ(&Second, StateNotifier::Unregister(&Second));
    EXPECT_EQ(1u, StateNotifier::s_GetCallbackCount());
    EXPECT_EQ(nullptr, StateNotifier::Unregister(&First));
    EXPECT_EQ(0u, StateNotifier::s_GetCallbackCount());
    // The instance stays with no callback.
    EXPECT_NE(nullptr, StateNotifier::s_GetInstance());
    Publish(1);
    EXPECT_TRUE(g_First.empty());
}

TEST_F(PlaybackNotifier, AfterTheRegistryIsGoneAFreshInstanceReportsIt)
{
    StateNotifier::Register(&First);
    lsnPlaybackNotifier::s_DestroyRegistry();
    EXPECT_FALSE(lsnPlaybackNotifier::IsActive());
    EXPECT_EQ(nullptr, StateNotifier::s_GetInstance());
    EXPECT_EQ(0u, m_oLog.CountAsserts());

    // Register works without a registry, but the new instance cannot be listed and logs one
    // assertion. Its Destroy below logs the second.
    EXPECT_EQ(&First, StateNotifier::Register(&First));
    StateNotifier* fresh = StateNotifier::s_GetInstance();
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(1u, m_oLog.CountAsserts("[lsnPlaybackNotifier] NULL pointer!"));
    // Its callbacks still work for whoever publishes regardless.
    Publish(5);
    EXPECT_EQ((std::vector<s32>{5}), g_First);
    // Nobody lists it: its owner steps it down and deletes it.
    fresh->Destroy();
    EXPECT_EQ(2u, m_oLog.CountAsserts("[lsnPlaybackNotifier] NULL pointer!"));
    OX_DELETE(fresh);
    EXPECT_EQ(nullptr, StateNotifier::s_GetInstance());
}

TEST_F(PlaybackNotifier, TheMessageIsReadableOnlyDuringNotify)
{
    StateNotifier::Register(&First);
    lsnSayneteStateMessage message;
    message.m_iState = 7;
    StateNotifier::Notify(&message);
    EXPECT_EQ(&message, g_pSeen);
    EXPECT_EQ(0u, m_oLog.CountAsserts());
    // Outside Notify the read gives null and also logs an assertion, hence the count going from 0
    // to 1.
    EXPECT_EQ(nullptr, StateNotifier::GetMessage());
    EXPECT_EQ(1u, m_oLog.CountAsserts("[lsnTPlaybackNotifier] Corruption! NULL pointer!"));
}

TEST_F(PlaybackNotifier, ANotifierDestroyedTwiceIsReported)
{
    StateNotifier::Register(&First);
    StateNotifier* notifier = StateNotifier::s_GetInstance();
    ASSERT_NE(nullptr, notifier);
    notifier->Destroy();
    EXPECT_EQ(0u, lsnPlaybackNotifier::s_GetNotifierCount());
    // Destroy takes the notifier off the registry but leaves the object usable, so Init can list
    // it again.
    notifier->Init();
    EXPECT_EQ(1u, lsnPlaybackNotifier::s_GetNotifierCount());
    // A second notifier of the same type replaces the first as the instance.
    StateNotifier* second = OX_NEW(0) StateNotifier();
    EXPECT_EQ(1u, m_oLog.CountAsserts("Corruption!"));
    EXPECT_EQ(second, StateNotifier::s_GetInstance());
    // Deleting the second one leaves no instance at all; the first does not move back into its
    // place.
    OX_DELETE(second);
    EXPECT_EQ(nullptr, StateNotifier::s_GetInstance());
    // Init listed it again, so it has to be unlisted before it is deleted. Otherwise the registry
    // would still hold it when TearDown destroys the registry.
    notifier->Destroy();
    OX_DELETE(notifier); // not the instance any more: reported, and cleared all the same
    EXPECT_EQ(2u, m_oLog.CountAsserts("Corruption!"));
}
} // namespace
