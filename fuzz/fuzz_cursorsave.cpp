// The cursor manager's scene chunk: the active cursor camera's index, then that
// camera's transform. A chunk that loads selects a camera whose transform is
// finite; it is saved again, and those bytes load and save to the same bytes. A
// chunk that does not load leaves the active camera as it was.
#include <cmath>
#include <string>

#include "cbSave.h"
#include "cmNameRegistry.h"
#include "oxStreamBin.h"
#include "tfFuzzSupport.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"

namespace
{
std::string SaveCursors(v3CursorManager& manager)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(37, 0);
    TF_FUZZ_CHECK(manager.SceneSerialize(out, save));
    return std::string((const char*)out.GetBuffer(), out.GetSize());
}

bool LoadCursors(v3CursorManager& manager, const void* data, size_t size)
{
    auto in = tfFuzzReadStream(data, size);
    cbSave load(37, 0);
    return manager.SceneSerialize(*in, load);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    cbSave::s_uCurrentVersion = 21;
    cmRegistrySet registries;
    v3CursorManager manager;
    manager.Init();
    manager.Ignite(cmIgniteContext());
    manager.SetCursorCamera(v3ECursorCameraType_FLYBY);
    v3CursorCamera* before = manager.GetCursorCamera();
    if (LoadCursors(manager, data, size))
    {
        v3CursorCamera* camera = manager.GetCursorCamera();
        TF_FUZZ_CHECK(camera != nullptr);
        for (const f32 value : camera->GetTransform().m)
            TF_FUZZ_CHECK(std::isfinite(value));
        const std::string first = SaveCursors(manager);
        manager.SetCursorCamera(v3ECursorCameraType_GAME);
        TF_FUZZ_CHECK(LoadCursors(manager, first.data(), first.size()));
        TF_FUZZ_CHECK(manager.GetCursorCamera() == camera);
        TF_FUZZ_CHECK(SaveCursors(manager) == first);
    }
    else
        TF_FUZZ_CHECK(manager.GetCursorCamera() == before);
    manager.Stop();
    manager.Exit();
    return 0;
}
