#include "rzsOnewayCallProtocol.h"

using apache::thrift::protocol::T_CALL;
using apache::thrift::protocol::T_ONEWAY;
using apache::thrift::protocol::TMessageType;

uint32_t rzsOnewayCallProtocol::writeMessageBegin_virt(const std::string& name, const TMessageType type,
                                                       const int32_t seqid)
{
    if (type == T_ONEWAY)
        return TProtocolDecorator::writeMessageBegin_virt(name, T_CALL, 0);
    return TProtocolDecorator::writeMessageBegin_virt(name, type, seqid);
}
