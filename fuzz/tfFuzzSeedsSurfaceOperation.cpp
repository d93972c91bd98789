// Seeds of fuzz_surfaceoperation: a selector byte before a design-file section
// text, a section chunk, a record's type and record chunks, or a plane position
// chunk, each written by the project's own writers.
#include <memory>
#include <string>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "ssfPsSurfaceOperation.h"
#include "ssfSOInfo.h"
#include "ssfSurfaceOperation.h"
#include "tfFuzzSurfaceOperation.h"

namespace
{
// The selector goes through the stream as its first byte, so the chunk written afterwards follows
// it and SurfaceSeedBytes has nothing to add.
std::shared_ptr<oxStreamBin> SurfaceSeedWriter(u8 selector)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    out->SerializeU8(selector);
    return out;
}

std::string SurfaceSeedBytes(oxStreamBin& out) { return std::string((const char*)out.GetBuffer(), out.GetSize()); }

// The second text nests three operations, an expand holding an expand holding a pattern fill, to
// exercise recursion. The others are single operations with limits, a width or an outline of three
// points.
const char* const kSurfaceSeedTexts[] = {
    "<SurfaceOperation><Type>PATTERNFILL</Type><RandomizeLayout>1</RandomizeLayout>"
    "<AreaLimits>100 200</AreaLimits><AreaEfficiency>0.2 0.6 1</AreaEfficiency></SurfaceOperation>",
    "<SurfaceOperation><Type>EXPAND</Type><ExpandWidth>12</ExpandWidth><IsPlaza>1</IsPlaza><SubOperation>"
    "<SurfaceOperation><Type>EXPAND</Type><SubOperation><SurfaceOperation><Type>PATTERNFILL</Type>"
    "</SurfaceOperation></SubOperation></SurfaceOperation></SubOperation></SurfaceOperation>",
    "<SurfaceOperation><Type>EXPANDSOURCE</Type><ExpandWidth>4</ExpandWidth></SurfaceOperation>",
    "<SurfaceOperation><Type>BRUSH</Type><Outline><Pos>0 0 0</Pos><Pos>0 5 1</Pos><Pos>5 5 2</Pos>"
    "</Outline></SurfaceOperation>",
};
} // namespace

// Each text gives a text seed, a section chunk and, if the section has a record, a record chunk.
// Two plane position chunks come last, and one counter numbers them all.
void tfFuzzSurfaceOperationSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    cbSave::s_uCurrentVersion = 21;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    // Declared ahead of the loops because its manager creates the operations that the positions
    // hold further down.
    tfFuzzSurfaceWorld world;
    int n = 0;
    for (const char* text : kSurfaceSeedTexts)
    {
        // Text seeds bypass the stream, so here the selector byte is put in front by hand.
        seed("fuzz_surfaceoperation", n++, std::string(1, (char)tfEFuzzSurfaceInput_SECTION_XML) + text);
        oxXML document;
        document.Parse(text);
        ssfPsSurfaceOperation section;
        // Fills the section from the parsed root element, so the chunk below holds the same
        // operation as the text seed just made.
        section.Create(&document, document.GetFirstChild());
        auto chunk = SurfaceSeedWriter(tfEFuzzSurfaceInput_SECTION_CHUNK);
        section.Serialize(*chunk);
        seed("fuzz_surfaceoperation", n++, SurfaceSeedBytes(*chunk));
        // Without a record no number is used up, so the numbers of later seeds depend on which
        // texts yield one.
        if (ssfSOInfo* record = section.GetInfo())
        {
            auto bytes = SurfaceSeedWriter(tfEFuzzSurfaceInput_RECORD_CHUNK);
            s32 type = (s32)record->GetType();
            // The type is written ahead of the record's own chunk, so a reader can know which kind
            // of record to make before reading it.
            ssfSOInfo::s_SerializeType(*bytes, type);
            record->Serialize(*bytes);
            seed("fuzz_surfaceoperation", n++, SurfaceSeedBytes(*bytes));
        }
    }
    const oxVector<P3f> outlines[] = {
        {},
        {P3f(0, 0, 0), P3f(0, 10, 1), P3f(10, 10, 2), P3f(10, 0, 1)},
    };
    // The empty outline gives a position without points, while the second is a square with heights
    // from 0 to 2.
    for (const oxVector<P3f>& outline : outlines)
    {
        ssfCoPlanePosition position;
        // Paired with OnDestroy at the end of the pass, which must come after the chunk is
        // written.
        position.OnCreate(nullptr, nullptr);
        position.SetOutline(outline);
        ssfSurfaceOperation* fill = world.manager.CreateSurfaceOperation(ssfESurfaceType_SO_PATTERNFILL);
        fill->Create(outline);
        position.GetSurfaces().push_back(fill);
        // The fill above was given the outline, but this expand operation stays as the manager
        // made it, so the list holds a set up and a bare operation.
        position.GetSurfaces().push_back(world.manager.CreateSurfaceOperation(ssfESurfaceType_SO_EXPAND));
        auto bytes = SurfaceSeedWriter(tfEFuzzSurfaceInput_POSITION_CHUNK);
        position.Serialize(*bytes, nullptr);
        seed("fuzz_surfaceoperation", n++, SurfaceSeedBytes(*bytes));
        position.OnDestroy();
    }
}
