/*
 * Adds the description's colour to the static setup, and turns down both a node handed in and an
 * actor asked for.
 */
#include "dlPawn.h"

#include "doObjectDesc.h"
#include "oxLog.h"

bool dlPawn::Setup(const doObjectDesc& desc)
{
    const bool result = dlStatic::Setup(desc);
    m_oColor = desc.m_oDefaultColor;
    return result;
}

bool dlPawn::SetNode(const sgNodePtr&) { return false; }

void dlPawn::GetActor(sgActorPtr& out) const
{
    OX_LOG("DISPLAY", oxLogType_ERROR_BUILD, "[dlPawn] can't supply an actor.");
    out = sgActorPtr();
}
