#include "lsnSayneteManager.h"

#include "lsnActor.h"

lsnSayneteManager::lsnSayneteManager() { m_sName = "lsnSayneteManager"; }

lsnSayneteManager::~lsnSayneteManager() = default;

bool lsnSayneteManager::Init()
{
    const bool result = clManagerBase::Init();
    if (!result)
        return result;
    lsnActor::s_CreateTransformActors(s_uTransformActorsRoom);
    return result;
}

bool lsnSayneteManager::Exit()
{
    lsnActor::s_DestroyTransformActors();
    return clManagerBase::Exit();
}
