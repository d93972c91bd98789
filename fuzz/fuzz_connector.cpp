// Connector and lane-graph chunks of a save. The first byte picks the reader:
// 0 a junction connector, 1 a line connector, 2 a connector plug, 3 a track
// with its two junctions; the rest is the save, whose first ids name the
// objects the chunk may point at (the owner component and a pattern for
// connectors; a connector, two pattern tracks and a pattern junction for
// tracks). Once pointers are resolved, every pointer read is one of those
// objects, an object of the chunk itself, or null.
#include <memory>

#include "cbSave.h"
#include "ceComponent.h"
#include "oxStreamBin.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackBase.h"
#include "strTrackPattern.h"
#include "tfFuzzSupport.h"

namespace
{
class FuzzOwner : public ceComponent
{};

void ReadConnector(stConnectorBase& connector, oxStreamBin& stream, cbSave& save, FuzzOwner& owner,
                   strTrackPattern& pattern)
{
    save.RegisterObject(&owner);
    save.RegisterObject(&pattern, strESaveTag_PATTERN);
    TF_FUZZ_CHECK(connector.Init(&owner));
    connector.Serialize(stream, save);
    save.ResolvePointers(true);
    TF_FUZZ_CHECK(connector.GetOwner() == &owner);
    TF_FUZZ_CHECK(!connector.GetTrackPattern() || connector.GetTrackPattern() == &pattern);
    // Saved attachments point at plugs of the save only; forget them unread.
    for (u32 i = connector.GetPlugCount(); i-- > 0;)
        if (stConnectorPlug* plug = connector.GetPlug(i))
            TF_FUZZ_CHECK(plug->GetOwner() == nullptr || plug->GetOwner() == &connector || i > 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size < 1)
        return 0;
    const u8 reader = data[0] % 4;
    cbSave::s_uCurrentVersion = 21;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    auto stream = std::make_shared<oxStreamBin>();
    if (size > 1)
        stream->CopyFromBuffer(data + 1, (u32)(size - 1));
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    cbSave save(37, 0);
    save.SetStream(stream);
    FuzzOwner owner;
    strTrackPattern pattern;
    if (reader == 0)
    {
        stConnectorJunction junction;
        ReadConnector(junction, *stream, save, owner, pattern);
        junction.SetAttachedPlugs(oxVector<stConnectorPlug*>());
        junction.Exit();
    }
    else if (reader == 1)
    {
        stConnectorLine line;
        ReadConnector(line, *stream, save, owner, pattern);
        while (line.GetPlugCount() > 2)
        {
            const u32 before = line.GetPlugCount();
            line.DetachPlug(line.GetPlug(before - 1));
            if (line.GetPlugCount() == before)
                break;
        }
        line.Exit();
    }
    else if (reader == 2)
    {
        stConnectorLine madeBy;
        stConnectorPlug plug;
        plug.SetOwner(&madeBy);
        plug.Serialize(*stream, save);
        save.ResolvePointers(true);
        TF_FUZZ_CHECK(plug.GetOwner() == &madeBy || plug.GetOwner() == nullptr);
    }
    else
    {
        stConnectorLine connector;
        strPsTrack prototypes[2];
        strPsJunction junctionPrototype;
        save.RegisterObject(&connector, strESaveTag_CONNECTOR);
        save.RegisterObject(&prototypes[0], strESaveTag_TRACK);
        save.RegisterObject(&prototypes[1], strESaveTag_TRACK);
        save.RegisterObject(&junctionPrototype, strESaveTag_JUNCTION);
        strTrackBase track;
        strJunctionBase ends[2];
        const bool ok = track.Serialize(*stream, save);
        ends[0].Serialize(*stream, save);
        ends[1].Serialize(*stream, save);
        save.ResolvePointers(true);
        if (ok)
            TF_FUZZ_CHECK(track.GetSectionCount() == 0 ||
                          track.GetSectionPrototype(track.GetSectionCount() - 1) == nullptr ||
                          track.GetSectionPrototype(track.GetSectionCount() - 1) == &prototypes[0] ||
                          track.GetSectionPrototype(track.GetSectionCount() - 1) == &prototypes[1]);
        for (const strJunctionBase& end : ends)
            TF_FUZZ_CHECK(end.GetPrototype() == nullptr || end.GetPrototype() == &junctionPrototype);
    }
    return 0;
}
