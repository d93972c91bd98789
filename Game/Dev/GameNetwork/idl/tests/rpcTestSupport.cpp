#include "rpcTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

#include "netPyPeer.h"
#include "vknServiceComponents.h"
#include "rzsRpcHandler.h"
#include "TestSupport/tfFileBytes.h"

using apache::thrift::protocol::T_STOP;
using apache::thrift::protocol::T_STRUCT;
using apache::thrift::protocol::TCompactProtocol;
using apache::thrift::transport::TMemoryBuffer;

const std::vector<const phmServiceId*>& AllServiceIds()
{
    static const std::vector<const phmServiceId*> ids = {
        &gServId_BACKUPANTICHEAT, &gServId_CHAT,       &gServId_LOGIN,        &gServId_MAINMENU,
        &gServId_TRADING,         &gServId_UPDATECITY, &gServId_UPDATECLIENT, &gServId_SIM};
    return ids;
}

RpcConnection::RpcConnection()
{
    m_Manager.CreateProtocols();
    for (const phmServiceId* id : AllServiceIds())
    {
        m_Bundles.emplace_back(vknNewServiceComponents(*id));
        m_Manager.RegisterService(m_Bundles.back().get());
        m_Bundles.back()->GetHandler()->SetMessageQueues(&m_Pipes);
        m_Bundles.back()->GetHandler()->SetManager(&m_Manager);
    }
}

bool RpcConnection::Feed(const phmServiceId& service, const std::string& bytes, u32 requestID)
{
    return m_Manager.DispatchPayload(service, requestID, reinterpret_cast<const u8*>(bytes.data()),
                                     static_cast<u32>(bytes.size()));
}

std::string RpcConnection::TakeOutput()
{
    std::string out = m_Manager.GetOutputBuffer()->getBufferAsString();
    m_Manager.GetOutputBuffer()->resetBuffer();
    return out;
}

std::string RpcConnection::InputLeft() { return m_Manager.GetInputBuffer()->getBufferAsString(); }

WireWriter::WireWriter()
    : m_pBuffer(std::make_shared<TMemoryBuffer>())
    , m_pProtocol(std::make_shared<TCompactProtocol>(m_pBuffer))
{}

WireWriter& WireWriter::Begin(const std::string& name, apache::thrift::protocol::TMessageType type)
{
    m_pProtocol->writeMessageBegin(name, type, 0);
    m_pProtocol->writeStructBegin("args");
    return *this;
}

WireWriter& WireWriter::I32(int16_t id, int32_t v)
{
    m_pProtocol->writeFieldBegin("f", apache::thrift::protocol::T_I32, id);
    m_pProtocol->writeI32(v);
    m_pProtocol->writeFieldEnd();
    return *this;
}

WireWriter& WireWriter::Byte(int16_t id, int8_t v)
{
    m_pProtocol->writeFieldBegin("f", apache::thrift::protocol::T_BYTE, id);
    m_pProtocol->writeByte(v);
    m_pProtocol->writeFieldEnd();
    return *this;
}

WireWriter& WireWriter::Bool(int16_t id, bool v)
{
    m_pProtocol->writeFieldBegin("f", apache::thrift::protocol::T_BOOL, id);
    m_pProtocol->writeBool(v);
    m_pProtocol->writeFieldEnd();
    return *this;
}

WireWriter& WireWriter::Str(int16_t id, const std::string& v)
{
    m_pProtocol->writeFieldBegin("f", apache::thrift::protocol::T_STRING, id);
    m_pProtocol->writeString(v);
    m_pProtocol->writeFieldEnd();
    return *this;
}

WireWriter& WireWriter::StructBegin(int16_t id)
{
    m_pProtocol->writeFieldBegin("f", T_STRUCT, id);
    m_pProtocol->writeStructBegin("s");
    return *this;
}

WireWriter& WireWriter::StructEnd()
{
    m_pProtocol->writeFieldStop();
    m_pProtocol->writeStructEnd();
    m_pProtocol->writeFieldEnd();
    return *this;
}

WireWriter& WireWriter::ListBegin(int16_t id, TType elem, uint32_t count)
{
    m_pProtocol->writeFieldBegin("f", apache::thrift::protocol::T_LIST, id);
    m_pProtocol->writeListBegin(elem, count);
    return *this;
}

WireWriter& WireWriter::ListEnd()
{
    m_pProtocol->writeListEnd();
    m_pProtocol->writeFieldEnd();
    return *this;
}

WireWriter& WireWriter::ElemStructBegin()
{
    m_pProtocol->writeStructBegin("e");
    return *this;
}

WireWriter& WireWriter::ElemStructEnd()
{
    m_pProtocol->writeFieldStop();
    m_pProtocol->writeStructEnd();
    return *this;
}

WireWriter& WireWriter::ElemStr(const std::string& v)
{
    m_pProtocol->writeString(v);
    return *this;
}

WireWriter& WireWriter::ElemI32(int32_t v)
{
    m_pProtocol->writeI32(v);
    return *this;
}

WireWriter& WireWriter::End()
{
    m_pProtocol->writeFieldStop();
    m_pProtocol->writeStructEnd();
    m_pProtocol->writeMessageEnd();
    return *this;
}

std::string WireWriter::Bytes() const { return m_pBuffer->getBufferAsString(); }

std::string ReadDataFile(const std::string& name)
{
    // Appended in place: GCC 12 at -O2 reports a false bounds fault when the
    // temporary of a long concatenation is moved.
    std::string path = TF_TEST_DATA_DIR "/";
    path += name;
    return tfReadBytes(path);
}

std::map<std::string, std::string> PeerEncodeFiles(const std::vector<std::string>& files)
{
    std::vector<std::string> lines;
    std::map<std::string, std::string> out;
    std::string error;
    if (!netPyPeer::Encode(files, lines, error))
        ADD_FAILURE() << "the peer's encoder failed: " << error;
    for (const std::string& line : lines)
    {
        const size_t space = line.find(' ');
        out[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return out;
}

std::string Hex(const std::string& bytes)
{
    std::string out;
    char b[4];
    for (unsigned char c : bytes)
    {
        snprintf(b, sizeof(b), out.empty() ? "%02X" : " %02X", c);
        out += b;
    }
    return out;
}

std::string Unhex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 3)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// ---- allocation probe: the test program's malloc family forwards to glibc's ----
// (not under AddressSanitizer or ThreadSanitizer, which bring their own malloc)
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
void StartAllocationProbe() {}

size_t StopAllocationProbe() { return 0; }

bool AllocationProbeWorks() { return false; }
#else
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

namespace
{
std::atomic<bool> s_bProbing{false};
std::atomic<size_t> s_uLargest{0};

void Note(size_t n)
{
    if (!s_bProbing.load(std::memory_order_relaxed))
        return;
    size_t cur = s_uLargest.load(std::memory_order_relaxed);
    while (n > cur && !s_uLargest.compare_exchange_weak(cur, n))
    {}
}
} // namespace

extern "C" void* malloc(size_t n)
{
    Note(n);
    return __libc_malloc(n);
}

extern "C" void* calloc(size_t n, size_t size)
{
    Note(n * size);
    return __libc_calloc(n, size);
}

extern "C" void* realloc(void* p, size_t n)
{
    Note(n);
    return __libc_realloc(p, n);
}

void StartAllocationProbe()
{
    s_uLargest.store(0);
    s_bProbing.store(true);
}

size_t StopAllocationProbe()
{
    s_bProbing.store(false);
    return s_uLargest.load();
}

bool AllocationProbeWorks() { return true; }
#endif
