#pragma once
// Puts the building of the current building playback into the playback scene: the element of the
// playback definition's prototype file is created and placed at the scene's origin (a building
// standing there, a surface outline around it, or a road 100 long along X from it), given the
// definition's layout and enabled. Posted by the building playback right after it made its
// definition current.
#include "oxString.h"
#include "vcmCommandBase.h"

class vcmCommandPlaybackPlacement : public vcmCommandBase
{
public:
    // The length of a placed road, along X from the origin.
    static constexpr f32 s_fRoadLength = 100.0f;

    explicit vcmCommandPlaybackPlacement(ccmCommandDesc* desc);
    ~vcmCommandPlaybackPlacement() override;
    // False without a current playback definition, for an empty prototype name, a prototype that
    // cannot be had or a failed creation (the scene left unchanged); otherwise the element placed,
    // given its layout and enabled: true.
    bool Execute() override;
    ccmCommand* Clone() override;
    // Both texts ignored: succeeds while a playback definition is current.
    bool Init(const oxString* first, const oxString* second) override;
    bool IsBlocking() override { return false; }

    // The prototype file as it is looked up: lower case, "/" separators, no leading separator,
    // under "data/design/" unless the path already holds it.
    static oxString s_PrototypePath(const oxString& name);
};
