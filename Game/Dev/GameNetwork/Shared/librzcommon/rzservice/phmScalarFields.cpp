/*
 * Turns single values into big-endian bytes and back by shifting, so the result does not depend on
 * the byte order of the machine.
 */
#include "phmScalarFields.h"

#include "rzcException.h"

template <class T>
u32 phmScalar<T>::ToBuffer(u8* buffer, u32 size) const
{
    if (!buffer || size < sizeof(T))
        RZ_THROW_FORMAT();
    // The highest byte goes first: a u16 of 0x1234 is shifted by 8 to give 0x12, then by 0 to give
    // 0x34.
    for (u32 i = 0; i < sizeof(T); ++i)
        buffer[i] = (u8)(m_Value >> (8 * (sizeof(T) - 1 - i)));
    return sizeof(T);
}

template <class T>
u32 phmScalar<T>::FromBuffer(const u8* buffer, u32 size)
{
    if (!buffer || size < sizeof(T))
        RZ_THROW_FORMAT();
    u32 value = 0;
    for (u32 i = 0; i < sizeof(T); ++i)
        value = (value << 8) | buffer[i];
    m_Value = (T)value;
    return sizeof(T);
}

// The template bodies are visible only here, so a further value type needs its own line here to
// link.
template class phmScalar<u32>;
template class phmScalar<u16>;
template class phmScalar<u8>;

u32 phmBool::ToBuffer(u8* buffer, u32 size) const
{
    if (!buffer || size < 1)
        RZ_THROW_FORMAT();
    buffer[0] = m_bValue ? 1 : 0;
    return 1;
}

u32 phmBool::FromBuffer(const u8* buffer, u32 size)
{
    if (!buffer || size < 1)
        RZ_THROW_FORMAT();
    m_bValue = buffer[0] == 1;
    return 1;
}
