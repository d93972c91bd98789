#pragma once
// A connection's services without a socket: the manager, the eight bundles and
// the queue pair, plus a writer for hand-made messages and an allocation probe.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "phmServiceId.h"
#include "rzsServiceComponents.h"
#include "rzsThriftManager.h"
#include "vknContainer.h"
#include "vknPipeManager.h"

using apache::thrift::protocol::TType;

// The eight service ids, in index order.
const std::vector<const phmServiceId*>& AllServiceIds();

struct RpcConnection
{
    vknPipeManager m_Pipes;
    rzsThriftManager m_Manager;
    std::vector<std::unique_ptr<rzsServiceComponents>> m_Bundles;

    RpcConnection();

    rzsServiceComponents& Bundle(const phmServiceId& id) { return *m_Manager.FindService(id); }
    // Dispatches one payload as a packet of the service with that request id.
    bool Feed(const phmServiceId& service, const std::string& bytes, u32 requestID = 0);
    // Everything the clients wrote since the last call, output buffer emptied.
    std::string TakeOutput();
    // Unread bytes of the input buffer.
    std::string InputLeft();

    // Pops the oldest incoming record and checks its class.
    template <class Record>
    std::unique_ptr<Record> Pop()
    {
        std::unique_ptr<vknContainer> r(m_Pipes.Incoming().PopMessage());
        Record* typed = dynamic_cast<Record*>(r.get());
        if (typed)
            r.release();
        return std::unique_ptr<Record>(typed);
    }
};

// Writes messages field by field, so tests can send what no client would.
class WireWriter
{
public:
    WireWriter();
    WireWriter& Begin(const std::string& name,
                      apache::thrift::protocol::TMessageType type = apache::thrift::protocol::T_CALL);
    WireWriter& I32(int16_t id, int32_t v);
    WireWriter& Byte(int16_t id, int8_t v);
    WireWriter& Bool(int16_t id, bool v);
    WireWriter& Str(int16_t id, const std::string& v);
    WireWriter& StructBegin(int16_t id); // a struct field; close with StructEnd
    WireWriter& StructEnd();
    WireWriter& ListBegin(int16_t id, TType elem, uint32_t count); // then elements, then ListEnd
    WireWriter& ListEnd();
    WireWriter& ElemStructBegin();
    WireWriter& ElemStructEnd();
    WireWriter& ElemStr(const std::string& v);
    WireWriter& ElemI32(int32_t v);
    WireWriter& End(); // stop field of the arguments, message end
    std::string Bytes() const;

private:
    std::shared_ptr<apache::thrift::transport::TMemoryBuffer> m_pBuffer;
    std::shared_ptr<apache::thrift::protocol::TProtocol> m_pProtocol;
};

std::string ReadDataFile(const std::string& name);
// The Python peer's encoding of each golden file, by file name: spaced upper-case
// hex, or "ERROR ..." for a file it could not encode. A failed run fails the test.
std::map<std::string, std::string> PeerEncodeFiles(const std::vector<std::string>& files);
// The same for the file of each row of a golden table.
template <class Rows, class FileOf>
std::map<std::string, std::string> PeerEncodeRows(const Rows& rows, FileOf fileOf)
{
    std::vector<std::string> files;
    for (const auto& row : rows)
        files.push_back(fileOf(row));
    return PeerEncodeFiles(files);
}
std::string Hex(const std::string& bytes);
// The bytes of spaced hex as Hex writes it.
std::string Unhex(const std::string& hex);

// Largest single block asked of the allocator while the probe runs.
void StartAllocationProbe();
size_t StopAllocationProbe();
// False where the probe cannot see allocations (sanitizer builds).
bool AllocationProbeWorks();
