/*
 * Lets connector tests run against owners whose world positions can be worked out by hand. A test
 * gets an entity from NewPieceEntity, takes the double out with OwnerOf and hands it to a
 * connector, which can then ask ComputeEntryPosition for world points. The doubles log what they
 * are asked, and the test reads the logs afterwards. SetUp builds the world, tags and track
 * patterns, while the entity manager and its pools appear only at the first NewPieceEntity call.
 * TearDown releases users before the things they point to.
 */
#pragma once
// Pieces the connector tests share: an owner component that places local
// points by a fixed offset per section, a metatrack that records the
// expansions asked of it, and a small entity world for connector owners.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cmeMessage.h"
#include "ctTagManager.h"
#include "oxXML.h"
#include "sltCoLayouts.h"
#include "sltPsLayouts.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "smtTrafficPosition.h"
#include "stConnectorBase.h"
#include "strTrackManager.h"

// Places a local point of section s at local + (100 s, 0, 0) + shift.
class stPieceOwnerDouble : public ceComponent, public stConnectorOwner
{
public:
    enum : s32
    {
        // OwnerOf looks this type up first. The line double inherits the constant but is pooled
        // under type 1.
        E_COMPONENT_TYPE = 90,
    };
    stPieceOwnerDouble() { BindPool("STPIECEOWNERDOUBLE"); }
    stConnectorBase* GetConnector() override { return m_pConnector; }
    bool ComputeEntryPosition(P3f& out, const P3f& local, s32 section, sbEDockingPos docking) override
    {
        // The docking is only logged; it changes neither the position nor the result.
        m_vDockings.push_back(docking);
        // With a shift of (3, 0, 0), local (5, 0, 0) of section 1 lands at x = 5 + 100 + 3 = 108.
        out.Set(local.x + 100.0f * (f32)section + m_Shift.x, local.y + m_Shift.y, local.z + m_Shift.z);
        return true;
    }
    // Entity messages are recorded by type; rendered-position queries keep
    // their far flag and get the set answer.
    void OnMessage(s32 code, const cmeMessage& message) override
    {
        (void)code;
        m_vMessages.push_back(message.GetType());
        // Other types stop here, so parameter 0 is read as a query for type 22 alone.
        if (message.GetType() != 22)
            return;
        auto* query = message.GetParam<smtRenderedPositionQuery*>(0);
        m_vFar.push_back(query->m_bFar);
        // Copied before the answer goes in, since m_vPosition carries the question in and the
        // answer out.
        m_vAskedAt.push_back(query->m_vPosition);
        // With no answer set, the query goes back untouched, m_bAnswered included.
        if (m_bAnswer)
        {
            query->m_vPosition = m_vAnswer;
            query->m_vDirection = P3f(0.0f, 1.0f, 0.0f);
            query->m_bAnswered = 1;
        }
    }
    stConnectorBase* m_pConnector = nullptr;
    P3f m_Shift{0.0f, 0.0f, 0.0f};
    std::vector<sbEDockingPos> m_vDockings;
    std::vector<s32> m_vMessages;
    // m_vFar and m_vAskedAt grow together, so the same index in both belongs to one query.
    std::vector<u8> m_vFar;
    std::vector<P3f> m_vAskedAt;
    bool m_bAnswer = false;
    P3f m_vAnswer{0.0f, 0.0f, 0.0f};
};

// The same owner filed as a transport line component.
class stLineOwnerDouble : public stPieceOwnerDouble
{
public:
    stLineOwnerDouble() { BindPool("STCOTRANSPORTLINE"); }
};

// One expansion asked of a metatrack: from where, which label.
struct stExpansionRecord
{
    const smtMetaTrack* m_pTrack;
    const smtMetaJunction* m_pFrom;
    u16 m_uLabel;
};

// Logs each ExpandSearch call in place of running a search, so a test sees which expansions were
// requested and in what order. The log belongs to the caller and must outlive the track; several
// tracks may share one, because each record names its track.
class stRecordingMetaTrack : public smtMetaTrack
{
public:
    explicit stRecordingMetaTrack(std::vector<stExpansionRecord>* log) : m_pLog(log) {}
    void ExpandSearch(smtMetaJunction* from, u16 labelIndex) override
    {
        // A null log is allowed and drops the call.
        if (m_pLog)
            m_pLog->push_back({this, from, labelIndex});
    }
    void SetLoad(f32 load) { m_fLoad = load; }

private:
    std::vector<stExpansionRecord>* m_pLog;
    f32 m_fLoad = 0.0f;
};

// Interned names, tags with three vehicle types and the track manager read
// from a configuration of the connector tests.
class stConnectorTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        oxXML document;
        // A failed ASSERT leaves SetUp at once, yet googletest still runs TearDown, which
        // therefore has to cope with m_pTracks being null.
        ASSERT_TRUE(document.Parse("<Tags><Vehicle><Car/><Bus/><Pedestrian/></Vehicle></Tags>"));
        u32 family = 0x80000000u;
        // The first step reaches Tags, the second its child Vehicle, the one root declared here.
        for (oxXMLElement* root = document.GetFirstChild()->GetFirstChild(); root; root = root->GetNextSibling())
        {
            // Each root gets one bit, from the top down: Vehicle takes 0x80000000, and a second
            // root would take 0x40000000.
            m_pTags->DeclareTag(root->GetName())->Load(*root, nullptr, family);
            family >>= 1;
        }
        m_pTracks = std::make_unique<strTrackManager>();
        m_pTracks->SetConfigFile(tfGoldenPath("SimTransport", "ConnectorPatterns.cfg").c_str());
        m_pTracks->Init();
        cmIgniteContext context;
        m_pTracks->Ignite(context);
    }
    void TearDown() override
    {
        // Stays null in a test that never called NewPieceEntity.
        if (m_pEntities)
        {
            // Entities go first, while the component pools of m_pWorld and the section pools they
            // were built from still exist.
            m_pEntities->DestroyAllEntities();
            m_pEntities->Stop();
        }
        m_pEntities.reset();
        if (m_pLayoutSections)
            m_pLayoutSections->Exit();
        m_pLayoutSections.reset();
        m_pTracks.reset();
        m_pTags.reset();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }

    // An entity made of the owner double and a layouts component; the
    // prototype may carry a LAYOUTS section.
    ceEntity* NewPieceEntity(const char* prototypeLayout = nullptr, bool asLine = false)
    {
        // Runs once per test. Repeating it would register the pools twice and replace the manager
        // that holds the earlier entities.
        if (!m_pEntities)
        {
            m_pWorld->AddPool<stPieceOwnerDouble>("STPIECEOWNERDOUBLE", stPieceOwnerDouble::E_COMPONENT_TYPE);
            m_pWorld->AddPool<sltCoLayouts>("SLTCOLAYOUTS", sltCoLayouts::E_COMPONENT_TYPE);
            m_pPiecePattern = m_pWorld->AddPattern("PIECE", {"STPIECEOWNERDOUBLE", "SLTCOLAYOUTS"});
            // The type is given as 1 because E_COMPONENT_TYPE, inherited from the piece double,
            // would still say 90.
            m_pWorld->AddPool<stLineOwnerDouble>("STCOTRANSPORTLINE", 1);
            m_pLinePattern = m_pWorld->AddPattern("ROAD", {"STCOTRANSPORTLINE"});
            m_pLayoutSections = std::make_unique<ceTypedPrototypeSectionPool<sltPsLayouts>>();
            m_pLayoutSections->SetName("LAYOUTS");
            m_pLayoutSections->SetElementName("Layouts");
            m_pLayoutSections->SetTypeId(sltCoLayouts::E_SECTION_TYPE);
            m_pLayoutSections->Init();
            m_pEntities = std::make_unique<ceEntityManager>();
            m_pEntities->AddEntityPattern(m_pPiecePattern);
            m_pEntities->AddEntityPattern(m_pLinePattern);
            m_pEntities->AddPrototypeSectionPool(m_pWorld->GetEntitySectionPool());
            m_pEntities->AddPrototypeSectionPool(m_pLayoutSections.get());
        }
        // Each call adds its own prototype, so a layout given for one entity does not reach the
        // next.
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(asLine ? m_pLinePattern : m_pPiecePattern);
        if (prototypeLayout)
        {
            auto* section = new sltPsLayouts();
            section->m_vLayoutFiles.push_back(oxString(prototypeLayout));
            prototype->AddSection(section);
        }
        return m_pEntities->CreateEntity(prototype, true);
    }
    stPieceOwnerDouble* OwnerOf(ceEntity* entity) const
    {
        ceComponent* found = entity->GetComponent(stPieceOwnerDouble::E_COMPONENT_TYPE);
        // Entities made with asLine hold their double under type 1.
        if (!found)
            found = entity->GetComponent(1);
        // Valid for entities from NewPieceEntity only: there both types are stPieceOwnerDouble or
        // derived from it.
        return static_cast<stPieceOwnerDouble*>(found);
    }
    sltCoLayouts* LayoutsOf(ceEntity* entity) const
    {
        return static_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
    }
    strTrackPattern* Pattern(const char* name) const { return m_pTracks->FindPattern(name); }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ctTagManager> m_pTags;
    std::unique_ptr<strTrackManager> m_pTracks;
    std::unique_ptr<ceEntityManager> m_pEntities;
    std::unique_ptr<ceTypedPrototypeSectionPool<sltPsLayouts>> m_pLayoutSections;
    ceEntityPattern* m_pPiecePattern = nullptr;
    ceEntityPattern* m_pLinePattern = nullptr;
    tfRecordingLog m_Log;
};
