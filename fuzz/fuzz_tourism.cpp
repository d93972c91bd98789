// The tourism manager's readers. The first byte picks one: 0 the manager's chunk
// of saves older than the tourism sets (nine references registered first, read
// from the input as a save does, then the relink pass), 1 a worker record, 2 a
// tourist profile request. The records that read are written again, and what
// they write reads back to the same bytes.
#include "cbSave.h"
#include "ceComponent.h"
#include "ceSaveTag.h"
#include "cmNotificationIds.h"
#include "stoTouristManager.h"
#include "stoTouristProfileRequest.h"
#include "stoWorkerInfo.h"
#include "tfFuzzSupport.h"

namespace
{
void LegacyChunk(const u8* data, size_t size)
{
    stoTouristManager manager;
    manager.Ignite(cmIgniteContext());
    // Objects of no tourism kind: whatever the references name is dropped.
    ceComponent registered[9];
    auto in = tfFuzzReadStream(data, size);
    cbSave load(17, 0);
    load.SetStream(in);
    for (ceComponent& component : registered)
        load.RegisterObject(&component, ceSaveTag::E_COMPONENT);
    manager.SceneSerialize(*in, load);
    load.ResolvePointers(true);
    manager.OnNotify(E_NOTIFY_POST_LOAD, 0, &load);
    manager.Reset(0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    cbSave::s_uCurrentVersion = 21;
    if (size == 0)
        return 0;
    auto in = tfFuzzReadStream(data + 1, size - 1);
    switch (data[0] % 3)
    {
    case 0:
        LegacyChunk(data + 1, size - 1);
        break;
    case 1:
        tfFuzzSectionRoundTrip<stoWorkerInfo>(*in);
        break;
    default:
        tfFuzzSectionRoundTrip<stoTouristProfileRequest>(*in);
        break;
    }
    return 0;
}
