#include "lsnActorStatic.h"

lsnActorStatic::lsnActorStatic() : lsnActor(lsnEActorClass_STATIC) {}

lsnActorStatic::~lsnActorStatic() = default;

bool lsnActorStatic::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_STATIC || lsnActor::IsKindOf(actorClass);
}
