// Save chunks of the ground: the first byte picks the reader (its value modulo 6):
// 0 an area tree (a planet, a continent and a city, in that order), 1 the area
// component of a city, 2 the level component, 3 a forest cell, 4 the forest grid
// (two cells of a 2000-wide map registered as ids 1 and 2), 5 a level map file (the
// height or soil map record). The rest is the chunk.
// After a read every linked area is one of the three, a level's border answers its
// patches, the forest grid has N x N entries naming only the two cells, and a map
// that reads has a grid in range, finite values, and writes a record that reads
// back to the same samples.
#include <memory>

#include "TestSupport/ceTestWorld.h"
#include "cbSave.h"
#include "ceEntityManager.h"
#include "ceSaveTag.h"
#include "cmNameRegistry.h"
#include "cmNotificationIds.h"
#include "oxStreamBin.h"
#include "sbSceneManager.h"
#include "slaLayerHeightmap.h"
#include "slvCoForestPosition.h"
#include "slvCoLevel.h"
#include "slvForestManager.h"
#include "slvLevelMap.h"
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

void ReadForestCell(oxStreamBin& stream, cbSave& save)
{
    ceTestWorld world;
    ceComponentPool* pool = world.AddPool<slvCoForestPosition>("SLVCOFORESTPOSITION", 39);
    auto* cell = static_cast<slvCoForestPosition*>(pool->CreateComponent(nullptr, nullptr));
    if (cell->Serialize(stream, &save))
        TF_FUZZ_CHECK(cell->GetCollisionShape() != nullptr || cell->GetTreeCount() == 0);
    save.ResolvePointers(true);
    pool->DestroyComponent(cell);
}

void ReadForestGrid(const uint8_t* data, size_t size)
{
    ceTestWorld world;
    slvForestManager forests;
    TF_FUZZ_CHECK(forests.Init());
    ceComponentPool* pool = world.AddPool<slvCoForestPosition>("SLVCOFORESTPOSITION", 39, 0, nullptr, &forests);
    ceEntityManager entities;
    ceEntityPrototype* prototype = world.AddPrototype(world.AddPattern("FOREST", {"SLVCOFORESTPOSITION"}));
    entities.AddEntityPattern(prototype->GetPattern());
    entities.AddPrototypeSectionPool(world.GetEntitySectionPool());
    slaLayerHeightmap height;
    height.SetLandscape([](f32, f32) { return 1.0f; }, 2000.0f);
    forests.SetHeightLayer(&height);
    slvCoForestPosition* cells[2] = {};
    const f32 origins[2][2] = {{-950.0f, -950.0f}, {50.0f, 50.0f}};
    for (int i = 0; i < 2; ++i)
    {
        ceEntity* entity = entities.CreateEntity(prototype, true);
        cells[i] = static_cast<slvCoForestPosition*>(entity->GetComponent(39));
        cells[i]->SetSize(100.0f);
        cells[i]->SetOrigin(P3f(origins[i][0], origins[i][1], 1.0f));
        cells[i]->GetTrees(0).resize(1);
    }
    // The two cells' ids, then the chunk.
    auto prefix = std::make_shared<oxStreamBin>();
    prefix->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        cbSave write(30, 0);
        write.SetStream(prefix);
        for (slvCoForestPosition* cell : cells)
            write.RegisterObject(cell, ceSaveTag::E_COMPONENT);
    }
    std::string bytes(reinterpret_cast<const char*>(prefix->GetBuffer()), prefix->GetSize());
    bytes.append(reinterpret_cast<const char*>(data), size);
    auto stream = tfFuzzReadStream(reinterpret_cast<const uint8_t*>(bytes.data()), (u32)bytes.size());
    cbSave save(30, 0);
    save.SetStream(stream);
    for (slvCoForestPosition* cell : cells)
        save.RegisterObject(cell, ceSaveTag::E_COMPONENT);
    forests.CanSave(0);
    forests.SceneSerialize(*stream, save);
    save.ResolvePointers(true);
    forests.OnNotify(E_NOTIFY_POINTERS_RESOLVED, 0, nullptr);
    const u32 n = forests.GetGridSize();
    TF_FUZZ_CHECK(n > 0 && n <= slvForestManager::E_MAX_GRID_SIZE);
    TF_FUZZ_CHECK(forests.GetGrid().size() == (size_t)n * n);
    for (slvCoForestPosition* entry : forests.GetGrid())
        TF_FUZZ_CHECK(!entry || entry == cells[0] || entry == cells[1]);
    TF_FUZZ_CHECK(forests.GetCellCount() <= 2);
    forests.Reset(0);
    entities.DestroyAllEntities();
    while (pool->GetComponentCount() > 0)
        pool->DestroyComponent(pool->GetComponent(0));
    entities.Stop();
    forests.Exit();
}
void ReadLevelMap(oxStreamBin& stream)
{
    slvLevelMap map;
    oxString reason;
    if (!map.Read(stream, reason))
    {
        TF_FUZZ_CHECK(map.IsEmpty() && !reason.IsEmpty());
        return;
    }
    const u32 w = map.GetGridWidth();
    const u32 h = map.GetGridHeight();
    TF_FUZZ_CHECK(w > 0 && h > 0 && w <= slvLevelMap::E_MAX_SIDE && h <= slvLevelMap::E_MAX_SIDE);
    TF_FUZZ_CHECK(map.GetWorldWidth() > 0.0f && map.GetWorldDepth() > 0.0f);
    const f32 x = map.GetWorldWidth() * 0.3f;
    const f32 y = -map.GetWorldDepth() * 0.2f;
    (void)map.GetValue(x, y);
    (void)map.GetValue(-1e30f, 1e30f);
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    map.Write(out);
    oxStreamBin again;
    again.CopyFromBuffer(out.GetBuffer(), out.GetSize());
    again.SetSerializeMode(oxStreamIO::E_IO_READ);
    slvLevelMap copy;
    TF_FUZZ_CHECK(copy.Read(again, reason));
    TF_FUZZ_CHECK(copy.GetGridWidth() == w && copy.GetGridHeight() == h);
    for (u32 j = 0; j < h; ++j)
        for (u32 i = 0; i < w; ++i)
            TF_FUZZ_CHECK(copy.GetRaw(i, j) == map.GetRaw(i, j));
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
    switch (data[0] % 6)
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
    case 2:
        ReadLevel(*stream, save);
        break;
    case 3:
        ReadForestCell(*stream, save);
        break;
    case 4:
        ReadForestGrid(data + 1, size - 1);
        break;
    default:
        ReadLevelMap(*stream);
        break;
    }
    return 0;
}
