/*
 * Gives component managers their own name registry and empty notification hooks, so that a derived
 * manager overrides only the events it needs.
 */
#include "ceComponentManager.h"

#include "cmNameRegistry.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(ceComponentManager, cmBaseManager)

void ceComponentManager::s_FillPropertySet(mpPropertySet<ceComponentManager>&) {}

ceComponentManager::ceComponentManager() = default;
// The registry is called directly because a virtual Unregister called from a destructor would no
// longer reach a derived class's override.
ceComponentManager::~ceComponentManager()
{
    // A manager deleted without Exit must not stay reachable by name.
    cmComponentManagerRegistry::s_Unregister(m_sName, this);
}

CM_IMPLEMENT_MANAGER_PROPERTIES(ceComponentManager)

bool ceComponentManager::Register() { return cmComponentManagerRegistry::s_Register(m_sName, this); }
bool ceComponentManager::Unregister() { return cmComponentManagerRegistry::s_Unregister(m_sName, this); }

void ceComponentManager::OnEntityAdded(ceEntity*) {}
void ceComponentManager::OnEntityRemoved(ceEntity*) {}
void ceComponentManager::OnComponentAdded(ceEntity*, ceComponent*) {}
void ceComponentManager::OnComponentRemoved(ceEntity*, ceComponent*) {}
