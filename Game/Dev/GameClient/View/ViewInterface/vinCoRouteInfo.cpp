/*
 * Clears the route mark on creation, writes a chunk without fields, and on loading hands an
 * enabled component to the save once.
 */
#include "vinCoRouteInfo.h"

#include "cbSave.h"
#include "oxStreamIO.h"

vinCoRouteInfo::vinCoRouteInfo() { BindPool("VINCOROUTEINFO"); }

vinCoRouteInfo::~vinCoRouteInfo() = default;

bool vinCoRouteInfo::OnCreate(ceEntity*, ceEntityPrototype*)
{
    m_bRouteMark = false;
    return true;
}

bool vinCoRouteInfo::OnDestroy() { return true; }

bool vinCoRouteInfo::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (stream.IsLoading() && IsEnabled() && save)
        save->AddUnique(this);
    return true;
}
