#include "stConnectorBuilding.h"

#include "cbSave.h"
#include "oxStreamIO.h"

bool stConnectorBuilding::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, E_BUILDING_CHUNK_VERSION);
    return tag.IsValid();
}

bool stConnectorBuilding::IsConnected(s32) const
{
    return false; // no plug reaches the network
}
