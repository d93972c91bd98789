/*
 * Copies a few facts about a component into plain members and publishes them as read-only
 * properties. The properties read those members, not the component, so they show its state as of
 * the last Fill.
 */
#include "stoListedComponentInfo.h"

#include "ceComponent.h"
#include "ceComponentPool.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_PROPERTY_SET(stoListedComponentInfo)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoListedComponentInfo, GetProperties)

void stoListedComponentInfo::s_FillPropertySet(mpPropertySet<stoListedComponentInfo>& set)
{
    using I = stoListedComponentInfo;
    set.AddVariable("ComponentType", &I::m_iComponentType, mpEFlag_READONLY);
    set.AddVariable("Enabled", &I::m_bEnabled, mpEFlag_READONLY);
    set.AddVariable("EntityIndex", &I::m_iEntityIndex, mpEFlag_READONLY);
    set.AddVariable("Prototype", &I::m_sPrototype, mpEFlag_READONLY);
}

stoListedComponentInfo::~stoListedComponentInfo() = default;

void stoListedComponentInfo::Fill(const ceComponent& component)
{
    const ceComponentPool* pool = component.GetPool();
    m_iComponentType = pool ? pool->GetTypeId() : -1;
    m_bEnabled = component.IsEnabled();
    const ceEntity* entity = component.GetEntity();
    m_iEntityIndex = entity ? entity->GetIndex() : -1;
    // The prototype is reached through the entity, so without an entity both fall back. All four
    // members are assigned on every call, leaving nothing of a previously shown component.
    const ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    m_sPrototype = prototype ? prototype->GetFilename().c_str() : "";
}
