#pragma once
// The layer constraints of the PLACEMENT section: four entries
// "LayerConstraint/Layer01" to "Layer04", each a layer name and a value range.
#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxTypes.h"
#include "oxVector.h"

class mpIterator;
class slaLayerBase;
class mpProperty;
template <class Class>
class mpPropertySet;

class vplLayerConstraint
{
public:
    vplLayerConstraint() = default;
    virtual ~vplLayerConstraint() = default;
    vplLayerConstraint(const vplLayerConstraint&) = default;
    vplLayerConstraint& operator=(const vplLayerConstraint&) = default;

    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<vplLayerConstraint>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<vplLayerConstraint>& set);
    static mpPropertySet<vplLayerConstraint>* ms_pPropertySet;

    // An empty name switches the constraint off.
    oxFixedString m_LayerName;
    f32 m_fMinValue = 50.0f;
    f32 m_fDefaultValue = -1.0f;
    f32 m_fMaxValue = 3.4028235e38f;
};

class vplPsPlacementLayer
{
public:
    static constexpr u32 E_CONSTRAINT_COUNT = 4;

    vplPsPlacementLayer();
    virtual ~vplPsPlacementLayer() = default;
    vplPsPlacementLayer(const vplPsPlacementLayer&) = default;
    vplPsPlacementLayer& operator=(const vplPsPlacementLayer&) = default;

    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<vplPsPlacementLayer>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<vplPsPlacementLayer>& set);
    static mpPropertySet<vplPsPlacementLayer>* ms_pPropertySet;

    const oxVector<vplLayerConstraint>& GetConstraints() const { return m_vConstraints; }
    vplLayerConstraint& GetConstraint(u32 index) { return m_vConstraints[index]; }

    // True when the position satisfies every named constraint: the layer's value
    // there (DefaultValue when the layer manager holds no layer of that name)
    // lies in [MinValue, MaxValue] or is exactly -1. At the first failure the
    // failing layer (null when the default value failed) goes to failingLayer,
    // which may be null; null again when every constraint passes.
    bool Check(const P3f& position, slaLayerBase** failingLayer) const;

    oxVector<vplLayerConstraint> m_vConstraints;
};
