// Save chunks of the firm statistics and of the budget manager. The first byte picks
// the reader: 0 one firm type's statistics, 1 the firm statistics with their tax
// rate map, 2 the budget manager's chunk. The rest is the chunk. The first two,
// when they read, are written again and must read back to the same bytes (the firm
// statistics without the types of an old list, which a finished load replaces).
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
    auto stream = tfFuzzReadStream(data + 1, size - 1);
    const u8 reader = data[0] % 3;
    if (reader == 0)
        tfFuzzSectionRoundTrip<scFirmTypeStats>(*stream);
    else if (reader == 1)
    {
        // Old firm type lists are replaced from FIRMS.State when a load finishes.
        tfFuzzSectionRoundTrip<scFirmsStats>(*stream, [](scFirmsStats& stats) { stats.ClearFirmTypes(); });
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
