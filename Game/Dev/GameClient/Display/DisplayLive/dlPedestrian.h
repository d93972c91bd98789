#pragma once
// The display of a pedestrian: its node is a character node. It is not seen while pedestrians
// are drawn as quads or stand beyond the pedestrian distance, so its motions wait; it can stand
// on a motion anchor under its parent and step off it where its motion took it. While the live
// debug view is on, its axes and its motion node's are drawn every frame.
#include "dlPawn.h"

class dlPedestrian : public dlPawn
{
public:
    bool Setup(const doObjectDesc& desc) override;
    // The static update; then, while the shape manager exists and the render flag
    // DebugLiveContext is on, the axes of the character node's motion node (when it has one)
    // and of the display node queued on the shape manager in red, green and blue.
    void Update(const cglTimeDesc& time) override;
    bool SetNode(const sgNodePtr& node) override;
    bool IsActorClass(s32 id) const override { return id == E_CLASS_PEDESTRIAN || dlPawn::IsActorClass(id); }
    void OnAttached() override;
    void OnDetached() override;
    void StopMotion(bool force) override;
    // The node when it is an actor node; otherwise reported and null.
    void GetActor(sgActorPtr& out) const override;
    // The static visibility, then not seen while the miniquads hide pedestrians or the camera
    // is at or beyond the pedestrian distance.
    void UpdateVisibility() override;
    void SetQuad(bool on) override;
    void SetShadow(bool on) override;

    virtual void PlayMotionRequest(const dlMotionRequest& request) { PlayMotion(request); }
    // Under the parent, a node named "MotionAnchor" at t, holding the display node at the
    // identity.
    virtual void AttachMotionAnchor(const mmTransform& t);
    // Off the anchor, back under the anchor's parent, placed where the motion node (or the
    // anchor) stood. Nothing unless the parent is named "MotionAnchor".
    virtual void DetachMotionAnchor();

    // The character node's motion node.
    void SetMotionNode(const sgNodePtr& node);

private:
    void CopyDisplayFlags(bool carried);
};
