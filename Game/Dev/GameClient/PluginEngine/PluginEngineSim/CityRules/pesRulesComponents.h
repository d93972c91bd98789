#pragma once
// The component of a type on an entity, shared by the citizen and building rules.
#include "ceEntity.h"

// The entity's component of that type (or a derived one) as T; null for a null entity.
template <class T>
T* pesComponentOf(ceEntity* entity, s32 type)
{
    return entity ? static_cast<T*>(entity->GetComponent(type)) : nullptr;
}
