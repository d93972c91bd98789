/*
 * Exposes the layer constraints as properties and tests a position against them. Filling the
 * property set ties each path to one element of m_vConstraints by index, so values set through
 * those paths are the ones Check reads. Layers are looked up by name at every check, and no layer
 * pointer is kept between calls.
 */
#include "vplPsPlacementLayer.h"

#include <cstdio>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "sbPropertyXML.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"

MP_IMPLEMENT_PROPERTY_SET(vplLayerConstraint)
MP_IMPLEMENT_PROPERTY_ACCESSORS(vplLayerConstraint, GetIterator)
MP_IMPLEMENT_PROPERTY_SET(vplPsPlacementLayer)
MP_IMPLEMENT_PROPERTY_ACCESSORS(vplPsPlacementLayer, GetIterator)

void vplLayerConstraint::s_FillPropertySet(mpPropertySet<vplLayerConstraint>& set)
{
    set.AddVariable("LayerName", &vplLayerConstraint::m_LayerName, 0u, "");
    set.AddVariable("MinValue", &vplLayerConstraint::m_fMinValue, 0u, "");
    set.AddVariable("MaxValue", &vplLayerConstraint::m_fMaxValue, 0u, "");
    set.AddVariable("DefaultValue", &vplLayerConstraint::m_fDefaultValue, 0u, "");
}

// The vector gets its full size here because the accessors registered below address elements 0 to
// 3 by index.
vplPsPlacementLayer::vplPsPlacementLayer() : m_vConstraints(E_CONSTRAINT_COUNT) {}

void vplPsPlacementLayer::s_FillPropertySet(mpPropertySet<vplPsPlacementLayer>& set)
{
    mpPropertySet<vplLayerConstraint>* constraint = sbGetClassPropertySet<vplLayerConstraint>();
    if (!constraint)
        return;
    char path[40];
    for (u32 i = 0; i < E_CONSTRAINT_COUNT; ++i)
    {
        // Index 0 gives "LayerConstraint/Layer01" and index 3 "LayerConstraint/Layer04", 24 bytes
        // with the terminator.
        std::snprintf(path, sizeof(path), "LayerConstraint/Layer%.2u", i + 1);
        set.Aggregate(constraint,
                      mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<vplPsPlacementLayer, vplLayerConstraint>>(
                          &vplPsPlacementLayer::m_vConstraints, i),
                      path);
    }
}

bool vplPsPlacementLayer::Check(const P3f& position, slaLayerBase** failingLayer) const
{
    if (failingLayer)
        *failingLayer = nullptr;
    const slaLayerManager* layers = slaLayerManager::s_FindInstance();
    for (const vplLayerConstraint& constraint : m_vConstraints)
    {
        if (constraint.m_LayerName.IsEmpty())
            continue;
        // A name read from a prototype may match no layer: its default value stands in.
        slaLayerBase* layer = layers ? layers->FindLayer(constraint.m_LayerName) : nullptr;
        // The layer is sampled at height 0, whatever the height of the position.
        const f32 value = layer ? layer->GetValueAt(P3f(position.x, position.y, 0.0f)) : constraint.m_fDefaultValue;
        // This test must precede the range test. With the default members an unknown layer yields
        // -1 and passes, although -1 is below the minimum of 50; a DefaultValue of 10 would fail.
        if (value == -1.0f)
            continue;
        if (value < constraint.m_fMinValue || value > constraint.m_fMaxValue)
        {
            if (failingLayer)
                *failingLayer = layer;
            return false;
        }
    }
    return true;
}
