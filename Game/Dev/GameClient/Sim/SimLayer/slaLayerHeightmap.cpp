/*
 * Saves the heightmap layer as a chunk with no content, since heights come from an installed
 * function, and skips version 0's nested chunk.
 */
#include "slaLayerHeightmap.h"

#include "cbSave.h"
#include "oxStreamIO.h"

slaLayerHeightmap::slaLayerHeightmap() = default;

slaLayerHeightmap::~slaLayerHeightmap() = default;

bool slaLayerHeightmap::Serialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (stream.IsLoading() && tag.IsValid() && tag.GetVersion() == 0)
    {
        cbSerializeTag nested(stream, 1);
        nested.Skip();
    }
    return tag.IsValid();
}
