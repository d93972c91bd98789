#pragma once
// The message controllers of the message manager, one per message kind: each keeps a record per
// message it shows. The base removes and finds records; the controllers of kinds 0 (none),
// 2 (saynete) and 3 (animation) show nothing and so never hold a record. The balloon controller
// (kind 1) fills the placement fields of its records.
#include <boost/weak_ptr.hpp>

#include <vector>

#include "mmPnt.h"
#include "oxTypes.h"

class ceEntity;
class cglTimeDesc;
class lsnActor;
class lviLiveInfo;

// One shown message: the message and its entity, then the balloon's placement.
struct lsnMessageRecord
{
    lviLiveInfo* m_pMessage = nullptr;
    ceEntity* m_pEntity = nullptr;
    // World point above the object.
    P3f m_Anchor{0.f, 0.f, 0.f};
    // Screen offset of the balloon from its projected anchor.
    P2f m_Offset{0.f, 0.f};
    // The projected anchor.
    P2f m_ScreenPosition{0.f, 0.f};
    // The balloon's screen rectangle around its centre: x0, y0, x1, y1.
    f32 m_afBox[4] = {0.f, 0.f, 0.f, 0.f};
    // The traffic actor the balloon stands over; empty when it follows none.
    boost::weak_ptr<lsnActor> m_FollowedActor;
};

class lsnMessageController
{
public:
    lsnMessageController() = default;
    virtual ~lsnMessageController();
    lsnMessageController(const lsnMessageController&) = delete;
    lsnMessageController& operator=(const lsnMessageController&) = delete;

    // True.
    virtual bool Init();
    // Every record removed; true.
    virtual bool Exit();
    virtual void FrameUpdate(const cglTimeDesc& time) = 0;
    virtual void AddMessage(lviLiveInfo* message, ceEntity* entity) = 0;
    // Each record of the entity: the message's held flag cleared, the message handed back to the
    // entity's live info container when it has one, the record erased.
    virtual void RemoveEntity(ceEntity* entity);
    // Every record removed; the messages are not handed back.
    virtual void Clear();
    // True when a record holds both.
    virtual bool Contains(const ceEntity* entity, const lviLiveInfo* message) const;

    u32 GetRecordCount() const { return (u32)m_vRecords.size(); }
    const std::vector<lsnMessageRecord>& GetRecords() const { return m_vRecords; }

    // The message handed back to the entity's live info container (exact type) when it has one.
    static void s_HandBack(ceEntity* entity, lviLiveInfo* message);

protected:
    std::vector<lsnMessageRecord> m_vRecords;
};

// Kind 0: shows nothing.
class lsnMessageController_NONE : public lsnMessageController
{
public:
    void FrameUpdate(const cglTimeDesc&) override {}
    void AddMessage(lviLiveInfo*, ceEntity*) override {}
};

// Kind 2: saynete messages are only marked shown by the manager; nothing is kept here.
class lsnMessageController_SAYNETE : public lsnMessageController
{
public:
    void FrameUpdate(const cglTimeDesc&) override {}
    void AddMessage(lviLiveInfo*, ceEntity*) override {}
};

// Kind 3: animation messages are only marked shown by the manager; nothing is kept here.
class lsnMessageController_ANIMATION : public lsnMessageController
{
public:
    void FrameUpdate(const cglTimeDesc&) override {}
    void AddMessage(lviLiveInfo*, ceEntity*) override {}
};
