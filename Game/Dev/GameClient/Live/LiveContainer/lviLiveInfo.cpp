#include "lviLiveInfo.h"

void lviLiveInfo::CopyFrom(const lviLiveInfo& other)
{
    m_iId = other.m_iId;
    m_uOrder = other.m_uOrder;
    m_fDuration = other.m_fDuration;
    m_fElapsed = other.m_fElapsed;
    m_eInfoType = other.m_eInfoType;
    m_bHeld = other.m_bHeld;
}

void lviLiveInfoBalloon::CopyFrom(const lviLiveInfo& other)
{
    lviLiveInfo::CopyFrom(other);
    const lviLiveInfoBalloon* balloon = dynamic_cast<const lviLiveInfoBalloon*>(&other);
    if (!balloon)
        return;
    m_TextKey = balloon->m_TextKey;
    m_Second = balloon->m_Second;
    m_uTextColour = balloon->m_uTextColour;
    m_uBalloonColour = balloon->m_uBalloonColour;
    m_uIcon = balloon->m_uIcon;
    m_uStyle1 = balloon->m_uStyle1;
    m_uStyle2 = balloon->m_uStyle2;
    m_uFadeIn = balloon->m_uFadeIn;
    m_uFadeOut = balloon->m_uFadeOut;
    m_uAnchor = balloon->m_uAnchor;
    m_bFollow = balloon->m_bFollow;
}
