/*
 * Gives an actor the class WAYPOINT and checks that its prototype is of that class too; display,
 * start and teardown are all left to the base, as none of them is overridden here.
 */
#include "lsnActorWayPoint.h"

#include "oxLog.h"

lsnActorWayPoint::lsnActorWayPoint() : lsnActor(lsnEActorClass_WAYPOINT) {}

lsnActorWayPoint::~lsnActorWayPoint() = default;

bool lsnActorWayPoint::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_WAYPOINT || lsnActor::IsKindOf(actorClass);
}

const lsnPrototypePtr& lsnActorWayPoint::GetPrototype() const
{
    const lsnPrototypePtr& reference = lsnActor::GetPrototype();
    OX_ASSERT_TEXT(reference && reference->IsKindOf(lsnEActorClass_WAYPOINT), "LIVE",
                   "( pReference->IsKindOf( lsnEActorClass_WAYPOINT ))", "[lsnPrototype_WayPoint] Corruption!");
    return reference;
}
