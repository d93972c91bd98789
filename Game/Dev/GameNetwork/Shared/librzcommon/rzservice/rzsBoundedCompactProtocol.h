#pragma once
// Compact protocol for reading what a peer sent. libthrift allocates a string
// of the length the peer claims before it looks at the bytes present, and
// resizes a list of structs to the claimed count unchecked; here every length
// and count is checked against the unread bytes of the buffer first, so a
// short message cannot make the reader allocate much more than its own size.
//
// Short elements can still decode into far larger objects (an empty struct is
// one byte on the wire and a few hundred in memory), so the protocol also keeps
// an estimate of what one message decodes into and refuses the message
// (TProtocolException SIZE_LIMIT) once it passes its budget.
#include <cstdint>

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

class rzsBoundedCompactProtocol final
    : public apache::thrift::protocol::TCompactProtocolT<apache::thrift::transport::TMemoryBuffer>
{
public:
    rzsBoundedCompactProtocol(std::shared_ptr<apache::thrift::transport::TMemoryBuffer> buffer, int32_t stringLimit,
                              int32_t containerLimit);

    uint32_t readMessageBegin_virt(std::string& name, apache::thrift::protocol::TMessageType& type,
                                   int32_t& seqid) override;
    uint32_t readString_virt(std::string& str) override;
    uint32_t readBinary_virt(std::string& str) override;
    uint32_t readListBegin_virt(apache::thrift::protocol::TType& elemType, uint32_t& size) override;
    uint32_t readSetBegin_virt(apache::thrift::protocol::TType& elemType, uint32_t& size) override;
    uint32_t readMapBegin_virt(apache::thrift::protocol::TType& keyType, apache::thrift::protocol::TType& valType,
                               uint32_t& size) override;
    // Skips through the checked reads above rather than the unchecked ones.
    uint32_t skip_virt(apache::thrift::protocol::TType type) override;

    // Estimated memory of one decoded struct element, whatever its fields.
    static constexpr uint64_t E_STRUCT_COST = 256;
    // Budget of the estimated decoded bytes of one message (0: none).
    void SetDecodedLimit(uint64_t bytes) { m_uDecodedLimit = bytes; }
    uint64_t GetDecodedLimit() const { return m_uDecodedLimit; }
    // The estimate since the last reset; each message starts again from 0.
    uint64_t GetDecodedBytes() const { return m_uDecoded; }
    void ResetDecodedBytes() { m_uDecoded = 0; }
    // Memory a decoded element of the type takes at least (containers and
    // strings: their own object, not their content).
    static uint64_t s_ElementCost(apache::thrift::protocol::TType type);
    // Whether a list read may make room at once for the count of elements of
    // elementBytes each that the list's header announced. readListBegin charged
    // each element at its type's cost; the room beyond that is charged here, and
    // a count whose room passes the budget refuses the message (SIZE_LIMIT):
    // every element read takes that room, so such a message decodes past the
    // budget anyway. False, and nothing charged, without a budget.
    bool ChargeListRoom(apache::thrift::protocol::TType elemType, uint32_t count, uint64_t elementBytes);

private:
    // Adds to the estimate; throws SIZE_LIMIT when it passes the budget.
    void Charge(uint64_t bytes);
    // Throws when a length varint at offset (after skip bytes) claims more than follows it.
    void CheckLengthAt(uint32_t skip, uint32_t varints) const;
    void CheckCount(uint64_t count, uint32_t minBytesEach) const;

    uint64_t m_uDecoded = 0;
    uint64_t m_uDecodedLimit = 0;
};
