#pragma once
// The cursor camera of the avatar view: each frame it stands at the player avatar,
// or at its partner while the two talk, and switches the view to the close-up
// camera when a conversation starts and back when it ends. The keys turn the view
// camera; its ground is the terrain under it (none in the avatar editor scene) or
// the entity picked below when the camera data adjusts on entities.
#include "v3CursorCamera.h"

class v3CursorCameraAvatar : public v3CursorCamera
{
public:
    // The avatar state from which the avatar is followed.
    static constexpr s32 k_iFollowedState = 3;
    // The display scene of the avatar editor, which has no terrain.
    static constexpr s32 k_iAvatarEditorScene = 4;

    v3CursorCameraAvatar();
    ~v3CursorCameraAvatar() override;

    void Update(const cglTimeDesc& time) override;
    f32 GetGroundHeight(f32 x, f32 y) override;
    void MoveSide(f32 amount) override;
    void MoveForward(f32 amount) override;
    void MoveVertical(f32 amount) override;
    // The arrows turn the view camera.
    void OnArrow(const camEvent& event) override;

    bool IsCloseUp() const { return m_bCloseUp; }

private:
    bool m_bCloseUp = false;
};
