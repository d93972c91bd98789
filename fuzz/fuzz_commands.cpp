// Command files: the input is a recorded command file, read by the game command
// manager into its record. A file that reads is written again, and the written file
// reads back to the same number of commands and is rewritten to the same bytes.
#include <filesystem>
#include <string>

#include "agGameCommandManager.h"
#include "cbGlobalSettings.h"
#include "cglTimer.h"
#include "cglTimerSignal.h"
#include "mpPropertyManager.h"
#include "oxPath.h"
#include "tfFuzzSupport.h"

namespace
{
struct FuzzCommandWorld
{
    FuzzCommandWorld()
    {
        mpPropertyManager::Create(false);
        cbGlobalSettings::Create();
        oxUniFileFunc::StoreApplicationDirName();
        signal.SetTimer(&timer);
        // On the plain heap: the leak checker does not look for pointers inside the
        // engine's pooled memory, so what the manager holds would read as leaked.
        manager = new agGameCommandManager();
        manager->Init();
        cmIgniteContext context;
        context.m_pFirstSignal = &signal;
        manager->Ignite(context);
        manager->SetRecordKey(std::vector<u8>(32, 0x5A));
        folder = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA);
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    }
    cglTimer timer;
    cglTimerSignal signal;
    agGameCommandManager* manager = nullptr;
    std::string folder;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    // Kept for the whole run: the manager, its settings and its command types.
    static FuzzCommandWorld* s_pWorld = new FuzzCommandWorld();
    agGameCommandManager& manager = *s_pWorld->manager;
    const std::string input = s_pWorld->folder + "/fuzz_in.xml";
    tfFuzzWriteFile(input.c_str(), data, size);
    if (!manager.SerializeCommandFile("fuzz_in.xml", true))
        return 0;
    const size_t count = manager.GetRecord().size();
    if (!manager.SerializeCommandFile("fuzz_first.xml", false))
        return 0;
    const std::string first = tfFuzzReadFile((s_pWorld->folder + "/fuzz_first.xml").c_str());
    TF_FUZZ_CHECK(manager.SerializeCommandFile("fuzz_first.xml", true));
    TF_FUZZ_CHECK(manager.GetRecord().size() == count);
    TF_FUZZ_CHECK(manager.SerializeCommandFile("fuzz_second.xml", false));
    TF_FUZZ_CHECK(first == tfFuzzReadFile((s_pWorld->folder + "/fuzz_second.xml").c_str()));
    return 0;
}
