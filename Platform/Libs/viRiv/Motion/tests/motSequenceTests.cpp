// Sequences: which events fire between two frames, handler registration by category, lengths,
// and the motion's millisecond entry point.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "motActorMotion.h"
#include "motSequence.h"
#include "oxMem.h"

namespace
{
class SeqTestEvent : public motSeqEvent
{
public:
    explicit SeqTestEvent(s32 id, f32 duration = 0.f) : m_iId(id), m_fDuration(duration) {}
    f32 GetDuration() const override { return m_fDuration; }
    s32 m_iId;
    f32 m_fDuration;
};

class SeqTestHandler : public motSeqEventHandler
{
public:
    explicit SeqTestHandler(const char* category, bool makes = true) : m_Category(category), m_bMakes(makes) {}
    motSeqEvent* CreateEvent(s32 argument) override { return m_bMakes ? OX_NEW(0) SeqTestEvent(argument) : nullptr; }
    motSeqTrack* CreateTrack() override { return m_bMakes ? OX_NEW(0) motSeqTrack(this) : nullptr; }
    void HandleEvents(void* context, const motSeqEventList& events) override
    {
        m_vContexts.push_back(context);
        std::vector<s32> ids;
        for (const motSeqEvent* event : events)
            ids.push_back(static_cast<const SeqTestEvent*>(event)->m_iId);
        m_vCalls.push_back(ids);
    }
    oxString GetCategory() const override { return m_Category; }

    oxString m_Category;
    bool m_bMakes;
    std::vector<void*> m_vContexts;
    std::vector<std::vector<s32>> m_vCalls;
};

class motSequenceTest : public testing::Test
{
protected:
    void SetUp() override { motSeqManager::GetInstance().ClearHandlers(); }
    void TearDown() override { motSeqManager::GetInstance().ClearHandlers(); }

    // A track of the handler with events (id = frame) at the frames.
    static motSeqTrack* TrackAt(motSeqEventHandler* handler, std::initializer_list<f32> frames)
    {
        motSeqTrack* track = OX_NEW(0) motSeqTrack(handler);
        for (f32 frame : frames)
        {
            SeqTestEvent* event = OX_NEW(0) SeqTestEvent((s32)frame);
            event->m_fTime = frame;
            track->AddEvent(event);
        }
        track->SortEvents();
        return track;
    }
};
} // namespace

TEST_F(motSequenceTest, EventsFireFromThePreviousFrameUpToTheCurrentOne)
{
    SeqTestHandler handler("Sound");
    motSequence sequence;
    sequence.AddTrack(TrackAt(&handler, {10.f, 0.f, 5.f}));
    struct Case
    {
        f32 m_fPrevious;
        f32 m_fCurrent;
        std::vector<s32> m_vFired;
    };
    const Case cases[] = {
        {0.f, 5.f, {0}}, {5.f, 10.f, {5}}, {10.f, 10.f, {}}, {10.f, 11.f, {10}}, {0.f, 11.f, {0, 5, 10}}};
    int context = 0;
    for (const Case& c : cases)
    {
        handler.m_vCalls.clear();
        sequence.Process(&context, c.m_fPrevious, c.m_fCurrent);
        if (c.m_vFired.empty())
            EXPECT_TRUE(handler.m_vCalls.empty()) << c.m_fPrevious << ".." << c.m_fCurrent;
        else
        {
            ASSERT_EQ(1u, handler.m_vCalls.size()) << c.m_fPrevious << ".." << c.m_fCurrent;
            EXPECT_EQ(c.m_vFired, handler.m_vCalls[0]) << c.m_fPrevious << ".." << c.m_fCurrent;
            EXPECT_EQ(&context, handler.m_vContexts.back());
        }
    }
}

TEST_F(motSequenceTest, EventsOfOneFrameFireTogetherInListOrder)
{
    SeqTestHandler handler("Sound");
    motSeqTrack track(&handler);
    for (s32 id : {7, 3, 9})
    {
        SeqTestEvent* event = OX_NEW(0) SeqTestEvent(id);
        event->m_fTime = 2.f;
        track.AddEvent(event);
    }
    track.Process(nullptr, 1.f, 3.f);
    ASSERT_EQ(1u, handler.m_vCalls.size());
    EXPECT_EQ((std::vector<s32>{7, 3, 9}), handler.m_vCalls[0]);
}

TEST_F(motSequenceTest, TrackWithoutHandlerCollectsButCallsNobody)
{
    auto handler = boost::shared_ptr<SeqTestHandler>(new SeqTestHandler("Sound"));
    motSeqManager::GetInstance().RegisterHandler(handler);
    motSequence sequence;
    motSeqTrack* track = TrackAt(nullptr, {1.f, 2.f});
    sequence.AddTrack(track);
    sequence.Process(nullptr, 0.f, 5.f);
    EXPECT_EQ(2u, track->GetDueEvents().size());
    EXPECT_TRUE(handler->m_vCalls.empty());
}

TEST_F(motSequenceTest, BackwardsIsReportedAndFiresNothing)
{
    tfRecordingLog log;
    SeqTestHandler handler("Sound");
    motSequence sequence;
    sequence.AddTrack(TrackAt(&handler, {0.f, 4.f}));
    sequence.Process(nullptr, 5.f, 3.f);
    EXPECT_TRUE(handler.m_vCalls.empty());
    EXPECT_EQ(std::vector<std::string>{"fFrame >= fPrevFrame"}, log.Conditions());
}

TEST_F(motSequenceTest, LengthAndTracksOfType)
{
    SeqTestHandler handler("Sound");
    motSequence sequence;
    EXPECT_EQ(0.f, sequence.GetLength());
    motSeqTrack* track = OX_NEW(0) motSeqTrack(&handler);
    SeqTestEvent* event = OX_NEW(0) SeqTestEvent(1, 3.f);
    event->m_fTime = 12.f;
    event->m_iType = 4;
    track->AddEvent(event);
    sequence.AddTrack(track);
    sequence.AddTrack(TrackAt(&handler, {2.f}));
    sequence.AddTrack(OX_NEW(0) motSeqTrack(&handler));
    EXPECT_EQ(15.f, sequence.GetLength());

    oxVector<motSeqTrack*> typed;
    sequence.GetTracksOfType(typed, 4);
    EXPECT_EQ((oxVector<motSeqTrack*>{track}), typed);
    typed.clear();
    sequence.GetTracksOfType(typed, 0);
    EXPECT_EQ(2u, typed.size());

    track->RemoveEvent(event);
    EXPECT_EQ(0u, track->GetNbEvents());
    OX_DELETE(event);
}

TEST_F(motSequenceTest, ManagerFindsHandlersByCategoryWithoutCase)
{
    tfRecordingLog log;
    motSeqManager& manager = motSeqManager::GetInstance();
    auto sound = boost::shared_ptr<SeqTestHandler>(new SeqTestHandler("Sound"));
    auto silent = boost::shared_ptr<SeqTestHandler>(new SeqTestHandler("Silent", false));
    manager.RegisterHandler(sound);
    manager.RegisterHandler(silent);
    EXPECT_EQ(0u, log.CountAsserts());

    motSeqTrack* track = manager.CreateTrack(oxString("SOUND"));
    ASSERT_NE(nullptr, track);
    EXPECT_EQ(sound.get(), track->GetHandler());
    OX_DELETE(track);
    motSeqEvent* event = manager.CreateEvent(oxString("sound"), 6.5f, 11);
    ASSERT_NE(nullptr, event);
    EXPECT_EQ(6.5f, event->m_fTime);
    EXPECT_EQ(11, static_cast<SeqTestEvent*>(event)->m_iId);
    OX_DELETE(event);

    // Unknown categories give nothing quietly; a handler that makes nothing is reported.
    EXPECT_EQ(nullptr, manager.CreateTrack(oxString("Music")));
    EXPECT_EQ(nullptr, manager.CreateEvent(oxString("Music"), 0.f, 0));
    EXPECT_EQ(0u, log.CountAsserts());
    EXPECT_EQ(nullptr, manager.CreateTrack(oxString("silent")));
    EXPECT_EQ(nullptr, manager.CreateEvent(oxString("silent"), 0.f, 0));
    EXPECT_EQ((std::vector<std::string>{"pTrack", "pEvent"}), log.Conditions());
    EXPECT_EQ(2u, log.CountAsserts("no handler for this category <silent>"));

    // A second handler of a category is reported, kept and never found.
    log.Clear();
    auto again = boost::shared_ptr<SeqTestHandler>(new SeqTestHandler("sound"));
    manager.RegisterHandler(again);
    EXPECT_EQ(1u, log.CountAsserts("event handler allready registered !"));
    EXPECT_EQ(sound, manager.GetHandlerForCategory(oxString("Sound")));
}

TEST_F(motSequenceTest, MotionProcessesItsSequenceInMilliseconds)
{
    SeqTestHandler handler("Sound");
    motActorMotion motion;
    motion.ProcessSequence(nullptr, 0.f, 1000.f);
    motSequence* sequence = OX_NEW(0) motSequence();
    sequence->AddTrack(TrackAt(&handler, {5.f, 7.f}));
    motion.SetSequence(sequence);
    EXPECT_EQ(sequence, motion.GetSequence());
    // 200 ms at 30 frames a second is frame 6.
    motion.ProcessSequence(nullptr, 0.f, 200.f);
    ASSERT_EQ(1u, handler.m_vCalls.size());
    EXPECT_EQ(std::vector<s32>{5}, handler.m_vCalls[0]);
    motion.SetSequence(nullptr);
    EXPECT_EQ(nullptr, motion.GetSequence());
}
