// Seeds of fuzz_expand: a selector byte before an expand chunk (versions 3, 2, 1
// and 0, with and without references), an expand-source chunk and a brush chunk,
// each written by the project's own writers.
#include <memory>
#include <string>

#include "cbPools.h"
#include "cbSave.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "ssfSOExpand.h"
#include "ssfSOExpandSource.h"
#include "ssfSOInfo.h"
#include "tfFuzzExpand.h"

namespace
{
// Serializes expand, expand-source and brush objects into memory streams and passes the bytes to
// fuzz_expand. The selector is the first thing written to the stream, so the finished buffer is
// already a whole seed and needs no prefix. Numbers 0 and 1 are the same expand with and without a
// save, 2 to 4 are the older versions built by hand, 5 is the source and 6 the brush.
std::shared_ptr<oxStreamBin> ExpandSeedWriter(u8 selector)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    out->SerializeU8(selector);
    return out;
}

std::string ExpandSeedBytes(oxStreamBin& out) { return std::string((const char*)out.GetBuffer(), out.GetSize()); }

// A 10 by 10 square whose third coordinate is (x + y) / 10, giving 0, 1, 2, 1, so the four corners
// lie in one sloping plane.
const oxVector<P3f> kExpandSeedOutline = {P3f(0, 0, 0), P3f(0, 10, 1), P3f(10, 10, 2), P3f(10, 0, 1)};
} // namespace

void tfFuzzExpandSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    // This is static state that stays set after the function returns; it matches the 21 given to
    // the save object below.
    cbSave::s_uCurrentVersion = 21;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    int n = 0;
    {
        // With two sub-operations and a source, written with a save.
        ssfSOInfoExpand info;
        // Declared after info, which it points to, so it is destroyed first.
        ssfSOExpand expand;
        expand.SetInfo(&info);
        expand.Create(kExpandSeedOutline);
        ssfSOExpand* sub = OX_NEW(E_POOL_SIM) ssfSOExpand();
        // One live entry and one null entry, so the chunk is written from both cases.
        expand.SetSubOperations({sub, nullptr});
        expand.SetSources({&expand});
        auto out = ExpandSeedWriter(tfEFuzzExpandInput_EXPAND);
        cbSave save(21, 0);
        save.SetStream(out);
        expand.Serialize(*out, &save);
        seed("fuzz_expand", n++, ExpandSeedBytes(*out));
        auto bare = ExpandSeedWriter(tfEFuzzExpandInput_EXPAND);
        expand.Serialize(*bare, nullptr);
        seed("fuzz_expand", n++, ExpandSeedBytes(*bare));
        expand.Destroy();
    }
    // Older chunks: the version word, then what that version holds.
    for (u16 version : {2, 1, 0})
    {
        auto out = ExpandSeedWriter(tfEFuzzExpandInput_EXPAND);
        {
            cbSerializeTag tag(*out, version);
            ssfPlanarPart part;
            part.Create(kExpandSeedOutline);
            // Version 2 gets the planar part and two zero words, version 1 the part alone, and
            // version 0 nothing after the tag.
            if (version >= 1)
                part.Serialize(*out);
            if (version >= 2)
            {
                u32 none = 0;
                out->SerializeU32(none);
                out->SerializeU32(none);
            }
        }
        seed("fuzz_expand", n++, ExpandSeedBytes(*out));
    }
    {
        ssfSOInfoExpandSource info;
        ssfSOExpandSource source;
        source.SetInfo(&info);
        source.Create(kExpandSeedOutline);
        auto out = ExpandSeedWriter(tfEFuzzExpandInput_EXPANDSOURCE);
        source.Serialize(*out, nullptr);
        seed("fuzz_expand", n++, ExpandSeedBytes(*out));
    }
    {
        ssfSOBrush brush;
        auto out = ExpandSeedWriter(tfEFuzzExpandInput_BRUSH);
        brush.Serialize(*out, nullptr);
        seed("fuzz_expand", n++, ExpandSeedBytes(*out));
    }
}
