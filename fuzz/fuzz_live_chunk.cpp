// The live controller's scene chunk on raw bytes, read into a controller initialised over its
// seven live managers: the stored manager count never changes the list, and what was read is
// written, read back to the same live seed and written again to the same bytes. The macro
// traffic's route list is checked after each read as the scene loader's notification 15 has it
// checked (its saved ids name nothing here, so it reads back empty). The same bytes are read as
// the car-dealer marker's chunk: an enabled marker lists itself at most once. They are read as
// the mission manager's own chunk too, over mission files of the scratch folder: two reads keep
// one mission per definition, each mission's own chunk (its file version and objective states)
// is read by the mission, and the missions read are written, read back and written again to
// the same bytes; and as the selection and report managers' chunks, which restore nothing and
// write their empty chunk. They are read as the live info container section's, component's and
// record pool's chunks too, which keep nothing and write their empty chunk of version 1, as each
// live info record's chunk (base, balloon, kinds 2 and 3: a record that reads keeps a kind of 0
// to 3, one that does not is left as it was, and what is written reads back and writes the same
// bytes), as the live info container manager's chunk after two containers registered (its list
// holds only those, once each, with nothing left waiting in the save; written and read back it
// keeps its order), and as the saynete manager's chunk, read twice, after which it writes its
// version-1 chunk unchanged.
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cbSave.h"
#include "cbXMLBank.h"
#include "cglTimeDesc.h"
#include "cmNameRegistry.h"
#include "lbLiveController.h"
#include "lmcTransportManager.h"
#include "lmdLiveRandom.h"
#include "lsmMission.h"
#include "lsmMissionManager.h"
#include "lsmReportManager.h"
#include "lsmSelectionManager.h"
#include "lsnSayneteManager.h"
#include "ceSaveTag.h"
#include "lviCoLiveInfoContainer.h"
#include "lviLiveInfo.h"
#include "lviLiveInfoContainerManager.h"
#include "lviLiveInfoPool.h"
#include "lviPsLiveInfoContainer.h"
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

template <class Manager>
bool ReadManager(Manager& manager, const void* data, size_t size)
{
    auto stream = tfFuzzReadStream(data, size);
    cbSave save(kSaveVersion, 0);
    save.SetStream(stream);
    return manager.SceneSerialize(*stream, save);
}

template <class Manager>
std::vector<u8> WriteManager(Manager& manager)
{
    auto stream = std::make_shared<oxStreamBin>();
    stream->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(kSaveVersion, 0);
    save.SetStream(stream);
    TF_FUZZ_CHECK(manager.SceneSerialize(*stream, save));
    const u8* bytes = static_cast<const u8*>(stream->GetBuffer());
    return std::vector<u8>(bytes, bytes + stream->GetSize());
}

// The mission files a saved name can reach: two of the game scene, one of no scene.
void WriteMissionFiles()
{
    static bool s_bWritten = false;
    if (s_bWritten)
        return;
    s_bWritten = true;
    std::filesystem::create_directories("data/design/mission");
    const std::string game = "<mission><statetypes>PLAY</statetypes><scene>GAME</scene></mission>";
    const std::string none = "<mission><statetypes>VISIT</statetypes></mission>";
    tfFuzzWriteFile("data/design/mission/harbour.mission", game.data(), game.size());
    tfFuzzWriteFile("data/design/mission/a.mission", game.data(), game.size());
    tfFuzzWriteFile("data/design/mission/menu.mission", none.data(), none.size());
}

void ReadMissionChunk(const uint8_t* data, size_t size)
{
    WriteMissionFiles();
    const bool madeBank = cbXMLBank::Create();
    {
        lsmMissionManager missions;
        missions.Init();
        missions.Ignite(cmIgniteContext());
        ReadManager(missions, data, size);
        ReadManager(missions, data, size);
        std::set<const lsmMissionDefinition*> definitions;
        for (const lsmMission* mission : *lsmMission::s_GetQueue())
            TF_FUZZ_CHECK(definitions.insert(mission->GetDefinition().get()).second);
        // The queued missions enter the lists, from which they are written.
        missions.Process(cglTimeDesc());
        const std::vector<u8> written = WriteManager(missions);
        TF_FUZZ_CHECK(ReadManager(missions, written.data(), written.size()));
        TF_FUZZ_CHECK(lsmMission::s_GetQueue()->empty());
        TF_FUZZ_CHECK(WriteManager(missions) == written);
        missions.Stop();
        missions.Exit();
    }
    if (madeBank)
        cbXMLBank::Destroy();
}

// Managers that save nothing: whatever they read, they write their empty chunk of version 0.
template <class Manager>
void ReadEmptyChunk(const uint8_t* data, size_t size)
{
    Manager manager;
    manager.Init();
    ReadManager(manager, data, size);
    auto empty = std::make_shared<oxStreamBin>();
    empty->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        cbSerializeTag tag(*empty, 0);
    }
    const u8* bytes = static_cast<const u8*>(empty->GetBuffer());
    TF_FUZZ_CHECK(WriteManager(manager) == std::vector<u8>(bytes, bytes + empty->GetSize()));
    manager.Exit();
}

// The live info chunks: whatever they read, each writes the same empty chunk of version 1.
void ReadLiveInfoChunks(const uint8_t* data, size_t size)
{
    auto empty = std::make_shared<oxStreamBin>();
    empty->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        cbSerializeTag tag(*empty, 1);
    }
    const u8* emptyBytes = static_cast<const u8*>(empty->GetBuffer());
    const std::vector<u8> expected(emptyBytes, emptyBytes + empty->GetSize());
    auto written = [](const std::function<bool(oxStreamIO&)>& serialize) {
        auto stream = std::make_shared<oxStreamBin>();
        stream->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        TF_FUZZ_CHECK(serialize(*stream));
        const u8* bytes = static_cast<const u8*>(stream->GetBuffer());
        return std::vector<u8>(bytes, bytes + stream->GetSize());
    };
    lviPsLiveInfoContainer section;
    lviCoLiveInfoContainer container;
    lviLiveInfoPool pool;
    const std::function<bool(oxStreamIO&)> readers[] = {
        [&](oxStreamIO& stream) { return section.Serialize(stream); },
        [&](oxStreamIO& stream) { return container.Serialize(stream, nullptr); },
        [&](oxStreamIO& stream) { return pool.Serialize(stream); },
    };
    for (const std::function<bool(oxStreamIO&)>& serialize : readers)
    {
        auto stream = tfFuzzReadStream(data, size);
        serialize(*stream);
        TF_FUZZ_CHECK(written(serialize) == expected);
    }
    TF_FUZZ_CHECK(container.GetInfos(1).empty() && pool.GetCount(1) == 0);
}

std::vector<u8> WriteLiveInfo(lviLiveInfo& record)
{
    auto stream = std::make_shared<oxStreamBin>();
    stream->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(kSaveVersion, 0);
    save.SetStream(stream);
    TF_FUZZ_CHECK(record.Serialize(*stream, &save));
    const u8* bytes = static_cast<const u8*>(stream->GetBuffer());
    return std::vector<u8>(bytes, bytes + stream->GetSize());
}

bool ReadLiveInfo(lviLiveInfo& record, const void* data, size_t size)
{
    auto stream = tfFuzzReadStream(data, size);
    cbSave save(kSaveVersion, 0);
    save.SetStream(stream);
    return record.Serialize(*stream, &save);
}

// One record kind's chunk: a failed read leaves the default record, a read one has a known
// kind, and what is written reads back to the same bytes.
template <class Record>
void ReadLiveInfoRecord(const uint8_t* data, size_t size)
{
    Record record;
    if (ReadLiveInfo(record, data, size))
        TF_FUZZ_CHECK(record.m_eInfoType >= lviLiveInfo::E_KIND_NONE && record.m_eInfoType < lviLiveInfo::E_KIND_COUNT);
    else
        TF_FUZZ_CHECK(record.m_iId == -1 && record.m_eInfoType == lviLiveInfo::E_KIND_NONE && !record.m_bHeld);
    const std::vector<u8> written = WriteLiveInfo(record);
    Record again;
    TF_FUZZ_CHECK(ReadLiveInfo(again, written.data(), written.size()));
    TF_FUZZ_CHECK(WriteLiveInfo(again) == written);
}

// The container manager's chunk after two containers were read: its list holds only those.
void ReadLiveInfoManager(const uint8_t* data, size_t size)
{
    lviCoLiveInfoContainer first;
    lviCoLiveInfoContainer second;
    const auto registerBoth = [&](cbSave& save) {
        for (lviCoLiveInfoContainer* container : {&first, &second})
            save.RegisterObject(static_cast<ceComponent*>(container), ceSaveTag::E_COMPONENT,
                                lviCoLiveInfoContainer::E_COMPONENT_TYPE);
    };
    const auto read = [&](lviLiveInfoContainerManager& manager, const void* bytes, size_t count) {
        auto stream = tfFuzzReadStream(bytes, count);
        cbSave save(kSaveVersion, 0);
        save.SetStream(stream);
        registerBoth(save);
        const bool answer = manager.SceneSerialize(*stream, save);
        TF_FUZZ_CHECK(save.GetPendingCount() == 0);
        save.ResolvePointers(true);
        return answer;
    };
    lviLiveInfoContainerManager manager;
    manager.Init();
    manager.Ignite(cmIgniteContext());
    read(manager, data, size);
    const std::vector<lviCoLiveInfoContainer*> list = manager.GetContainers();
    TF_FUZZ_CHECK(list.size() <= 2);
    for (size_t i = 0; i < list.size(); ++i)
        TF_FUZZ_CHECK((list[i] == &first || list[i] == &second) && (i == 0 || list[i] != list[0]));
    // Written after the two containers and read back into an empty list: the same order.
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        cbSave save(kSaveVersion, 0);
        save.SetStream(out);
        registerBoth(save);
        TF_FUZZ_CHECK(manager.SceneSerialize(*out, save));
    }
    manager.Stop();
    manager.Exit();
    lviLiveInfoContainerManager fresh;
    fresh.Init();
    fresh.Ignite(cmIgniteContext());
    TF_FUZZ_CHECK(read(fresh, out->GetBuffer(), out->GetSize()));
    TF_FUZZ_CHECK(fresh.GetContainers() == list);
    fresh.Stop();
    fresh.Exit();
}

// The saynete manager's chunk: whatever two reads took, it writes the same chunk it wrote before.
void ReadSayneteChunk(const uint8_t* data, size_t size)
{
    lsnSayneteManager saynetes;
    saynetes.Init();
    const std::vector<u8> before = WriteManager(saynetes);
    auto stream = tfFuzzReadStream(data, size);
    cbSave save(kSaveVersion, 0);
    save.SetStream(stream);
    saynetes.SceneSerialize(*stream, save);
    saynetes.SceneSerialize(*stream, save);
    TF_FUZZ_CHECK(WriteManager(saynetes) == before);
    TF_FUZZ_CHECK(saynetes.GetLiveInfoPool() && saynetes.GetLiveInfoPool()->GetCount(1) == 0);
    saynetes.Exit();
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
    cmRegistrySet registry;
    {
        // A controller of its own for each input, made and ended as the game does.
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
    }
    ReadMissionChunk(data, size);
    ReadEmptyChunk<lsmSelectionManager>(data, size);
    ReadEmptyChunk<lsmReportManager>(data, size);
    ReadLiveInfoChunks(data, size);
    ReadLiveInfoRecord<lviLiveInfo>(data, size);
    ReadLiveInfoRecord<lviLiveInfoBalloon>(data, size);
    ReadLiveInfoRecord<lviLiveInfoSaynete>(data, size);
    ReadLiveInfoRecord<lviLiveInfoAnimation>(data, size);
    ReadLiveInfoManager(data, size);
    ReadSayneteChunk(data, size);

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
