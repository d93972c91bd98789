#pragma once
// The live layer's music play-list manager: the play lists of the sound layer as
// one of the live managers, started and stopped with them. One object, one
// registration and one live-singleton check (clSingleton<>) with the play-list manager it
// extends. The live controller creates it first among its managers.
#include "sdpPlayListManager.h"

class lmdLivePlaylistManager : public sdpPlayListManager
{
public:
    lmdLivePlaylistManager();
    ~lmdLivePlaylistManager() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
};
