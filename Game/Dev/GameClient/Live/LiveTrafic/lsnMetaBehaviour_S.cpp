#include "lsnMetaBehaviour_S.h"

#include "oxMem.h"

namespace
{
constexpr u32 kSkierPool = 10;
} // namespace

lsnMetaBehaviourPtr lsnMetaBehaviour_S::s_Create(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    return s_CreateKind(OX_NEW(kSkierPool) lsnMetaBehaviour_S(), actor, lane);
}

void lsnMetaBehaviour_S::Init(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    lsnMetaBehaviour::Init(actor, lane);
    InitMobile("Ski");
}
