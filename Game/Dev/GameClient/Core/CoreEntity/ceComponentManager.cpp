#include "ceComponentManager.h"

#include "cmNameRegistry.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(ceComponentManager, cmBaseManager)

void ceComponentManager::s_FillPropertySet(mpPropertySet<ceComponentManager>&) {}

ceComponentManager::ceComponentManager() = default;
ceComponentManager::~ceComponentManager()
{
    // A manager deleted without Exit must not stay reachable by name.
    if (!m_sName.IsEmpty())
        if (cmComponentManagerRegistry* registry = cmComponentManagerRegistry::s_GetInstance())
            registry->EraseObject(m_sName, this);
}

mpIterator& ceComponentManager::GetProperties(mpIterator& out)
{
    if (mpPropertySet<ceComponentManager>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

mpProperty* ceComponentManager::GetProperty(const char* name)
{
    mpPropertySet<ceComponentManager>* set = s_GetPropertySet();
    if (!set || !name)
        return nullptr;
    mpProperty* node = set->FindByPath(name);
    if (node)
        node->GetVariable(this);
    return node;
}

bool ceComponentManager::Register()
{
    if (m_sName.IsEmpty())
        return true;
    cmComponentManagerRegistry* registry = cmComponentManagerRegistry::s_GetInstance();
    return registry && registry->Insert(m_sName, this);
}

bool ceComponentManager::Unregister()
{
    if (m_sName.IsEmpty())
        return true;
    if (cmComponentManagerRegistry* registry = cmComponentManagerRegistry::s_GetInstance())
        registry->EraseObject(m_sName, this);
    return true;
}

void ceComponentManager::OnEntityAdded(ceEntity*) {}
void ceComponentManager::OnEntityRemoved(ceEntity*) {}
void ceComponentManager::OnComponentAdded(ceEntity*, ceComponent*) {}
void ceComponentManager::OnComponentRemoved(ceEntity*, ceComponent*) {}
