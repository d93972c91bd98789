#include "pesLiveInfo.h"

void pesLiveInfo::CopyFrom(const pesLiveInfo& other)
{
    m_iId = other.m_iId;
    m_uPriority = other.m_uPriority;
    m_fDuration = other.m_fDuration;
    m_fElapsed = other.m_fElapsed;
    m_iKind = other.m_iKind;
}

void pesLiveInfoBalloon::CopyFrom(const pesLiveInfo& other)
{
    pesLiveInfo::CopyFrom(other);
    if (const auto* balloon = dynamic_cast<const pesLiveInfoBalloon*>(&other))
    {
        m_Text1 = balloon->m_Text1;
        m_Text2 = balloon->m_Text2;
        for (u32 i = 0; i < 5; ++i)
            m_auWords[i] = balloon->m_auWords[i];
    }
}

oxVector<pesLiveInfo*>* pesLiveInfoLists::ListOf(s32 kind)
{
    switch (kind)
    {
    case pesELiveInfoKind_BALLOON:
        return &m_vpBalloons;
    case pesELiveInfoKind_SAYNETE:
        return &m_vpSaynetes;
    case pesELiveInfoKind_ANIMATION:
        return &m_vpAnimations;
    default:
        return nullptr;
    }
}

const oxVector<pesLiveInfo*>& pesLiveInfoLists::GetRecords(s32 kind) const
{
    static const oxVector<pesLiveInfo*> s_None;
    const oxVector<pesLiveInfo*>* list = const_cast<pesLiveInfoLists*>(this)->ListOf(kind);
    return list ? *list : s_None;
}
