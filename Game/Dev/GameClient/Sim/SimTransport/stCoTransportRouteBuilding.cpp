/*
 * Ties a building to a single route stop and saves that link. The prototype section is taken at
 * creation, the stop is set from outside or read from the save, and line queries are passed on to
 * the stop, so without one nothing is collected. A read that fails leaves the stop as it was.
 */
#include "stCoTransportRouteBuilding.h"

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "stCoTransportRoute.h"
#include "stPsTransportRoute.h"
#include "stRouteStop.h"

namespace
{
constexpr const char* kRouteHolderModule = "SimTransport";
} // namespace

stCoTransportRouteBuilding::stCoTransportRouteBuilding() { BindPool("STCOTRANSPORTROUTEBUILDING"); }

stCoTransportRouteBuilding::~stCoTransportRouteBuilding() = default;

bool stCoTransportRouteBuilding::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    m_pPsTransportRoute = stPsTransportRoute::s_Of(prototype);
    return true;
}

void stCoTransportRouteBuilding::CollectRoutes(oxVector<stCoTransportRoute*>& out) const
{
    if (m_pStop)
        m_pStop->CollectRoutes(out);
}

bool stCoTransportRouteBuilding::Serialize(oxStreamIO& stream, cbSave* save)
{
    if (!save)
        return false;
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid() || (loading && tag.GetVersion() > E_CHUNK_VERSION))
    {
        OX_ERROR(kRouteHolderModule, "Route building: damaged chunk");
        if (loading)
            tag.Skip();
        return false;
    }
    if (tag.GetVersion() == 0)
    {
        u32 count = 0;
        // Each value takes four bytes, so a count of 3 needs 12 bytes left in the chunk. The
        // product is taken in 64 bits because a large count would wrap in 32.
        if (stream.SerializeU32(count) != 1 || (u64)count * 4u > tag.GetBytesLeft())
        {
            OX_ERROR(kRouteHolderModule, "Route building: the chunk is truncated");
            tag.Skip();
            return false;
        }
        // Read only to move the stream past the values; no stop can be recovered from them.
        for (u32 i = 0; i < count; ++i)
        {
            u32 dropped = 0;
            stream.SerializeU32(dropped);
        }
        m_pStop = nullptr;
        return true;
    }
    if (loading && tag.GetBytesLeft() < 4u)
    {
        OX_ERROR(kRouteHolderModule, "Route building: the chunk is truncated");
        return false;
    }
    save->SerializePointer(m_pStop, stRouteStop::E_SAVE_TAG);
    return true;
}
