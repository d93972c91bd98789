/*
 * Stores display options as single bits in one shared byte record, created on first use. Reads and
 * writes pass the same range check, so a refused read returns false just like a cleared bit.
 */
#include "dbDisplayOptions.h"

#include "oxLog.h"

dbDisplayOptions& dbDisplayOptions::s_Get()
{
    static dbDisplayOptions s_Options;
    return s_Options;
}

bool dbDisplayOptions::s_Check(u32 byte, u32 bit)
{
    if (byte < E_BYTE_COUNT && bit < 8)
        return true;
    OX_ERROR("DISPLAY", "display option byte %u bit %u is outside the record (%u bytes of 8 bits): refused", byte, bit,
             (u32)E_BYTE_COUNT);
    return false;
}

bool dbDisplayOptions::SetBit(u32 byte, u32 bit, bool on)
{
    if (!s_Check(byte, bit))
        return false;
    // Bit 3 gives mask 0x08: setting ORs it in, clearing ANDs with its complement, and the other
    // seven bits keep their values.
    const u8 mask = (u8)(1u << bit);
    m_aBytes[byte] = on ? (u8)(m_aBytes[byte] | mask) : (u8)(m_aBytes[byte] & ~mask);
    return true;
}

bool dbDisplayOptions::GetBit(u32 byte, u32 bit) const { return s_Check(byte, bit) && ((m_aBytes[byte] >> bit) & 1u); }

void dbDisplayOptions::Clear()
{
    for (u8& byte : m_aBytes)
        byte = 0;
}
