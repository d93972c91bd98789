/*
 * Gives one integer or flag the common field interface, so composite fields can handle values of
 * different widths through the same two virtual calls. The number of bytes on the wire is the size
 * of the value type.
 */
#pragma once
// One-value header fields. Multi-byte values travel big-endian.
#include "phmInterface.h"

template <class T>
class phmScalar : public phmInterface
{
public:
    // Explicit, so a plain number does not silently become a field, while the conversion operator
    // below lets a field be read as a number.
    explicit phmScalar(T value = 0) : m_Value(value) {}
    T Get() const { return m_Value; }
    void Set(T value) { m_Value = value; }
    operator T() const { return m_Value; }

    u32 ToBuffer(u8* buffer, u32 size) const override;
    u32 FromBuffer(const u8* buffer, u32 size) override;

protected:
    T m_Value;
};

// Stops including files from instantiating these themselves; they link to the instances built
// beside the member definitions.
extern template class phmScalar<u32>;
extern template class phmScalar<u16>;
extern template class phmScalar<u8>;

class phmUInt32 : public phmScalar<u32>
{
public:
    using phmScalar<u32>::phmScalar;
};

class phmUInt16 : public phmScalar<u16>
{
public:
    using phmScalar<u16>::phmScalar;
};

class phmUInt8 : public phmScalar<u8>
{
public:
    using phmScalar<u8>::phmScalar;
};

// Written as 0 or 1; only a 1 reads back as true.
class phmBool : public phmInterface
{
public:
    explicit phmBool(bool value = false) : m_bValue(value) {}
    bool Get() const { return m_bValue; }
    void Set(bool value) { m_bValue = value; }
    operator bool() const { return m_bValue; }

    u32 ToBuffer(u8* buffer, u32 size) const override;
    u32 FromBuffer(const u8* buffer, u32 size) override;

private:
    bool m_bValue;
};
