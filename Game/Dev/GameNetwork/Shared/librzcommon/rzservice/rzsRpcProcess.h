#pragma once
// Message entry of every service processor. Only calls are dispatched; any
// other message type (reply, exception, and one-way, which libthrift's own
// entry would accept) is skipped and answered with an invalid-type exception.
// The entry reports success either way so no error reaches the network
// thread; each dropped message is logged as a NETWORK Error instead, by its
// kind alone (nothing of the payload is quoted). (libthrift's entry merely
// prints and fails for such types.)
#include <memory>
#include <string>

#include <thrift/protocol/TProtocol.h>

// Skips the rest of a non-call message, reports it and writes the invalid-type answer.
void rzsAnswerInvalidMessageType(apache::thrift::protocol::TProtocol* in, apache::thrift::protocol::TProtocol* out,
                                 const std::string& name, int32_t seqid, apache::thrift::protocol::TMessageType type);

class rzsAnswerWatchProtocol;

// Hands the dispatch the output protocol through a decorator that notices an
// exception answer: the generated dispatch answers a name it does not know
// that way and reports nothing itself.
class rzsAnswerWatch
{
public:
    apache::thrift::protocol::TProtocol* Over(const std::shared_ptr<apache::thrift::protocol::TProtocol>& out);
    // Reports the dropped message when an exception answer went out since Over.
    void ReportUnknownName() const;

private:
    std::shared_ptr<apache::thrift::protocol::TProtocol> m_pOut;
    std::shared_ptr<rzsAnswerWatchProtocol> m_pWatch;
};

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
            rzsAnswerInvalidMessageType(in.get(), out.get(), name, seqid, type);
            return true;
        }
        const bool ok = this->dispatchCall(in.get(), m_Watch.Over(out), name, seqid, context);
        m_Watch.ReportUnknownName();
        return ok;
    }

private:
    rzsAnswerWatch m_Watch;
};
