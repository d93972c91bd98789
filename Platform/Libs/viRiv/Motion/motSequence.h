#pragma once
// Timed events of a motion: tracks hold events (times in frames of the motion) and hand the
// ones between two frames to the event handler of their category.
#include <boost/shared_ptr.hpp>

#include "oxGlobals.h"
#include "oxString.h"
#include "oxVector.h"

class motSeqEvent;
class motSeqTrack;

typedef oxVector<motSeqEvent*> motSeqEventList;

// One per category; implemented by the users of the layer. Tracks and events it makes are
// allocated with OX_NEW: their owners delete them with OX_DELETE.
class motSeqEventHandler
{
public:
    virtual ~motSeqEventHandler() = default;
    virtual motSeqEvent* CreateEvent(s32 argument) = 0;
    virtual motSeqTrack* CreateTrack() = 0;
    virtual void HandleEvents(void* context, const motSeqEventList& events) = 0;
    virtual oxString GetCategory() const = 0;
};

class motSeqEvent
{
public:
    virtual ~motSeqEvent() = default;
    virtual f32 GetDuration() const = 0;

    s32 m_iType = 0;
    f32 m_fTime = 0.f;
};

class motSeqTrack
{
public:
    // The handler is not owned and may be null.
    explicit motSeqTrack(motSeqEventHandler* handler = nullptr) : m_pHandler(handler) {}
    virtual ~motSeqTrack();
    motSeqTrack(const motSeqTrack&) = delete;
    motSeqTrack& operator=(const motSeqTrack&) = delete;

    // The track owns the event.
    virtual void AddEvent(motSeqEvent* event);
    virtual void SortEvents();
    // Deletes every event.
    virtual void Clear();
    // Takes the first occurrence out of the list without deleting it.
    virtual void RemoveEvent(motSeqEvent* event);
    // Hands the events with previous <= time < current to the handler, once, in list order.
    virtual void Process(void* context, f32 previousFrame, f32 currentFrame);
    virtual u32 GetNbEvents() const { return (u32)m_vEvents.size(); }
    virtual motSeqEvent* GetEvent(u32 index) const { return m_vEvents[index]; }
    // The latest event end, at least 0.
    virtual f32 GetLength() const;

    motSeqEventHandler* GetHandler() const { return m_pHandler; }
    const motSeqEventList& GetDueEvents() const { return m_vDue; }

private:
    motSeqEventList m_vEvents;
    motSeqEventList m_vDue;
    motSeqEventHandler* m_pHandler;
};

class motSequence
{
public:
    motSequence() = default;
    virtual ~motSequence();
    motSequence(const motSequence&) = delete;
    motSequence& operator=(const motSequence&) = delete;

    // The sequence owns the track.
    void AddTrack(motSeqTrack* track);
    u32 GetNbTracks() const { return (u32)m_vTracks.size(); }
    motSeqTrack* GetTrack(u32 index) const { return m_vTracks[index]; }
    // Appends the tracks whose first event has that type (a track without events is type 0).
    void GetTracksOfType(oxVector<motSeqTrack*>& out, s32 type) const;
    f32 GetLength() const;
    // A previous frame after the current one is reported and fires nothing.
    void Process(void* context, f32 previousFrame, f32 currentFrame);

private:
    oxVector<motSeqTrack*> m_vTracks;
};

// The registry of event handlers by category; one global object.
class motSeqManager : public oxGlobalObject
{
public:
    ~motSeqManager() override;
    motSeqManager(const motSeqManager&) = delete;
    motSeqManager& operator=(const motSeqManager&) = delete;

    // Made and registered with the core's globals on the first call.
    static motSeqManager& GetInstance();

    // A second handler of a category is reported and kept, but never found.
    void RegisterHandler(const boost::shared_ptr<motSeqEventHandler>& handler);
    // The first handler of the category, compared without case.
    boost::shared_ptr<motSeqEventHandler> GetHandlerForCategory(const oxString& category) const;
    // Null for an unknown category; reported when the handler makes none.
    virtual motSeqTrack* CreateTrack(const oxString& category);
    virtual motSeqEvent* CreateEvent(const oxString& category, f32 frame, s32 argument);
    // Forgets every handler (tests start from an empty registry).
    void ClearHandlers() { m_vHandlers.clear(); }

private:
    motSeqManager() = default;
    oxVector<boost::shared_ptr<motSeqEventHandler>> m_vHandlers;
};
