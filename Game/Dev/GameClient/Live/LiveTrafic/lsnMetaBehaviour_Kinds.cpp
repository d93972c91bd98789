// The factories and first Init steps of the pedestrian, skier, groomer and cabin kinds.
#include "lmdLiveRandom.h"
#include "lsnMetaBehaviour_C.h"
#include "lsnMetaBehaviour_G.h"
#include "lsnMetaBehaviour_P.h"
#include "lsnMetaBehaviour_S.h"
#include "oxMem.h"

namespace
{
constexpr u32 kKindPool = 10;
} // namespace

lsnMetaBehaviourPtr lsnMetaBehaviour_P::s_Create(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    return s_CreateKind(OX_NEW(kKindPool) lsnMetaBehaviour_P(), actor, lane);
}

void lsnMetaBehaviour_P::Init(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    lsnMetaBehaviour::Init(actor, lane);
    InitMobile("pedestrian");
    const bool against =
        lmdLiveRandom::s_HasInstance() && lmdLiveRandom::s_GetInstance()->GetGenerator().GetInt(1) == 1;
    m_fWalkSign = against ? -1.0f : 1.0f;
    m_fPendingWalkSign = s_fNoPendingSign;
}

lsnMetaBehaviourPtr lsnMetaBehaviour_S::s_Create(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    return s_CreateKind(OX_NEW(kKindPool) lsnMetaBehaviour_S(), actor, lane);
}

void lsnMetaBehaviour_S::Init(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    lsnMetaBehaviour::Init(actor, lane);
    InitMobile("Ski");
}

lsnMetaBehaviourPtr lsnMetaBehaviour_G::s_Create(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    return s_CreateKind(OX_NEW(kKindPool) lsnMetaBehaviour_G(), actor, lane);
}

void lsnMetaBehaviour_G::Init(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    lsnMetaBehaviour::Init(actor, lane);
    InitMobile("Ski");
}

lsnMetaBehaviourPtr lsnMetaBehaviour_C::s_Create(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    return s_CreateKind(OX_NEW(kKindPool) lsnMetaBehaviour_C(), actor, lane);
}

void lsnMetaBehaviour_C::Init(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    lsnMetaBehaviour::Init(actor, lane);
    InitMobile("SkiLift");
}
