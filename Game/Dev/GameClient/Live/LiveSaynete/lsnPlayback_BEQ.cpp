/*
 * Replaces the game scene with a playback scene by queuing commands instead of acting at once.
 * Start checks its preconditions, queues destroy, create, view state and placement in that order,
 * and installs the shared playback filter. m_bStarted records that this happened, and both Destroy
 * and the destructor consult it so that only a successful Start is undone.
 */
#include "lsnPlayback_BEQ.h"

#include "ccmCommandManager.h"
#include "cglTimeDesc.h"
#include "lsnBEQDefinition.h"
#include "oxLog.h"
#include "oxString.h"

namespace
{
void QueuePlaybackCommand(ccmCommandManager& commands, u32 type, const char* first, const char* second)
{
    const oxString a(first);
    const oxString b(second ? second : "");
    commands.CreateCommand(type, false, &a, second ? &b : nullptr);
}
} // namespace

lsnPlayback_BEQ::~lsnPlayback_BEQ()
{
    // Deleted without its Destroy step: the filter it made goes with it all the same.
    if (m_bStarted)
        lsnBEQDefinition::s_ClearPlaybackFilter();
}

bool lsnPlayback_BEQ::Start(const lsnBEQDefinition* _pDefinition)
{
    if (!_pDefinition)
    {
        OX_ASSERT_TEXT(false, "LIVE", "_pDefinition", "[lsnPlayback_BEQ] NULL pointer!");
        return false;
    }
    const bool init = Init();
    if (!init)
        return init;
    ccmCommandManager* commands = ccmCommandManager::s_FindInstance();
    // These checks come before the first command, so a false return leaves the queue, the filter
    // and m_bStarted untouched.
    if (_pDefinition->m_sName.IsEmpty() || !s_HasViewStateManager() || !commands)
        return false;
    m_iViewState = s_GetCurrentViewState();
    QueuePlaybackCommand(*commands, s_uSceneCommand, "DESTROY:GAME", "");
    QueuePlaybackCommand(*commands, s_uSceneCommand, "CREATE:GAME", s_szSceneSettings);
    QueuePlaybackCommand(*commands, s_uChangeStateCommand, "PLAYBACK_BEQ", nullptr);
    // The placement command reads the filter when it is set up: the copy comes first.
    lsnBEQDefinition::s_ReplacePlaybackFilter(*_pDefinition);
    QueuePlaybackCommand(*commands, s_uPlaybackPlacementCommand, _pDefinition->m_sName.c_str(), "");
    m_bStarted = true;
    return true;
}

bool lsnPlayback_BEQ::Destroy()
{
    if (m_bStarted)
    {
        if (ccmCommandManager* commands = ccmCommandManager::s_FindInstance())
            QueuePlaybackCommand(*commands, s_uSceneCommand, "DESTROY:GAME", "");
        // Cleared even when no command manager is left. Resetting m_bStarted then keeps the
        // destructor from clearing a filter that was set later.
        lsnBEQDefinition::s_ClearPlaybackFilter();
        m_bStarted = false;
    }
    return lsnPlayback::Destroy();
}

void lsnPlayback_BEQ::Resume() {}

void lsnPlayback_BEQ::FrameUpdate(const cglTimeDesc& time) { (void)time; }
