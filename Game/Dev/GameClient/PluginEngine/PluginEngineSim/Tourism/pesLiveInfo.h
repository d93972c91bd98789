#pragma once
// The records of live information: short-lived presentation data (a speech
// balloon, a scripted scene, an animation) shown on an entity for a time. They
// are owned and recycled by the live information pool; id -1 and kind 0 mark a
// free record.
#include "oxFixedString.h"
#include "oxTypes.h"
#include "oxVector.h"

enum pesELiveInfoKind : s32
{
    pesELiveInfoKind_NONE = 0,
    pesELiveInfoKind_BALLOON = 1,
    pesELiveInfoKind_SAYNETE = 2,
    pesELiveInfoKind_ANIMATION = 3,
};

// The header every record starts with.
struct pesLiveInfo
{
    s32 m_iId = 0;
    u32 m_uPriority = 0;    // higher first inside a container
    f32 m_fDuration = 0.0f; // time the record is shown
    f32 m_fElapsed = 0.0f;  // time shown so far
    s32 m_iKind = pesELiveInfoKind_NONE;

    virtual ~pesLiveInfo() = default;
    bool IsFree() const { return m_iId == -1 || m_iKind == pesELiveInfoKind_NONE; }
    // The header and, for a balloon, its texts and words; a balloon's extra data is
    // taken only from a balloon.
    virtual void CopyFrom(const pesLiveInfo& other);
    static bool s_IsKind(s32 kind) { return kind >= pesELiveInfoKind_BALLOON && kind <= pesELiveInfoKind_ANIMATION; }
};

struct pesLiveInfoBalloon : pesLiveInfo
{
    oxFixedString m_Text1;
    oxFixedString m_Text2;
    u32 m_auWords[5] = {0, 0, 0, 0, 0};

    void CopyFrom(const pesLiveInfo& other) override;
};

struct pesLiveInfoSaynete : pesLiveInfo
{};

struct pesLiveInfoAnimation : pesLiveInfo
{};

// The records of each kind, one list per kind (the pool's and a container's).
struct pesLiveInfoLists
{
    // The list of a kind 1 to 3; null for another kind.
    oxVector<pesLiveInfo*>* ListOf(s32 kind);
    // Empty for an unknown kind.
    const oxVector<pesLiveInfo*>& GetRecords(s32 kind) const;

    oxVector<pesLiveInfo*> m_vpBalloons;
    oxVector<pesLiveInfo*> m_vpSaynetes;
    oxVector<pesLiveInfo*> m_vpAnimations;
};
