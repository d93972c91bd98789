#pragma once
// The frame of the section layouts tests: the layouts component world with
// roads whose entity carries a transport line and a section layouts
// component, and lines of straight sections made in code.
#include <string>
#include <vector>

#include "sltCoSectionLayouts.h"
#include "sltLayoutComponentWorld.h"
#include "stTransportSection.h"

class sltSectionLayoutWorld : public sltLayoutComponentWorld
{
protected:
    void SetUp() override
    {
        sltLayoutComponentWorld::SetUp();
        m_pWorld->AddPool<sltCoSectionLayouts>("SLTCOSECTIONLAYOUTS", sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE, 0,
                                               nullptr, m_pLayouts.get());
        m_pSectionRoadPattern = m_pWorld->AddPattern("SECTIONROAD", {"STCOTRANSPORTLINE", "SLTCOSECTIONLAYOUTS"});
        m_pEntities->AddEntityPattern(m_pSectionRoadPattern);
    }

    // A road whose prototype names those layout files, with sections straight
    // sections of 40 along x.
    ceEntity* SectionRoad(const std::vector<std::string>& paths, u32 sections)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pSectionRoadPattern);
        auto* section = new sltPsLayouts();
        for (const std::string& path : paths)
            section->m_vLayoutFiles.push_back(oxString(path.c_str()));
        prototype->AddSection(section);
        ceEntity* entity = m_pEntities->CreateEntity(prototype, true);
        SetSections(entity, sections);
        return entity;
    }
    static void SetSections(ceEntity* entity, u32 count)
    {
        oxVector<stTransportSection> sections(count);
        for (u32 i = 0; i < count; ++i)
        {
            sections[i].SetStart(P3f(40.0f * (f32)i, 0.0f, 0.0f));
            sections[i].SetDirection(P2f(1.0f, 0.0f));
            sections[i].SetBorder(P2f(0.0f, 1.0f));
            sections[i].SetBorderScale(1.0f);
            sections[i].SetLength(40.0f);
        }
        LineOf(entity)->EditSections(true) = sections;
        LineOf(entity)->EditSections(false) = sections;
    }
    static stCoTransportLine* LineOf(ceEntity* entity)
    {
        return static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
    }
    static sltCoSectionLayouts* SectionsOf(ceEntity* entity)
    {
        return static_cast<sltCoSectionLayouts*>(entity->GetComponent(sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE));
    }
    oxVector<ctTag*> TagList(const std::vector<const char*>& names) const { return TagsOf(names).GetTags(); }
    // A placement of the definition at that height and key.
    static sltLayoutPlacement PlacementOf(sltLayoutDefinition* definition, f32 height = 0.0f, s32 key = 0)
    {
        sltLayoutPlacement placement;
        placement.m_Position = P3f(0.0f, 0.0f, height);
        placement.m_pDefinition = definition;
        placement.m_iKey = key;
        return placement;
    }
    // The section index of every slot, -2 for an emptied one.
    static std::vector<s32> SlotSections(const sltCoSectionLayouts& layouts)
    {
        std::vector<s32> out;
        for (const sltSectionPlacement& slot : layouts.GetAllSectionPlacements())
            out.push_back(slot.m_Placement.m_pDefinition ? slot.m_iSectionIndex : -2);
        return out;
    }

    ceEntityPattern* m_pSectionRoadPattern = nullptr;
};
