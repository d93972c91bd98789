// Save chunks of the firm statistics and of the budget manager. The first byte picks
// the reader: 0 one firm type's statistics, 1 the firm statistics with their tax
// rate map, 2 the budget manager's chunk. The rest is the chunk. What reads is
// written again and must read back to the same bytes.
#include <cstring>
#include <filesystem>
#include <memory>

#include "cbSave.h"
#include "ccmGameCommandLink.h"
#include "cmNameRegistry.h"
#include "mpPropertyManager.h"
#include "oxStreamBin.h"
#include "scBudgetManager.h"
#include "scFirmsStats.h"
#include "tfFuzzSupport.h"

namespace
{
const char* const kFuzzFirmCityDesign =
    "<Budget><Categories><Category>CITIZENTAX<Type>INCOME</Type><SubCategory>R1</SubCategory></Category>"
    "</Categories></Budget>";

// Takes the posted tax rate commands without running them.
class FuzzFirmCommands : public ccmGameCommandLink
{
public:
    FuzzFirmCommands() { s_Register(this); }
    ~FuzzFirmCommands() override { s_Unregister(this); }
    bool IsFullRecord() const override { return false; }
    bool IsReplaying() const override { return false; }
    bool IsRecording() const override { return false; }
    bool PostCommandByName(const char*, const char*, const char*) override { return true; }
};

void FuzzFirmSetUp()
{
    tfFuzzSetUp();
    static bool s_bReady = false;
    if (s_bReady)
        return;
    s_bReady = true;
    if (!mpPropertyManager::s_GetInstance())
        mpPropertyManager::Create(false);
    std::filesystem::create_directories("Data/Design/Budget");
    tfFuzzWriteFile("Data/Design/Budget/City.xml", kFuzzFirmCityDesign, std::strlen(kFuzzFirmCityDesign));
}

std::shared_ptr<oxStreamBin> FuzzFirmReader(const void* bytes, u32 size)
{
    auto stream = std::make_shared<oxStreamBin>();
    if (size)
        stream->CopyFromBuffer(bytes, size);
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    return stream;
}

template <class Serialize>
void FuzzFirmRoundTrip(Serialize serialize)
{
    oxStreamBin first;
    first.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(serialize(first));
    auto in = FuzzFirmReader(first.GetBuffer(), first.GetSize());
    TF_FUZZ_CHECK(serialize(*in));
    oxStreamBin second;
    second.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(serialize(second));
    TF_FUZZ_CHECK(first.GetSize() == second.GetSize());
    TF_FUZZ_CHECK(std::memcmp(first.GetBuffer(), second.GetBuffer(), first.GetSize()) == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFirmSetUp();
    if (size == 0)
        return 0;
    cbSave::s_uCurrentVersion = 21;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    cmRegistrySet registries;
    FuzzFirmCommands commands;
    auto stream = FuzzFirmReader(data + 1, (u32)(size - 1));
    const u8 reader = data[0] % 3;
    if (reader == 0)
    {
        scFirmTypeStats record;
        if (record.Serialize(*stream))
            FuzzFirmRoundTrip([&](oxStreamIO& s) { return record.Serialize(s); });
    }
    else if (reader == 1)
    {
        scFirmsStats stats;
        if (stats.Serialize(*stream))
            FuzzFirmRoundTrip([&](oxStreamIO& s) { return stats.Serialize(s); });
    }
    else
    {
        scBudgetManager budget;
        TF_FUZZ_CHECK(budget.Init());
        cbSave save(0, 0);
        save.SetStream(stream);
        budget.SceneSerialize(*stream, save);
        save.ResolvePointers(true);
        budget.OnNotify(scBudgetManager::E_LOAD_FINISHED_NOTIFICATION, 0, nullptr);
        budget.Exit();
    }
    return 0;
}
