/*
 * Open builds the managers, component pools and entity patterns, and Close takes them down again,
 * so everything else runs between the two. A road passes from Draw or DrawPath, which fill an
 * entity's sections and end plugs, through Place, which hands it to the transport manager's
 * network update. Messages raised on the way land in two vectors. The query methods then read the
 * manager's lines and junctions, the feedback manager and those vectors, while NetworkBytes
 * reduces the network to a byte string that two runs can compare.
 */
#pragma once
// A city for network update tests and benchmarks: road and junction entities
// made through the entity manager, the transport manager registering them, the
// collision grid, the road tags, the road error definitions, and a messenger
// whose show, hide and destroy messages are kept.

#include <algorithm>
#include <cstring>
#include <string>
#include <boost/signals2/connection.hpp>
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "ceEntityManager.h"
#include "cmeMessage.h"
#include "ctTagManager.h"
#include "oxStreamBin.h"
#include "sbSimMessenger.h"
#include "scnFeedbackManager.h"
#include "stTransportFeedbackManager.h"
#include "sclCollisionManager.h"
#include "sclTransportLineShape.h"
#include "sltCoSectionLayouts.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "stTransportManager.h"

// The messenger's handler captures this, so the object must stay at one address while it is open.
// Derived cities change the setup through the virtual hooks that Open calls, which a constructor
// of this class could not dispatch to them.
class stNetworkUpdateWorld
{
public:
    virtual ~stNetworkUpdateWorld() = default;

    // False when the collision grid refuses the scene.
    bool Open()
    {
        m_pWorld = std::make_unique<ceTestWorld>();
        m_oRoadSections.SetName("TRANSPORTLINE");
        m_oRoadSections.SetElementName("TransportLine");
        m_oRoadSections.SetTypeId(stCoTransportLine::E_SECTION_TRANSPORTLINE);
        m_oRoadSections.Init();
        // Made before the two transport pools, because both are handed its raw pointer as their
        // manager.
        m_pManager = std::make_unique<stTransportManager>(nullptr);
        m_pWorld->AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE, 0,
                                             LinePoolParent(), m_pManager.get());
        m_pWorld->AddPool<stCoTransportJunction>("STCOTRANSPORTJUNCTION", stCoTransportJunction::E_COMPONENT_TYPE, 0,
                                                 nullptr, m_pManager.get());
        m_pWorld->AddPool<sltCoLayouts>("SLTCOLAYOUTS", sltCoLayouts::E_COMPONENT_TYPE);
        // Called before the patterns are made, so a derived city can add here the pools its
        // RoadComponents names.
        AddSectionLayoutsPool();
        m_pRoadPattern = m_pWorld->AddPattern("ROAD", RoadComponents());
        m_pJunctionPattern = m_pWorld->AddPattern("JUNCTION", {"STCOTRANSPORTJUNCTION"});
        // An entity of this pattern has section layouts but no transport line component.
        m_pOtherPattern = m_pWorld->AddPattern("NOROAD", {"SLTCOSECTIONLAYOUTS"});
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        for (const char* tag :
             {"RoadSectionNormal", "RoadSectionCrossBegin", "RoadSectionCrossEnd", "RoadSectionCrossBoth"})
            m_pTags->DeclareTag(tag);
        m_pGrid = std::make_unique<sclCollisionManager>();
        cmIgniteContext context;
        m_pGrid->Ignite(context);
        if (!m_pGrid->SetSceneSize(4096.0f, 4096.0f))
            return false;
        m_pMessenger = std::make_unique<sbSimMessenger>();
        // The handler only records: an entity asked to be destroyed stays alive until the caller
        // releases it. Parameter 0 of a show message is the flag, nonzero for show and zero for
        // hide.
        m_oMessages = m_pMessenger->Connect([this](const cmeMessage& m) {
            if (m.GetType() == stTransportManager::E_MESSAGE_SHOW_ENTITY)
                m_vShown.push_back({static_cast<ceEntity*>(m.GetData()), m.GetParam<u8>(0) != 0});
            if (m.GetType() == stTransportManager::E_MESSAGE_DESTROY_ENTITY)
                m_vDestroyed.push_back(static_cast<ceEntity*>(m.GetData()));
        });
        m_pDefinitions = std::make_unique<scnFeedbackManager>();
        // Both ends of the enum range are included. Each definition is named by its enum text, the
        // same text FeedbackPositions compares with, so an error outside this range has no
        // definition here to match.
        for (s32 e = scnEFeedbackStandardInfo_ERROR_ROAD_COLLISION;
             e <= scnEFeedbackStandardInfo_ERROR_ROAD_ACUTE_ANGLE; ++e)
            m_pDefinitions->AddDefinition(
                new scnFeedbackDefinition(oxEnumText<scnEFeedbackStandardInfo>::s_GetInstance()->GetText(e)->c_str()));
        m_pDefinitions->Register();
        m_pFeedbacks = std::make_unique<stTransportFeedbackManager>();
        m_pFeedbacks->OnNotify(11, 0, nullptr);
        m_pEntities = std::make_unique<ceEntityManager>();
        m_pEntities->AddEntityPattern(m_pRoadPattern);
        m_pEntities->AddEntityPattern(m_pJunctionPattern);
        m_pEntities->AddEntityPattern(m_pOtherPattern);
        m_pEntities->AddPrototypeSectionPool(m_pWorld->GetEntitySectionPool());
        m_pEntities->AddPrototypeSectionPool(&m_oRoadSections);
        // The default prototype for Draw and DrawPath when the caller passes none.
        m_pRoad = Road(true);
        m_pJunctionPrototype = m_pWorld->AddPrototype(m_pJunctionPattern);
        m_pManager->SetJunctionPrototype(m_pJunctionPrototype);
        return true;
    }
    // Needs an Open that returned true, since the members used here are made there. Entities go
    // first, then the managers, and the world with its pools last.
    void Close()
    {
        m_pManager->ClearChanges(true);
        // Cut before the entities go, so that messages sent during the teardown are not recorded.
        m_oMessages.disconnect();
        // Junctions let the lines' plugs go before any line is freed.
        const oxVector<stCoTransportJunction*> junctions = m_pManager->GetJunctions();
        // The loop walks a copy of the list, so it does not depend on what disabling an entity
        // does to the manager's own list. The lines below are handled the same way.
        for (stCoTransportJunction* junction : junctions)
            m_pEntities->DisableEntity(junction->GetEntity());
        const oxVector<stCoTransportLine*> lines = m_pManager->GetLines();
        for (stCoTransportLine* line : lines)
            m_pEntities->DisableEntity(line->GetEntity());
        m_pEntities->DestroyAllEntities();
        m_pManager->Exit();
        m_pManager.reset();
        m_pEntities.reset();
        m_pFeedbacks.reset();
        m_pDefinitions->Unregister();
        m_pDefinitions.reset();
        m_pMessenger.reset();
        m_pGrid->Stop();
        m_pGrid.reset();
        m_pTags.reset();
        // The entity manager was given a pointer to this pool, so the pool is emptied only after
        // that manager is gone.
        m_oRoadSections.Exit();
        m_pWorld.reset();
    }

    // The pool the lines' pool is a kind of (none here); a world whose queries
    // ask for lines as base positions gives one.
    virtual ceComponentPool* LinePoolParent() { return nullptr; }

    // The components of a road entity; a city whose roads carry more adds their pools in
    // AddSectionLayoutsPool and names them here.
    virtual std::vector<std::string> RoadComponents() const { return {"STCOTRANSPORTLINE", "SLTCOSECTIONLAYOUTS"}; }

    // The roads' section layouts; a city that chooses their layouts brings its own class.
    virtual void AddSectionLayoutsPool()
    {
        // An override must keep this pool name, because both RoadComponents and the NOROAD pattern
        // refer to it.
        m_pWorld->AddPool<sltCoSectionLayouts>("SLTCOSECTIONLAYOUTS", sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE);
    }

    // A road prototype 40 long per tile, 20 wide.
    ceEntityPrototype* Road(bool allowIntersection)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pRoadPattern);
        auto* section = new stPsTransportLine();
        // The 40 here matches the section length DrawPath aims for; change the two together.
        section->m_vDimension = P2f(40.0f, 20.0f);
        section->m_vPavementWidth = P2f(5.0f, 5.0f);
        section->m_bAllowIntersection = allowIntersection;
        prototype->AddSection(section);
        return prototype;
    }

    // A drawn road from a to b in sections of about 40, not yet in the network.
    ceEntity* Draw(const P3f& a, const P3f& b, ceEntityPrototype* prototype = nullptr)
    {
        return DrawPath({a, b}, prototype);
    }

    // A drawn road through the points, each leg in sections of about 40, not yet in
    // the network; its end plugs face out along its first and last legs.
    ceEntity* DrawPath(const std::vector<P3f>& points, ceEntityPrototype* prototype = nullptr)
    {
        // The points must number at least two, and neighbours must differ in x or y, since each
        // leg's direction is divided by its flat length.
        ceEntity* entity = m_pEntities->CreateEntity(prototype ? prototype : m_pRoad, true);
        auto* line = static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
        oxVector<stTransportSection>& full = line->EditSections(true);
        P2f firstLeft, lastLeft, firstD, lastD;
        for (size_t leg = 0; leg + 1 < points.size(); ++leg)
        {
            const P3f& a = points[leg];
            const P3f& b = points[leg + 1];
            // Height is left out of the direction and length. A leg from (0,0,0) to (100,0,10)
            // counts as 100 long, though its sections still climb.
            const P2f flat(b.x - a.x, b.y - a.y);
            const f32 length = flat.Length();
            const P2f d = flat * (1.0f / length);
            // The direction turned a quarter to the left: heading (1,0) gives (0,1).
            const P2f left(-d.y, d.x);
            if (leg == 0)
                firstLeft = left, firstD = d;
            lastLeft = left, lastD = d;
            // Rounds to the nearest count, halves upward, and never below one. A leg of 200 gives
            // 5 sections of 40, 100 gives 3 of about 33.3, and 10 gives a single section of 10.
            const u32 n = std::max(1u, (u32)std::lround(length / 40.0f));
            for (u32 i = 0; i < n; ++i)
            {
                // The fraction stops short of 1, as a section stores its start and length. With n
                // = 3 the starts lie at 0, 1/3 and 2/3 of the leg.
                const f32 f = (f32)i / (f32)n;
                stTransportSection s;
                s.SetStart(P3f(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f));
                s.SetDirection(d);
                s.SetBorder(left);
                s.SetBorderScale(1.0f);
                s.SetType(stETransportSectionType_NONE);
                s.SetLength(length / (f32)n);
                full.push_back(s);
            }
        }
        // Both section lists start out equal; the reference filled above is the one
        // EditSections(true) returns.
        line->EditSections(false) = full;
        line->GetPlug(0)->SetPosition(points.front());
        // Plug 0 looks back out of the road, so direction and side are both negated. For a road
        // heading (1,0) it faces (-1,0) with side (0,-1), while plug 1 faces (1,0) with side
        // (0,1).
        line->GetPlug(0)->SetDirection(-firstD);
        line->GetPlug(0)->SetSide(-firstLeft);
        line->GetPlug(1)->SetPosition(points.back());
        line->GetPlug(1)->SetDirection(lastD);
        line->GetPlug(1)->SetSide(lastLeft);
        line->BuildLayoutRuns();
        sclBox2D box;
        line->GetCollisionShape()->GetBoundingBox(box, 0.0f);
        return entity;
    }

    // Places a drawn road and commits (or previews) it.
    bool Place(const P3f& a, const P3f& b, bool preview = false)
    {
        // Drops what an earlier preview left pending. A preview keeps its changes after returning,
        // until the next Place or Close clears them; a commit clears its own below.
        m_pManager->ClearChanges(true);
        m_pManager->AddPlacedLine(Draw(a, b));
        const bool result = m_pManager->UpdateNetwork(preview);
        if (!preview)
            m_pManager->ClearChanges(false);
        return result;
    }

    static stCoTransportLine* LineOf(ceEntity* entity)
    {
        return static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
    }
    // The plug counts of the registered junctions, sorted.
    std::vector<u32> JunctionPlugCounts() const
    {
        std::vector<u32> counts;
        for (stCoTransportJunction* junction : m_pManager->GetJunctions())
            counts.push_back((u32)junction->GetJunctionConnector()->GetAttachedPlugs().size());
        // Sorted so that a test can compare against a fixed list: junctions with 4, 1 and 3 plugs
        // give {1, 3, 4}.
        std::sort(counts.begin(), counts.end());
        return counts;
    }
    // The feedbacks of that error named for the entity.
    u32 CountFeedback(const ceEntity* entity, scnEFeedbackStandardInfo error) const
    {
        return (u32)FeedbackPositions(entity, error).size();
    }
    // Where those feedbacks stand, in the order they were raised.
    std::vector<P3f> FeedbackPositions(const ceEntity* entity, scnEFeedbackStandardInfo error) const
    {
        const char* name = oxEnumText<scnEFeedbackStandardInfo>::s_GetInstance()->GetText(error)->c_str();
        std::vector<P3f> positions;
        u32 position = 0;
        // The body never changes position, so the loop relies on FindFeedback to move it past each
        // hit and to return null at the end.
        while (scnFeedback* feedback = m_pFeedbacks->FindFeedback(entity, position))
            if (feedback->GetDefinition()->HasId(name))
                positions.push_back(feedback->GetPosition());
        return positions;
    }
    // Finds a line by its two end plugs, given in either order, each within 0.01 of its point.
    // Returns the first match in the manager's order, or null.
    stCoTransportLine* LineAt(const P3f& a, const P3f& b) const
    {
        for (stCoTransportLine* line : m_pManager->GetLines())
        {
            const P3f p = line->GetPlug(0)->GetPosition();
            const P3f q = line->GetPlug(1)->GetPosition();
            if ((p - a).Length() < 0.01f && (q - b).Length() < 0.01f)
                return line;
            if ((p - b).Length() < 0.01f && (q - a).Length() < 0.01f)
                return line;
        }
        return nullptr;
    }
    u32 CountShown(ceEntity* entity, bool shown) const
    {
        // Entities are compared by address and never dereferenced, so one already released can
        // still be counted.
        return (u32)std::count_if(m_vShown.begin(), m_vShown.end(),
                                  [&](const auto& m) { return m.first == entity && m.second == shown; });
    }

    // The network as bytes that do not depend on the order things were made
    // in: every line's plugs and full sections, every junction's centre and
    // plug positions, each list sorted.
    std::vector<u8> NetworkBytes() const
    {
        auto put = [](std::vector<u8>& out, f32 v) {
            // Rounding to thousandths hides small float noise: 49.9996 becomes 50. A value such as
            // -0.0002 rounds to negative zero, whose bits differ from those of zero, so it is
            // replaced by plain zero.
            v = std::round(v * 1000.0f) / 1000.0f;
            if (v == 0.0f)
                v = 0.0f;
            u32 bits;
            std::memcpy(&bits, &v, 4);
            // Low byte first, whatever the machine's byte order: 1.0 has the bits 3F800000 and is
            // written 00 00 80 3F.
            for (u32 k = 0; k < 4; ++k)
                out.push_back((u8)(bits >> (8 * k)));
        };
        auto putPoint = [&](std::vector<u8>& out, const P3f& p) {
            put(out, p.x);
            put(out, p.y);
            put(out, p.z);
        };
        std::vector<std::vector<u8>> lines;
        for (stCoTransportLine* line : m_pManager->GetLines())
        {
            std::vector<u8> bytes;
            // Each line from its lower end, so that drawing direction does not matter.
            P3f ends[2] = {line->GetPlug(0)->GetPosition(), line->GetPlug(1)->GetPosition()};
            // Ordered by x, then by y: a road drawn from (200,50) to (0,50) is written with (0,50)
            // first. Height does not take part in the choice.
            std::sort(std::begin(ends), std::end(ends),
                      [](const P3f& a, const P3f& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
            putPoint(bytes, ends[0]);
            putPoint(bytes, ends[1]);
            put(bytes, line->GetLength(true));
            put(bytes, (f32)line->GetSectionCount(false));
            lines.push_back(bytes);
        }
        std::vector<std::vector<u8>> junctions;
        for (stCoTransportJunction* junction : m_pManager->GetJunctions())
        {
            std::vector<u8> bytes;
            P3f centre;
            junction->GetCenter(centre);
            putPoint(bytes, centre);
            put(bytes, (f32)junction->GetJunctionConnector()->GetAttachedPlugs().size());
            junctions.push_back(bytes);
        }
        // This compares raw bytes, low byte first, so the result is not sorted by position. It
        // only has to be the same order for the same set of records.
        std::sort(lines.begin(), lines.end());
        std::sort(junctions.begin(), junctions.end());
        std::vector<u8> out;
        // All line records come first, 32 bytes each, then the junction records of 16 bytes each.
        for (const auto& list : {lines, junctions})
            for (const auto& bytes : list)
                out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    }

    // Members are destroyed in reverse order of declaration, so the world, declared first,
    // outlives the others.
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<stPsTransportLine> m_oRoadSections;
    std::unique_ptr<stTransportManager> m_pManager;
    std::unique_ptr<ctTagManager> m_pTags;
    std::unique_ptr<sclCollisionManager> m_pGrid;
    std::unique_ptr<sbSimMessenger> m_pMessenger;
    std::unique_ptr<scnFeedbackManager> m_pDefinitions;
    std::unique_ptr<stTransportFeedbackManager> m_pFeedbacks;
    std::unique_ptr<ceEntityManager> m_pEntities;
    // A plain connection does not disconnect when it is destroyed, which is why Close does so
    // explicitly.
    boost::signals2::connection m_oMessages;
    ceEntityPattern* m_pRoadPattern = nullptr;
    ceEntityPattern* m_pJunctionPattern = nullptr;
    ceEntityPattern* m_pOtherPattern = nullptr;
    ceEntityPrototype* m_pRoad = nullptr;
    ceEntityPrototype* m_pJunctionPrototype = nullptr;
    // Grows over the object's whole life, since neither Open nor Close empties it; a test that
    // wants counts for one step must clear it first.
    std::vector<std::pair<ceEntity*, bool>> m_vShown;
    std::vector<ceEntity*> m_vDestroyed;
};
