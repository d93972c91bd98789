// The live controller's scene chunk on raw bytes, read into a controller initialised over its
// seven live managers: the stored manager count never changes the list, and what was read is
// written, read back to the same live seed and written again to the same bytes. The macro
// traffic's route list is checked after each read as the scene loader's notification 15 has it
// checked (its saved ids name nothing here, so it reads back empty). The same bytes are read as
// the car-dealer marker's chunk: an enabled marker lists itself at most once.
#include <memory>
#include <vector>

#include "cbSave.h"
#include "cmNameRegistry.h"
#include "lbLiveController.h"
#include "lmcTransportManager.h"
#include "lmdLiveRandom.h"
#include "mktCoBuilding.h"
#include "oxStreamBin.h"
#include "tfFuzzSupport.h"

namespace
{
constexpr s32 kSaveVersion = 30;

bool Read(lbLiveController& live, const void* data, size_t size)
{
    auto stream = std::make_shared<oxStreamBin>();
    if (size)
        stream->CopyFromBuffer(data, (u32)size);
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    cbSave save(kSaveVersion, 0);
    save.SetStream(stream);
    const bool read = live.SceneSerialize(*stream, save);
    save.ResolvePointers(true);
    if (lmcTransportManager::s_HasInstance())
        lmcTransportManager::s_GetInstance()->OnNotify(lmcTransportManager::E_NOTIFY_SCENE_LOADED, 0, &save);
    return read;
}

std::vector<u8> Write(lbLiveController& live)
{
    auto stream = std::make_shared<oxStreamBin>();
    stream->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(kSaveVersion, 0);
    save.SetStream(stream);
    TF_FUZZ_CHECK(live.SceneSerialize(*stream, save));
    const u8* bytes = static_cast<const u8*>(stream->GetBuffer());
    return std::vector<u8>(bytes, bytes + stream->GetSize());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    cbSave::s_uCurrentVersion = (u32)kSaveVersion;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    // A controller of its own for each input, made and ended as the game does.
    cmRegistrySet registry;
    lbLiveController live;
    live.Init();
    Read(live, data, size);
    TF_FUZZ_CHECK(live.GetLiveManagers() && live.GetLiveManagers()->size() == lbLiveController::E_MANAGER_COUNT);
    TF_FUZZ_CHECK(live.GetLiveRandom() != nullptr);

    const u32 seed = live.GetLiveRandom()->GetSeed();
    const std::vector<u8> written = Write(live);
    live.GetLiveRandom()->Reseed(seed ^ 0x5A5A5A5Au);
    TF_FUZZ_CHECK(Read(live, written.data(), written.size()));
    TF_FUZZ_CHECK(live.GetLiveRandom()->GetSeed() == seed);
    TF_FUZZ_CHECK(Write(live) == written);
    TF_FUZZ_CHECK(lmcTransportManager::s_HasInstance() && lmcTransportManager::s_GetInstance()->GetRoutes() &&
                  lmcTransportManager::s_GetInstance()->GetRoutes()->empty());
    live.Exit();

    mktCoBuilding marker;
    marker.SetEnabled(true);
    auto stream = std::make_shared<oxStreamBin>();
    if (size)
        stream->CopyFromBuffer(data, (u32)size);
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    cbSave save(kSaveVersion, 0);
    save.SetStream(stream);
    for (int pass = 0; pass < 2; ++pass)
    {
        stream->Seek(0, oxStream::E_SEEK_BEGIN);
        TF_FUZZ_CHECK(marker.Serialize(*stream, &save));
    }
    TF_FUZZ_CHECK(save.GetUniqueList().size() == 1);
    return 0;
}
