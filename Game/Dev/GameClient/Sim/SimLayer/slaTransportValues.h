#pragma once
// The values the network layers keep on one piece of the road network (a line
// section, a junction, a connected building): floats by diffusion slot and 16-bit
// quantised values by transport slot. Reading or writing past the end grows the
// array first (new entries 0); a slot below 0 reads 0 and writes nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "oxSTLAllocator.h"
#include "oxTypes.h"
#include "oxVector.h"

class cbSave;
class oxStreamIO;
class slaLayerBase;
class slaLayerTransport;
class slaLayerTransportDiffusion;

// A block's slots of one kind: the first E_INLINE of them are kept inside the
// block itself, so that a read or write reaches the value with the block's own
// cache line; a longer array moves to the heap (the engine's container allocator).
template <class T, u32 Inline>
class slaInlineSlots
{
    static_assert(std::is_trivially_copyable_v<T>, "slots are copied as bytes");

public:
    enum : u32
    {
        E_INLINE = Inline,
    };
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    slaInlineSlots() = default;
    slaInlineSlots(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    slaInlineSlots(const slaInlineSlots& other) { assign(other.begin(), other.end()); }
    slaInlineSlots(slaInlineSlots&& other) noexcept { TakeFrom(other); }
    ~slaInlineSlots() { Release(); }
    slaInlineSlots& operator=(const slaInlineSlots& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    slaInlineSlots& operator=(slaInlineSlots&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            TakeFrom(other);
        }
        return *this;
    }
    slaInlineSlots& operator=(std::initializer_list<T> values)
    {
        assign(values.begin(), values.end());
        return *this;
    }

    u32 size() const { return m_uSize; }
    bool empty() const { return m_uSize == 0; }
    u32 capacity() const { return m_uCapacity; }
    // Whether the slots lie inside the block (no heap array held).
    bool IsInline() const { return m_uCapacity <= E_INLINE; }
    T* data() { return IsInline() ? m_aInline : m_pHeap; }
    const T* data() const { return IsInline() ? m_aInline : m_pHeap; }
    T* begin() { return data(); }
    T* end() { return data() + m_uSize; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + m_uSize; }
    T& operator[](u32 i) { return data()[i]; }
    T operator[](u32 i) const { return data()[i]; }

    // New slots take value; a shorter size keeps the storage.
    void resize(u32 count, T value = T())
    {
        if (count > m_uCapacity)
            Reserve(std::max(count, 2 * m_uCapacity));
        if (count > m_uSize)
            std::fill(data() + m_uSize, data() + count, value);
        m_uSize = count;
    }
    void push_back(T value) { resize(m_uSize + 1, value); }
    void clear() { m_uSize = 0; }
    template <class It>
    void assign(It first, It last)
    {
        const u32 count = (u32)(last - first);
        m_uSize = 0;
        if (count > m_uCapacity)
            Reserve(count);
        std::copy(first, last, data());
        m_uSize = count;
    }
    // Empty, back inside the block, any heap array freed.
    void Release()
    {
        if (!IsInline())
            oxSTLAllocator<T>().deallocate(m_pHeap, m_uCapacity);
        m_uCapacity = E_INLINE;
        m_uSize = 0;
    }
    void swap(slaInlineSlots& other) noexcept
    {
        slaInlineSlots held(std::move(other));
        other = std::move(*this);
        *this = std::move(held);
    }

    friend bool operator==(const slaInlineSlots& a, const slaInlineSlots& b)
    {
        return a.m_uSize == b.m_uSize && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    void Reserve(u32 count)
    {
        T* heap = oxSTLAllocator<T>().allocate(count);
        std::copy(begin(), end(), heap);
        if (!IsInline())
            oxSTLAllocator<T>().deallocate(m_pHeap, m_uCapacity);
        m_pHeap = heap;
        m_uCapacity = count;
    }
    // Takes the other's slots and leaves it empty and inline.
    void TakeFrom(slaInlineSlots& other)
    {
        m_uSize = other.m_uSize;
        m_uCapacity = other.m_uCapacity;
        if (other.IsInline())
            std::memcpy(m_aInline, other.m_aInline, sizeof(m_aInline));
        else
            m_pHeap = other.m_pHeap;
        other.m_uCapacity = E_INLINE;
        other.m_uSize = 0;
    }

    union
    {
        T m_aInline[E_INLINE] = {};
        T* m_pHeap;
    };
    u32 m_uSize = 0;
    u32 m_uCapacity = E_INLINE;
};

using slaQuantizedSlots = slaInlineSlots<u16, 12>;
// Six floats take the room of the pointer and sizes a heap array holds anyway.
using slaFloatSlots = slaInlineSlots<f32, 6>;

// A layer's range as its quantised values read it. Unless the range is finite
// and positive a value stores 0 and reads RangeMin.
struct slaQuantizedRange
{
    slaQuantizedRange(f32 rangeMin, f32 rangeMax)
        : m_fMin(rangeMin)
        , m_fMax(rangeMax)
        , m_fSpan(rangeMax - rangeMin)
        , m_bUsable(std::isfinite(m_fSpan) && m_fSpan > 0.0f)
    {}
    u16 Quantize(f32 value) const
    {
        if (!m_bUsable || !(value > m_fMin))
            return 0;
        const f32 scaled = (std::min(value, m_fMax) - m_fMin) / m_fSpan * 65535.0f;
        return scaled >= 65535.0f ? (u16)65535 : (u16)scaled;
    }
    f32 Dequantize(u16 quantized) const { return m_bUsable ? m_fMin + ((f32)quantized / 65535.0f) * m_fSpan : m_fMin; }

    f32 m_fMin;
    f32 m_fMax;
    f32 m_fSpan;
    bool m_bUsable;
};

// What the faded writes of one search share, read from the layer once.
struct slaFadedWrite
{
    slaFadedWrite(const slaLayerTransport& layer, s32 slot, f32 influence, f32 maxCost);
    // The influence faded by the cost: full up to the fade start, then linearly
    // down to 0 at the maximum cost.
    f32 FadedAt(f32 cost) const
    {
        if (cost < m_fFadeStart)
            return m_fInfluence;
        if (cost < m_fMaxCost)
            return (1.0f - (cost - m_fFadeStart) / (m_fMaxCost - m_fFadeStart)) * m_fInfluence;
        return 0.0f;
    }

    slaQuantizedRange m_oRange;
    s32 m_iSlot;
    f32 m_fInfluence;
    f32 m_fMaxCost;
    f32 m_fFadeStart;
};

class slaTransportValues
{
public:
    u16 GetQuantized(s32 slot);
    void SetQuantized(s32 slot, u16 value);
    // A grown array's new slots are 0 already.
    void SetZero(s32 slot)
    {
        if (slot < 0)
            return;
        if ((u32)slot < m_vuQuantized.size())
            m_vuQuantized[(u32)slot] = 0;
        else
            GrowQuantized((u32)slot);
    }
    f32 GetFloat(s32 slot);
    void SetFloat(s32 slot, f32 value);
    // Every quantised slot of the other block: the larger of the two.
    void MergeMax(const slaTransportValues& other);
    // Both arrays emptied, their heap storage released.
    void Clear()
    {
        m_vfValues.Release();
        m_vuQuantized.Release();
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
    bool WriteFaded(const slaFadedWrite& write, f32 cost)
    {
        return WriteIfLarger(write.m_oRange, write.m_iSlot, write.FadedAt(cost));
    }
    bool WriteIfLarger(const slaLayerBase& layer, s32 slot, f32 value);
    bool WriteIfLarger(const slaQuantizedRange& range, s32 slot, f32 value)
    {
        if (slot < 0)
            return false;
        if ((u32)slot >= m_vuQuantized.size())
            GrowQuantized((u32)slot);
        u16& stored = m_vuQuantized[(u32)slot];
        if (!(range.Dequantize(stored) < value))
            return false;
        stored = range.Quantize(value);
        return true;
    }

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

    slaFloatSlots m_vfValues;
    slaQuantizedSlots m_vuQuantized;

private:
    // The quantised array grown to hold the slot; out of line, so that the
    // inlined writes stay short.
    void GrowQuantized(u32 slot);
};
