#include "lmdLivePlaylistManager.h"

lmdLivePlaylistManager::lmdLivePlaylistManager() { m_sName = "lmdLivePlaylistManager"; }

lmdLivePlaylistManager::~lmdLivePlaylistManager() = default;

// Each step is the play-list manager's, which runs the manager base's first.
bool lmdLivePlaylistManager::Init() { return sdpPlayListManager::Init(); }
bool lmdLivePlaylistManager::Exit() { return sdpPlayListManager::Exit(); }
bool lmdLivePlaylistManager::Ignite(const cmIgniteContext& context) { return sdpPlayListManager::Ignite(context); }
bool lmdLivePlaylistManager::Stop() { return sdpPlayListManager::Stop(); }
