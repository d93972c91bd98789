#pragma once
// The services' methods are one-way, yet the servers expect each request as a
// plain call: libthrift writes one-way methods with message type 4, so the
// clients write through this decorator, which turns that type into call (1)
// with sequence id 0. Declaring the methods two-way instead would add a
// blocking receive and replies that the servers never send.
#include <thrift/protocol/TProtocolDecorator.h>

class rzsOnewayCallProtocol : public apache::thrift::protocol::TProtocolDecorator
{
public:
    explicit rzsOnewayCallProtocol(const std::shared_ptr<apache::thrift::protocol::TProtocol>& protocol)
        : TProtocolDecorator(protocol)
    {}

    uint32_t writeMessageBegin_virt(const std::string& name, const apache::thrift::protocol::TMessageType type,
                                    const int32_t seqid) override;
};
