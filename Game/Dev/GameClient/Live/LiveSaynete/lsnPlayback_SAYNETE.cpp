/*
 * Plays one scene: Start creates it and requests the view state, FrameUpdate steps it and
 * publishes state changes, Resume revives it, and Destroy or the destructor frees it. m_eLastState
 * ties these together, since it decides both whether the scene is stepped and whether a change is
 * published.
 */
#include "lsnPlayback_SAYNETE.h"

#include "cglTimeDesc.h"
#include "lsnPlaybackMessages.h"
#include "lsnPlaybackNotifier.h"
#include "lsnSaynete.h"
#include "oxLog.h"

lsnPlayback_SAYNETE::~lsnPlayback_SAYNETE()
{
    // Deleted without its Destroy step: the scene is owned here all the same.
    lsnSaynete::s_Destroy(m_pSaynete);
}

bool lsnPlayback_SAYNETE::Start(lsnSayneteDefinition* definition)
{
    const bool init = Init();
    if (!init)
        return init;
    m_pSaynete = lsnSaynete::s_Create(definition);
    if (m_pSaynete && s_HasViewStateManager())
    {
        m_iViewState = s_GetCurrentViewState();
        s_RequestViewState(s_iViewState);
        return true;
    }
    // Reached either with a scene, when only the view state manager is missing, or with null,
    // which s_Destroy ignores.
    lsnSaynete::s_Destroy(m_pSaynete);
    m_pSaynete = nullptr;
    return false;
}

void lsnPlayback_SAYNETE::FrameUpdate(const cglTimeDesc& time)
{
    if (!m_pSaynete)
    {
        OX_ASSERT_TEXT(false, "LIVE", "m_pSaynete", "[lsnPlayback] Corruption! NULL pointer!");
        return;
    }
    const s32 old = m_eLastState;
    // A dead scene is not stepped again; Resume refreshes m_eLastState, which lets the stepping go
    // on.
    if (old != lsnSaynete::EState_DEAD)
    {
        const cglTimeDesc copy = time;
        m_eLastState = m_pSaynete->FrameUpdate(copy);
    }
    if (m_eLastState != old && lsnPlaybackNotifier::IsActive())
    {
        lsnSayneteStateMessage message;
        message.m_iState = m_eLastState;
        lsnTPlaybackNotifier<lsnSayneteStateMessage>::Notify(&message);
    }
}

void lsnPlayback_SAYNETE::Resume()
{
    if (!m_pSaynete)
        return;
    m_pSaynete->Resume();
    m_eLastState = m_pSaynete->GetState();
}

bool lsnPlayback_SAYNETE::Destroy()
{
    lsnSaynete::s_Destroy(m_pSaynete);
    m_pSaynete = nullptr;
    return lsnPlayback::Destroy();
}
