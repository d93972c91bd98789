// The interface manager's scene chunk: version 1 (or 0) holding the sim-info
// part and, from version 1, the route-info part, each an empty chunk. A chunk
// that loads ends where its size says; it saves to the v1 bytes, which load.
#include <string>

#include "cbSave.h"
#include "cmNameRegistry.h"
#include "oxStreamBin.h"
#include "tfFuzzSupport.h"
#include "vinInterfaceManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    cbSave::s_uCurrentVersion = 21;
    cmRegistrySet registries;
    vinInterfaceManager manager;
    auto in = tfFuzzReadStream(data, size);
    cbSave load(37, 0);
    if (manager.SceneSerialize(*in, load))
    {
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        cbSave save(37, 0);
        TF_FUZZ_CHECK(manager.SceneSerialize(out, save));
        auto again = tfFuzzReadStream(out.GetBuffer(), out.GetSize());
        cbSave reload(37, 0);
        TF_FUZZ_CHECK(manager.SceneSerialize(*again, reload));
    }
    return 0;
}
