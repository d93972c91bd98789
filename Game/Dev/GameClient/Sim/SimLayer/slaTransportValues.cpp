/*
 * Holds layer values in slots that appear on first access: 16-bit fractions of a layer's range for
 * the transport groups, plain floats for diffusion. Group values are quantised on writing; reading
 * a layer value dequantises each group's slot, combines the results by the layer's mode and clamps
 * them. The float operations read through GetFloat and store through SetFloat. Even a read may
 * resize an array, so a reference into one must not be kept across an access to a higher slot.
 */
#include "slaTransportValues.h"

#include <cmath>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "slaErosion.h"
#include "slaLayerTransport.h"

namespace
{
// An array as a u32 count and its elements; a count past the data is refused.
template <class Values>
bool slaSerializeValues(oxStreamIO& stream, Values& values)
{
    using T = typename Values::value_type;
    u32 count = (u32)values.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        // Checked before the resize, so a corrupt count allocates nothing. Ten 16-bit values need
        // 20 bytes and are refused when 12 remain.
        if ((u64)count * sizeof(T) > stream.GetBytesLeft())
        {
            OX_ERROR("SimLayer", "Layer values: %u values run past the end of the data", count);
            values.clear();
            return false;
        }
        values.resize(count);
    }
    for (T& v : values)
        if (stream.Serialize(&v, (u32)sizeof(T), 1) != 1)
            return false;
    return true;
}

// The slot must not be negative, as the cast would turn it into a huge index; callers test that
// first. Slot 7 on an array of 3 gives size 8, with slots 3 to 7 zero.
template <class Values>
typename Values::value_type& slaGrownTo(Values& values, s32 slot)
{
    if ((u32)slot >= values.size())
        values.resize((u32)slot + 1, typename Values::value_type());
    return values[(u32)slot];
}
} // namespace

// The slot must lie past the current end, since resize would otherwise shorten the array and drop
// the slots above it.
void slaTransportValues::GrowQuantized(u32 slot) { m_vuQuantized.resize(slot + 1, 0); }

u16 slaTransportValues::GetQuantized(s32 slot) { return slot < 0 ? 0 : slaGrownTo(m_vuQuantized, slot); }

void slaTransportValues::SetQuantized(s32 slot, u16 value)
{
    if (slot >= 0)
        slaGrownTo(m_vuQuantized, slot) = value;
}

f32 slaTransportValues::GetFloat(s32 slot) { return slot < 0 ? 0.0f : slaGrownTo(m_vfValues, slot); }

void slaTransportValues::SetFloat(s32 slot, f32 value)
{
    if (slot >= 0)
        slaGrownTo(m_vfValues, slot) = value;
}

void slaTransportValues::MergeMax(const slaTransportValues& other)
{
    // Growing first lets the loop index both arrays. Raw values compare correctly as long as both
    // blocks quantised a slot against the same range.
    if (m_vuQuantized.size() < other.m_vuQuantized.size())
        m_vuQuantized.resize(other.m_vuQuantized.size(), 0);
    for (u32 i = 0; i < other.m_vuQuantized.size(); ++i)
        if (other.m_vuQuantized[i] > m_vuQuantized[i])
            m_vuQuantized[i] = other.m_vuQuantized[i];
}

namespace
{
f32 slaCombine(slaELayerMode mode, f32 sum, f32 x) { return mode == slaELayerMode_MAX ? std::max(sum, x) : sum + x; }

// A range without span reads RangeMin, as its quantised values do.
f32 slaClampToRange(const slaLayerBase& layer, f32 value)
{
    if (!slaQuantizedRange(layer.GetRangeMin(), layer.GetRangeMax()).m_bUsable)
        return layer.GetRangeMin();
    return std::min(std::max(value, layer.GetRangeMin()), layer.GetRangeMax());
}
} // namespace

// The fraction is truncated: 50 in a range of 0 to 100 scales to 32767.5, stores 32767 and reads
// back as about 49.999.
u16 slaTransportValues::s_Quantize(f32 value, f32 rangeMin, f32 rangeMax)
{
    return slaQuantizedRange(rangeMin, rangeMax).Quantize(value);
}

f32 slaTransportValues::s_Dequantize(u16 quantized, f32 rangeMin, f32 rangeMax)
{
    return slaQuantizedRange(rangeMin, rangeMax).Dequantize(quantized);
}

u16 slaTransportValues::s_Quantize(const slaLayerBase& layer, f32 value)
{
    return s_Quantize(value, layer.GetRangeMin(), layer.GetRangeMax());
}

f32 slaTransportValues::s_Dequantize(const slaLayerBase& layer, u16 quantized)
{
    return s_Dequantize(quantized, layer.GetRangeMin(), layer.GetRangeMax());
}

f32 slaTransportValues::GetLayerValue(const slaLayerTransport& layer)
{
    const slaELayerMode mode = layer.GetMode();
    // Without groups the sum stays 0 and is then clamped, so a range of 10 to 20 reads 10.
    f32 sum = 0.0f;
    for (const slaTransportGroup& group : layer.GetGroups())
        sum = slaCombine(mode, sum, s_Dequantize(layer, GetQuantized(group.m_iSlot)));
    return slaClampToRange(layer, sum);
}

f32 slaTransportValues::GetPreviewValue(const slaLayerTransport& layer, s32 previewSlot, s32 groupId)
{
    if (previewSlot == -1)
        return GetLayerValue(layer);
    const slaELayerMode mode = layer.GetMode();
    const u16 preview = GetQuantized(previewSlot);
    bool found = false;
    f32 sum = 0.0f;
    for (const slaTransportGroup& group : layer.GetGroups())
    {
        u16 q = GetQuantized(group.m_iSlot);
        if (group.m_iId == groupId)
        {
            // With groups at 20 and 30 in a range of 0 to 100 and a preview of 50 for the second,
            // adding gives about 70; if no group matches, it gives about 100.
            q = std::max(q, preview);
            found = true;
        }
        sum = slaCombine(mode, sum, s_Dequantize(layer, q));
    }
    if (!found)
        sum = slaCombine(mode, sum, s_Dequantize(layer, preview));
    return slaClampToRange(layer, sum);
}

// With a fade factor of 0.75 and a maximum cost of 40 the fade starts at 30, so a cost of 35 keeps
// half the influence. A factor of 1 leaves no fading stretch, and FadedAt never reaches its
// division.
slaFadedWrite::slaFadedWrite(const slaLayerTransport& layer, s32 slot, f32 influence, f32 maxCost)
    : m_oRange(layer.GetRangeMin(), layer.GetRangeMax())
    , m_iSlot(slot)
    , m_fInfluence(influence)
    , m_fMaxCost(maxCost)
    , m_fFadeStart(layer.GetFadeTimeFactor() * maxCost)
{}

bool slaTransportValues::WriteFaded(const slaLayerTransport& layer, s32 slot, f32 cost, f32 influence, f32 maxCost)
{
    return WriteFaded(slaFadedWrite(layer, slot, influence, maxCost), cost);
}

bool slaTransportValues::WriteIfLarger(const slaLayerBase& layer, s32 slot, f32 value)
{
    return WriteIfLarger(slaQuantizedRange(layer.GetRangeMin(), layer.GetRangeMax()), slot, value);
}

// Adding -5 to a slot holding 3 stores 0.
void slaTransportValues::AddFloat(s32 slot, f32 x) { SetFloat(slot, std::max(0.0f, GetFloat(slot) + x)); }

void slaTransportValues::Erode(const slaLayerTransportDiffusion& layer, s32 slot)
{
    SetFloat(slot, slaErodedValue(GetFloat(slot), (f64)layer.GetErosionPower(), layer.GetErosionFactor(),
                                  layer.GetErosionConstant()));
}

void slaTransportValues::DiffuseFrom(s32 sourceSlot, s32 destinationSlot,
                                     const oxVector<slaTransportValues*>& neighbours)
{
    // The block counts itself, so the mean never divides by zero; null neighbours are left out,
    // while neighbours holding 0 still lower it. Values 2 and 0 give 16 / 2 = 8, whose fourth root
    // is about 1.68. Separate source and destination slots keep the result independent of the
    // order in which blocks are processed.
    f32 sum = s_FourthPower(GetFloat(sourceSlot));
    u32 count = 1;
    for (slaTransportValues* neighbour : neighbours)
        if (neighbour)
        {
            sum += s_FourthPower(neighbour->GetFloat(sourceSlot));
            ++count;
        }
    SetFloat(destinationSlot, s_FourthRootOfMean(sum, count));
}

f32 slaTransportValues::s_FourthRootOfMean(f32 sum, u32 count)
{
    // The count must be at least 1. A NaN mean ends as 0, because std::max keeps its first
    // argument when the comparison fails.
    const f32 mean = sum / (f32)count;
    // The fourth root of zero is zero, without the call.
    return std::max(0.0f, mean == 0.0f ? 0.0f : (f32)std::pow((f64)mean, 0.25));
}

bool slaTransportValues::Serialize(oxStreamIO& stream, cbSave& save)
{
    if (save.GetVersion() < 17)
    {
        // Loaded words are discarded; saving in such a version writes two zeros, keeping the
        // layout aligned.
        u32 legacy[2] = {0, 0};
        if (stream.SerializeU32(legacy[0]) != 1 || stream.SerializeU32(legacy[1]) != 1)
            return false;
    }
    if (!save.IsFullData())
        return true;
    if (!slaSerializeValues(stream, m_vuQuantized))
        return false;
    return save.GetVersion() <= 27 || slaSerializeValues(stream, m_vfValues);
}

static_assert(sizeof(slaTransportValues) <= sizeof(oxVector<f32>) + sizeof(slaQuantizedSlots),
              "the inline float slots take no more room than a heap array");
