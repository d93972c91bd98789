/*
 * Wraps a started scene in a counted reference that ends it through its own step-down, and tells
 * the controller whether a step left it dead.
 */
#include "lsnSayneteBinding.h"

#include "lsnActor.h"
#include "lsnSaynete.h"

lsnSaynetePtr lsnSayneteBinding::s_MakeReference(lsnSaynete* scene)
{
    return scene ? lsnSaynetePtr(scene, &lsnSaynete::s_Destroy) : lsnSaynetePtr();
}

lsnSayneteBinding::~lsnSayneteBinding() = default;

bool lsnSayneteBinding::StepIsDead(const cglTimeDesc& time) const
{
    return !m_pSaynete || m_pSaynete->FrameUpdate(time) == lsnSaynete::EState_DEAD;
}

lsnDecorationBinding::~lsnDecorationBinding() = default;
