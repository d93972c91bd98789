/*
 * Tests the manager that turns road error codes into placed feedbacks. The fixture registers a set
 * of feedback definitions, and the feedback manager picks them up only when it is sent
 * notification 11. Until then the errors tried here are rejected with a log entry; afterwards a
 * feedback is taken from a pool and can be found again by the address of the object it belongs to.
 */
#include <gtest/gtest.h>

#include "TestSupport/sbSimTestFixture.h"
#include "stTransportFeedbackManager.h"

namespace
{
class TransportLineFeedback : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // The definitions are registered before the feedback manager is made, but it does not load
        // them by itself. A test that needs them has to send the notification first.
        m_pDefinitions = new scnFeedbackManager();
        // Every road error but the unfinished tunnel has a definition.
        for (s32 e = 7; e <= 17; ++e)
            if (e != scnEFeedbackStandardInfo_ERROR_ROAD_UNFINISHEDTUNNEL)
            {
                const oxFixedString* name = oxEnumText<scnEFeedbackStandardInfo>::s_GetInstance()->GetText(e);
                m_pDefinitions->AddDefinition(new scnFeedbackDefinition(name->c_str()));
            }
        m_pDefinitions->Register();
        m_pFeedbacks = new stTransportFeedbackManager();
    }
    void TearDown() override
    {
        // Goes in the reverse order of SetUp, so the definitions are still there while the
        // feedback manager is deleted.
        delete m_pFeedbacks;
        m_pDefinitions->Unregister();
        delete m_pDefinitions;
        sbSimTest::TearDown();
    }

    tfRecordingLog m_oLog;
    scnFeedbackManager* m_pDefinitions = nullptr;
    stTransportFeedbackManager* m_pFeedbacks = nullptr;
};
} // namespace

TEST_F(TransportLineFeedback, DefinitionsFoundByTheirIdElement)
{
    EXPECT_NE(nullptr, m_pDefinitions->FindDefinition("<ID>ERROR_ROAD_COLLISION</ID>"));
    EXPECT_NE(nullptr, m_pDefinitions->FindDefinition("<Feedback><ID>ERROR_ROAD_TOO_LONG</ID></Feedback>"));
    EXPECT_EQ(nullptr, m_pDefinitions->FindDefinition("<ID>ERROR_ROAD_UNFINISHEDTUNNEL</ID>"));
    EXPECT_EQ(nullptr, m_pDefinitions->FindDefinition(""));
    EXPECT_EQ(nullptr, m_pDefinitions->FindDefinition(nullptr));
    // An opening tag with no closing tag gives no ID, even though the name in it is a known one.
    EXPECT_EQ(nullptr, m_pDefinitions->FindDefinition("<ID>ERROR_ROAD_COLLISION"));
}

TEST_F(TransportLineFeedback, EveryErrorInvalidBeforeTheDefinitionsAreLoaded)
{
    int object = 0;
    // Codes 6 to 18 are 13 values, hence 13 log entries. The range takes in codes 7 to 17 too,
    // which are rejected here just because nothing is loaded yet.
    for (s32 e = 6; e <= 18; ++e)
        m_pFeedbacks->AddFeedback((scnEFeedbackStandardInfo)e, &object, P3f(1, 2, 3));
    EXPECT_EQ(0u, m_pFeedbacks->GetFeedbackCount());
    EXPECT_EQ(13u, m_oLog.Count(oxLogType_ERROR));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "Invalid feedback error <ERROR_ROAD_TOO_LONG>"));
}

TEST_F(TransportLineFeedback, RoadErrorRangeAfterLoading)
{
    // Notification 12 must leave the definitions unloaded, while 11 loads them. The count is then
    // 11, one for each code from 7 to 17, although SetUp made just ten: the code without a
    // definition still has its place.
    m_pFeedbacks->OnNotify(12, 0, nullptr);
    EXPECT_EQ(0u, m_pFeedbacks->GetDefinitionCount());
    m_pFeedbacks->OnNotify(11, 0, nullptr);
    ASSERT_EQ(11u, m_pFeedbacks->GetDefinitionCount());
    struct Case
    {
        s32 error;
        bool reported;
        bool added;
    };
    const Case cases[] = {
        {6, true, false},  {18, true, false}, {7, false, true},
        {17, false, true}, {12, false, true}, {14, false, false}, // no definition: dropped silently
    };
    int object = 0;
    for (const Case& c : cases)
    {
        // The log keeps growing over the cases, so each case is judged by the difference from the
        // count before it.
        const size_t reportsBefore = m_oLog.Count(oxLogType_ERROR);
        const u32 before = m_pFeedbacks->GetFeedbackCount();
        m_pFeedbacks->AddFeedback((scnEFeedbackStandardInfo)c.error, &object, P3f(0, 0, 0));
        EXPECT_EQ(c.reported ? 1u : 0u, m_oLog.Count(oxLogType_ERROR) - reportsBefore) << c.error;
        EXPECT_EQ(before + (c.added ? 1u : 0u), m_pFeedbacks->GetFeedbackCount()) << c.error;
    }
}

TEST_F(TransportLineFeedback, FeedbacksOfOneObjectInOrderThenPoolReuse)
{
    m_pFeedbacks->OnNotify(11, 0, nullptr);
    // The values do not matter; the two addresses tell the objects apart.
    int a = 0, b = 0;
    m_pFeedbacks->AddFeedback(scnEFeedbackStandardInfo_ERROR_ROAD_SLOPE_TOO_HIGH, &a, P3f(1, 0, 0));
    m_pFeedbacks->AddFeedback(scnEFeedbackStandardInfo_ERROR_ROAD_COLLISION, &b, P3f(2, 0, 0));
    m_pFeedbacks->AddFeedback(scnEFeedbackStandardInfo_ERROR_ROAD_TOO_SMALL, &a, P3f(3, 0, 0));
    // Works as a cursor: a search starts at it and moves it on past the hit. The feedbacks of a
    // sit at 0 and 2, so the third search finds nothing and leaves it at 3, the number of
    // feedbacks.
    u32 position = 0;
    scnFeedback* first = m_pFeedbacks->FindFeedback(&a, position);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(P3f(1, 0, 0), first->GetPosition());
    EXPECT_STREQ("ERROR_ROAD_SLOPE_TOO_HIGH", first->GetDefinition()->GetID().c_str());
    EXPECT_TRUE(first->IsExternal());
    scnFeedback* second = m_pFeedbacks->FindFeedback(&a, position);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(P3f(3, 0, 0), second->GetPosition());
    EXPECT_EQ(nullptr, m_pFeedbacks->FindFeedback(&a, position));
    EXPECT_EQ(3u, position);

    EXPECT_EQ(3u, m_pFeedbacks->GetPoolSize());
    // Clearing keeps the three pooled objects, so the next feedback gets object 0 again with new
    // contents and the pool does not grow.
    m_pFeedbacks->ClearFeedbacks();
    EXPECT_EQ(3u, m_pFeedbacks->GetPoolSize());
    m_pFeedbacks->AddFeedback(scnEFeedbackStandardInfo_ERROR_ROAD_TOO_LONG, &b, P3f(9, 9, 9));
    position = 0;
    EXPECT_EQ(m_pFeedbacks->GetPoolObject(0), m_pFeedbacks->FindFeedback(&b, position));
    EXPECT_EQ(P3f(9, 9, 9), m_pFeedbacks->GetPoolObject(0)->GetPosition());

    // Reset (false) empties the feedbacks; Stop also the definitions and the pool.
    EXPECT_TRUE(m_pFeedbacks->Reset(0));
    EXPECT_EQ(0u, m_pFeedbacks->GetFeedbackCount());
    EXPECT_TRUE(m_pFeedbacks->Stop());
    EXPECT_EQ(0u, m_pFeedbacks->GetDefinitionCount());
    EXPECT_EQ(0u, m_pFeedbacks->GetPoolSize());
}
