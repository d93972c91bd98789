#pragma once
// The ANIMATION bloc: plays one motion on one pedestrian actor of the running scene and lasts
// while the actor's display plays a motion (with "isBreakOnLoop": until its first cycle ends).
// A static actor that is no pedestrian plays nothing; the bloc then follows whatever its
// display plays. The bloc never stops a motion itself.
#include "cglTimeDesc.h"
#include "lenBloc_Action.h"
#include "oxString.h"
#include "oxVector.h"

// Appends the name unless it is empty or the list already holds it in any letter case (the
// first spelling stays).
void lenCollectAnimationName(oxVString& list, const oxString& name);

class lenBloc_Animation : public lenBloc_Actor
{
public:
    // False without a context actor or for one that is no static actor; a pedestrian plays the
    // motion found by name (none found: nothing played) and is set down on the building.
    bool OnStart() override;
    // Whether the actor's display plays a motion (not yet looped, with "isBreakOnLoop").
    bool OnExecute(cglTimeDesc time) override;
    // The actor let go, then the base stop.
    bool OnStop() override;
    // The definition's "animation", once whatever its case, then the children's.
    void CollectAnimations(oxVString& list) override;
};
