#include "rzsRpcProcess.h"

#include <thrift/TApplicationException.h>
#include <thrift/transport/TTransport.h>

using apache::thrift::TApplicationException;
using apache::thrift::protocol::T_EXCEPTION;
using apache::thrift::protocol::T_STRUCT;
using apache::thrift::protocol::TProtocol;

void rzsAnswerInvalidMessageType(TProtocol* in, TProtocol* out, const std::string& name, int32_t seqid)
{
    in->skip(T_STRUCT);
    in->readMessageEnd();
    in->getTransport()->readEnd();
    TApplicationException answer(TApplicationException::INVALID_MESSAGE_TYPE);
    out->writeMessageBegin(name, T_EXCEPTION, seqid);
    answer.write(out);
    out->writeMessageEnd();
    out->getTransport()->writeEnd();
    out->getTransport()->flush();
}
