// The tourist profile record's saving; named for ViewCommand, kept in the core (see the header).
#include "vcmTouristProfileParams.h"

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"

// Loading and saving share this one path. A newer chunk is refused only when loading.
bool vcmTouristProfileParams::Serialize(oxStreamIO& stream)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid() || (loading && tag.GetVersion() > E_CHUNK_VERSION))
    {
        OX_ERROR("SIMTOURIST", "vcmTouristProfileParams::Serialize : damaged profile request");
        if (loading)
            tag.Skip();
        return false;
    }
    // A version 1 chunk succeeds here without touching the fields, so they keep whatever the
    // record held before the call.
    if (tag.GetVersion() < 2)
        return true;
    // The values go through a local array and the fields are assigned only after all six were
    // transferred, so a load cut off at the fourth value leaves the record as it was.
    u32 values[6] = {DurationInDays, Consumer, Sociability, Athletic, Gluttony, Richness};
    if (stream.Serialize(values, 4, 6) != 6)
    {
        OX_ERROR("SIMTOURIST", "vcmTouristProfileParams::Serialize : the profile request is cut off");
        return false;
    }
    DurationInDays = values[0];
    Consumer = values[1];
    Sociability = values[2];
    Athletic = values[3];
    Gluttony = values[4];
    Richness = values[5];
    return true;
}
