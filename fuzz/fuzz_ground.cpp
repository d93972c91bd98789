// Save chunks of the ground: the first byte picks the reader (its value modulo 3):
// 0 an area tree (a planet, a continent and a city, in that order), 1 the area
// component of a city, 2 the level component. The rest is the chunk. After a read
// every linked area is one of the three, and a level's border answers its patches.
#include <memory>

#include "TestSupport/ceTestWorld.h"
#include "cbSave.h"
#include "cmNameRegistry.h"
#include "oxStreamBin.h"
#include "sbSceneManager.h"
#include "slvCoLevel.h"
#include "slvTerrainBorderShape.h"
#include "spArea.h"
#include "spCoArea.h"
#include "tfFuzzProperties.h"

namespace
{
void ReadAreas(oxStreamBin& stream, cbSave& save)
{
    spAreaPlanet planet;
    spAreaContinent continent;
    spAreaCity city;
    spArea* areas[] = {&planet, &continent, &city};
    for (spArea* area : areas)
        if (!area->Serialize(stream, &save))
            break;
    save.ResolvePointers(true);
    auto known = [&](const spArea* area) { return !area || area == &planet || area == &continent || area == &city; };
    for (spArea* area : areas)
    {
        TF_FUZZ_CHECK(known(area->GetParent()));
        for (spArea* child : area->GetChildren())
            TF_FUZZ_CHECK(known(child));
    }
}

void ReadLevel(oxStreamBin& stream, cbSave& save)
{
    sbSceneManager scenes;
    TF_FUZZ_CHECK(scenes.Init());
    scenes.SetTerrainBorderMargin(50.0f);
    slvCoLevel level;
    level.Serialize(stream, &save);
    save.ResolvePointers(true);
    if (slvTerrainBorderShape* shape = level.GetBorderShape())
    {
        sclSegment2D edge;
        for (s32 e = 0; e < shape->GetEdgeCount(); ++e)
            shape->GetEdge(e, edge);
        TF_FUZZ_CHECK(shape->GetEdgeCount() == slvTerrainBorderShape::E_PATCH_COUNT);
    }
    scenes.Exit();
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
    auto stream = tfFuzzReadStream(data + 1, (u32)(size - 1));
    cbSave save(30, 0);
    save.SetStream(stream);
    switch (data[0] % 3)
    {
    case 0:
        ReadAreas(*stream, save);
        break;
    case 1:
    {
        // A component with a city area of its own, as the area manager gives it.
        ceTestWorld world;
        world.AddPool<spCoArea>("SPCOAREA", spCoArea::E_COMPONENT_TYPE);
        spCoArea component;
        component.Serialize(*stream, &save);
        save.ResolvePointers(true);
        break;
    }
    default:
        ReadLevel(*stream, save);
        break;
    }
    return 0;
}
