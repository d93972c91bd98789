// The cameras' readers behind a selector byte: 0 a camera file, 1 a camera-list
// file, 4 an extra camera file (each given to a camera manager with the shipped
// other files), 2 the camera manager's scene chunk, 3 a cursor camera's transform
// chunk, 5 a cursor camera's transform text, 6 an extra camera file read into the
// display's camera data (which every camera then applies), 7 the view manager's scene
// chunk (versions 0 to 3, its cursor, camera and interface parts). Whatever they read, the current
// camera stays inside the table, every list entry names a camera or -1, a chunk
// that loads saves to bytes that load and save the same, and a transform that
// loads is finite and rewrites the same.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "TestSupport/ciTestEngineLink.h"
#include "cbSave.h"
#include "cmNameRegistry.h"
#include "dbCameraData.h"
#include "ggCameraData.h"
#include "ggManager.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "sbEPrototypeSection.h"
#include "sbPropertyXML.h"
#include "tfFuzzSupport.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "vbViewManager.h"
#include "vplPsPlacingZone.h"

namespace
{
std::string CamerasFuzzSave(v3CameraManager& manager)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(37, 0);
    TF_FUZZ_CHECK(manager.SceneSerialize(out, save));
    return std::string((const char*)out.GetBuffer(), out.GetSize());
}

bool CamerasFuzzLoad(v3CameraManager& manager, const void* data, size_t size)
{
    auto in = tfFuzzReadStream(data, size);
    cbSave load(37, 0);
    return manager.SceneSerialize(*in, load);
}

// A graphics settings item with one value per camera, which the extra file sets.
class CamerasFuzzItem : public ggCameraData
{
public:
    void RegisterProperties(mpBasePropertySet* set, const oxString& camera) override
    {
        if (auto* tree = dynamic_cast<mpPropertyTree*>(set))
        {
            oxString path;
            path.Format("%s/PlanetIcon/Scale", camera.c_str());
            tree->AddVariable(path.c_str(), &m_fValue, mpEFlag_NONE);
        }
    }
    void Apply(bool) override {}
    f32 m_fValue = 1.f;
};
oxRefPtr<oxRefCounted> CamerasFuzzMakeItem() { return oxRefPtr<oxRefCounted>(OX_NEW(0) CamerasFuzzItem()); }

std::string CamerasFuzzSaveView(vbViewManager& view)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(37, 0);
    TF_FUZZ_CHECK(view.SceneSerialize(out, save));
    return std::string((const char*)out.GetBuffer(), out.GetSize());
}

bool CamerasFuzzLoadView(vbViewManager& view, const void* data, size_t size)
{
    auto in = tfFuzzReadStream(data, size);
    cbSave load(37, 0);
    return view.SceneSerialize(*in, load);
}

void CamerasFuzzCheck(const v3CameraManager& manager)
{
    if (manager.GetCameraCount() > 0)
        TF_FUZZ_CHECK(manager.GetCurrentCameraIndex() < manager.GetCameraCount());
    for (u32 i = 0; i < manager.GetListCount(); ++i)
        for (const v3CameraListEntry* entry : *manager.GetList(i))
            TF_FUZZ_CHECK(entry->m_iCameraData >= -1 && entry->m_iCameraData < (s32)manager.GetCameraCount());
}
} // namespace

// Before the first input: the property manager and the camera data's class set
// (with its live group) are built once for the process, not by an input, and
// the manager deletes the sets when the process ends.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tfFuzzSetUp();
    if (!mpPropertyManager::s_GetInstance())
    {
        mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        std::atexit(&mpPropertyManager::Destroy);
    }
    sbGetClassPropertySet<v3CameraData>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    tfFuzzSetUp();
    cbSave::s_uCurrentVersion = 21;
    cmRegistrySet registries;
    const u8 selector = data[0] % 8;
    const u8* body = data + 1;
    const size_t bodySize = size - 1;

    if (selector == 7)
    {
        // What the view manager's interface and placement managers need: an engine, the PLACINGZONE pool.
        ciTestEngineLink engine(1280.f, 720.f, false);
        vplPsPlacingZonePool zones;
        zones.SetName("PLACINGZONE");
        zones.SetElementName("PlacingZone");
        zones.SetTypeId(sbEPrototypeSection_PLACINGZONE);
        zones.Init();
        vbViewManager view;
        view.Init();
        view.Ignite(cmIgniteContext());
        if (CamerasFuzzLoadView(view, body, bodySize))
        {
            CamerasFuzzCheck(*view.GetCameraManager());
            const v3CursorManager* cursors = view.GetCursorManager();
            TF_FUZZ_CHECK(cursors->GetCursorCamera() != nullptr);
            const std::string first = CamerasFuzzSaveView(view);
            TF_FUZZ_CHECK(CamerasFuzzLoadView(view, first.data(), first.size()));
            TF_FUZZ_CHECK(CamerasFuzzSaveView(view) == first);
        }
        view.Stop();
        view.Exit();
        zones.Exit();
        return 0;
    }

    if (selector == 3)
    {
        v3CursorCamera camera;
        auto in = tfFuzzReadStream(body, bodySize);
        if (camera.SerializeTransform(*in))
        {
            for (const f32 value : camera.GetTransform().m)
                TF_FUZZ_CHECK(std::isfinite(value));
            oxStreamBin out;
            out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
            TF_FUZZ_CHECK(camera.SerializeTransform(out));
            v3CursorCamera again;
            auto back = tfFuzzReadStream(out.GetBuffer(), out.GetSize());
            TF_FUZZ_CHECK(again.SerializeTransform(*back));
            for (u32 i = 0; i < 16; ++i)
                TF_FUZZ_CHECK(again.GetTransform().m[i] == camera.GetTransform().m[i]);
        }
        return 0;
    }

    if (selector == 5)
    {
        v3CursorCamera camera;
        const std::string text((const char*)body, bodySize);
        u32 position = 0;
        if (camera.ReadTransformText(text.c_str(), position))
        {
            TF_FUZZ_CHECK(position <= text.size());
            for (const f32 value : camera.GetTransform().m)
                TF_FUZZ_CHECK(std::isfinite(value));
            oxString written;
            camera.WriteTransformText(written);
            v3CursorCamera again;
            u32 start = 0;
            TF_FUZZ_CHECK(again.ReadTransformText(written.c_str(), start));
            for (u32 i = 0; i < 16; ++i)
                TF_FUZZ_CHECK(again.GetTransform().m[i] == camera.GetTransform().m[i]);
        }
        else
            TF_FUZZ_CHECK(position == 0);
        return 0;
    }

    static const std::string s_Folder = [] {
        std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("fuzz_cameras_" + std::to_string((long)getpid()));
        std::filesystem::create_directories(folder);
        return folder.string();
    }();
    std::string cameraFile = TF_SOURCE_DIR "/Data/Config/Camera.cfg";
    std::string listFile = TF_SOURCE_DIR "/Data/Config/CameraList.cfg";
    std::string extraFile = TF_SOURCE_DIR "/Data/Config/CameraEx.cfg";
    if (selector == 0)
    {
        cameraFile = s_Folder + "/Camera.cfg";
        tfFuzzWriteFile(cameraFile.c_str(), body, bodySize);
    }
    else if (selector == 1)
    {
        listFile = s_Folder + "/CameraList.cfg";
        tfFuzzWriteFile(listFile.c_str(), body, bodySize);
    }
    else if (selector == 4 || selector == 6)
    {
        extraFile = s_Folder + "/CameraEx.cfg";
        tfFuzzWriteFile(extraFile.c_str(), body, bodySize);
    }
    // The graphics root gives every camera an item that the extra file sets.
    ggManagerPtr graphics(OX_NEW(0) ggManager());
    graphics->AddCameraDataCreator(selector == 6 ? &dbCameraData::s_Create : &CamerasFuzzMakeItem);
    v3CameraManager manager(nullptr, cameraFile.c_str(), listFile.c_str(), extraFile.c_str());
    manager.Init();
    manager.Ignite(cmIgniteContext());
    CamerasFuzzCheck(manager);
    if (selector != 2)
    {
        for (u32 i = 0; i < manager.GetCameraCount(); ++i)
        {
            manager.SelectCamera((s32)i);
            manager.NextCamera();
            manager.PreviousCamera();
            manager.SwitchList();
            CamerasFuzzCheck(manager);
        }
    }
    else if (CamerasFuzzLoad(manager, body, bodySize))
    {
        CamerasFuzzCheck(manager);
        const std::string first = CamerasFuzzSave(manager);
        TF_FUZZ_CHECK(CamerasFuzzLoad(manager, first.data(), first.size()));
        TF_FUZZ_CHECK(CamerasFuzzSave(manager) == first);
    }
    manager.Stop();
    manager.Exit();
    return 0;
}
