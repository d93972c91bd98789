#pragma once
// The values the network layers keep on one piece of the road network (a line
// section, a junction, a connected building): floats by diffusion slot and 16-bit
// quantised values by transport slot. Reading or writing past the end grows the
// array first (new entries 0); a slot below 0 reads 0 and writes nothing.
#include "oxTypes.h"
#include "oxVector.h"

class cbSave;
class oxStreamIO;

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
    // Before file version 17 eight bytes come first; the arrays are kept only in saves
    // that include network layer values, the float one after file version 27.
    bool Serialize(oxStreamIO& stream, cbSave& save);

    oxVector<f32> m_vfValues;
    oxVector<u16> m_vuQuantized;
};
