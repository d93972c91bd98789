#include "rzsRpcProcess.h"

#include <thrift/TApplicationException.h>
#include <thrift/protocol/TProtocolDecorator.h>
#include <thrift/transport/TTransport.h>

#include "oxLog.h"

using apache::thrift::TApplicationException;
using apache::thrift::protocol::T_EXCEPTION;
using apache::thrift::protocol::T_STRUCT;
using apache::thrift::protocol::TMessageType;
using apache::thrift::protocol::TProtocol;

class rzsAnswerWatchProtocol : public apache::thrift::protocol::TProtocolDecorator
{
public:
    explicit rzsAnswerWatchProtocol(const std::shared_ptr<TProtocol>& protocol) : TProtocolDecorator(protocol) {}

    uint32_t writeMessageBegin_virt(const std::string& name, const TMessageType type, const int32_t seqid) override
    {
        m_bAnswered = m_bAnswered || type == T_EXCEPTION;
        return TProtocolDecorator::writeMessageBegin_virt(name, type, seqid);
    }

    bool m_bAnswered = false;
};

TProtocol* rzsAnswerWatch::Over(const std::shared_ptr<TProtocol>& out)
{
    if (!out)
        return nullptr;
    if (out != m_pOut || !m_pWatch)
    {
        m_pOut = out;
        m_pWatch = std::make_shared<rzsAnswerWatchProtocol>(out);
    }
    m_pWatch->m_bAnswered = false;
    return m_pWatch.get();
}

void rzsAnswerWatch::ReportUnknownName() const
{
    if (m_pWatch && m_pWatch->m_bAnswered)
        OX_ERROR("NETWORK", "Dropped a received message whose name the service does not know");
}

void rzsAnswerInvalidMessageType(TProtocol* in, TProtocol* out, const std::string& name, int32_t seqid,
                                 TMessageType type)
{
    in->skip(T_STRUCT);
    in->readMessageEnd();
    in->getTransport()->readEnd();
    // After the skip: a body that does not decode is reported once, by the manager.
    OX_ERROR("NETWORK", "Dropped a received message of type %d: only calls are read", (int)type);
    TApplicationException answer(TApplicationException::INVALID_MESSAGE_TYPE);
    out->writeMessageBegin(name, T_EXCEPTION, seqid);
    answer.write(out);
    out->writeMessageEnd();
    out->getTransport()->writeEnd();
    out->getTransport()->flush();
}
