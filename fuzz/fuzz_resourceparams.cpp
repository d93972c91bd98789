// The resource records' readers. The first byte picks one: 0 the consumption file
// (then updates for a few citizen counts), 1 a resource type state chunk, 2 a deal
// chunk (its pointers name objects that may not exist). What reads is written again
// and reads back to the same bytes.
#include <memory>
#include <string>
#include <vector>

#include "cbSave.h"
#include "mpPropertyManager.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "srsResourceParams.h"
#include "srsResourceTransaction.h"
#include "srsResourceTypeState.h"
#include "tfFuzzSupport.h"

namespace
{
std::shared_ptr<oxStreamBin> ResourceStream(const u8* data, size_t size, bool reading)
{
    auto stream = std::make_shared<oxStreamBin>();
    if (reading)
    {
        if (size)
            stream->CopyFromBuffer(data, (u32)size);
        stream->Seek(0, oxStream::E_SEEK_BEGIN);
    }
    stream->SetSerializeMode(reading ? oxStreamIO::E_IO_READ : oxStreamIO::E_IO_WRITE);
    return stream;
}

// Reads the record, resolving its pointers as a finished load does; false when it did not read.
template <class Record>
bool ResourceRead(Record& record, const u8* data, size_t size)
{
    auto in = ResourceStream(data, size, true);
    cbSave save(37, 0);
    save.SetStream(in);
    const bool read = record.Serialize(*in, save);
    save.ResolvePointers(true);
    return read;
}

template <class Record>
std::vector<u8> ResourceWrite(Record& record)
{
    auto out = ResourceStream(nullptr, 0, false);
    cbSave save(37, 0);
    save.SetStream(out);
    record.Serialize(*out, save);
    const u8* bytes = static_cast<const u8*>(out->GetBuffer());
    return std::vector<u8>(bytes, bytes + out->GetSize());
}

template <class Record>
void ResourceRoundTrip(const u8* data, size_t size)
{
    Record first;
    if (!ResourceRead(first, data, size))
        return;
    const std::vector<u8> written = ResourceWrite(first);
    Record again;
    ResourceRead(again, written.data(), written.size());
    TF_FUZZ_CHECK(ResourceWrite(again) == written);
}

void ConsumptionFile(const u8* data, size_t size)
{
    oxXML document;
    if (!document.Parse(std::string((const char*)data, size).c_str()))
        return;
    srsResourceParams params;
    params.ReadDocument(document);
    const u32 counts[] = {0, 1, 1000, 1001, 3001, 5001, 25000, 0xFFFFFFFFu};
    for (u32 n : counts)
    {
        params.UpdateConsumption(n);
        u32 lower = 0;
        u32 upper = 0;
        if (params.FindRanges(n, lower, upper))
            TF_FUZZ_CHECK(params.GetCurrentTable().m_Resources.m_vEntries.size() ==
                          params.GetRanges()[lower].m_Consumption.m_Resources.m_vEntries.size());
        for (const srsResourceEntry& entry : params.GetCurrentTable().m_Resources.m_vEntries)
        {
            u32 value = 0;
            TF_FUZZ_CHECK(params.GetCurrentConsumption(entry.m_Name, value));
        }
    }
    mpProperty* view = params.GetProperty("ResourceParams/Range1/Resource/resource01/Value");
    if (view)
        view->GetVariable(&params);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size < 1)
        return 0;
    if (!mpPropertyManager::s_GetInstance())
    {
        mpPropertyManager::Create(false);
        // The class sets are built once and kept: made here, they are no leak of an input.
        srsResourceParams::s_GetPropertySet();
        srsResourceTypeState::s_GetPropertySet();
    }
    cbSave::s_uCurrentVersion = 21;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    const u8 reader = data[0] % 3;
    ++data;
    --size;
    if (reader == 0)
        ConsumptionFile(data, size);
    else if (reader == 1)
        ResourceRoundTrip<srsResourceTypeState>(data, size);
    else
        ResourceRoundTrip<srsResourceTransaction>(data, size);
    return 0;
}
