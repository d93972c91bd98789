/*
 * Holds two separate records: the area limits and efficiencies that rate a size, and the state of
 * a building project shared with scripts. The first is filled from XML or a saved chunk;
 * GetAreaPercent then places an area between the limits, and GetEfficiency turns that fraction
 * into a factor from 0 to 1. The second crosses to Lua and back through ExchangeLua, but each
 * direction carries different fields.
 */
#include "ssfPsAreaInfo.h"

#include <cmath>

#include "LuaPlus.h"
#include "cbSave.h"
#include "mpIterator.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbPropertyXML.h"
#include "sbSimLinks.h"

MP_IMPLEMENT_PROPERTY_SET(ssfPsAreaInfo)
MP_IMPLEMENT_PROPERTY_ACCESSORS(ssfPsAreaInfo, GetIterator)

void ssfPsAreaInfo::s_FillPropertySet(mpPropertySet<ssfPsAreaInfo>& set)
{
    set.AddVariable("AreaLimits", &ssfPsAreaInfo::m_AreaLimits, 0, "");
    set.AddVariable("AreaEfficiency", &ssfPsAreaInfo::m_AreaEfficiency, 0, "");
}

bool ssfPsAreaInfo::ReadXML(const oxXMLElement* node)
{
    mpPropertySet<ssfPsAreaInfo>* set = sbGetClassPropertySet<ssfPsAreaInfo>();
    // A missing node is no error: the fields keep their values and the answer is true.
    if (!set || !node)
        return true;
    if (sbReadPropertiesXML(set->GetRoot(), this, node, false))
        return true;
    OX_ERROR("SIM", "ssfPsAreaInfo::ReadXML: an area limit or efficiency does not read");
    return false;
}

bool ssfPsAreaInfo::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR("SIM", "ssfPsAreaInfo::Serialize: damaged chunk");
        return false;
    }
    bool ok = stream.SerializeF32(m_AreaLimits.x) == 1 && stream.SerializeF32(m_AreaLimits.y) == 1;
    // A version 0 chunk ends after the limits, so the efficiencies keep the values they had.
    if (ok && tag.GetVersion() >= 1)
        ok = stream.SerializeF32(m_AreaEfficiency.x) == 1 && stream.SerializeF32(m_AreaEfficiency.y) == 1 &&
             stream.SerializeF32(m_AreaEfficiency.z) == 1;
    if (!ok)
        OX_ERROR("SIM", "ssfPsAreaInfo::Serialize: the area limits are cut short");
    return ok;
}

f32 ssfPsAreaInfo::GetAreaPercent(f32 area) const
{
    // A fraction, not clamped: with limits 100 and 300 an area of 150 gives 0.25 and 50 gives
    // -0.25. Equal limits would divide by zero, which HasValidLimits rules out beforehand.
    return (area - m_AreaLimits.x) / (m_AreaLimits.y - m_AreaLimits.x);
}

f32 ssfPsAreaInfo::GetEfficiency(f32 percent) const
{
    P3f e = m_AreaEfficiency;
    // One negative entry switches the whole curve to a flat 1. Otherwise two straight pieces join
    // at 0.5: entries 0.2, 0.8 and 1 give 0.5 at 0.25 and 0.9 at 0.75.
    if (e.x < 0.0f || e.y < 0.0f || e.z < 0.0f)
        e = P3f(1.0f, 1.0f, 1.0f);
    f32 h;
    if (percent < 0.5f)
        h = e.x + percent * (e.y - e.x) / 0.5f;
    else if (percent < 1.0f)
        h = e.y + (percent - 0.5f) * (e.z - e.y) / 0.5f;
    else
        h = e.z;
    return h < 0.0f ? 0.0f : (h > 1.0f ? 1.0f : h);
}

bool ssfPsAreaInfo::HasValidLimits() const
{
    const f32 minimum = m_AreaLimits.x;
    const f32 maximum = m_AreaLimits.y;
    return !(maximum < minimum) && !(minimum < 0.0f) && !(maximum < 0.0f) && !(std::fabs(maximum - minimum) < 0.001f);
}

bool vplzProjectStatus::Reset()
{
    // pProjectEntity is kept; the lists drop their pointers without touching the entities.
    vFeedbacks.clear();
    vPlacedEntities.clear();
    vCurrentEntities.clear();
    bIsValid = false;
    return true;
}

namespace
{
// Scripts get entities as the entity manager's handles, never as addresses.
f64 ProjectEntityHandle(ceEntity* entity)
{
    const sbSimLinks& links = sbSimLinks::s_Get();
    return entity && links.m_pfnEntityHandle ? (f64)links.m_pfnEntityHandle(entity) : 0.0;
}

void PutEntities(LuaPlus::LuaObject& table, const char* name, const oxVector<ceEntity*>& entities)
{
    LuaPlus::LuaObject list = table.CreateTable(name);
    // Lua lists count from 1. A null entity is written as 0, so later entries keep their
    // positions.
    for (u32 i = 0; i < entities.size(); ++i)
        list.SetNumber((int)i + 1, ProjectEntityHandle(entities[i]));
}
} // namespace

bool vplzProjectStatus::ExchangeLua(LuaPlus::LuaObject& table, bool toLua)
{
    if (!table.IsTable())
    {
        OX_ERROR("SIM", "vplzProjectStatus::ExchangeLua: no table");
        return false;
    }
    if (toLua)
    {
        table.SetNumber("pProjectEntity", ProjectEntityHandle(pProjectEntity));
        PutEntities(table, "vPlacedEntities", vPlacedEntities);
        PutEntities(table, "vCurrentEntities", vCurrentEntities);
        table.CreateTable("vFeedbacks");
        table.SetBoolean("bIsValid", bIsValid);
        return true;
    }
    // Only the feedback texts and the valid flag come back; entity entries in the table are
    // ignored. Without a feedback table the list ends up empty, and an entry that is no string
    // becomes an empty text, which keeps the count.
    vFeedbacks.clear();
    LuaPlus::LuaObject feedbacks = table.GetByName("vFeedbacks");
    if (feedbacks.IsTable())
    {
        const int count = feedbacks.GetN();
        for (int i = 1; i <= count; ++i)
        {
            LuaPlus::LuaObject text = feedbacks.GetByIndex(i);
            vFeedbacks.push_back(text.IsString() ? oxString(text.ToString()) : oxString());
        }
    }
    bIsValid = table.GetByName("bIsValid").GetBoolean();
    return true;
}
