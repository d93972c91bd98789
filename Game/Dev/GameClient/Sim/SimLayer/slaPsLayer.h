#pragma once
// Prototype section LAYER: eight shape records, each naming a data layer, a shape
// kind and the numbers an entity's influence on that layer is computed from.
#include "cePrototypeSection.h"
#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxVector.h"

class mpBaseVariable;
class mpIterator;
template <class Class>
class mpPropertySet;

// One shape record; "CIRCLE" and "ALLMAP" (exact case) make it active.
class slaPsLayerSection
{
public:
    static mpPropertySet<slaPsLayerSection>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<slaPsLayerSection>& set);
    static mpPropertySet<slaPsLayerSection>* ms_pPropertySet;

    static constexpr f32 s_fUnset = 3.4028235e38f;

    slaPsLayerSection() = default;
    virtual ~slaPsLayerSection();
    virtual void GetIterator(mpIterator& out);
    virtual mpBaseVariable* GetProperty(const char* path);

    bool IsActive() const { return m_Type == "CIRCLE" || m_Type == "ALLMAP"; }
    // RadiusMin; when never set, Radius is stored into it first.
    f32 GetRadiusMin()
    {
        if (m_fRadiusMin == s_fUnset)
            m_fRadiusMin = m_fRadius;
        return m_fRadiusMin;
    }

    oxFixedString m_LayerName;
    oxFixedString m_Type;
    f32 m_fInfluenceMax = 0.0f;
    f32 m_fInfluenceMin = 0.0f;
    f32 m_fInfluenceConst = s_fUnset;
    f32 m_fRadius = 0.0f;
    f32 m_fDegressiveInfluence = 1.0f;
    P2f m_oDimension{0.0f, 0.0f};
    u32 m_uGroupID = 0;
    f32 m_fRadiusMin = s_fUnset;
};

class slaPsLayer : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(slaPsLayer)
public:
    static constexpr u32 E_SECTION_COUNT = 8;
    enum : s32
    {
        E_SECTION_TYPE = 6, // sbEPrototypeSection_LAYER
    };

    slaPsLayer();
    ~slaPsLayer() override;

    // The record at index 0 to 7; another index is reported and answers null.
    slaPsLayerSection* GetSection(u32 index) const;
    // InfluenceMin and InfluenceMax of the first record naming the layer (whatever its
    // Type); (0, 0) when none does.
    void GetInfluenceRange(const oxFixedString& layerName, f32& minimum, f32& maximum) const;

    oxVector<slaPsLayerSection*> m_vpSection;
};
