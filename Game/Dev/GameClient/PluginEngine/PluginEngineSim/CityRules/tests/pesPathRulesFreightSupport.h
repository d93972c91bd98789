#pragma once
// What the freight tests of the small street and of the demo city share: the
// budget agent of a building, a city link's shape on a layer, and the one
// freight path (key 4) a consumer holds.
#include <gtest/gtest.h>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "scCoBudgetAgent.h"
#include "slaPsLayer.h"
#include "stCoPath.h"
#include "stPath.h"

inline scCoBudgetAgent* pesBudgetAgentOf(ceEntity* entity)
{
    return static_cast<scCoBudgetAgent*>(entity->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE));
}

// A LAYER section of one circle of that radius on the layer, added to the
// prototype.
inline void pesAddLayerCircle(ceEntityPrototype* prototype, const char* layer, f32 radius)
{
    auto* section = new slaPsLayer();
    section->GetSection(0)->m_Type = oxFixedString("CIRCLE");
    section->GetSection(0)->m_LayerName = oxFixedString(layer);
    section->GetSection(0)->m_fRadius = radius;
    prototype->AddSection(section);
}

// The component's freight path, checked to be its only one.
inline stPath* pesFreightPathOf(const ceComponent* component)
{
    auto* paths = static_cast<stCoPath*>(component->GetEntity()->GetComponent(stCoPath::E_COMPONENT_TYPE));
    stPath* found = nullptr;
    for (stPath* path : paths->GetPaths())
        if (path && path->GetId() == 4)
        {
            EXPECT_EQ(nullptr, found) << "two freight paths";
            found = path;
        }
    return found;
}
