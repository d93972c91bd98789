#pragma once
// The tourism world with the tag roots "TownHall", "GemSki" and "GemBeach"
// declared, and small companies of prototypes tagged as design files give them.
#include <memory>
#include <string>
#include <vector>

#include "ctTagManager.h"
#include "oxXML.h"
#include "stoTourismWorld.h"

// Small companies of prototypes with tags: the roots "TownHall", "GemSki" and
// "GemBeach" are declared.
class stoTownHallWorld : public stoTourismWorld
{
protected:
    void SetUp() override
    {
        stoTourismWorld::SetUp();
        m_pTags = std::make_unique<ctTagManager>();
        u32 family = 0x80000000u;
        for (const char* name : {"TownHall", "GemSki", "GemBeach"})
        {
            oxXML document;
            ASSERT_TRUE(document.Parse((std::string("<") + name + "/>").c_str()));
            m_pTags->DeclareTag(name)->Load(*document.GetFirstChild(), nullptr, family);
            family >>= 1;
        }
    }
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        m_vpTagged.clear();
        m_pTags.reset();
        stoTourismWorld::TearDown();
    }
    // An enabled small company whose prototype reads its tags from the text, as a
    // design file gives them.
    stoCoGemCompany* NewTaggedCompany(const std::string& tags)
    {
        auto prototype = std::make_unique<ceEntityPrototype>();
        ceEntityPattern* pattern = m_vPrototypes[7]->GetPattern();
        auto* section = new cePsEntity();
        section->m_EntityType = pattern->GetName();
        prototype->AddSection(section);
        oxXML document;
        EXPECT_TRUE(document.Parse(("<X><Tag>" + tags + "</Tag></X>").c_str()));
        // Without an entity manager the design file finds no pattern: the test's is set.
        prototype->Create(&document);
        prototype->SetPattern(pattern);
        prototype->SetFilename((tags + std::to_string(m_vpTagged.size()) + ".class").c_str());
        m_vpTagged.push_back(std::move(prototype));
        ceEntity* entity = NewEntityOf(m_vpTagged.back().get());
        return static_cast<stoCoGemCompany*>(entity->GetComponent(stoETourismComponent_SMALLCOMPANY));
    }
    std::unique_ptr<ctTagManager> m_pTags;
    std::vector<std::unique_ptr<ceEntityPrototype>> m_vpTagged;
};
