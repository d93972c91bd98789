// The surface path of the section layouts: sections are the part indices of
// the surface operations, which narrow, accept and place the definitions.
#include "sltSectionLayoutWorld.h"
#include "ssfCoSurfacePosition.h"
#include "ssfPolygon.h"
#include "ssfSurfaceOperation.h"

namespace
{
// An operation over a range of part indices that keeps the candidates of one
// tag, refuses one definition and places each accepted one twice.
class SectionTestOperation : public ssfSurfaceOperation
{
public:
    // Covers the part indices from start up to, but not including, start plus span: {4, 2} holds 4
    // and 5.
    SectionTestOperation(s32 start, s32 span) : m_iSpan(span) { SetIndex(start); }
    bool Create(const oxVector<P3f>&) override { return true; }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_Outline; }
    const oxVector<P3f>& GetVertices() override { return m_vVertices; }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_SO_EXPAND; }
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }
    s32 GetIndexCount() const override { return m_iSpan; }

    void FilterCandidates(oxVector<sltLayoutDefinition*>& candidates, ssfCoSurfacePosition& position) override
    {
        // Noted before the early return, so a test sees that the hook was called even when nothing
        // is narrowed.
        m_pFilteredFor = &position;
        if (!m_bNarrow)
            return;
        oxVector<sltLayoutDefinition*> kept;
        for (sltLayoutDefinition* definition : candidates)
            if (definition != m_pRefused)
                kept.push_back(definition);
        candidates = kept;
    }
    // Null is refused even when no refused definition is set.
    bool AcceptsDefinition(const sltLayoutDefinition* definition) const override
    {
        return definition && definition != m_pRefused;
    }
    // Appends without clearing the list, so a caller that reuses one has to empty it. The second
    // placement differs from the first only by its key.
    void GetPlacements(ssfCoSurfacePosition&, oxVector<sltLayoutPlacement>& out) override
    {
        sltLayoutPlacement placement;
        placement.m_pDefinition = m_pPlaced;
        out.push_back(placement);
        placement.m_iKey = 1;
        out.push_back(placement);
    }

    s32 m_iSpan = 0;
    bool m_bNarrow = false;
    // Used by both hooks: AcceptsDefinition refuses it at all times, FilterCandidates removes it
    // only while m_bNarrow is set.
    const sltLayoutDefinition* m_pRefused = nullptr;
    sltLayoutDefinition* m_pPlaced = nullptr;
    ssfCoSurfacePosition* m_pFilteredFor = nullptr;
    oxVector<ssfSurfacePart*> m_vpParts;
    ssfPolygon m_Outline;
    oxVector<P3f> m_vVertices;
};

// The base operation's hooks: every candidate kept, any definition taken, nothing placed.
class SectionBaseOperation : public SectionTestOperation
{
public:
    using SectionTestOperation::SectionTestOperation;
    void FilterCandidates(oxVector<sltLayoutDefinition*>& candidates, ssfCoSurfacePosition& position) override
    {
        // The qualified call goes past the overrides of SectionTestOperation to the base code
        // under test.
        ssfSurfaceOperation::FilterCandidates(candidates, position);
    }
    bool AcceptsDefinition(const sltLayoutDefinition* definition) const override
    {
        return ssfSurfaceOperation::AcceptsDefinition(definition);
    }
    void GetPlacements(ssfCoSurfacePosition& position, oxVector<sltLayoutPlacement>& out) override
    {
        ssfSurfaceOperation::GetPlacements(position, out);
    }
};
} // namespace

class SectionLayoutSurface : public sltSectionLayoutWorld
{
protected:
    void SetUp() override
    {
        sltSectionLayoutWorld::SetUp();
        // The base SetUp has to run first, since it provides the world, and the pool is added
        // before the pattern that names it.
        m_pWorld->AddPool<ssfCoSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        m_pSurfacePattern = m_pWorld->AddPattern("SECTIONSURFACE", {"SSFCOSURFACEPOSITION", "SLTCOSECTIONLAYOUTS"});
        m_pEntities->AddEntityPattern(m_pSurfacePattern);
        // The two layouts carry different tags, and SurfaceWith lists a before b, which makes a
        // the first candidate of a search.
        m_pA = Layout("a.layout", "Res", {sltELayoutEntryType_DUMMY});
        m_pB = Layout("b.layout", "Com", {sltELayoutEntryType_DUMMY});
    }
    void TearDown() override
    {
        // The operations are the test's: taken back before the entities go.
        for (ssfCoSurfacePosition* position : m_vpPositions)
            position->GetSurfaces().clear();
        m_vpOperations.clear();
        sltSectionLayoutWorld::TearDown();
    }
    // Makes an entity with both layout files and one operation for each pair of start and span.
    // The surface list gets raw pointers, while the fixture keeps the ownership.
    ceEntity* SurfaceWith(const std::vector<std::pair<s32, s32>>& ranges)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pSurfacePattern);
        auto* section = new sltPsLayouts();
        section->m_vLayoutFiles.push_back(oxString("a.layout"));
        section->m_vLayoutFiles.push_back(oxString("b.layout"));
        prototype->AddSection(section);
        ceEntity* entity = m_pEntities->CreateEntity(prototype, true);
        auto* position =
            static_cast<ssfCoSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE));
        m_vpPositions.push_back(position);
        for (const auto& range : ranges)
        {
            // Each operation is allocated on its own, so the pointers in the surface list stay
            // valid when this vector grows.
            m_vpOperations.push_back(std::make_unique<SectionTestOperation>(range.first, range.second));
            position->GetSurfaces().push_back(m_vpOperations.back().get());
        }
        return entity;
    }
    // The index counts the operations of the whole test in the order they were made, across all
    // surfaces.
    SectionTestOperation* Operation(size_t i) { return m_vpOperations[i].get(); }

    ceEntityPattern* m_pSurfacePattern = nullptr;
    sltLayoutDefinition* m_pA = nullptr;
    sltLayoutDefinition* m_pB = nullptr;
    std::vector<ssfCoSurfacePosition*> m_vpPositions;
    std::vector<std::unique_ptr<SectionTestOperation>> m_vpOperations;
};

TEST_F(SectionLayoutSurface, SectionCountIsTheLargestEnd)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<s32, s32>> ranges;
        u32 count;
    };
    // In the third case the ranges end at 4 + 2 = 6 and 0 + 3 = 3, so the count is 6 whatever the
    // order. In the fourth, {9, 0} would end at 9 but has no parts, so 2 remains.
    const std::vector<Case> cases = {
        {"no operation", {}, 0},
        {"one range", {{0, 3}}, 3},
        {"the largest start plus span, not the last", {{4, 2}, {0, 3}}, 6},
        {"an operation without parts counts nothing", {{0, 2}, {9, 0}}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.count, SectionsOf(SurfaceWith(c.ranges))->GetSectionCount());
    }
}

TEST_F(SectionLayoutSurface, OperationsChooseAndPlace)
{
    // The first operation holds sections 0 and 1, the second holds section 2.
    ceEntity* surface = SurfaceWith({{0, 2}, {2, 1}});
    sltCoSectionLayouts* layouts = SectionsOf(surface);
    oxVector<sltLayoutPlacement> out;
    // No operation holds section 3.
    EXPECT_FALSE(layouts->ChooseSectionDefinitions(3, nullptr, out));
    EXPECT_TRUE(out.empty());

    struct Case
    {
        const char* name;
        u32 section;
        bool narrow;
        sltLayoutDefinition* refused;
        sltLayoutDefinition* given;
        bool accepted;
    };
    // In the second case the search settles on a, the operation refuses it, and b is not tried in
    // its place. In the third, narrowing removes a before the choice, so b comes first and is
    // accepted.
    const std::vector<Case> cases = {
        {"the first searched candidate is accepted", 1, false, nullptr, nullptr, true},
        {"a refused first candidate: nothing", 0, false, m_pA, nullptr, false},
        {"narrowed past the refused one", 2, true, m_pA, nullptr, true},
        {"a given definition the operation refuses", 2, false, m_pB, m_pB, false},
        {"a given definition it takes", 0, false, m_pB, m_pA, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SectionTestOperation* operation = Operation(c.section < 2 ? 0 : 1);
        operation->m_bNarrow = c.narrow;
        operation->m_pRefused = c.refused;
        // The placed definition is the same in each case, so the number of placements depends on
        // acceptance alone, not on which definition was chosen.
        operation->m_pPlaced = m_pB;
        // The operations are reused: the third and fourth case share the second one. Without this
        // reset the pointer left by the search would look like a call in the case with a given
        // definition.
        operation->m_pFilteredFor = nullptr;
        out.clear();
        EXPECT_EQ(c.accepted, layouts->ChooseSectionDefinitions(c.section, c.given, out));
        // One accepted definition gives the two placements of SectionTestOperation.
        EXPECT_EQ(c.accepted ? 2u : 0u, out.size());
        // Only a search asks the operation to narrow the candidates.
        EXPECT_EQ(c.given ? nullptr : m_vpPositions.back(), operation->m_pFilteredFor);
    }
}

TEST_F(SectionLayoutSurface, RebuildGoesThroughTheSurfacePath)
{
    ceEntity* surface = SurfaceWith({{0, 2}});
    // Needed for the check below, because SlotSections reports -2 for a slot without a definition.
    Operation(0)->m_pPlaced = m_pA;
    sltCoSectionLayouts* layouts = SectionsOf(surface);
    layouts->Rebuild(false);
    EXPECT_TRUE(layouts->HasSurface());
    // Each section of the operation gets its two placements.
    EXPECT_EQ((std::vector<s32>{0, 0, 1, 1}), SlotSections(*layouts));
    EXPECT_EQ(4u, layouts->GetChangedSectionPlacements().size());
    layouts->Rebuild(false);
    // The changed list covers the last rebuild only: with the same choice made again, nothing is
    // reported although the slots are still filled.
    EXPECT_TRUE(layouts->GetChangedSectionPlacements().empty());
}

TEST_F(SectionLayoutSurface, BaseOperationKeepsAllAcceptsAnyAndPlacesNothing)
{
    // This operation lives on the stack and not in m_vpOperations, so the fixture does not own it.
    SectionBaseOperation operation(0, 1);
    ceEntity* surface = SurfaceWith({});
    auto* position = static_cast<ssfCoSurfacePosition*>(surface->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE));
    oxVector<sltLayoutDefinition*> candidates;
    candidates.push_back(m_pA);
    // The null in the middle shows that the base filter leaves the list untouched, even an entry
    // that AcceptsDefinition would refuse.
    candidates.push_back(nullptr);
    candidates.push_back(m_pB);
    const oxVector<sltLayoutDefinition*> before = candidates;
    operation.FilterCandidates(candidates, *position);
    EXPECT_EQ(before, candidates);
    EXPECT_TRUE(operation.AcceptsDefinition(m_pA));
    EXPECT_FALSE(operation.AcceptsDefinition(nullptr));
    oxVector<sltLayoutPlacement> out;
    operation.GetPlacements(*position, out);
    EXPECT_TRUE(out.empty());
    // Through the component: the section is taken with nothing placed.
    position->GetSurfaces().push_back(&operation);
    // True says that an operation took the section, not that something was placed, so a caller
    // cannot tell the two apart by the size of the list.
    EXPECT_TRUE(SectionsOf(surface)->ChooseSectionDefinitions(0, nullptr, out));
    EXPECT_TRUE(out.empty());
    // Taken out by hand, because the operation dies at the end of this test, before TearDown
    // clears the lists.
    position->GetSurfaces().clear();
}
