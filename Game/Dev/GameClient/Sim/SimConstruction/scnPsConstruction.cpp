/*
 * Exposes the construction settings of a prototype as named properties and reads or writes them as
 * a versioned chunk. Serialize uses one code path for both directions: the stream's mode decides
 * whether a value is filled or stored, and the chunk version decides which fields take part.
 * Version 0 goes through the property iterator, later versions through a fixed sequence of fields.
 */
#include "scnPsConstruction.h"

#include <cmath>

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "scBudgetStream.h"
#include "scnConstructionTypes.h"

namespace
{
constexpr const char* kSectionModule = "SimConstruction";

} // namespace

CE_IMPLEMENT_SECTION_PROPERTIES(scnPsConstruction, cePrototypeSection)

void scnPsConstruction::s_FillPropertySet(mpPropertySet<scnPsConstruction>& set)
{
    set.AddVariable("Construction/IsDestroyable", &scnPsConstruction::m_bIsDestroyable, 0);
    set.AddVariable("Construction/IsAskForDestroyRequired", &scnPsConstruction::m_bIsAskForDestroyRequired, 0);
    set.AddVariable("Construction/IsZoneConstruction", &scnPsConstruction::m_bIsZoneConstruction, 0);
    // The binary form in Serialize has no field for the placement type, so reading versions 1 to 3
    // leaves it as it was.
    set.AddVariable("Construction/PlacementType", &scnPsConstruction::m_strPlacementType, 0);
    set.AddVariable("Construction/Constructing/TimeStep", &scnPsConstruction::m_fConstructingTimeStep, 0);
    set.AddVariable("Construction/Destroying/TimeStep", &scnPsConstruction::m_fDestroyingTimeStep, 0);
}

scnPsConstruction::scnPsConstruction() { BindPool("CONSTRUCTION"); }

scnPsConstruction::~scnPsConstruction() = default;

// With the default fields, UPGRADING gives 5 and DESTROYING gives 2.
f32 scnPsConstruction::GetTimeStep(s32 state) const
{
    switch (state)
    {
    case scnEConstructionState_CONSTRUCTING:
    case scnEConstructionState_UPGRADING:
        return m_fConstructingTimeStep;
    case scnEConstructionState_DESTROYING:
        return m_fDestroyingTimeStep;
    default:
        return 0.0f;
    }
}

bool scnPsConstruction::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    const bool loading = stream.IsLoading();
    if (loading && version > E_CHUNK_VERSION)
    {
        OX_ERROR(kSectionModule, "scnPsConstruction::Serialize : version %u is newer than %u", version,
                 (u32)E_CHUNK_VERSION);
        tag.Skip();
        return false;
    }
    if (version == 0)
    {
        mpIterator iterator;
        GetIterator(iterator);
        const bool ok = iterator.IsValid() && iterator.SerializeAll(stream, loading ? 0 : 3);
        if (!ok && loading)
            tag.Skip();
        return ok;
    }
    // Read into a copy: the section changes only when the whole chunk was good.
    bool destroyable = m_bIsDestroyable;
    bool zone = m_bIsZoneConstruction;
    bool ask = m_bIsAskForDestroyRequired;
    f32 constructing = m_fConstructingTimeStep;
    f32 destroying = m_fDestroyingTimeStep;
    bool dropped = false;
    // The sequence of calls is the file layout and must not change. The && chain stops at the
    // first failed field, so nothing is read past it.
    bool ok = scSerializeFlag(stream, destroyable) && scSerializeFlag(stream, zone) &&
              stream.SerializeF32(constructing) == 1 && stream.SerializeF32(destroying) == 1;
    // Version 1 held one more flag, which has to be consumed though its value is not used.
    if (ok && version == 1)
        ok = scSerializeFlag(stream, dropped);
    // Older chunks lack this flag; the copy taken above then hands the current value back
    // unchanged.
    if (ok && version >= 3)
        ok = scSerializeFlag(stream, ask);
    // Time steps that are nan or infinite count as damage even when every read succeeded. Only
    // loading is checked; a write just returns ok.
    if (loading && (!ok || !std::isfinite(constructing) || !std::isfinite(destroying)))
    {
        OX_ERROR(kSectionModule, "scnPsConstruction::Serialize : damaged CONSTRUCTION section (version %u)", version);
        tag.Skip();
        return false;
    }
    m_bIsDestroyable = destroyable;
    m_bIsZoneConstruction = zone;
    m_bIsAskForDestroyRequired = ask;
    m_fConstructingTimeStep = constructing;
    m_fDestroyingTimeStep = destroying;
    return ok;
}
