/*
 * Shows the three worker counts as read-only properties and keeps them in one versioned chunk.
 * Serialize uses the same path in both directions: the counts go into a local array, the stream
 * reads or writes that array, and the members are assigned only once all three values got through.
 * A failed or cut read therefore leaves the record as it was.
 */
#include "stoWorkerInfo.h"

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"

MP_IMPLEMENT_PROPERTY_SET(stoWorkerInfo)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoWorkerInfo, GetProperties)

void stoWorkerInfo::s_FillPropertySet(mpPropertySet<stoWorkerInfo>& set)
{
    set.AddVariable("CurrentWorkers", &stoWorkerInfo::m_uCurrentWorkers, mpEFlag_READONLY);
    set.AddVariable("AvailableWorkers", &stoWorkerInfo::m_uAvailableWorkers, mpEFlag_READONLY);
    set.AddVariable("MaxWorkers", &stoWorkerInfo::m_uMaxWorkers, mpEFlag_READONLY);
}

stoWorkerInfo::~stoWorkerInfo() = default;

bool stoWorkerInfo::Serialize(oxStreamIO& stream)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid() || (loading && tag.GetVersion() > E_CHUNK_VERSION))
    {
        OX_ERROR("SIMTOURIST", "stoWorkerInfo::Serialize : damaged worker record");
        if (loading)
            tag.Skip();
        return false;
    }
    // Version 0 has no counts to read, so this counts as success and the members keep their
    // values.
    if (tag.GetVersion() < 1)
        return true;
    u32 values[3] = {m_uCurrentWorkers, m_uAvailableWorkers, m_uMaxWorkers};
    if (stream.Serialize(values, 4, 3) != 3)
    {
        OX_ERROR("SIMTOURIST", "stoWorkerInfo::Serialize : the worker record is cut off");
        return false;
    }
    m_uCurrentWorkers = values[0];
    m_uAvailableWorkers = values[1];
    m_uMaxWorkers = values[2];
    return true;
}
