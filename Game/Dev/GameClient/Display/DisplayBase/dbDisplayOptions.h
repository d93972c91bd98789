#pragma once
// The display options record: a field of bits in eight bytes that the display script table sets
// ("SetDisplayOption") and the display managers read. Bit 4 of the sixth byte is the tree policy
// switch the forest display manager hands to the tree manager. One record for the process, all
// bits clear at start.
#include "oxTypes.h"

class dbDisplayOptions
{
public:
    enum : u32
    {
        E_BYTE_COUNT = 8,
        // The tree policy switch: byte 5 (the sixth), bit 4.
        E_TREE_POLICY_BYTE = 5,
        E_TREE_POLICY_BIT = 4,
    };

    static dbDisplayOptions& s_Get();

    // A byte beyond the record or a bit beyond a byte is refused with an Error (false) and
    // changes nothing.
    bool SetBit(u32 byte, u32 bit, bool on);
    // False (with an Error) for a byte or bit outside the record.
    bool GetBit(u32 byte, u32 bit) const;
    u8 GetByte(u32 byte) const { return byte < E_BYTE_COUNT ? m_aBytes[byte] : 0; }
    bool IsTreePolicyOn() const { return (m_aBytes[E_TREE_POLICY_BYTE] >> E_TREE_POLICY_BIT) & 1u; }
    void Clear();

private:
    static bool s_Check(u32 byte, u32 bit);
    u8 m_aBytes[E_BYTE_COUNT] = {};
};
