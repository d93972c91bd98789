#pragma once
// The simulation plug-in's component-manager lists read from fuzzed bytes: the
// ids of the registered components come first (as a save registers them), then
// the chunk. Reader 0: the gem tourist manager (a tourist and a building are
// registered), 1: the tourism-building manager (the same two), 2: the ski
// transport manager (two ski lines and a ski slope). A loaded list may only
// name components of its own class.
#include <memory>

#include "cbSave.h"
#include "ceSaveTag.h"
#include "cmNotificationIds.h"
#include "oxStreamBin.h"
#include "pesGemTourismBuildingManager.h"
#include "pesGemTourismBuildingPool.h"
#include "pesGemTouristManager.h"
#include "pesGemTouristPool.h"
#include "pesSkiLinePool.h"
#include "pesSkiSlopePool.h"
#include "pesSkiTransportManager.h"
#include "tfFuzzSupport.h"

template <class Manager>
void tfFuzzOneList(Manager& manager, cbSave& save, oxStreamBin& stream, ceComponent* kept, ceComponent* other)
{
    save.RegisterObject(kept, ceSaveTag::E_COMPONENT);
    save.RegisterObject(other, ceSaveTag::E_COMPONENT);
    manager.SceneSerialize(stream, save);
    save.ResolvePointers(true);
    manager.OnNotify(E_NOTIFY_POINTERS_RESOLVED, 0, nullptr);
    for (auto* component : manager.GetComponents())
        TF_FUZZ_CHECK(component == kept);
}

inline void tfFuzzPluginLists(u32 reader, cbSave& save, oxStreamBin& stream)
{
    pesGemTouristPool tourists;
    pesGemTourismBuildingPool buildings;
    pesSkiLinePool lines;
    pesSkiSlopePool slopes;
    for (ceComponentPool* pool : {(ceComponentPool*)&tourists, (ceComponentPool*)&buildings, (ceComponentPool*)&lines,
                                  (ceComponentPool*)&slopes})
        pool->Init();
    ceComponent* tourist = tourists.CreateComponent(nullptr, nullptr);
    ceComponent* building = buildings.CreateComponent(nullptr, nullptr);
    cmIgniteContext context;
    if (reader == 0)
    {
        pesGemTouristManager manager;
        manager.Ignite(context);
        tfFuzzOneList(manager, save, stream, tourist, building);
    }
    else if (reader == 1)
    {
        pesGemTourismBuildingManager manager;
        manager.Ignite(context);
        tfFuzzOneList(manager, save, stream, building, tourist);
    }
    else
    {
        ceComponent* line = lines.CreateComponent(nullptr, nullptr);
        ceComponent* second = lines.CreateComponent(nullptr, nullptr);
        ceComponent* slope = slopes.CreateComponent(nullptr, nullptr);
        pesSkiTransportManager manager;
        manager.Ignite(context);
        save.RegisterObject(line, ceSaveTag::E_COMPONENT);
        save.RegisterObject(second, ceSaveTag::E_COMPONENT);
        save.RegisterObject(slope, ceSaveTag::E_COMPONENT);
        manager.SceneSerialize(stream, save);
        save.ResolvePointers(true);
        manager.OnNotify(E_NOTIFY_POINTERS_RESOLVED, 0, nullptr);
        for (pesCoSkiLine* item : manager.GetSkiLines())
            TF_FUZZ_CHECK(item == line || item == second);
        for (pesCoSkiSlope* item : manager.GetSkiSlopes())
            TF_FUZZ_CHECK(item == slope);
    }
    for (ceComponentPool* pool : {(ceComponentPool*)&tourists, (ceComponentPool*)&buildings, (ceComponentPool*)&lines,
                                  (ceComponentPool*)&slopes})
    {
        while (pool->GetComponentCount() > 0)
            pool->DestroyComponent(pool->GetComponent(0));
        pool->Exit();
    }
}
