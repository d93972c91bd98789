#include "lsnSayneteManager.h"

#include "lenBloc_Switch.h"

lsnSayneteManager::lsnSayneteManager() { m_sName = "lsnSayneteManager"; }

lsnSayneteManager::~lsnSayneteManager() = default;

bool lsnSayneteManager::Init()
{
    lenBloc_Switch::s_CreateSwitchStack();
    return clManagerBase::Init();
}

bool lsnSayneteManager::Exit()
{
    lenBloc_Switch::s_DestroySwitchStack();
    return clManagerBase::Exit();
}
