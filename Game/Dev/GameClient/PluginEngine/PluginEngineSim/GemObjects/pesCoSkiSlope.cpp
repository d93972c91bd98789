/*
 * Binds the component to its named pool and serializes nothing beyond a version tag.
 */
#include "pesCoSkiSlope.h"

#include "cbSave.h"

pesCoSkiSlope::pesCoSkiSlope() { BindPool(s_szPoolName); }

pesCoSkiSlope::~pesCoSkiSlope() = default;

bool pesCoSkiSlope::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    return tag.IsValid();
}
