/*
 * Keeps a resource record's texts and numbers in step: each setter stores both together, and an
 * unknown name or type falls back to 0 with its fallback text. A pressure marked stale is worked
 * out again before it is exported to Lua or saved, while a load keeps the saved one.
 */
#include "gtbCoResource.h"

#include <lua.h>

#include <cmath>

#include "cbSave.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxStreamIO.h"
#include "scHistoLua.h"

MP_IMPLEMENT_PROPERTY_SET(gtbCoResource)
MP_IMPLEMENT_PROPERTY_ACCESSORS(gtbCoResource, GetIterator)

void gtbCoResource::s_FillPropertySet(mpPropertySet<gtbCoResource>& set)
{
    // Type and Name go through their setters, so the matching numbers follow the text.
    set.AddVariable("Type", &gtbCoResource::GetTypeName, &gtbCoResource::SetTypeName, 0u, "");
    set.AddVariable("Name", &gtbCoResource::GetName, &gtbCoResource::SetName, 0u, "");
    set.AddVariable("Production", &gtbCoResource::m_uProduction, 0u, "");
    set.AddVariable("Consommation", &gtbCoResource::m_uConsommation, 0u, "");
}

gtbCoResource::gtbCoResource() : m_TypeName("UNKNOWN") {}

void gtbCoResource::SetName(const oxFixedString& name)
{
    gtbResourceKeys::s_Count();
    m_uKind = (u32)gtbResourceNameIdOf(name.c_str());
    m_Name = m_uKind != 0 ? name : oxFixedString("unknown");
}

void gtbCoResource::SetType(u32 type)
{
    gtbResourceKeys::s_Count();
    if (type == gtbResourceTypeId_CITYTOKEN)
        m_TypeName = "CITYTOKEN";
    else if (type == gtbResourceTypeId_GEMSKIRESOURCE)
        m_TypeName = "GEMSKIRESOURCE";
    else
    {
        m_TypeName = "UNKNOWN";
        // A number such as 7 is not kept beside the text UNKNOWN.
        type = gtbResourceTypeId_UNKNOWN;
    }
    m_uType = type;
}

void gtbCoResource::SetTypeName(const oxString& name)
{
    gtbResourceKeys::s_Count();
    m_uType = (u32)gtbResourceTypeIdOf(name);
    m_TypeName = m_uType != 0 ? name : oxString("UNKNOWN");
}

namespace
{
// The integer part of value x 100, saturated; 0 for NaN.
s64 GtbPercent(f32 value)
{
    // Multiplied as f64 and cut toward zero: 0.75 gives 75, 1.999 gives 199.
    const f64 scaled = std::trunc((f64)value * 100.0);
    if (std::isnan(scaled))
        return 0;
    // Casting a value outside the s64 range is undefined, and a large f32 times 100 can get there,
    // so the limits sit just inside it.
    if (scaled >= 9.2e18)
        return INT64_MAX;
    if (scaled <= -9.2e18)
        return INT64_MIN;
    return (s64)scaled;
}
} // namespace

void gtbCoResource::WriteToLua(lua_State* L, s32 table) const
{
    RefreshPressure();
    scHistoSetInteger(L, table, "Consommation", m_uConsommation);
    scHistoSetInteger(L, table, "Production", m_uProduction);
    scHistoSetInteger(L, table, "Pressure", GtbPercent(m_fPressure));
    scHistoSetInteger(L, table, "InterfaceRatio", GtbPercent(m_fInterfaceRatio));
    lua_pushstring(L, m_Name.c_str());
    lua_setfield(L, table, "Name");
}

bool gtbCoResource::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // Such a chunk has no fields to read, and the record stays as it was.
    if (tag.GetVersion() < 1)
        return true;
    if (stream.IsLoading())
    {
        // Without this, the next refresh would replace the loaded pressure with a fresh quotient.
        m_bPressureStale = false;
        gtbResourceKeys::s_Count();
    }
    else
        RefreshPressure();
    // The order is the chunk's layout, and the chain stops at the first failure.
    const bool ok = m_TypeName.SerializeStr(stream) && stream.SerializeU32(m_uType) == 1 && m_Name.Serialize(stream) &&
                    stream.SerializeU32(m_uKind) == 1 && stream.SerializeU32(m_uProduction) == 1 &&
                    stream.SerializeU32(m_uConsommation) == 1 && stream.SerializeF32(m_fPressure) == 1 &&
                    stream.SerializeF32(m_fInterfaceRatio) == 1;
    if (stream.IsLoading() && (m_uType > gtbResourceTypeId_GEMSKIRESOURCE || m_uKind > gtbResourceNameId_health))
    {
        OX_ERROR("PluginEngineSim", "gtbCoResource::Serialize : type %u or kind %u out of range", m_uType, m_uKind);
        // Also run when only the kind is wrong; a valid type then just gets its standard text
        // again.
        SetType(m_uType);
        m_uKind = m_uKind > gtbResourceNameId_health ? 0u : m_uKind;
    }
    return ok;
}
