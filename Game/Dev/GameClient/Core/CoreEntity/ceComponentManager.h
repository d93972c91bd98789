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

    bool Register() override;
    bool Unregister() override;

    // Hooks; nothing in the base.
    virtual void OnEntityAdded(ceEntity* entity);
    virtual void OnEntityRemoved(ceEntity* entity);
    virtual void OnComponentAdded(ceEntity* entity, ceComponent* component);
    virtual void OnComponentRemoved(ceEntity* entity, ceComponent* component);

    // Class property set: cmBaseManager's, nothing added.
    CM_DECLARE_MANAGER_PROPERTIES(ceComponentManager)
};
