#pragma once
// Base of the managers that own a component type: told when entities and their
// components come and go. Registered by name in the component-manager registry
// instead of the general manager registry.
#include "cmBaseManager.h"

class ceEntity;
class ceComponent;

class ceComponentManager : public cmBaseManager
{
public:
    ceComponentManager();
    ~ceComponentManager() override;

    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* name) override;
    bool Register() override;
    bool Unregister() override;

    // Hooks; nothing in the base.
    virtual void OnEntityAdded(ceEntity* entity);
    virtual void OnEntityRemoved(ceEntity* entity);
    virtual void OnComponentAdded(ceEntity* entity, ceComponent* component);
    virtual void OnComponentRemoved(ceEntity* entity, ceComponent* component);

    // Class property set: cmBaseManager's, nothing added.
    static mpPropertySet<ceComponentManager>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<ceComponentManager>& set);
    static mpPropertySet<ceComponentManager>* ms_pPropertySet;
};
