#include "lsnSayneteManager.h"

#include "lenBloc_Switch.h"
#include "lsnActor.h"
#include "lsnSaynete.h"

lsnSayneteManager::lsnSayneteManager() { m_sName = "lsnSayneteManager"; }

lsnSayneteManager::~lsnSayneteManager() = default;

bool lsnSayneteManager::Init()
{
    const bool result = clManagerBase::Init();
    if (!result)
        return result;
    lsnActor::s_CreateTransformActors(s_uTransformActorsRoom);
    lsnSaynete::s_CreateDeferredSaynetes(lsnSaynete::s_uDeferredRoom);
    lenBloc_Switch::s_CreateSwitchStack();
    return result;
}

bool lsnSayneteManager::Exit()
{
    lenBloc_Switch::s_DestroySwitchStack();
    lsnSaynete::s_DestroyDeferredSaynetes();
    lsnActor::s_DestroyTransformActors();
    return clManagerBase::Exit();
}
