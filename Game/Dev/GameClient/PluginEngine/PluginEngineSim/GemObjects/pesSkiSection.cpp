/*
 * Derives piste levels from a slope value or from a histogram of levels, and saves and loads a ski
 * section. Loading and saving share one path, so the field order is the stored format, and the
 * version decides which trailing fields exist.
 */
#include "pesSkiSection.h"

#include <cmath>

#include "cbSave.h"
#include "ceSaveTag.h"
#include "oxLog.h"
#include "oxStreamIO.h"

pesESkiLevel pesSkiLevelFromSlope(f32 value)
{
    // The thresholds apply to the scaled value: 20 gives 51 and is Blue, 19 gives 48.45 and stays
    // Green. NaN fails every test and ends as Green.
    const f32 s = value * 2.55f;
    if (s >= 200.0f)
        return pesESkiLevel_Black;
    if (s >= 127.0f)
        return pesESkiLevel_Red;
    if (s >= 50.0f)
        return pesESkiLevel_Blue;
    return pesESkiLevel_Green;
}

pesESkiLevel pesSkiLevelFromHistogram(const u32 (&histogram)[pesESkiLevel_COUNT])
{
    const f32 n = (f32)histogram[pesESkiLevel_Green] + (f32)histogram[pesESkiLevel_Blue] +
                  (f32)histogram[pesESkiLevel_Red] + (f32)histogram[pesESkiLevel_Black];
    if (!(n > 0.0f))
        return pesESkiLevel_Green;
    // A rounded root mean square of the ranks 0 to 3, so steep parts weigh more: three Green and
    // one Black give sqrt(9 / 4) + 0.5 = 2, which is Red, where a plain mean of 0.75 would round
    // to Blue.
    const f32 sum = (f32)histogram[pesESkiLevel_Blue] + 4.0f * (f32)histogram[pesESkiLevel_Red] +
                    9.0f * (f32)histogram[pesESkiLevel_Black];
    const s32 level = (s32)(std::sqrt(sum / n) + 0.5f);
    return level >= pesESkiLevel_Black ? pesESkiLevel_Black : (pesESkiLevel)level;
}

bool pesSerializeSkiLevel(oxStreamIO& stream, pesESkiLevel& level, const char* what)
{
    u32 raw = (u32)level;
    if (stream.SerializeU32(raw) != 1)
        return false;
    if (stream.IsLoading())
    {
        // Checked before the cast, since the level later serves as a table index.
        if (raw >= (u32)pesESkiLevel_COUNT)
        {
            OX_ERROR("PluginEngineSim", "%s : ski level %u refused, Green used", what, raw);
            raw = pesESkiLevel_Green;
        }
        level = (pesESkiLevel)raw;
    }
    return true;
}

bool pesSkiSection::Serialize(oxStreamIO& stream, cbSave* save, pesCoSkiLine* owner)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (stream.IsLoading())
        m_pOwner = owner;
    if (stream.SerializeF32(m_fSlope) != 1)
        return false;
    // A damaged slope becomes 0 and loading goes on.
    if (stream.IsLoading() && !std::isfinite(m_fSlope))
        m_fSlope = 0.0f;
    if (!pesSerializeSkiLevel(stream, m_eSkiLevel, "pesSkiSection::Serialize") ||
        !pesSerializeSkiLevel(stream, m_eRevertSkiLevel, "pesSkiSection::Serialize"))
        return false;
    if (version >= 1)
    {
        // The stored owner may name another line: it is read and dropped.
        if (stream.IsLoading())
        {
            if (save)
                save->SkipPointer();
            else
            {
                u32 none = 0;
                if (stream.SerializeU32(none) != 1)
                    return false;
            }
        }
        else
        {
            // Saving must fill the same place that loading skips: a pointer with a save, a zero
            // u32 without one. Otherwise the length after it would be misread.
            pesCoSkiLine* stored = owner;
            if (save)
                save->SerializePointer(stored, ceSaveTag::E_COMPONENT);
            else
            {
                u32 none = 0;
                if (stream.SerializeU32(none) != 1)
                    return false;
            }
        }
    }
    // Data before version 2 holds no length, so m_fLength keeps the value it had.
    if (version >= 2 && stream.SerializeF32(m_fLength) != 1)
        return false;
    return true;
}
