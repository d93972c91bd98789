#pragma once
// The chunk of one history record: written at the current version; read into a
// copy that replaces the record only when the whole chunk was good. Whatever a
// chunk holds beyond the fields its version defines is skipped; a damaged or
// newer chunk is reported as what and skipped.
#include <algorithm>
#include <initializer_list>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"

template <class T, class Fields>
bool scHistoSerializeChunk(oxStreamIO& stream, T& object, u16 current, const char* what, Fields fields)
{
    cbSerializeTag tag(stream, current);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (!stream.IsLoading())
        return fields(object, version);
    T read(object);
    const bool ok = version <= current && fields(read, version);
    tag.Skip();
    if (!ok)
    {
        OX_ERROR("SIM", "%s (version %u)", what, version);
        return false;
    }
    object = read;
    return true;
}

// The values in order; false at the first that fails.
inline bool scHistoSerializeU32s(oxStreamIO& stream, std::initializer_list<u32*> values)
{
    return std::all_of(values.begin(), values.end(),
                       [&stream](u32* value) { return stream.SerializeU32(*value) == 1; });
}
