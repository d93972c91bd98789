#include "lmdLivePlaylistManager.h"

lmdLivePlaylistManager::lmdLivePlaylistManager() { m_sName = "lmdLivePlaylistManager"; }

lmdLivePlaylistManager::~lmdLivePlaylistManager() = default;

// Each step runs the manager base's step, then the play-list manager's, both always; the
// answer is true only when both are.
bool lmdLivePlaylistManager::Init()
{
    const bool base = cmBaseManager::Init();
    const bool lists = sdpPlayListManager::Init();
    return base && lists;
}

bool lmdLivePlaylistManager::Exit()
{
    const bool base = cmBaseManager::Exit();
    const bool lists = sdpPlayListManager::Exit();
    return base && lists;
}

bool lmdLivePlaylistManager::Ignite(const cmIgniteContext& context)
{
    const bool base = cmBaseManager::Ignite(context);
    const bool lists = sdpPlayListManager::Ignite(context);
    return base && lists;
}

bool lmdLivePlaylistManager::Stop()
{
    const bool base = cmBaseManager::Stop();
    const bool lists = sdpPlayListManager::Stop();
    return base && lists;
}
