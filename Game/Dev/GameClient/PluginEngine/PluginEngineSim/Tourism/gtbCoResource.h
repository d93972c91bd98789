#pragma once
// A resource total of a tourism domain: what the domain's buildings produce and
// consume of one utility, and the pressure (consumption over production) that
// its script reads. Identified by Name and Type together.
#include "gtbPsRecords.h"

class oxStreamIO;

class gtbCoResource
{
    GTB_DECLARE_RECORD(gtbCoResource)
public:
    static constexpr u16 E_CHUNK_VERSION = 1;

    gtbCoResource();
    virtual ~gtbCoResource() = default;
    // Making, copying and assigning a record count as a change of its Type and
    // Name (gtbResourceKeys), as do setting them and a chunk read.
    gtbCoResource(const gtbCoResource&) = default;
    gtbCoResource& operator=(const gtbCoResource& other) = default;

    // One of the eight utility names with its kind; anything else "unknown", 0.
    void SetName(const oxFixedString& name);
    const oxFixedString& GetName() const { return m_Name; }
    // 1 CITYTOKEN, 2 GEMSKIRESOURCE, anything else 0 UNKNOWN.
    void SetType(u32 type);
    // "CITYTOKEN" or "GEMSKIRESOURCE" in any letter case, kept as given;
    // anything else Type 0 and "UNKNOWN".
    void SetTypeName(const oxString& name);
    const oxString& GetTypeName() const { return m_TypeName; }
    u32 GetType() const { return m_uType; }
    u32 GetKind() const { return m_uKind; }
    // Consommation / Production, or Consommation without production.
    void UpdatePressure() { ComputePressure(); }
    // The totals changed: the pressure follows them at its next read, so a run
    // of additions divides once. Every reader of the record refreshes it first.
    void MarkPressureStale() const { m_bPressureStale = true; }
    void RefreshPressure() const
    {
        if (m_bPressureStale)
            ComputePressure();
    }
    // "Consommation", "Production", "Pressure" and "InterfaceRatio" (both x 100,
    // integer part) and "Name" into the table at index.
    void WriteToLua(lua_State* L, s32 table) const;
    // Chunk of version 1: type name, Type, Name, kind, Production, Consommation,
    // Pressure, InterfaceRatio. Type and kind read out of range become 0; a
    // pressure read stands until the totals change.
    bool Serialize(oxStreamIO& stream);

    u32 m_uProduction = 0;
    u32 m_uConsommation = 0;
    // Kept up to date by RefreshPressure on a record read as const.
    mutable f32 m_fPressure = 0.0f;
    f32 m_fInterfaceRatio = 0.0f;

private:
    void ComputePressure() const
    {
        m_fPressure = m_uProduction == 0 ? (f32)m_uConsommation : (f32)m_uConsommation / (f32)m_uProduction;
        m_bPressureStale = false;
    }

    mutable bool m_bPressureStale = false;
    oxString m_TypeName;
    u32 m_uType = 0;
    oxFixedString m_Name;
    u32 m_uKind = 0;
    [[no_unique_address]] gtbResourceKeys::Watch m_KeyWatch;
};
