#pragma once
// The live layer's music play-list manager: the play lists of the sound layer as
// one of the live managers, started and stopped with them. One object, one
// registration and one singleton check with the play-list manager it extends.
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
