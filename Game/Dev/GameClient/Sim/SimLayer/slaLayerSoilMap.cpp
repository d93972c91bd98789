/*
 * Reads or writes the layer as a bare tag, whose validity is the result.
 */
#include "slaLayerSoilMap.h"

#include "cbSave.h"

slaLayerSoilMap::slaLayerSoilMap() = default;

slaLayerSoilMap::~slaLayerSoilMap() = default;

bool slaLayerSoilMap::Serialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    return tag.IsValid();
}
