#include "vplPsPlacementLayer.h"

#include <cstdio>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "sbPropertyXML.h"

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

vplPsPlacementLayer::vplPsPlacementLayer() : m_vConstraints(E_CONSTRAINT_COUNT) {}

void vplPsPlacementLayer::s_FillPropertySet(mpPropertySet<vplPsPlacementLayer>& set)
{
    mpPropertySet<vplLayerConstraint>* constraint = sbGetClassPropertySet<vplLayerConstraint>();
    if (!constraint)
        return;
    char path[40];
    for (u32 i = 0; i < E_CONSTRAINT_COUNT; ++i)
    {
        std::snprintf(path, sizeof(path), "LayerConstraint/Layer%.2u", i + 1);
        set.Aggregate(constraint,
                      mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<vplPsPlacementLayer, vplLayerConstraint>>(
                          &vplPsPlacementLayer::m_vConstraints, i),
                      path);
    }
}
