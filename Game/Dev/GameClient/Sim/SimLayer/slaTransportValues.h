#pragma once
// The values the network layers keep on one piece of the road network (a line
// section, a junction, a connected building): floats by diffusion slot and 16-bit
// quantised values by transport slot. Reading or writing past the end grows the
// array first (new entries 0); a slot below 0 reads 0 and writes nothing.
#include "oxTypes.h"
#include "oxVector.h"

class cbSave;
class oxStreamIO;
class slaLayerBase;
class slaLayerTransport;
class slaLayerTransportDiffusion;

class slaTransportValues
{
public:
    u16 GetQuantized(s32 slot);
    void SetQuantized(s32 slot, u16 value);
    void SetZero(s32 slot) { SetQuantized(slot, 0); }
    f32 GetFloat(s32 slot);
    void SetFloat(s32 slot, f32 value);
    // Every quantised slot of the other block: the larger of the two.
    void MergeMax(const slaTransportValues& other);
    // Both arrays emptied, their storage released.
    void Clear()
    {
        oxVector<f32>().swap(m_vfValues);
        oxVector<u16>().swap(m_vuQuantized);
    }
    // A layer value as a 16-bit fraction of the layer's range and back, in single
    // precision. Unless the range is finite and positive a value stores 0 and
    // reads RangeMin.
    static u16 s_Quantize(f32 value, f32 rangeMin, f32 rangeMax);
    static f32 s_Dequantize(u16 quantized, f32 rangeMin, f32 rangeMax);
    static u16 s_Quantize(const slaLayerBase& layer, f32 value);
    static f32 s_Dequantize(const slaLayerBase& layer, u16 quantized);

    // The groups' values combined by the layer's mode, clamped to its range.
    f32 GetLayerValue(const slaLayerTransport& layer);
    // The same with a preview slot: the group of that id takes the larger of its
    // value and the preview's; without such a group the preview adds one term.
    f32 GetPreviewValue(const slaLayerTransport& layer, s32 previewSlot, s32 groupId);
    // The influence faded by the cost (full up to FadeTimeFactor of the maximum
    // cost, then linearly down to 0), stored when above the slot's value.
    bool WriteFaded(const slaLayerTransport& layer, s32 slot, f32 cost, f32 influence, f32 maxCost);
    bool WriteIfLarger(const slaLayerBase& layer, s32 slot, f32 value);

    // The float slot becomes max(0, value + x).
    void AddFloat(s32 slot, f32 x);
    // The layer's erosion of the float slot.
    void Erode(const slaLayerTransportDiffusion& layer, s32 slot);
    // The fourth-power mean of this block and its neighbours at the source slot,
    // its fourth root into the destination slot.
    void DiffuseFrom(s32 sourceSlot, s32 destinationSlot, const oxVector<slaTransportValues*>& neighbours);
    // The steps of DiffuseFrom: a value's fourth power, and the fourth root of the
    // mean of count such powers summed (0 for a sum of 0).
    static f32 s_FourthPower(f32 v)
    {
        const f32 square = v * v;
        return square * square;
    }
    static f32 s_FourthRootOfMean(f32 sum, u32 count);

    // Before file version 17 eight bytes come first; the arrays are kept only in saves
    // that include network layer values, the float one after file version 27.
    bool Serialize(oxStreamIO& stream, cbSave& save);

    oxVector<f32> m_vfValues;
    oxVector<u16> m_vuQuantized;
};
