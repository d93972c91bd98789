/*
 * Holds timed events and hands out those that fall due as a motion advances: a sequence passes the
 * frame window to its tracks, and each track collects its due events for its handler. Tracks rely
 * on their events being in ascending time, which SortEvents provides and AddEvent does not. The
 * manager finds handlers by category and has them make tracks and events.
 */
#include "motSequence.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "oxLog.h"
#include "oxMem.h"

// ---- tracks

motSeqTrack::~motSeqTrack() { Clear(); }

void motSeqTrack::AddEvent(motSeqEvent* event) { m_vEvents.push_back(event); }

// Call this after adding events out of order, before Process. The sort is not stable, so events
// with equal times may change places.
void motSeqTrack::SortEvents()
{
    std::sort(m_vEvents.begin(), m_vEvents.end(),
              [](const motSeqEvent* a, const motSeqEvent* b) { return a->m_fTime < b->m_fTime; });
}

void motSeqTrack::Clear()
{
    for (motSeqEvent* event : m_vEvents)
        OX_DELETE(event);
    m_vEvents.clear();
    // The due list points at the events just deleted, so it has to be emptied as well.
    m_vDue.clear();
}

// The caller owns the event afterwards; one that is not in the list is ignored.
void motSeqTrack::RemoveEvent(motSeqEvent* event)
{
    auto it = std::find(m_vEvents.begin(), m_vEvents.end(), event);
    if (it != m_vEvents.end())
        m_vEvents.erase(it);
}

void motSeqTrack::Process(void* context, f32 previousFrame, f32 currentFrame)
{
    m_vDue.clear();
    for (motSeqEvent* event : m_vEvents)
    {
        // Stops at the first event past the window. With times 10, 5 and a window of 0 to 8, the
        // event at 5 would be missed.
        if (event->m_fTime >= currentFrame)
            break;
        // The window is half open: after calls for 0 to 10 and 10 to 20, an event at 10 fires only
        // in the second.
        if (event->m_fTime >= previousFrame)
            m_vDue.push_back(event);
    }
    if (!m_vDue.empty() && m_pHandler)
        m_pHandler->HandleEvents(context, m_vDue);
}

f32 motSeqTrack::GetLength() const
{
    f32 length = 0.f;
    // Every event is looked at because an early one can end last: 2 + 10 outlasts 8 + 1.
    for (const motSeqEvent* event : m_vEvents)
        length = std::max(length, event->m_fTime + event->GetDuration());
    return length;
}

// ---- sequences

motSequence::~motSequence()
{
    for (motSeqTrack* track : m_vTracks)
        OX_DELETE(track);
}

void motSequence::AddTrack(motSeqTrack* track) { m_vTracks.push_back(track); }

void motSequence::GetTracksOfType(oxVector<motSeqTrack*>& out, s32 type) const
{
    for (motSeqTrack* track : m_vTracks)
        if ((track->GetNbEvents() ? track->GetEvent(0)->m_iType : 0) == type)
            out.push_back(track);
}

f32 motSequence::GetLength() const
{
    f32 length = 0.f;
    for (const motSeqTrack* track : m_vTracks)
        length = std::max(length, track->GetLength());
    return length;
}

void motSequence::Process(void* context, f32 previousFrame, f32 currentFrame)
{
    // The negated test below also turns away NaN frames, which a plain "less than" would let
    // through.
    OX_ASSERT_TEXT(currentFrame >= previousFrame, "CORE", "fFrame >= fPrevFrame", "%s", "");
    // Backwards (a motion that wrapped round) nothing is due.
    if (!(currentFrame >= previousFrame))
        return;
    for (motSeqTrack* track : m_vTracks)
        track->Process(context, previousFrame, currentFrame);
}

// ---- manager

namespace
{
std::atomic<motSeqManager*> s_pSeqManager{nullptr};
}

motSeqManager::~motSeqManager()
{
    m_vHandlers.clear();
    // The exchange clears the global pointer only if it still names this object; it needs a local
    // because it writes to its first argument.
    motSeqManager* self = this;
    s_pSeqManager.compare_exchange_strong(self, nullptr);
}

motSeqManager& motSeqManager::GetInstance()
{
    static std::mutex s_CreateLock;
    if (motSeqManager* manager = s_pSeqManager.load())
        return *manager;
    std::lock_guard<std::mutex> lock(s_CreateLock);
    // Tested again under the lock, as another thread may have made the manager since the first
    // look.
    if (!s_pSeqManager.load())
    {
        motSeqManager* manager = OX_NEW(0) motSeqManager();
        s_pSeqManager.store(manager);
        oxGlobals::Register(manager);
    }
    return *s_pSeqManager.load();
}

void motSeqManager::RegisterHandler(const boost::shared_ptr<motSeqEventHandler>& handler)
{
    if (!handler)
        return;
    // Looked up before push_back, or the search would find the new handler itself.
    OX_ASSERT_TEXT(!GetHandlerForCategory(handler->GetCategory()), "CORE",
                   "GetHandlerForCategory(_pEventHandler->GetCategory()) == 0", "event handler allready registered !");
    m_vHandlers.push_back(handler);
}

boost::shared_ptr<motSeqEventHandler> motSeqManager::GetHandlerForCategory(const oxString& category) const
{
    for (const boost::shared_ptr<motSeqEventHandler>& handler : m_vHandlers)
        if (handler->GetCategory().EqualsNoCase(category))
            return handler;
    return boost::shared_ptr<motSeqEventHandler>();
}

motSeqTrack* motSeqManager::CreateTrack(const oxString& category)
{
    boost::shared_ptr<motSeqEventHandler> handler = GetHandlerForCategory(category);
    if (!handler)
        return nullptr;
    motSeqTrack* track = handler->CreateTrack();
    OX_ASSERT_TEXT(track, "CORE", "pTrack", "no handler for this category <%s>", category.c_str());
    return track;
}

motSeqEvent* motSeqManager::CreateEvent(const oxString& category, f32 frame, s32 argument)
{
    boost::shared_ptr<motSeqEventHandler> handler = GetHandlerForCategory(category);
    if (!handler)
        return nullptr;
    motSeqEvent* event = handler->CreateEvent(argument);
    OX_ASSERT_TEXT(event, "CORE", "pEvent", "no handler for this category <%s>", category.c_str());
    // The time is set here, so handlers need not fill it in.
    if (event)
        event->m_fTime = frame;
    return event;
}
