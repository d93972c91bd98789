#pragma once
// The invisible place holder a vehicle puts on the lane it changes to, so that the traffic of
// that lane keeps its distance: it follows its owner's distance and speed, moves to the lane the
// owner left when the owner switches, and removes itself at the end of its lane once the owner
// is gone.
#include "lsnMetaBehaviour_V.h"

class lsnMetaBehaviour_VGhost : public lsnMetaBehaviour_V<lsnMetaBehaviour_VGhost>
{
public:
    lsnMetaBehaviour_VGhost() = default;

    // While the owner lives: moved by the owner's distance less its own, taking the owner's
    // distance and speed. Once it is gone: past the lane end with no next metatrack.
    void Update(const cglTimeDesc& time, const lsnMetaBehaviourPtr& leader) override;
    // The pending lane, emptied.
    lsnMetaLanePtr TakeNewLane() override;
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_VEHICLE_GHOST; }

    lsnMetaLanePtr m_ptrPendingLane;
    lsnMetaBehaviourWeakPtr m_wpOwner;
};
