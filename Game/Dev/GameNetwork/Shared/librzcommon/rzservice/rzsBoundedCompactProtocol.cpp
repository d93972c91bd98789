#include "rzsBoundedCompactProtocol.h"

#include <thrift/protocol/TProtocolException.h>

using apache::thrift::protocol::T_DOUBLE;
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
uint32_t MinBytes(TType type)
{
    return type == T_DOUBLE ? 8u : 1u;
}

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
{
}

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
    return readString(str);
}

uint32_t rzsBoundedCompactProtocol::readBinary_virt(std::string& str)
{
    CheckLengthAt(0, 1);
    return readBinary(str);
}

uint32_t rzsBoundedCompactProtocol::readListBegin_virt(TType& elemType, uint32_t& size)
{
    const uint32_t n = readListBegin(elemType, size);
    CheckCount(size, MinBytes(elemType));
    return n;
}

uint32_t rzsBoundedCompactProtocol::readSetBegin_virt(TType& elemType, uint32_t& size)
{
    const uint32_t n = readSetBegin(elemType, size);
    CheckCount(size, MinBytes(elemType));
    return n;
}

uint32_t rzsBoundedCompactProtocol::readMapBegin_virt(TType& keyType, TType& valType, uint32_t& size)
{
    const uint32_t n = readMapBegin(keyType, valType, size);
    CheckCount(size, MinBytes(keyType) + MinBytes(valType));
    return n;
}

uint32_t rzsBoundedCompactProtocol::skip_virt(TType type)
{
    return apache::thrift::protocol::skip(static_cast<TProtocol&>(*this), type);
}
