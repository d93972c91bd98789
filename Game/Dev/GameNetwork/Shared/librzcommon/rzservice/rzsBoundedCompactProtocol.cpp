#include "rzsBoundedCompactProtocol.h"

#include <map>
#include <string>
#include <vector>

#include <thrift/protocol/TProtocolException.h>

using apache::thrift::protocol::T_BOOL;
using apache::thrift::protocol::T_BYTE;
using apache::thrift::protocol::T_DOUBLE;
using apache::thrift::protocol::T_LIST;
using apache::thrift::protocol::T_MAP;
using apache::thrift::protocol::T_SET;
using apache::thrift::protocol::T_STRING;
using apache::thrift::protocol::T_STRUCT;
using apache::thrift::protocol::TMessageType;
using apache::thrift::protocol::TProtocol;
using apache::thrift::protocol::TProtocolException;
using apache::thrift::protocol::TType;
using apache::thrift::transport::TMemoryBuffer;

namespace
{
// Smallest encoding of one element of a type in the compact protocol: a
// double takes 8 bytes, everything else (an empty struct included: its stop
// byte) at least 1.
uint32_t MinBytes(TType type) { return type == T_DOUBLE ? 8u : 1u; }

// Reads a varint from p[0..n); false when it does not end within n bytes.
bool PeekVarint(const uint8_t* p, uint32_t n, uint32_t& pos, uint64_t& value)
{
    value = 0;
    for (int shift = 0; pos < n && shift < 64; shift += 7)
    {
        const uint8_t b = p[pos++];
        value |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80))
            return true;
    }
    return false;
}
} // namespace

rzsBoundedCompactProtocol::rzsBoundedCompactProtocol(std::shared_ptr<TMemoryBuffer> buffer, int32_t stringLimit,
                                                     int32_t containerLimit)
    : TCompactProtocolT<TMemoryBuffer>(buffer, stringLimit, containerLimit)
{}

void rzsBoundedCompactProtocol::CheckLengthAt(uint32_t skip, uint32_t varints) const
{
    uint32_t available = trans_->available_read();
    uint32_t want = available;
    const uint8_t* p = trans_->borrow(nullptr, &want);
    if (!p)
        return; // nothing to look at: the real read reports the end of data
    uint32_t pos = skip;
    uint64_t value = 0;
    for (uint32_t i = 0; i < varints; ++i)
        if (!PeekVarint(p, available, pos, value))
            return; // truncated varint: the real read fails on it
    if (value > available - pos)
        throw TProtocolException(TProtocolException::INVALID_DATA, "length beyond the end of the message");
}

uint64_t rzsBoundedCompactProtocol::s_ElementCost(TType type)
{
    switch (type)
    {
    case T_BOOL:
    case T_BYTE:
        return 1;
    case T_STRUCT:
        return E_STRUCT_COST;
    case T_STRING:
        return sizeof(std::string);
    case T_LIST:
        return sizeof(std::vector<int>);
    case T_SET:
    case T_MAP:
        return sizeof(std::map<int, int>);
    default:
        return 8;
    }
}

void rzsBoundedCompactProtocol::Charge(uint64_t bytes)
{
    m_uDecoded += bytes;
    if (m_uDecodedLimit != 0 && m_uDecoded > m_uDecodedLimit)
        throw TProtocolException(TProtocolException::SIZE_LIMIT,
                                 "the message decodes into more than " + std::to_string(m_uDecodedLimit) + " bytes");
}

bool rzsBoundedCompactProtocol::ChargeListRoom(TType elemType, uint32_t count, uint64_t elementBytes)
{
    if (m_uDecodedLimit == 0)
        return false;
    const uint64_t charged = s_ElementCost(elemType);
    if (elementBytes > charged)
        Charge((uint64_t)count * (elementBytes - charged));
    return true;
}

void rzsBoundedCompactProtocol::CheckCount(uint64_t count, uint32_t minBytesEach) const
{
    if (count * minBytesEach > trans_->available_read())
        throw TProtocolException(TProtocolException::INVALID_DATA, "element count beyond the end of the message");
}

uint32_t rzsBoundedCompactProtocol::readMessageBegin_virt(std::string& name, TMessageType& type, int32_t& seqid)
{
    // Protocol id, version and type, then the sequence id and the name's length.
    CheckLengthAt(2, 2);
    return readMessageBegin(name, type, seqid);
}

uint32_t rzsBoundedCompactProtocol::readString_virt(std::string& str)
{
    CheckLengthAt(0, 1);
    const uint32_t n = readString(str);
    Charge(str.size());
    return n;
}

uint32_t rzsBoundedCompactProtocol::readBinary_virt(std::string& str)
{
    CheckLengthAt(0, 1);
    const uint32_t n = readBinary(str);
    Charge(str.size());
    return n;
}

// Containers are charged for all their elements before the reader makes room for them.
uint32_t rzsBoundedCompactProtocol::readListBegin_virt(TType& elemType, uint32_t& size)
{
    const uint32_t n = readListBegin(elemType, size);
    CheckCount(size, MinBytes(elemType));
    Charge((uint64_t)size * s_ElementCost(elemType));
    return n;
}

uint32_t rzsBoundedCompactProtocol::readSetBegin_virt(TType& elemType, uint32_t& size)
{
    const uint32_t n = readSetBegin(elemType, size);
    CheckCount(size, MinBytes(elemType));
    // A tree node per element: its links and colour besides the element.
    Charge((uint64_t)size * (s_ElementCost(elemType) + 32));
    return n;
}

uint32_t rzsBoundedCompactProtocol::readMapBegin_virt(TType& keyType, TType& valType, uint32_t& size)
{
    const uint32_t n = readMapBegin(keyType, valType, size);
    CheckCount(size, MinBytes(keyType) + MinBytes(valType));
    Charge((uint64_t)size * (s_ElementCost(keyType) + s_ElementCost(valType) + 32));
    return n;
}

uint32_t rzsBoundedCompactProtocol::skip_virt(TType type)
{
    return apache::thrift::protocol::skip(static_cast<TProtocol&>(*this), type);
}
