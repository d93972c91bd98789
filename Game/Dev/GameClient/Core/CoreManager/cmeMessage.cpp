/*
 * Copies messages member by member and checks the range of parameter accesses; GetParam and
 * SetParam touch the block only when that check passes.
 */
#include "cmeMessage.h"

#include "oxLog.h"

cmeMessage::cmeMessage(s32 type, void* data)
    : m_iType(type)
    , m_iAge(0)
    , m_Param{} // zeroed so that copies never carry stray bytes
    , m_pData(data)
{}

cmeMessage::cmeMessage(const cmeMessage& other)
    : m_iType(other.m_iType)
    , m_iAge(other.m_iAge)
    , m_Name(other.m_Name)
    , m_Text(other.m_Text)
    , m_pData(other.m_pData)
{
    std::memcpy(m_Param, other.m_Param, sizeof(m_Param));
}

cmeMessage& cmeMessage::operator=(const cmeMessage& other)
{
    if (this != &other)
    {
        m_iType = other.m_iType;
        m_iAge = other.m_iAge;
        std::memcpy(m_Param, other.m_Param, sizeof(m_Param));
        m_Name = other.m_Name;
        m_Text = other.m_Text;
        m_pData = other.m_pData;
    }
    return *this;
}

cmeMessage::~cmeMessage() = default;

bool cmeMessage::CheckParamRange(u32 offset, u32 size) const
{
    // Subtracting from the block size keeps the test from wrapping: offset 4294967295 with size 4
    // would sum to 3, yet the first half refuses it; offset 8 with size 4 just fits.
    const bool inside = offset <= E_PARAM_SIZE && size <= E_PARAM_SIZE - offset;
    OX_ASSERT(inside, "CORE", "cmeMessage: parameter of %u bytes at %u is outside the %u-byte block", size, offset,
              (u32)E_PARAM_SIZE);
    return inside;
}
