// Save chunks of the construction classes. The first byte picks the reader (its
// value modulo 4) and, for the two components, the save's file version (bit 2: 24,
// else 30): 0 the construction state component, 1 the CONSTRUCTION section, 2 the
// construction manager, 3 the gem construction state. The rest is the chunk; the
// component readers first take four save ids: two tags and two absent prototypes. The section is written
// again and must read back to the same bytes; the others must hold valid values.
#include <cstring>
#include <memory>

#include "TestSupport/ceTestWorld.h"
#include "cbSave.h"
#include "ceSaveTag.h"
#include "cmNameRegistry.h"
#include "oxStreamBin.h"
#include "scnCoConstructionState.h"
#include "scnConstructionManager.h"
#include "scnPsConstruction.h"
#include "sgmCoConstructionState.h"
#include "tfFuzzProperties.h"
#include "tfFuzzTags.h"

namespace
{
void CheckState(scnCoConstructionState& state)
{
    TF_FUZZ_CHECK(state.GetState() >= 0 && state.GetState() < scnEConstructionState_COUNT);
    TF_FUZZ_CHECK(state.GetDeteriorationState() >= scnEDeteriorationState_Clean &&
                  state.GetDeteriorationState() <= scnEDeteriorationState_Deserted);
    for (s32 s = 0; s < scnEConstructionState_COUNT; ++s)
    {
        const f32 progress = state.GetProgress(s);
        TF_FUZZ_CHECK(progress >= 0.0f && progress <= 1.0f);
    }
}

void ReadState(scnCoConstructionState& state, oxStreamBin& stream, cbSave& save)
{
    ctTagManager& tags = tfFuzzTagTree();
    save.RegisterObject(tags.GetTag("A"));
    save.RegisterObject(tags.GetTag("B"));
    save.RegisterObject(nullptr, ceSaveTag::E_PROTOTYPE);
    save.RegisterObject(nullptr, ceSaveTag::E_PROTOTYPE);
    state.Serialize(stream, &save);
    // The component's slots are filled (or nulled) before it goes.
    save.ResolvePointers(true);
    CheckState(state);
    for (ctTag* tag : state.GetZoneTags())
        TF_FUZZ_CHECK(tag != nullptr);
}

// Two construction states and a foreign component are registered: after the load
// every listed state is one of the two.
void ReadManager(oxStreamBin& stream, cbSave& save, scnCoConstructionState& first, scnCoConstructionState& second,
                 ceComponent& foreign)
{
    scnConstructionManager manager;
    TF_FUZZ_CHECK(manager.Init());
    save.RegisterObject(static_cast<ceComponent*>(&first), ceSaveTag::E_COMPONENT);
    save.RegisterObject(&foreign, ceSaveTag::E_COMPONENT);
    save.RegisterObject(static_cast<ceComponent*>(&second), ceSaveTag::E_COMPONENT);
    manager.SceneSerialize(stream, save);
    save.ResolvePointers(true);
    manager.OnNotify(scnConstructionManager::E_NOTIFY_LOADED, 0, nullptr);
    for (const oxVector<scnCoConstructionState*>* list :
         {&manager.GetConstructionStates(), &manager.GetZacFirmPlots(), &manager.GetZacResidencePlots()})
        for (scnCoConstructionState* state : *list)
            TF_FUZZ_CHECK(state == &first || state == &second);
    manager.Reset(0);
    manager.Exit();
}

class tfFuzzOther : public ceComponent
{
public:
    tfFuzzOther() { BindPool("OTHER"); }
};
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
    ceComponentPool* states = world.AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE", 14);
    world.AddPool<sgmCoConstructionState>("SGMCOCONSTRUCTIONSTATE", 61, 0, states);
    world.AddPool<tfFuzzOther>("OTHER", 3);
    auto stream = tfFuzzReadStream(data + 1, (u32)(size - 1));
    cbSave save((data[0] & 4) ? 24 : 30, 0);
    save.SetStream(stream);
    switch (data[0] % 4)
    {
    case 0:
    {
        scnCoConstructionState state;
        ReadState(state, *stream, save);
        break;
    }
    case 1:
        tfFuzzSectionRoundTrip<scnPsConstruction>(*stream);
        break;
    case 2:
    {
        scnCoConstructionState first;
        sgmCoConstructionState second;
        tfFuzzOther foreign;
        ReadManager(*stream, save, first, second, foreign);
        break;
    }
    default:
    {
        sgmCoConstructionState gem;
        ReadState(gem, *stream, save);
        break;
    }
    }
    return 0;
}
