/*
 * Publishes the shape records of a prototype section as named properties and owns those records
 * for the section's lifetime. Registration describes the fields of one record, then hangs that
 * description under the section once per slot, so a property path resolves through the slot's
 * pointer to a live record. The constructor fills every slot, and lookups by index or by layer
 * name read the same vector.
 */
#include "slaPsLayer.h"

#include <cstdio>

#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "slaPropertyAccess.h"

MP_IMPLEMENT_PROPERTY_SET(slaPsLayerSection)

void slaPsLayerSection::s_FillPropertySet(mpPropertySet<slaPsLayerSection>& set)
{
    set.AddVariable("LayerName", &slaPsLayerSection::m_LayerName, 0);
    set.AddVariable("Type", &slaPsLayerSection::m_Type, 0);
    set.AddVariable("InfluenceMax", &slaPsLayerSection::m_fInfluenceMax, 0);
    set.AddVariable("InfluenceMin", &slaPsLayerSection::m_fInfluenceMin, 0);
    set.AddVariable("InfluenceConst", &slaPsLayerSection::m_fInfluenceConst, 0);
    set.AddVariable("Radius", &slaPsLayerSection::m_fRadius, 0);
    set.AddVariable("RadiusMin", &slaPsLayerSection::m_fRadiusMin, 0);
    set.AddVariable("DegressiveInfluence", &slaPsLayerSection::m_fDegressiveInfluence, 0);
    set.AddVariable("Dimension", &slaPsLayerSection::m_oDimension, 0);
    set.AddVariable("GroupID", &slaPsLayerSection::m_uGroupID, 0);
}

slaPsLayerSection::~slaPsLayerSection() = default;

void slaPsLayerSection::GetIterator(mpIterator& out)
{
    if (mpPropertySet<slaPsLayerSection>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
}

// The set belongs to the class, so the node found for a path must still be bound to this instance.
// A missing set, a null path or a path without a node gives null.
mpBaseVariable* slaPsLayerSection::GetProperty(const char* path)
{
    mpPropertySet<slaPsLayerSection>* set = s_GetPropertySet();
    mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr;
    return node ? node->GetVariable(this) : nullptr;
}

CE_IMPLEMENT_SECTION_PROPERTIES(slaPsLayer, cePrototypeSection)

void slaPsLayer::s_FillPropertySet(mpPropertySet<slaPsLayer>& set)
{
    mpPropertySet<slaPsLayerSection>* records = slaPsLayerSection::s_GetPropertySet();
    if (!records)
        return;
    for (u32 i = 0; i < E_SECTION_COUNT; ++i)
    {
        char path[32];
        // Paths count from one, slots from zero: i = 0 gives "Layer/Shape01" and i = 7 gives
        // "Layer/Shape08".
        std::snprintf(path, sizeof(path), "Layer/Shape%.2u", i + 1);
        set.Aggregate(
            records,
            mpMakeAccessMethod<slaPointerVectorAccess<slaPsLayer, slaPsLayerSection>>(&slaPsLayer::m_vpSection, i),
            path);
    }
}

slaPsLayer::slaPsLayer()
{
    BindPool("LAYER");
    // The slot accessors answer null beyond the end of the vector, so every slot gets its record
    // here, before any property is reached.
    for (u32 i = 0; i < E_SECTION_COUNT; ++i)
        m_vpSection.push_back(new slaPsLayerSection());
}

slaPsLayer::~slaPsLayer()
{
    // The vector holds plain pointers, so clearing it alone would leak the records.
    for (slaPsLayerSection* record : m_vpSection)
        delete record;
    m_vpSection.clear();
}

slaPsLayerSection* slaPsLayer::GetSection(u32 index) const
{
    OX_ASSERT_TEXT(index < m_vpSection.size(), "SimLayer", "_uIndex >= 0 && _uIndex < m_vpSection.size()",
                   "Invalid index = %d", (s32)index);
    // The index is unsigned: a negative value passed in becomes huge and fails this same test.
    return index < m_vpSection.size() ? m_vpSection[index] : nullptr;
}

void slaPsLayer::GetInfluenceRange(const oxFixedString& layerName, f32& minimum, f32& maximum) const
{
    minimum = 0.0f;
    maximum = 0.0f;
    for (const slaPsLayerSection* record : m_vpSection)
        if (record->m_LayerName == layerName)
        {
            minimum = record->m_fInfluenceMin;
            maximum = record->m_fInfluenceMax;
            return;
        }
}
