#include "slaLayerCombination.h"

#include "cbSave.h"

slaLayerCombination::slaLayerCombination() = default;

slaLayerCombination::~slaLayerCombination() = default;

bool slaLayerCombination::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    if (tag.GetVersion() >= 3)
        return slaLayerBase::Serialize(stream, save);
    if (stream.IsLoading() && tag.GetVersion() < 2)
        tag.Skip();
    return true;
}
