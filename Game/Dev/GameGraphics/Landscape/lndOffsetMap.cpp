/*
 * Packs the difference between two float height maps into 16-bit steps and takes it out of a float
 * map again. Build and SubtractFrom are inverses, up to truncation and clamping, only when given
 * the same scale. Serialize puts the grid inside a versioned section and leaves the grid alone
 * when that section is not valid.
 */
#include "lndOffsetMap.h"

#include "lndFloatMap.h"
#include "lndSection.h"
#include "oxLog.h"
#include "oxStreamIO.h"

namespace
{
const u32 k_OffsetMapVersion = 1;
// One step is about 2 mm, and the 16-bit range then ends at about 64.1 metres either way.
const f32 k_OffsetUnitsPerMetre = 511.0f;
} // namespace

lndOffsetMap::lndOffsetMap() = default;

lndOffsetMap::~lndOffsetMap() = default;

bool lndOffsetMap::Build(const lndFloatMap& current, const lndFloatMap& reference, f32 scale)
{
    if (!Resize(current.GetWidth(), current.GetHeight()))
        return false;
    bool reported = false;
    for (s32 y = 0; y < (s32)current.GetHeight(); ++y)
        for (s32 x = 0; x < (s32)current.GetWidth(); ++x)
        {
            // Samples of 10 and 8.5 at scale 2 differ by 3 metres and are stored as 1533.
            f32 e = current.Get(x, y) * scale - reference.Get(x, y) * scale;
            // Equal samples are not written, so this needs Resize to have left them at 0.
            if (e == 0.0f)
                continue;
            e *= k_OffsetUnitsPerMetre;
            // Written as a negated range test so that NaN, which fails both comparisons, enters
            // the branch.
            if (!(e > -32768.0f && e < 32767.0f))
            {
                if (!reported)
                    OX_ERROR("LANDSCAPE", "Terraforming value exceeds min/max range of +-%i meters. We lost precision",
                             64);
                reported = true;
                // NaN goes to the low end as well: no value outside the 16 bits reaches the cast.
                e = e >= 32767.0f ? 32767.0f : (e > -32768.0f ? e : -32768.0f);
            }
            Set(x, y, (s16)e);
        }
    return true;
}

bool lndOffsetMap::SubtractFrom(lndFloatMap& destination, const lndFloatMap& source, f32 scale) const
{
    // Built apart first: the destination may be the source itself.
    lndFloatMap result;
    if (!result.Resize(source.GetWidth(), source.GetHeight()))
        return false;
    // Undoes the example in Build: (10 * 2 - 1533 / 511) / 2 = 8.5. The scale is a divisor and so
    // must not be 0.
    for (s32 y = 0; y < (s32)source.GetHeight(); ++y)
        for (s32 x = 0; x < (s32)source.GetWidth(); ++x)
            result.Set(x, y, (source.Get(x, y) * scale - (f32)Get(x, y) / k_OffsetUnitsPerMetre) / scale);
    return destination.CopyFrom(result);
}

bool lndOffsetMap::Serialize(oxStreamIO& stream)
{
    lndSection section(stream, k_OffsetMapVersion);
    if (!section.IsValid())
        return false;
    return SerializeGrid(stream, "lndOffsetMap::Serialize", &section);
}
