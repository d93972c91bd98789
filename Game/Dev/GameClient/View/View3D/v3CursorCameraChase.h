#pragma once
// The cursor camera that chases the actor of the live selection: each frame it
// stands where the actor is and turns the view camera toward the actor's heading
// when the turn is short; its ground is the actor's height. Moving it first tells
// the program that the player moves away from the chased actor.
#include "v3CursorCameraGame.h"

class v3CursorCameraChase : public v3CursorCameraGame
{
public:
    // The notification sent before a move while an actor is chased, and its parameter.
    static constexpr s32 k_iMoveNotification = 29;
    static constexpr s32 k_iMoveParameter = 2;

    v3CursorCameraChase();
    ~v3CursorCameraChase() override;

    void Update(const cglTimeDesc& time) override;
    // The chased actor's z; 0 without one.
    f32 GetGroundHeight(f32 x, f32 y) override;
    void MoveSide(f32 amount) override;
    void MoveForward(f32 amount) override;

private:
    void NotifyMove();
};
