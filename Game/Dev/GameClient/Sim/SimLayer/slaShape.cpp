/*
 * Computes how strongly an entity influences a data layer at a point, from one shape record and
 * the entity's components. The base shape turns a component reading into a value between the
 * record's minimum and maximum; the circle adds a position, a radius test and a falloff towards
 * the rim; the adjust and combination shapes delegate to an inner shape. Shapes keep pointers to
 * the entity and the record, and the last computed entity influence is cached in the shape, so
 * asking for influence changes state.
 */
#include "slaShape.h"

#include <cmath>

#include "ceEntity.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "sbCoBasePosition.h"
#include "scCoBudgetAgent.h"
#include "scuCultureManager.h"
#include "sczCoCitizenHome.h"
#include "slaPsLayer.h"
#include "ssfCoSurfacePosition.h"
#include "stoCoGemTourismJobProvider.h"

namespace
{
constexpr s32 kBasePositionType = 26; // SBCOBASEPOSITION

// Null for a null entity, and also when the component found is not of the expected class.
const sbCoBasePosition* slaBasePosition(const ceEntity* entity)
{
    return entity ? dynamic_cast<const sbCoBasePosition*>(entity->GetComponent(kBasePositionType)) : nullptr;
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(slaShape)

void slaShape::s_FillPropertySet(mpPropertySet<slaShape>& set)
{
    if (mpPropertySet<slaPsLayerSection>* record = slaPsLayerSection::s_GetPropertySet())
        set.Aggregate(record,
                      mpMakeAccessMethod<mpMemberPtrAggregation<slaShape, slaPsLayerSection>>(&slaShape::m_pPsSection),
                      "Section");
}

slaShape::slaShape(ceEntity* entity, slaPsLayerSection* record) : m_pEntity(entity), m_pPsSection(record)
{
    if (!record)
        return;
    // Ties the shape to a culture when the layer carries a culture's name; the first match wins.
    // Empty names are skipped so that a record without a layer name cannot match an unnamed
    // culture.
    if (const scuCultureManager* cultures = scuCultureManager::s_FindInstance())
        for (u32 i = 0; i < cultures->GetNbCultures(); ++i)
        {
            const oxFixedString& name = cultures->GetCultureFixedName(i);
            if (!name.IsEmpty() && name == record->m_LayerName)
            {
                m_iCultureIndex = (s32)i;
                break;
            }
        }
}

slaShape::~slaShape() = default;

void slaShape::GetIterator(mpIterator& out)
{
    if (mpPropertySet<slaShape>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
}

mpBaseVariable* slaShape::GetProperty(const char* path)
{
    mpPropertySet<slaShape>* set = s_GetPropertySet();
    mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr;
    return node ? node->GetVariable(this) : nullptr;
}

// Seeds the cached influence from the record alone, constant first and minimum otherwise, without
// reading the entity. A null record leaves the cached value as it was.
void slaShape::SetPsSection(slaPsLayerSection* record)
{
    m_pPsSection = record;
    if (record)
        m_fInfluence = record->m_fInfluenceConst != s_fUnset ? record->m_fInfluenceConst : record->m_fInfluenceMin;
}

const oxFixedString& slaShape::GetLayerName() const
{
    // The function returns a reference, so the fallback must be static to outlive the call.
    static const oxFixedString s_Empty;
    OX_ASSERT_TEXT(m_pPsSection, "SimLayer", "m_pPsSection", "NULL pointer");
    return m_pPsSection ? m_pPsSection->m_LayerName : s_Empty;
}

// Order of precedence: a constant in the record overrides everything, then budget agent, then
// citizen home, then surface position. The result is stored in m_fInfluence as well as returned.
f32 slaShape::ComputeEntityInfluence()
{
    if (!m_pEntity || !m_pPsSection)
    {
        m_fInfluence = 0.0f;
        return 0.0f;
    }
    if (m_pPsSection->m_fInfluenceConst != s_fUnset)
    {
        m_fInfluence = m_pPsSection->m_fInfluenceConst;
        return m_fInfluence;
    }
    // s_fUnset marks "no reading yet"; 0 could not serve, since it is a valid factor that yields
    // the minimum.
    f32 factor = s_fUnset;
    // Components are read through their classes only when the pool holds that class.
    if (const auto* agent =
            dynamic_cast<const scCoBudgetAgent*>(m_pEntity->GetComponentExact(scCoBudgetAgent::E_COMPONENT_TYPE)))
        factor = agent->GetProductivity(m_iCultureIndex);
    else if (const auto* home = dynamic_cast<const sczCoCitizenHome*>(
                 m_pEntity->GetComponentExact(sczCoCitizenHome::E_COMPONENT_TYPE)))
        factor = m_iCultureIndex != -1 ? -1.0f : home->GetOccupancy(-1);
    // Also reached when an agent or home was found but its own reading equals s_fUnset.
    if (factor == s_fUnset)
        if (const auto* surface = dynamic_cast<const ssfCoSurfacePosition*>(
                m_pEntity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE)))
            factor = surface->GetAreaEfficiency();
    if (factor == s_fUnset)
        factor = 0.0f;
    // A negative factor means no influence at all, which differs from factor 0, where the result
    // is the minimum.
    if (factor < 0.0f)
    {
        m_fInfluence = 0.0f;
        return 0.0f;
    }
    const f32 low = m_pPsSection->m_fInfluenceMin;
    // Linear blend: minimum 2, maximum 10 and factor 0.25 give 2 + 0.25 * 8 = 4. The factor has no
    // upper clamp, so 1.5 would give 14.
    m_fInfluence = low + factor * (m_pPsSection->m_fInfluenceMax - low);
    return m_fInfluence;
}

f32 slaShape::GetInfluence(const P3f&) { return ComputeEntityInfluence(); }

// The influence argument is written only when the point is inside; on false the caller's value is
// untouched.
bool slaShape::GetInfluenceIfInside(const P3f& point, f32& influence)
{
    if (!IsInside(point))
        return false;
    influence = GetInfluence(point);
    return true;
}

// Scales the radius with the share of filled jobs, as a ratio to the full radius. With Radius 10,
// RadiusMin 4 and a share of 0.5 the result is (4 + 3) / 10 = 0.7.
f32 slaShape::GetRadiusFactor()
{
    if (!m_pPsSection)
        return 1.0f;
    // This call may write Radius into an unset RadiusMin, which makes the span 0 and the factor 1.
    const f32 radiusMin = m_pPsSection->GetRadiusMin();
    const f32 radius = m_pPsSection->m_fRadius;
    const f32 span = radius - radiusMin;
    if (span == 0.0f)
        return 1.0f;
    const auto* provider = m_pEntity ? dynamic_cast<const stoCoGemTourismJobProvider*>(
                                           m_pEntity->GetComponentExact(stoCoGemTourismJobProvider::E_COMPONENT_TYPE))
                                     : nullptr;
    if (!provider || !provider->IsLayerModifier() || provider->GetFilledJobShare() == -1.0f)
        return 1.0f;
    // A radius of 0 has no factor to scale: 1 keeps the caller's product at 0.
    if (radius == 0.0f)
        return 1.0f;
    return (radiusMin + provider->GetFilledJobShare() * span) / radius;
}

// --- circle -------------------------------------------------------------------------

MP_IMPLEMENT_DERIVED_PROPERTY_SET(slaCircleShape, slaShape)

void slaCircleShape::s_FillPropertySet(mpPropertySet<slaCircleShape>&) {}

void slaCircleShape::GetIterator(mpIterator& out)
{
    if (mpPropertySet<slaCircleShape>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
}

mpBaseVariable* slaCircleShape::GetProperty(const char* path)
{
    mpPropertySet<slaCircleShape>* set = s_GetPropertySet();
    mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr;
    return node ? node->GetVariable(this) : nullptr;
}

f32 slaCircleShape::GetRadius() const { return m_pPsSection ? m_pPsSection->m_fRadius : 0.0f; }

bool slaCircleShape::GetCentre(P3f& out) const
{
    const sbCoBasePosition* position = slaBasePosition(m_pEntity);
    if (!position)
        return false;
    // Zeroed first so that the result is defined whatever CopyPosition writes.
    out = P3f(0.0f, 0.0f, 0.0f);
    position->CopyPosition(out);
    return true;
}

void slaCircleShape::GetBounds(slaRect& out, f32) const
{
    // Without a position the caller gets a default rectangle, not leftovers from an earlier query.
    out = slaRect();
    P3f centre;
    if (!GetCentre(centre))
        return;
    const f32 radius = GetRadius();
    out.m_fMinX = centre.x - radius;
    out.m_fMinY = centre.y - radius;
    out.m_fMaxX = centre.x + radius;
    out.m_fMaxY = centre.y + radius;
}

bool slaCircleShape::IsInside(const P3f& point) const
{
    P3f centre;
    if (!GetCentre(centre))
        return false;
    const f32 dx = point.x - centre.x;
    const f32 dy = point.y - centre.y;
    const f32 radius = GetRadius();
    // Squared distances avoid a square root. The comparison is strict: a point exactly on the rim
    // is outside, and radius 0 contains nothing.
    return dx * dx + dy * dy < radius * radius;
}

f32 slaCircleShape::GetInfluence(const P3f& point)
{
    if (GetRadius() <= 0.0f)
        return 0.0f;
    return GetDegressiveInfluence(point, ComputeEntityInfluence());
}

// Does the inside test and the evaluation in one call. The test must stay the same as in IsInside,
// and the value must agree with GetInfluence, since callers may use either route.
bool slaCircleShape::GetInfluenceIfInside(const P3f& point, f32& influence)
{
    P3f centre;
    if (!GetCentre(centre))
        return false;
    const f32 dx = point.x - centre.x;
    const f32 dy = point.y - centre.y;
    const f32 radius = GetRadius();
    if (!(dx * dx + dy * dy < radius * radius))
        return false;
    // Only a negative radius gets here, because squaring drops the sign: radius -2 and distance 1
    // pass the test as 1 < 4.
    if (radius <= 0.0f)
    {
        influence = 0.0f;
        return true;
    }
    const f32 entity = ComputeEntityInfluence();
    // Zero or negative entity influence is returned as it is, without evaluating the falloff.
    influence = entity <= 0.0f ? entity : s_FalloffAt(GetFalloff(), point.x, point.y, entity);
    return true;
}

f32 slaCircleShape::GetDegressiveInfluence(const P3f& point, f32 influence) const
{
    return s_FalloffAt(GetFalloff(), point.x, point.y, influence);
}

// Gathers what s_FalloffAt needs, so the falloff itself works without the shape.
slaCircleShape::Falloff slaCircleShape::GetFalloff() const
{
    Falloff falloff;
    falloff.m_fRadius = GetRadius();
    falloff.m_bHasCentre = GetCentre(falloff.m_oCentre);
    const f32 k = m_pPsSection ? m_pPsSection->m_fDegressiveInfluence : 1.0f;
    falloff.m_fRimFactor = 1.0f - k;
    // DegressiveInfluence 0.25 gives a rim factor of 0.75 and 1 gives 0, both sloped. A value of 0
    // gives 1, and a value above 1 gives a negative factor; both are marked flat.
    falloff.m_bFlat = falloff.m_fRimFactor < 0.0f || falloff.m_fRimFactor >= 1.0f;
    return falloff;
}

// --- adjust and combination ---------------------------------------------------------

void slaAdjustShape::GetBounds(slaRect& out, f32 unused) const
{
    if (m_pInnerShape)
        m_pInnerShape->GetBounds(out, unused);
    else
        out = slaRect();
}

bool slaAdjustShape::IsInside(const P3f& point) const { return m_pInnerShape && m_pInnerShape->IsInside(point); }

f32 slaAdjustShape::GetInfluence(const P3f& point)
{
    const f32 inner = m_pInnerShape ? m_pInnerShape->GetInfluence(point) : 0.0f;
    // Scales first, then offsets: inner 10, rate 0.5 and offset 2 give 7. Without an inner shape
    // the result is the offset alone.
    return inner * m_fAdjustRate + m_fAdjustDec;
}

slaShapeCombination::slaShapeCombination(ceEntity* entity, slaPsLayerSection* record, const oxVector<f32>& rates,
                                         const oxVector<f32>& decrements, slaShape* inner)
    : slaShape(entity, record)
    , m_pInnerShape(inner)
{
    OX_ASSERT_TEXT(rates.size() == decrements.size(), "SimLayer", "_vfAdjustRates.size() == _vfAdjustDec.size()",
                   "[slaShapeCombination] : 2 vectors have different size");
    // Rates and decrements are paired by index, so the shorter vector sets the count: three rates
    // and two decrements make two shapes.
    const u32 count = (u32)(rates.size() < decrements.size() ? rates.size() : decrements.size());
    for (u32 i = 0; i < count; ++i)
        m_vpAdjustShapes.push_back(OX_NEW(E_POOL_SIM) slaAdjustShape(entity, record, inner, decrements[i], rates[i]));
}

slaShapeCombination::~slaShapeCombination()
{
    // Only the adjust shapes created by the constructor are deleted here; the inner shape they all
    // share is not.
    for (slaShape* shape : m_vpAdjustShapes)
        OX_DELETE(shape);
}

void slaShapeCombination::GetBounds(slaRect& out, f32 unused) const
{
    if (m_pInnerShape)
        m_pInnerShape->GetBounds(out, unused);
    else
        out = slaRect();
}

bool slaShapeCombination::IsInside(const P3f& point) const { return m_pInnerShape && m_pInnerShape->IsInside(point); }
