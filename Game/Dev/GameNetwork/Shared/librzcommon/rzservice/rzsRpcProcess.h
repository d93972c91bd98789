#pragma once
// Message entry of every service processor. Only calls are dispatched; any
// other message type (reply, exception, and one-way, which libthrift's own
// entry would accept) is skipped and answered with an invalid-type exception,
// and the entry reports success either way so no error reaches the network
// thread. (libthrift's entry merely prints and fails for such types.)
#include <memory>
#include <string>

#include <thrift/protocol/TProtocol.h>

// Skips the rest of a non-call message and writes the invalid-type answer.
void rzsAnswerInvalidMessageType(apache::thrift::protocol::TProtocol* in, apache::thrift::protocol::TProtocol* out,
                                 const std::string& name, int32_t seqid);

// Wraps a generated processor (whose dispatch by name is dispatchCall; the
// generated code lives in apache::thrift, the same library under its current name).
template <class Processor>
class rzsRpcProcess : public Processor
{
public:
    using Processor::Processor;

    bool process(std::shared_ptr<apache::thrift::protocol::TProtocol> in,
                 std::shared_ptr<apache::thrift::protocol::TProtocol> out, void* context) override
    {
        std::string name;
        apache::thrift::protocol::TMessageType type;
        int32_t seqid = 0;
        in->readMessageBegin(name, type, seqid);
        if (type != apache::thrift::protocol::T_CALL)
        {
            rzsAnswerInvalidMessageType(in.get(), out.get(), name, seqid);
            return true;
        }
        return this->dispatchCall(in.get(), out.get(), name, seqid, context);
    }
};
