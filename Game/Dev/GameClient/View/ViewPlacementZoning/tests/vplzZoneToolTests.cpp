// The zone tool base: its children, the edited-surface slot, the commit of its
// previews, the ground point helper, the outline from four-float points and the
// stored chunk in both of its forms.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "cbSave.h"
#include "cmeMessage.h"
#include "sbSimMessenger.h"
#include "sbSimLinks.h"
#include "scCompanyAccount.h"
#include "sgmCityGemsManager.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "sgmPsCompany.h"
#include "vplzCoZone.h"
#include "vplzZoneWorld.h"
#include <boost/signals2/connection.hpp>

namespace
{
struct ZoneTool : vplzZoneWorld
{
    // This body runs before the base fixture's destructor, which expects no live surface and an
    // empty edited slot. Clearing both tools here gives back children that a test left in them, so
    // a test only has to release surfaces that no tool holds.
    ~ZoneTool() override
    {
        first.Clear();
        second.Clear();
    }
    std::vector<unsigned char> Write(vplzZoneTool& tool)
    {
        auto out = vplPlacementWorld::Writer();
        EXPECT_TRUE(tool.Serialize(*out, nullptr));
        return vplPlacementWorld::Bytes(*out);
    }
    // The older form: an empty chunk of version 0, the polygon and the points after it.
    std::vector<unsigned char> WriteV0(vplzZoneTool& tool)
    {
        // The inner block ends the tag's lifetime before anything else is written, so the chunk
        // stays empty and the polygon, the count and the points follow it instead of lying inside
        // it.
        auto out = vplPlacementWorld::Writer();
        {
            cbSerializeTag tag(*out, 0);
        }
        // The outline is copied to a local, so Serialize works on the copy and the tool's own
        // outline is left alone.
        ssfPolygon polygon = tool.GetOutline();
        polygon.Serialize(*out);
        u32 count = (u32)tool.GetVertices().size();
        out->SerializeU32(count);
        for (P3f p : tool.GetVertices())
        {
            out->SerializeF32(p.x);
            out->SerializeF32(p.y);
            out->SerializeF32(p.z);
        }
        return vplPlacementWorld::Bytes(*out);
    }
    // Loading goes through the same Serialize as saving; the kind of stream decides the direction.
    // The tool need not be fresh, and the result is handed back so that a test can expect a
    // failure.
    bool Read(vplzZoneTool& tool, const std::vector<unsigned char>& bytes)
    {
        auto in = vplPlacementWorld::Reader(bytes.data(), bytes.size());
        return tool.Serialize(*in, nullptr);
    }
    // Each corner has its own height, 1 to 4, so a dropped z or a changed order of points shows up
    // in a comparison.
    static oxVector<P3f> Square()
    {
        return {P3f(0.f, 0.f, 1.f), P3f(10.f, 0.f, 2.f), P3f(10.f, 10.f, 3.f), P3f(0.f, 10.f, 4.f)};
    }

    vplzTestZoneTool first;
    vplzTestZoneTool second;
};

// A file that is missing or cannot be opened gives an empty vector, not an error; the golden test
// relies on this to see that a golden is not there yet.
std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

// A company account whose status says the company cannot pay.
class BankruptAccount : public scCompanyAccount
{
public:
    BankruptAccount() : scCompanyAccount(oxFixedString("Broke")) {}
    bool IsBankruptQuery() const override { return true; }
};

class BankruptCompany : public sgmCompany
{
public:
    explicit BankruptCompany(sgmGemManager* gem) : sgmCompany(gem) {}
    // The account is made once; a further call keeps the one that is already there.
    void CreateAccount() override
    {
        if (!m_pAccount)
            m_pAccount = new BankruptAccount();
    }
};

// A running gem of that gem name; its companies are bankrupt when asked.
class TestGem : public sgmGemManager
{
public:
    TestGem(const char* name, bool bankrupt) : m_bBankrupt(bankrupt)
    {
        m_sName = name;
        m_GemName = name;
    }
    sgmCompany* NewCompany() override { return m_bBankrupt ? new BankruptCompany(this) : sgmGemManager::NewCompany(); }

private:
    bool m_bBankrupt;
};

// Two running gems, one of them bankrupt, and entities whose COMPANY section
// names a gem, with or without a company agent.
struct ZoneToolCompany : ZoneTool
{
    ZoneToolCompany()
    {
        ceTestWorld::InitSections(sections, "COMPANY", "Company", sgmPsCompany::E_SECTION_TYPE);
        world.m_oWorld.AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        agentPattern = world.m_oWorld.AddPattern("AGENT", {"SGMCOCOMPANYAGENT"});
        plainPattern = world.m_oWorld.AddPattern("PLAIN", {"VPLBRICK"});
        for (TestGem* gem : {&ski, &broke})
        {
            gems.RegisterGemManager(gem);
            gem->CreateCompany(true);
        }
    }
    // The order matters: the entities go first, while their prototypes, the gems and the section
    // pool still stand, then each gem is reset and unregistered, and the section pool is closed
    // last. The base destructor clears the tools only after this, so no child may still point to
    // one of these entities by then.
    ~ZoneToolCompany() override
    {
        ceTestWorld::DestroyEntities(entities);
        for (TestGem* gem : {&ski, &broke})
        {
            gem->Reset(0);
            gems.UnregisterGemManager(gem);
        }
        sections.Exit();
    }
    // An entity with (agent) or without a company agent whose prototype's COMPANY
    // section names that gem (no section for null).
    ceEntity* Entity(bool agent, const char* gem)
    {
        // Each call makes a prototype of its own, so the section added for one entity is not seen
        // by an entity of an earlier call.
        ceEntityPrototype* prototype = world.m_oWorld.AddPrototype(agent ? agentPattern : plainPattern);
        if (gem)
        {
            auto* section = new sgmPsCompany();
            section->m_GemType = oxFixedString(gem);
            prototype->AddSection(section);
        }
        // The entity lives on the heap, so the returned pointer stays good when the vector grows.
        // The fixture keeps ownership until its destructor.
        entities.push_back(std::make_unique<ceEntity>());
        EXPECT_TRUE(entities.back()->Init(prototype));
        return entities.back().get();
    }

    ceTypedPrototypeSectionPool<sgmPsCompany> sections;
    // Members are destroyed in reverse order, so the two gems below go before this manager. The
    // destructor unregisters them first, so that the manager is not left with pointers to
    // destroyed gems.
    sgmCityGemsManager gems;
    TestGem ski{"GemSki", false};
    TestGem broke{"GemBroke", true};
    ceEntityPattern* agentPattern = nullptr;
    ceEntityPattern* plainPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> entities;
};
} // namespace

TEST_F(ZoneTool, ChildrenAreListedOnceAndOnlyChildrenAreRemoved)
{
    vplzPlacementSurface* road = Child(ssfESurfaceType_PLACEMENTROAD, true);
    vplzPlacementSurface* stranger = Child(ssfESurfaceType_PLACEMENTBUILDING, true);
    // The rows run in order on the same tool, so each count builds on the row before: the repeated
    // child is accepted but the list stays at 1, and null is refused.
    const struct
    {
        const char* label;
        vplzPlacementSurface* surface;
        bool answer;
        u32 count;
    } adds[] = {
        {"new child", road, true, 1},
        {"same child again", road, true, 1},
        {"null", nullptr, false, 1},
    };
    for (const auto& row : adds)
    {
        EXPECT_EQ(row.answer, first.AddSurface(row.surface)) << row.label;
        EXPECT_EQ(row.count, (u32)first.GetSurfaces().size()) << row.label;
    }
    // A refused removal must not release the surface either: both surfaces are still live
    // afterwards, the child and the stranger.
    EXPECT_FALSE(first.RemoveSurface(stranger));
    EXPECT_FALSE(first.RemoveSurface(nullptr));
    ASSERT_EQ(1u, (u32)first.GetSurfaces().size());
    EXPECT_EQ(road, first.GetSurfaces()[0]);
    EXPECT_EQ(2u, Factory().GetLiveCount());
    EXPECT_TRUE(first.RemoveSurface(road));
    EXPECT_TRUE(first.GetSurfaces().empty());
    EXPECT_EQ(1u, Factory().GetLiveCount()); // the removed child went back to its pool
    // No tool ever held this surface, so the test gives it back itself; otherwise the live count
    // checked at the end of the fixture would be 1.
    vplzReleasePlacementSurface(stranger);
}

TEST_F(ZoneTool, RelatedObjectsKeepDuplicatesAndLoseTheFirst)
{
    vplzPlacementSurface* a = vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD);
    vplzPlacementSurface* b = vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_FALSE(first.AddRelated(nullptr));
    EXPECT_TRUE(first.AddRelated(a));
    EXPECT_TRUE(first.AddRelated(b));
    EXPECT_TRUE(first.AddRelated(a));
    EXPECT_EQ(3u, (u32)first.GetRelated().size());
    // The list is a, b, a before this call. Only the first a goes, which leaves b, a and puts b at
    // index 0.
    EXPECT_TRUE(first.RemoveRelated(a));
    ASSERT_EQ(2u, (u32)first.GetRelated().size());
    EXPECT_EQ(b, first.GetRelated()[0]);
    EXPECT_FALSE(first.RemoveRelated(&first));
    // The list is emptied before the surfaces are released, so the tool keeps no pointer to a
    // released one. Related objects are not owned: removing them does not give them back to the
    // factory.
    first.RemoveRelated(a);
    first.RemoveRelated(b);
    vplzReleasePlacementSurface(a);
    vplzReleasePlacementSurface(b);
}

TEST_F(ZoneTool, OnlyTheFirstToolTakesTheEditedSlot)
{
    EXPECT_TRUE(first.Update(Square()));
    EXPECT_EQ(&first, zoning->GetEditedSurface());
    EXPECT_TRUE(second.Update(Square()));
    EXPECT_EQ(&first, zoning->GetEditedSurface());
    second.Clear();
    EXPECT_EQ(&first, zoning->GetEditedSurface()); // a stranger does not release it
    first.Clear();
    EXPECT_EQ(nullptr, zoning->GetEditedSurface());
    // The free slot does not pass to the waiting tool by itself; second takes it with its next
    // Update.
    EXPECT_TRUE(second.Update(Square()));
    EXPECT_EQ(&second, zoning->GetEditedSurface());
}

TEST_F(ZoneTool, FinishCommitsTheValidAndCancelsOnlyTheInvalid)
{
    first.Update(Square());
    vplzPlacementSurface* valid = Child(ssfESurfaceType_PLACEMENTBUILDING, true);
    vplzPlacementSurface* invalid = Child(ssfESurfaceType_PLACEMENTBUILDING, false);
    vplzPlacementSurface* existing = Child(ssfESurfaceType_PLACEMENTBUILDING, true);
    auto* finished = static_cast<vplzPlacementRoad*>(Child(ssfESurfaceType_PLACEMENTROAD, true));
    existing->SetExisting(true);
    finished->m_bFlag2 = true;
    // The addresses are taken before Finish because Finish gives the children back to their pool.
    // Afterwards they serve only as keys into the call log and are never dereferenced.
    const vplPlacementState* states[] = {&valid->GetState(), &invalid->GetState(), &existing->GetState(),
                                         &finished->GetState()};
    for (vplzPlacementSurface* child : {valid, invalid, existing, (vplzPlacementSurface*)finished})
        first.AddSurface(child);
    EXPECT_TRUE(first.Finish());
    // C is a commit and X a close. The strings are compared whole, so a second call or a Validate
    // (V) would fail too. The existing child and the one with m_bFlag2 set get no call at all,
    // though both are valid.
    const char* expected[] = {"C", "X", "", ""};
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], tools.Of(states[i])) << "child " << i;
    EXPECT_TRUE(first.GetSurfaces().empty());
    EXPECT_EQ(0u, Factory().GetLiveCount());
    EXPECT_EQ(nullptr, zoning->GetEditedSurface());
}

TEST_F(ZoneTool, CostOfValidChildrenOnlyWithAComponent)
{
    vplzPlacementSurface* a = Child(ssfESurfaceType_PLACEMENTBUILDING, true);
    vplzPlacementSurface* b = Child(ssfESurfaceType_PLACEMENTBUILDING, false);
    first.AddSurface(a);
    first.AddSurface(b);
    // A state needs an entity to be priced.
    ceEntity entity;
    a->GetState().m_pEntity = &entity;
    b->GetState().m_pEntity = &entity;
    vplPlacementState total;
    first.EvaluateCost(total);
    EXPECT_EQ(0.f, total.m_fBuildCost); // no component: nothing
    vplzCoZone component;
    first.m_pComponent = &component;
    first.EvaluateCost(total);
    EXPECT_EQ(10.f, total.m_fBuildCost);
    // The log adds up over both passes, so a single $ also shows that the pass without a component
    // never asked the child's tool for a price.
    EXPECT_EQ("$", tools.Of(&a->GetState()));
    EXPECT_EQ("", tools.Of(&b->GetState()));
    // The entity is a local of this test, while the children live on until the fixture's
    // destructor clears the tool, so the states must let go of it here.
    a->GetState().m_pEntity = nullptr;
    b->GetState().m_pEntity = nullptr;
}

TEST_F(ZoneToolCompany, CostIsChargedToTheCompanyTheSectionNames)
{
    scCompanyAccount* skiAccount = ski.GetTopLevelCompany()->GetAccount();
    ASSERT_NE(nullptr, skiAccount);
    ASSERT_NE(nullptr, broke.GetTopLevelCompany()->GetAccount());
    vplzCoZone component;
    first.m_pComponent = &component;
    // The two routes differ. A company entity needs only its COMPANY section, with or without an
    // agent, while the first child's entity also needs a company agent: the last row names a
    // running gem and is still not charged.
    const struct
    {
        const char* label;
        bool companyEntity; // else the first child's entity is asked
        bool agent;
        const char* gem;
        bool charged;
    } rows[] = {
        {"the company entity's section names a running gem", true, false, "GemSki", true},
        {"the company entity of a company agent", true, true, "GemSki", true},
        {"a gem that does not run", true, false, "GemNone", false},
        {"a company refused by its bankrupt status", true, false, "GemBroke", false},
        {"no COMPANY section", true, false, nullptr, false},
        {"the first child's company agent's section", false, true, "GemSki", true},
        {"the first child's agent on a refused company", false, true, "GemBroke", false},
        {"a first child without a company agent", false, false, "GemSki", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        ceEntity* entity = Entity(row.agent, row.gem);
        vplzPlacementSurface* child = Child(ssfESurfaceType_PLACEMENTBUILDING, true);
        first.AddSurface(child);
        if (row.companyEntity)
            first.SetCompanyEntity(entity);
        else
            child->GetState().m_pEntity = entity;
        vplPlacementState state;
        state.m_pAccount = &state; // a payer of an earlier pass is forgotten
        first.EvaluateCost(state);
        EXPECT_EQ(row.charged ? (void*)skiAccount : nullptr, state.m_pAccount);
        // Everything the row set is undone, so the next row starts with no company entity and its
        // own child is again the first one in the tool.
        child->GetState().m_pEntity = nullptr;
        first.SetCompanyEntity(nullptr);
        EXPECT_TRUE(first.RemoveSurface(child));
    }
}

TEST_F(ZoneTool, ReleasingTheEditedSlotResetsTheEditState)
{
    // Clear and Finish both let the slot go; a stranger's release changes nothing.
    for (const bool finish : {false, true})
    {
        SCOPED_TRACE(finish ? "Finish" : "Clear");
        ASSERT_TRUE(zoning->SetCurrentZone(&first));
        first.Update(Square());
        // A snap height other than 0 marks the edit state: it must survive the stranger's Clear at
        // 4 and fall to 0 when the owner lets the slot go.
        placement->SetSnapHeight(4.f);
        ASSERT_TRUE(zoning->IsZonePlacementActive());
        second.Update(Square());
        second.Clear();
        EXPECT_TRUE(zoning->IsZonePlacementActive());
        EXPECT_EQ(4.f, placement->GetSnapHeight());
        EXPECT_TRUE(finish ? first.Finish() : first.Clear());
        EXPECT_EQ(nullptr, zoning->GetEditedSurface());
        EXPECT_FALSE(zoning->IsZonePlacementActive());
        EXPECT_EQ(0.f, placement->GetSnapHeight());
        // Edited again, the zone placement is active again.
        first.Update(Square());
        // The current zone outlasts the release of the slot, so Update alone makes the placement
        // active again, with no new SetCurrentZone. EndZone below then ends it before the next
        // pass sets it anew.
        EXPECT_TRUE(zoning->IsZonePlacementActive());
        first.Clear();
        zoning->EndZone(&first);
    }
}

TEST_F(ZoneTool, GroundPointOverTheSeaTakesTheWaterLevel)
{
    sbSimLinks::s_Get().m_pfnWaterLevel = []() { return 5.f; };
    // The ground is at 0 here and the water at 5. With the flag set the higher water level is
    // taken, without it the ground height stays.
    const struct
    {
        bool aboveWater;
        f32 z;
    } rows[] = {{true, 5.f}, {false, 0.f}};
    for (const auto& row : rows)
    {
        P3f out;
        vplzGroundPoint(out, P2f(3.f, 4.f), row.aboveWater);
        EXPECT_EQ(P3f(3.f, 4.f, row.z), out) << row.aboveWater;
    }
    // The links object is shared beyond this test, so the hook is taken out again; otherwise later
    // tests would see a sea at 5.
    sbSimLinks::s_Get().m_pfnWaterLevel = nullptr;
}

TEST_F(ZoneTool, QuadsGiveTheOutlineAndAnEmptyListEmptiesIt)
{
    // The fourth float differs from the other values and must be dropped: (4, 5, 6, 9) becomes the
    // point (4, 5, 6).
    const oxVector<P4f> quads = {P4f(1.f, 2.f, 3.f, 9.f), P4f(4.f, 5.f, 6.f, 9.f), P4f(7.f, 8.f, 0.f, 9.f)};
    EXPECT_TRUE(first.UpdateFromQuads(quads));
    ASSERT_EQ(3u, (u32)first.GetVertices().size());
    EXPECT_EQ(P3f(4.f, 5.f, 6.f), first.GetVertices()[1]);
    EXPECT_EQ(3u, first.GetOutline().GetPointCount());
    EXPECT_TRUE(first.UpdateFromQuads({}));
    EXPECT_TRUE(first.GetVertices().empty());
    EXPECT_EQ(0u, first.GetOutline().GetPointCount());
    EXPECT_FALSE(first.HasError());
    EXPECT_TRUE(first.IsKind(ssfESurfaceType_ZONE));
    EXPECT_FALSE(first.IsKindOf(ssfESurfaceType_ROADMAP));
}

TEST_F(ZoneTool, ChunkRoundTripsInBothFormsAndMatchesTheGoldens)
{
    first.Update(Square());
    const struct
    {
        const char* file;
        bool older;
    } rows[] = {{"zone_tool_v1.bin", false}, {"zone_tool_v0.bin", true}};
    for (const auto& row : rows)
    {
        const std::vector<unsigned char> bytes = row.older ? WriteV0(first) : Write(first);
        const std::string path = tfGoldenPath("ViewPlacementZoning", row.file);
        // A golden is written only when it is missing or empty and the variable is set to any
        // value, so an existing one is never overwritten. To renew a golden, delete it first.
        // Without the variable a missing golden fails the comparison below.
        if (ReadFile(path).empty() && std::getenv("TF_WRITE_GOLDEN"))
            WriteFile(path, bytes);
        EXPECT_EQ(ReadFile(path), bytes) << row.file;
        vplzTestZoneTool loaded;
        ASSERT_TRUE(Read(loaded, ReadFile(path))) << row.file;
        EXPECT_EQ(first.GetVertices(), loaded.GetVertices()) << row.file;
        EXPECT_EQ(first.GetOutline().GetPoints(), loaded.GetOutline().GetPoints()) << row.file;
        // Written again, a loaded zone gives the current form.
        EXPECT_EQ(Write(first), Write(loaded)) << row.file;
    }
}

TEST_F(ZoneTool, APointCountPastTheBytesFailsTheLoadAndLeavesTheZoneEmpty)
{
    first.Update(Square());
    std::vector<unsigned char> bytes = Write(first);
    // The point count is the 4 bytes before the 48 bytes of the four points.
    const size_t at = bytes.size() - 4 * 12 - 4;
    ASSERT_EQ(4u, bytes[at]);
    // With the low byte first, the count 4 becomes 0xFFFF, or 65535 points. They would need 786420
    // bytes where only 48 follow, so the load must fail and must not keep the points it could
    // read.
    bytes[at] = 0xFF;
    bytes[at + 1] = 0xFF;
    vplzTestZoneTool loaded;
    EXPECT_FALSE(Read(loaded, bytes));
    EXPECT_TRUE(loaded.GetVertices().empty());
    EXPECT_EQ(0u, loaded.GetOutline().GetPointCount());
    bytes.resize(bytes.size() / 2);
    EXPECT_FALSE(Read(loaded, bytes));
    EXPECT_TRUE(loaded.GetVertices().empty());
}

TEST_F(ZoneTool, ClearAndFinishLeaveNoPreviewEntityBehind)
{
    // The simulation's handling of a type-0 message: the entity leaves the world.
    std::vector<ceEntity*> deleted;
    // The handler captures locals by reference, so the connection is scoped: it ends with the
    // test, before the list and the fixture go away.
    boost::signals2::scoped_connection connection = world.m_oMessenger.Connect([&](const cmeMessage& message) {
        if (message.GetType() != 0)
            return;
        auto* entity = static_cast<ceEntity*>(message.GetData());
        deleted.push_back(entity);
        world.m_oEntities.ReleaseEntity(entity);
    });
    ceEntityPrototype* prototype = world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("PREVIEW", {"VPLBRICK"}));
    const size_t before = prototype->GetEntities().size();
    for (const bool finish : {false, true})
    {
        SCOPED_TRACE(finish ? "Finish" : "Clear");
        deleted.clear();
        first.Update(Square());
        // The mix sends Finish through both its commit and its cancel path. The recording tools
        // only log their calls, so the entities have to leave through the messages counted below,
        // one for each child.
        for (const bool valid : {true, false, true})
        {
            vplzPlacementSurface* child = Child(ssfESurfaceType_PLACEMENTBUILDING, false);
            ASSERT_TRUE(child->GetState().PrepareFromPrototype(prototype));
            child->GetState().SetValid(valid);
            first.AddSurface(child);
        }
        EXPECT_EQ(before + 3, prototype->GetEntities().size());
        EXPECT_TRUE(finish ? first.Finish() : first.Clear());
        EXPECT_EQ(3u, deleted.size());
        EXPECT_EQ(before, prototype->GetEntities().size());
        EXPECT_EQ(0u, Factory().GetLiveCount());
    }
}
