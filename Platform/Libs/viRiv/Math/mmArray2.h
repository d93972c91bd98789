#pragma once
// A two-dimensional array: one contiguous block, element (x, y) at x + width * y.
// The block is either owned (made by Resize) or lent by the caller (Attach).
#include <algorithm>
#include <new>

#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxTypes.h"

template <class T>
class mmArray2
{
public:
    mmArray2() = default;
    mmArray2(u32 width, u32 height) { Resize(width, height); }
    mmArray2(const mmArray2& other) { *this = other; }
    ~mmArray2() { Free(); }

    // Resizes to the source and copies every element.
    mmArray2& operator=(const mmArray2& other)
    {
        if (this == &other)
            return *this;
        if (Resize(other.m_uWidth, other.m_uHeight) && m_pData)
            std::copy(other.m_pData, other.m_pData + GetCount(), m_pData);
        return *this;
    }

    // The storage is made again only when the element count changes; a zero count
    // frees it. False (and an empty array) when the memory cannot be had.
    bool Resize(u32 width, u32 height)
    {
        const u64 count = (u64)width * (u64)height;
        if (count != GetCount() || !m_bOwnsStorage)
        {
            Free();
            if (count)
            {
                m_pData = new (std::nothrow) T[count];
                if (!m_pData)
                {
                    m_uWidth = m_uHeight = 0;
                    return false;
                }
            }
        }
        m_uWidth = width;
        m_uHeight = height;
        return true;
    }

    // Lends a block of width * height elements; the array never frees it.
    void Attach(T* data, u32 width, u32 height)
    {
        Free();
        m_pData = data;
        m_uWidth = width;
        m_uHeight = height;
        m_bOwnsStorage = false;
    }

    void Fill(const T& value)
    {
        if (m_pData)
            std::fill(m_pData, m_pData + GetCount(), value);
    }

    bool IsInsideArray(u32 x, u32 y) const { return x < m_uWidth && y < m_uHeight && m_pData; }

    // Outside the array: reported, and a scratch element is answered.
    T& operator()(u32 x, u32 y)
    {
        if (!IsInsideArray(x, y))
        {
            OX_ASSERT_TEXT(false, "CORE", "IsInsideArray (x,y)", "mmArray2::operator () : Overflow : %u,%u", x, y);
            m_Scratch = T();
            return m_Scratch;
        }
        return m_pData[x + (u64)m_uWidth * y];
    }
    const T& operator()(u32 x, u32 y) const { return const_cast<mmArray2&>(*this)(x, y); }

    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }
    u32 GetWidth() const { return m_uWidth; }
    u32 GetHeight() const { return m_uHeight; }
    u64 GetCount() const { return m_pData ? (u64)m_uWidth * m_uHeight : 0; }
    bool HasStorage() const { return m_pData != nullptr; }
    bool OwnsStorage() const { return m_bOwnsStorage; }

    // Width and height as two u32, then the elements (f32 or u32 elements). Reading
    // refuses counts that do not fit in the bytes left, leaving the array as it was.
    bool Serialize(oxStreamIO& stream)
    {
        static_assert(sizeof(T) == 4, "four-byte elements");
        u32 width = m_uWidth;
        u32 height = m_uHeight;
        if (stream.SerializeU32(width) != 1 || stream.SerializeU32(height) != 1)
            return false;
        if (stream.IsLoading())
        {
            const u64 bytes = (u64)width * height * 4u;
            if (bytes > stream.GetBytesLeft() || !Resize(width, height))
                return false;
        }
        for (u64 i = 0; i < GetCount(); ++i)
            if (stream.Serialize(&m_pData[i], 4, 1) != 1)
                return false;
        return true;
    }

private:
    void Free()
    {
        if (m_bOwnsStorage)
            delete[] m_pData;
        m_pData = nullptr;
        m_bOwnsStorage = true;
    }

    T* m_pData = nullptr;
    u32 m_uWidth = 0;
    u32 m_uHeight = 0;
    bool m_bOwnsStorage = true;
    T m_Scratch = T();
};
