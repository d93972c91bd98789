// Save chunks of the layout choice. The first byte picks the reader (its value
// modulo 2): 0 the layouts component (after two save ids, tags A and B), 1 the
// layout manager's component list (after three save ids: a layouts component,
// a foreign component, another layouts component). The rest is the chunk. A
// component that reads is written and read again to the same values; the
// manager lists only layouts components once the references are resolved.
#include <cstring>
#include <memory>

#include "TestSupport/ceTestWorld.h"
#include "cbSave.h"
#include "ceSaveTag.h"
#include "cmNameRegistry.h"
#include "cmNotificationIds.h"
#include "oxStreamBin.h"
#include "sltCoLayouts.h"
#include "sltLayoutManager.h"
#include "tfFuzzProperties.h"
#include "tfFuzzTags.h"

namespace
{
class tfFuzzForeignComponent : public ceComponent
{
public:
    tfFuzzForeignComponent() { BindPool("FOREIGN"); }
};

void RegisterTags(cbSave& save)
{
    ctTagManager& tags = tfFuzzTagTree();
    save.RegisterObject(tags.GetTag("A"));
    save.RegisterObject(tags.GetTag("B"));
}

// Every declared tag, as the tag manager's own chunk registers them.
void RegisterAllTags(cbSave& save)
{
    ctTagManager& tags = tfFuzzTagTree();
    for (u32 i = 0; i < tags.GetTagCount(); ++i)
        save.RegisterObject(tags.GetTagByIndex(i));
}

void ReadComponent(oxStreamBin& stream, cbSave& save)
{
    sltCoLayouts read;
    RegisterTags(save);
    const bool ok = read.Serialize(stream, &save);
    save.ResolvePointers(true);
    for (ctTag* tag : read.GetTags(false).GetTags())
        TF_FUZZ_CHECK(tag != nullptr);
    if (!ok)
        return;
    // Written and read again: the same seeds, tags and pending state.
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        cbSave writing(30, 0);
        writing.SetStream(out);
        RegisterAllTags(writing);
        TF_FUZZ_CHECK(read.Serialize(*out, &writing));
    }
    auto in = tfFuzzReadStream(out->GetBuffer(), out->GetSize());
    cbSave reading(30, 0);
    reading.SetStream(in);
    RegisterAllTags(reading);
    sltCoLayouts again;
    TF_FUZZ_CHECK(again.Serialize(*in, &reading));
    TF_FUZZ_CHECK(again.GetSeed() == read.GetSeed() && again.GetInitialSeed() == read.GetInitialSeed());
    TF_FUZZ_CHECK(again.GetTags(false).GetTags() == read.GetTags(false).GetTags());
    TF_FUZZ_CHECK(again.IsPending() == read.IsPending());
}

void ReadManager(oxStreamBin& stream, cbSave& save)
{
    sltCoLayouts first;
    tfFuzzForeignComponent foreign;
    sltCoLayouts second;
    sltLayoutManager manager;
    TF_FUZZ_CHECK(manager.Init());
    save.RegisterObject(static_cast<ceComponent*>(&first), ceSaveTag::E_COMPONENT);
    save.RegisterObject(&foreign, ceSaveTag::E_COMPONENT);
    save.RegisterObject(static_cast<ceComponent*>(&second), ceSaveTag::E_COMPONENT);
    manager.SceneSerialize(stream, save);
    save.ResolvePointers(true);
    manager.OnNotify(E_NOTIFY_POINTERS_RESOLVED, 0, nullptr);
    for (sltCoLayouts* listed : manager.GetLayoutComponents())
        TF_FUZZ_CHECK(listed == &first || listed == &second);
    manager.Reset(0);
    manager.Exit();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUpProperties(false);
    if (size == 0)
        return 0;
    cbSave::s_uCurrentVersion = 21;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    cmRegistrySet registries;
    ceTestWorld world;
    world.AddPool<sltCoLayouts>("SLTCOLAYOUTS", sltCoLayouts::E_COMPONENT_TYPE);
    world.AddPool<tfFuzzForeignComponent>("FOREIGN", 3);
    auto stream = tfFuzzReadStream(data + 1, (u32)(size - 1));
    cbSave save(30, 0);
    save.SetStream(stream);
    if (data[0] % 2 == 0)
        ReadComponent(*stream, save);
    else
        ReadManager(*stream, save);
    return 0;
}
