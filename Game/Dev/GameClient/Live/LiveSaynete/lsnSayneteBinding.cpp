#include "lsnSayneteBinding.h"

#include "lsnActor.h"
#include "lsnSaynete.h"

lsnSaynetePtr lsnSayneteBinding::s_MakeReference(lsnSaynete* scene)
{
    return scene ? lsnSaynetePtr(scene, &lsnSaynete::s_Destroy) : lsnSaynetePtr();
}

lsnSayneteBinding::~lsnSayneteBinding() = default;

lsnDecorationBinding::~lsnDecorationBinding() = default;
