#pragma once
// What a layout entry's shared data holds for the live controllers: the scene or the actor made
// for the entry, as a weak reference. The shared data's pointer is the object itself (so the
// layouts' search by object finds the entry of a running scene) and it owns nothing: a scene
// that died or a decoration that went back to the pool is not kept alive by its entry, and the
// entry counts as free again once the object is gone.
#include <memory>

#include "lsnActorAttachements.h"

class lsnSaynete;
class sltLayoutEntryBinding;

// The scene kept weakly in the entry's shared data.
void lsnHoldInEntry(sltLayoutEntryBinding& entry, const std::shared_ptr<lsnSaynete>& scene);
// The actor kept weakly in the entry's shared data.
void lsnHoldInEntry(sltLayoutEntryBinding& entry, const lsnActorPtr& actor);
// Whether the entry holds an object that is still there; an expired hold is dropped from the
// entry on the way. Shared data of another kind counts as held.
bool lsnEntryHoldsObject(sltLayoutEntryBinding& entry);
// The actor the entry holds; empty when it holds none or it is gone.
lsnActorPtr lsnEntryActor(const sltLayoutEntryBinding& entry);
// The scene the entry holds; empty when it holds none or it is gone.
std::shared_ptr<lsnSaynete> lsnEntryScene(const sltLayoutEntryBinding& entry);
