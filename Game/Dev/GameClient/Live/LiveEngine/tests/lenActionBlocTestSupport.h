#pragma once
// Shared by the actor action bloc tests: the live actors' world with a running scene whose
// actors are found by name, and helpers that make a bloc of a definition and step it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../../LiveActor/tests/lsnActorFixture.h"
#include "cglTimeDesc.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lsnActor.h"
#include "lsnSaynete.h"
#include "oxMem.h"
#include "oxXML.h"
#include "sgGraphic.h"
#include "sgNode.h"
#include "cbPools.h"

// A scene that knows its actors by name.
class lenNamedScene : public lsnSaynete
{
public:
    lsnActorPtr GetActor(const char* slotId) const override
    {
        const auto found = m_Actors.find(slotId ? slotId : "");
        return found == m_Actors.end() ? lsnActorPtr() : found->second;
    }
    std::map<std::string, lsnActorPtr> m_Actors;
};

class lenActionBlocTest : public lsnActorFixture
{
protected:
    void TearDown() override
    {
        if (m_pBloc)
            lenBloc::s_Destroy(m_pBloc);
        m_pBloc = nullptr;
        for (lenBlocDefinition* root : m_vRoots)
            lenBlocDefinition::s_Destroy(root);
        m_vRoots.clear();
        m_Scene.m_Actors.clear();
        lsnActorFixture::TearDown();
    }

    // The factory's actor of the file, known to the scene by the name (the fixture owns it).
    lsnActor* Named(const char* name, const char* file)
    {
        lsnActor* actor = FromFile(file);
        EXPECT_NE(nullptr, actor) << file;
        if (!actor)
            return nullptr;
        // A drawn actor keeps its opacity in its graphic's display state.
        const sgNodePtr node = actor->GetNode();
        if (node && node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
            static_cast<sgGraphic*>(node.Get())->GetOrCreateDisplayState();
        m_Scene.m_Actors[name] = lsnActorPtr(actor, [](lsnActor*) {});
        return actor;
    }
    // The definition read from a bloc element (kept by the fixture); null when it is not one.
    lenBlocDefinition* Read(const std::string& element)
    {
        oxXML document;
        if (!document.Parse(("<code>" + element + "</code>").c_str()))
            return nullptr;
        lenBlocDefinition* root = OX_NEW(E_POOL_LIVE) lenBlocDefinition(lenEBlocType_DEFINITION);
        m_vRoots.push_back(root);
        if (!root->SerializeXML(document.GetFirstChild(), false) || root->GetChildCount() != 1)
            return nullptr;
        return root->GetChild(0);
    }
    // The runtime bloc of the definition, started with the scene (replacing the last one).
    lenBloc* Start(const lenBlocDefinition& definition)
    {
        if (m_pBloc)
            lenBloc::s_Destroy(m_pBloc);
        m_pBloc = lenBloc::s_Create(definition.GetType(), &definition);
        EXPECT_NE(nullptr, m_pBloc);
        if (m_pBloc)
            m_pBloc->Start(&m_Scene);
        return m_pBloc;
    }
    static cglTimeDesc Live(f32 seconds)
    {
        cglTimeDesc time;
        time.m_fRasterDelta[0] = seconds;
        return time;
    }
    lenEBlocStatus Step(f32 seconds) { return m_pBloc->Update(Live(seconds)); }

    lenNamedScene m_Scene;
    lenBloc* m_pBloc = nullptr;
    std::vector<lenBlocDefinition*> m_vRoots;
};
