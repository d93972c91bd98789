// Save chunks of the budget agents. The first byte picks the reader: 0 the agent
// component with its turn records, layer effects and bankruptcy information, 1 a
// turn record, 2 a layer effect, 3 the bankruptcy information. The rest is the
// chunk. Whatever reads is written again and must read back to the same bytes.
#include <cstring>
#include <memory>

#include "cbSave.h"
#include "cmNameRegistry.h"
#include "oxStreamBin.h"
#include "scBudgetAgentBankruptInfo.h"
#include "scBudgetAgentTurn.h"
#include "scCoBudgetAgent.h"
#include "tfFuzzSupport.h"

namespace
{
std::shared_ptr<oxStreamBin> FuzzAgentReader(const void* bytes, u32 size)
{
    auto stream = std::make_shared<oxStreamBin>();
    if (size)
        stream->CopyFromBuffer(bytes, size);
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    return stream;
}

// Writes what was read, reads that into a fresh object and writes it again: the same bytes.
template <class T, class Serialize>
void FuzzAgentRoundTrip(T& loaded, Serialize serialize)
{
    oxStreamBin first;
    first.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(serialize(loaded, first));
    T again;
    auto in = FuzzAgentReader(first.GetBuffer(), first.GetSize());
    TF_FUZZ_CHECK(serialize(again, *in));
    oxStreamBin second;
    second.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(serialize(again, second));
    TF_FUZZ_CHECK(first.GetSize() == second.GetSize());
    TF_FUZZ_CHECK(std::memcmp(first.GetBuffer(), second.GetBuffer(), first.GetSize()) == 0);
}

template <class T, class Serialize>
void FuzzAgentReader(const uint8_t* data, size_t size, Serialize serialize)
{
    auto stream = FuzzAgentReader(data, (u32)size);
    T loaded;
    if (serialize(loaded, *stream))
        FuzzAgentRoundTrip(loaded, serialize);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size == 0)
        return 0;
    cbSave::s_uCurrentVersion = 21;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    cmRegistrySet registries;
    switch (data[0] % 4)
    {
    case 0:
        FuzzAgentReader<scCoBudgetAgent>(data + 1, size - 1, [](scCoBudgetAgent& agent, oxStreamIO& stream) {
            return agent.Serialize(stream, nullptr);
        });
        break;
    case 1:
        FuzzAgentReader<scBudgetAgentTurn>(
            data + 1, size - 1, [](scBudgetAgentTurn& turn, oxStreamIO& stream) { return turn.Serialize(stream); });
        break;
    case 2:
        FuzzAgentReader<scBudgetAgentLayerEffect>(
            data + 1, size - 1,
            [](scBudgetAgentLayerEffect& effect, oxStreamIO& stream) { return effect.Serialize(stream); });
        break;
    default:
        FuzzAgentReader<scBudgetAgentBankruptInfo>(
            data + 1, size - 1,
            [](scBudgetAgentBankruptInfo& info, oxStreamIO& stream) { return info.Serialize(stream); });
        break;
    }
    return 0;
}
