/*
 * Builds a small world for each test and takes it down again. SetUp empties the static list, then
 * makes the world, the tags and the component pools; Entity and Tagged add entities to that world,
 * and TearDown destroys them before the tags and the world they were built on. Code under test
 * reaches pesPlacementList through the two view links, which stay null until a test calls
 * LinkPlacementList.
 */
#pragma once
// The frame of the placement rule tests: entities of small patterns (layouts,
// positions, ski lines, ski slopes), the tags "SeasideLine" and "Building", and
// a stand-in for the placement tools' handler list filled through the view links.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "ctTagManager.h"
#include "oxXML.h"
#include "pesCoSkiLine.h"
#include "pesCoSkiSlope.h"
#include "pesPlacementHandler.h"
#include "pesViewLinks.h"
#include "sbCoEntityPosition.h"
#include "sltCoLayouts.h"

// The placement tools' list as the links describe it, with its calls recorded.
struct pesPlacementList
{
    // One static list shared by every test in the program, which is why SetUp clears it. It holds
    // bare pointers and owns no handler.
    static std::vector<pesPlacementHandler*>& Handlers()
    {
        static std::vector<pesPlacementHandler*> s_Handlers;
        return s_Handlers;
    }
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> s_Calls;
        return s_Calls;
    }
    static void Add(pesPlacementHandler* handler)
    {
        Calls().push_back("add");
        Handlers().push_back(handler);
        // Init runs on each registration, which lets a handler look up again what it needs, such
        // as its tag. The result is ignored.
        handler->Init();
    }
    static void Remove(pesPlacementHandler* handler)
    {
        // Recorded before the search, so a call for a handler that is not listed shows up as well.
        Calls().push_back("remove");
        for (auto it = Handlers().begin(); it != Handlers().end(); ++it)
            if (*it == handler)
            {
                // The handler is told while it is still listed. The return after the erase
                // matters, as erasing invalidates the iterator.
                handler->OnRemove();
                Handlers().erase(it);
                return;
            }
    }
    // Whether any handler decided, and the OR of the deciders' answers.
    static bool Test(ceEntity* a, ceEntity* b, bool& collides)
    {
        collides = false;
        bool decided = false;
        for (pesPlacementHandler* handler : Handlers())
        {
            // Each handler gets a fresh flag, and its answer counts only if it decides. With one
            // decider answering false and another true, the result is a collision.
            bool answer = false;
            if (handler->HandleCollision(a, b, 0.0f, answer))
            {
                decided = true;
                collides = collides || answer;
            }
        }
        return decided;
    }
};

class pesPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The statics outlive a test, so what an earlier one left is dropped here.
        pesPlacementList::Handlers().clear();
        pesPlacementList::Calls().clear();
        m_pWorld = std::make_unique<ceTestWorld>();
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        oxXML document;
        ASSERT_TRUE(document.Parse("<Tags><SeasideLine/><Building/></Tags>"));
        // Each tag gets a bit of its own: SeasideLine 0x80000000, then Building 0x40000000 after
        // one shift.
        u32 family = 0x80000000u;
        for (oxXMLElement* root = document.GetFirstChild()->GetFirstChild(); root;
             root = root->GetNextSibling(), family >>= 1)
            m_pTags->DeclareTag(root->GetName())->Load(*root, nullptr, family);
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sltCoLayouts>("SLTCOLAYOUTS", sltCoLayouts::E_COMPONENT_TYPE);
        m_pWorld->AddPool<pesCoSkiLine>(pesCoSkiLine::s_szPoolName, 83);
        m_pWorld->AddPool<pesCoSkiSlope>(pesCoSkiSlope::s_szPoolName, 84);
    }
    void TearDown() override
    {
        // The links are global, so they are cleared to keep a later test from starting with the
        // list linked.
        pesViewLinks::s_Get().m_pfnAddPlacementHandler = nullptr;
        pesViewLinks::s_Get().m_pfnRemovePlacementHandler = nullptr;
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pTags->Stop();
        m_pTags.reset();
        m_pWorld.reset();
    }
    static void LinkPlacementList()
    {
        pesViewLinks::s_Get().m_pfnAddPlacementHandler = &pesPlacementList::Add;
        pesViewLinks::s_Get().m_pfnRemovePlacementHandler = &pesPlacementList::Remove;
    }
    // An entity of a pattern with those pools.
    ceEntity* Entity(const std::vector<std::string>& pools)
    {
        // The name follows from the pools: SLTCOLAYOUTS alone gives P_SLTCOLAYOUTS, and no pools
        // give P.
        std::string name = "P";
        for (const std::string& pool : pools)
            name += "_" + pool;
        ceEntityPattern* pattern = m_pWorld->AddPattern(name.c_str(), pools);
        auto entity = std::make_unique<ceEntity>();
        EXPECT_TRUE(entity->Init(m_pWorld->AddPrototype(pattern)));
        // The fixture owns the entity. The returned pointer stays valid until TearDown, even when
        // the vector grows, because the entity itself does not move.
        m_vEntities.push_back(std::move(entity));
        return m_vEntities.back().get();
    }
    // An entity with layouts tagged by those names.
    ceEntity* Tagged(const std::vector<const char*>& names)
    {
        ceEntity* entity = Entity({"SLTCOLAYOUTS"});
        // With no names the list stays empty, which gives an entity that has layouts but no tags.
        oxVector<ctTag*> list;
        for (const char* name : names)
            list.push_back(m_pTags->GetTag(name));
        ctTagContainer tags;
        tags.SetTags(list);
        static_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE))->SetTags(tags, false, false);
        return entity;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    tfRecordingLog m_Log;
    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ctTagManager> m_pTags;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
