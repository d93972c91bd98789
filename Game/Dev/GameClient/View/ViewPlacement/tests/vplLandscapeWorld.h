#pragma once
// A landscape for the landscape update tests and benchmark: a terraforming
// manager over a square height map of 1 m cells centred on the origin, a water
// level, and neighbour buildings (entity position with a box footprint and a
// layouts component with height data) that the placement query returns.
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfStringTable.h"
#include "ceEntity.h"
#include "cePrototypeSection.h"
#include "lndHeightMap.h"
#include "oxMem.h"
#include "sbCoBasePosition.h"
#include "sbCoEntityPosition.h"
#include "sbPsEntityPosition.h"
#include "sbSimLinks.h"
#include "sltCoLayouts.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplTestHeightMap.h"

class vplLandscapeWorld
{
public:
    // cells x cells samples of the given height, cells metres a side.
    explicit vplLandscapeWorld(u32 cells, f32 ground = 0.0f)
    {
        s_fWater = 0.0f;
        sbSimLinks::s_Get().m_pfnWaterLevel = &vplLandscapeWorld::s_Water;
        m_pLandscape = OX_NEW(2) lndHeightMap();
        m_pLandscape->SetSize((f32)cells, (f32)cells);
        m_pLandscape->SetScale(1.0f);
        m_pLandscape->GetFloatMap().Resize(cells, cells);
        m_pLandscape->GetFloatMap().Fill(ground);
        m_pManager = std::make_unique<vplLandscapeTerraformingManager>();
        m_pManager->Init();
        m_pManager->SetLandscape(m_pLandscape.Get());
        m_pManager->SetEntityQuery([this](const P2f&, const P2f&, oxVector<ceEntity*>& out) {
            for (auto& entity : m_vEntities)
                out.push_back(entity.get());
        });

        ceTestWorld::InitSections(m_oPositionSections, "ENTITYPOSITION", "EntityPosition",
                                  sbPsEntityPosition::E_SECTION_TYPE);
        ceComponentPool* base = m_oWorld.AddPool<sbCoBasePosition>("SBCOBASEPOSITION", 26);
        m_oWorld.AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE, 0, base);
        m_oWorld.AddPool<sltCoLayouts>("SLTCOLAYOUTS", sltCoLayouts::E_COMPONENT_TYPE);
        m_pPattern = m_oWorld.AddPattern("BUILDING", {"SBCOENTITYPOSITION", "SLTCOLAYOUTS"});
    }
    ~vplLandscapeWorld()
    {
        m_pManager->Clear();
        ceTestWorld::DestroyEntities(m_vEntities);
        m_oPositionSections.Exit();
        m_pManager->Exit();
        m_pManager.reset();
        sbSimLinks::s_Get().m_pfnWaterLevel = nullptr;
    }

    // A building of size x size metres standing at (x, y, z), whose layout's
    // ground lies offset below it (no height data when present is false).
    ceEntity* AddBuilding(f32 x, f32 y, f32 z, f32 size, f32 offset, bool present = true)
    {
        ceEntityPrototype* prototype = m_oWorld.AddPrototype(m_pPattern);
        auto* section = new sbPsEntityPosition();
        section->SetShapeSize(P3f(size, size, 10.0f));
        prototype->AddSection(section);
        auto entity = std::make_unique<ceEntity>();
        if (!entity->Init(prototype))
            return nullptr;
        entity->Enable();
        auto* position = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        position->SetPositionAndDirection(P3f(x, y, z), P2f(1.0f, 0.0f));
        auto* layouts = static_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
        sltLayoutHeightData data;
        data.m_bPresent = present;
        data.m_fHeightOffset = offset;
        data.m_afExtent[0] = 1.5f;
        data.m_afExtent[1] = 2.5f;
        layouts->SetHeightData(data);
        m_vEntities.push_back(std::move(entity));
        return m_vEntities.back().get();
    }
    // The square footprint of a building of that size centred at (x, y).
    static oxVector<P2f> Square(f32 x, f32 y, f32 size)
    {
        const f32 h = size * 0.5f;
        return {P2f(x - h, y - h), P2f(x + h, y - h), P2f(x + h, y + h), P2f(x - h, y + h)};
    }
    void SetWater(f32 level) { s_fWater = level; }
    // The grid point nearest to the world point.
    P2u32 CellOf(f32 x, f32 y) const
    {
        const P2s32 cell = m_pLandscape->WorldToCell(x, y);
        return P2u32((u32)cell.x, (u32)cell.y);
    }

    vplLandscapeTerraformingManager& Manager() { return *m_pManager; }
    lndHeightMap& Landscape() { return *m_pLandscape; }

private:
    static f32 s_Water() { return s_fWater; }
    static inline f32 s_fWater = 0.0f;

    tfStringTableLog m_oLog; // first: names are interned
    ceTestWorld m_oWorld;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oPositionSections;
    ceEntityPattern* m_pPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    oxRefPtr<lndHeightMap> m_pLandscape;
    std::unique_ptr<vplLandscapeTerraformingManager> m_pManager;
};
