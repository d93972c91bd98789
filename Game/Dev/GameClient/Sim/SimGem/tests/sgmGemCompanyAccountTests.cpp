// Gem companies with their accounts: company entities give sub-companies or
// city companies, members join and leave, a destroyed company leaves no agent
// pointing at it, the most relevant member, and the company's chunk.
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "ceSaveTag.h"
#include "oxStreamBin.h"
#include "scCompanyAccount.h"
#include "sgmGemCompanyWorld.h"

namespace
{
// A gem that makes only so many companies.
class GcLimitedGem : public sgmTestGem
{
public:
    GcLimitedGem() : sgmTestGem("pesGemBusManager", "GemBus") {}
    // The count is compared before it drops: with 2 left, the first two calls give a company and
    // the third gives null, the answer that CreateCompany and a load have to cope with.
    sgmCompany* NewCompany() override { return m_uLeft-- > 0 ? sgmTestGem::NewCompany() : nullptr; }
    u32 m_uLeft = 100;
};

// A company of the plug-in's kind: its own account calls, counted.
class GcCountingCompany : public sgmCompany
{
public:
    // The counters belong to the gem that made the company. The destructor writes to them as well,
    // so the gem has to outlive its companies.
    explicit GcCountingCompany(sgmGemManager* gem, u32* calls) : sgmCompany(gem), m_pCalls(calls) {}
    ~GcCountingCompany() override { m_pCalls[2]++; }
    void CreateAccount() override
    {
        m_pCalls[0]++;
        // The base call still runs after the counting, so these companies get real accounts and
        // behave like ordinary ones in a save.
        sgmCompany::CreateAccount();
    }
    void DestroyAccount() override
    {
        m_pCalls[1]++;
        sgmCompany::DestroyAccount();
    }
    u32* m_pCalls;
};

// A gem whose companies are counting ones.
class GcCountingGem : public sgmTestGem
{
public:
    GcCountingGem() : sgmTestGem("pesGemSkiManager", "GemSki") {}
    // The gem hands its own counter array to each company it makes, so the totals cover all of its
    // companies together and stay readable after a company is deleted.
    sgmCompany* NewCompany() override { return new GcCountingCompany(this, m_uCalls); }
    u32 m_uCalls[3] = {0, 0, 0}; // accounts made, accounts destroyed, companies deleted
};

class GemCompanyTest : public sgmGemCompanyWorld
{
protected:
    static std::string GcGolden(const char* file) { return tfGoldenPath("SimGem", file); }
    // An element with a COMPANY section for the given gem. A plain Element() has no such section,
    // and its entity then gets a city company.
    static Element Section(const char* gem, bool headquarter = false)
    {
        Element e;
        e.m_bSection = true;
        e.m_szGemType = gem;
        e.m_bHeadquarter = headquarter;
        return e;
    }
};
} // namespace

// The gems have to be added before the city's CanSave, because that call is what gives the gems
// known to the city their top-level company and its account. Account and company must point at
// each other, and the account carries the gem's name.
TEST_F(GemCompanyTest, ANewCityGivesEachGemItsTopLevelCompanyWithItsAccount)
{
    sgmGemManager* ski = AddGem("pesGemSkiManager", "GemSki");
    sgmGemManager* bus = AddGem("pesGemBusManager", "GemBus");
    m_pCity->CanSave(0);
    for (sgmGemManager* gem : {ski, bus})
    {
        ASSERT_EQ(1u, gem->GetCompanyCount());
        sgmCompany* top = gem->GetTopLevelCompany();
        ASSERT_NE(nullptr, top);
        ASSERT_NE(nullptr, top->GetAccount());
        EXPECT_EQ(gem->GetGemName(), top->GetAccount()->GetName());
        EXPECT_EQ(top, top->GetAccount()->GetCompany());
        EXPECT_TRUE(top->GetAccount()->IsKindOf(scBudgetAccount::E_KIND_COMPANY));
        EXPECT_FALSE(top->IsCityCompany());
        EXPECT_FALSE(top->IsGemCompany());
    }
    // With one company, index 1 is the first past the end. 0xFFFFFFFF would pass for -1 if the
    // index were compared as a signed number, so both ends of the bad range are tried.
    EXPECT_EQ(nullptr, ski->GetCompanyAt(1));
    EXPECT_EQ(nullptr, ski->GetCompanyAt(0xFFFFFFFFu));
}

// The gem type in the entity's section decides who keeps its company: a registered gem manager
// with that gem name, or else the city's own list.
TEST_F(GemCompanyTest, CompanyEntitiesGiveSubCompaniesOrCityCompanies)
{
    sgmGemManager* beach = AddGem("pesGemBeachManager", "GemBeach");
    m_pCity->CanSave(0);
    // The last three rows show that the list and the kind are separate questions. GemSki has no
    // manager here, so its company sits in the city's list and takes the account name "Company",
    // yet it still counts as a gem company. A section that names the city gives a city company,
    // whatever the case of the letters.
    const struct
    {
        const char* m_szCase;
        Element m_Element;
        bool m_bBeach;
        bool m_bCity;
        bool m_bGem;
        const char* m_szAccount;
    } rows[] = {
        {"gem of a registered manager", Section("GemBeach"), true, false, true, "GemBeach"},
        {"no COMPANY section", Element(), false, true, false, "Company"},
        {"gem of no registered manager", Section("GemSki"), false, false, true, "Company"},
        {"the city", Section("GemCity"), false, true, false, "Company"},
        {"the city in other case", Section("city"), false, true, false, "Company"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        ceEntity* entity = NewCompanyEntity(row.m_Element);
        sgmCoCompany* component = CompanyComponentOf(entity);
        sgmCompany* company = component->GetCompany();
        ASSERT_NE(nullptr, company);
        EXPECT_EQ(component, company->GetCoCompany());
        EXPECT_FALSE(company->IsTopLevel());
        EXPECT_EQ(row.m_bCity, company->IsCityCompany());
        EXPECT_EQ(row.m_bGem, company->IsGemCompany());
        ASSERT_NE(nullptr, company->GetAccount());
        EXPECT_STREQ(row.m_szAccount, company->GetAccount()->GetName().c_str());
        // The beach gem already holds its top-level company, so a sub-company makes 2. In the
        // other rows that count stays 1 and the city's list grows from 0 to 1.
        EXPECT_EQ(row.m_bBeach ? 2u : 1u, beach->GetCompanyCount());
        EXPECT_EQ(row.m_bBeach ? 0u : 1u, m_pCity->GetCityCompanies().size());
        // The entity's agent belongs to the gem's top-level company, the parent.
        sgmCoCompanyAgent* agent = AgentOf(entity);
        EXPECT_EQ(row.m_bBeach ? beach->GetTopLevelCompany() : nullptr, agent->GetCompany());
        if (row.m_bBeach)
        {
            EXPECT_EQ(1u, beach->GetTopLevelCompany()->GetMembers().size());
        }
        // Removing the entity has to take its company out of whichever list holds it, and its
        // agent out of the parent's members. The rows share one city, so anything left behind
        // would upset the counts of the next row.
        Remove(entity);
        EXPECT_EQ(1u, beach->GetCompanyCount());
        EXPECT_TRUE(m_pCity->GetCityCompanies().empty());
        EXPECT_TRUE(m_pCity->GetCoCompanies().empty());
        EXPECT_TRUE(beach->GetTopLevelCompany()->GetMembers().empty());
    }
}

// An agent registers as headquarters when its section says so and the company it joins has a gem
// manager. The city headquarters row has the same section as the gem one, but its company belongs
// to no gem, so the bus list stays empty.
TEST_F(GemCompanyTest, MembersJoinOnceAndHeadquartersNeedAManager)
{
    sgmGemManager* bus = AddGem("pesGemBusManager", "GemBus");
    m_pCity->CanSave(0);
    sgmCompany* top = bus->GetTopLevelCompany();
    sgmCompany* city = m_pCity->CreateCityCompany();
    const struct
    {
        const char* m_szCase;
        sgmCompany* m_pCompany;
        bool m_bHeadquarter;
        u32 m_uHeadquarters;
    } rows[] = {{"gem headquarters", top, true, 1},
                {"gem building", top, false, 0},
                {"city headquarters", city, true, 0},
                {"city building", city, false, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        ceEntity* entity = NewMember(row.m_pCompany, Section("GemBus", row.m_bHeadquarter));
        sgmCoCompanyAgent* agent = AgentOf(entity);
        // NewMember has already joined the agent to the company, so this is a second join. It must
        // add neither a second member nor a second headquarters entry.
        row.m_pCompany->AddMember(agent);
        ASSERT_EQ(1u, row.m_pCompany->GetMembers().size());
        EXPECT_EQ(row.m_uHeadquarters, (u32)bus->GetHeadquarters().size());
        // A stranger leaving changes neither list.
        sgmCoCompanyAgent stranger;
        row.m_pCompany->RemoveMember(&stranger);
        EXPECT_EQ(1u, row.m_pCompany->GetMembers().size());
        EXPECT_EQ(row.m_uHeadquarters, (u32)bus->GetHeadquarters().size());
        // The agent leaves with its entity and must disappear from the company's members and from
        // the gem's headquarters. A null type asks for any headquarters, so the answer false means
        // the list is empty.
        Remove(entity);
        EXPECT_TRUE(row.m_pCompany->GetMembers().empty());
        EXPECT_FALSE(bus->HasHeadquarter(nullptr));
    }
}

// Agents and company components hold plain pointers to a company, and they can live longer than it
// does. Whichever way the company goes, it has to clear those pointers and the gem's headquarters
// list first.
TEST_F(GemCompanyTest, ADestroyedCompanyLeavesNoAgentPointingAtIt)
{
    sgmGemManager* bus = AddGem("pesGemBusManager", "GemBus");
    m_pCity->CanSave(0);
    const struct
    {
        const char* m_szCase;
        s32 m_iWay; // 0 DestroyCompany, 1 DestroyCityCompany, 2 Reset, 3 the company entity removed
    } rows[] = {{"DestroyCompany", 0}, {"DestroyCityCompany", 1}, {"Reset", 2}, {"entity removed", 3}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // The Reset row destroys the top-level company along with the rest. The row after it needs
        // a new one as the parent of its sub-company, while the other rows keep the one they have.
        if (!bus->GetTopLevelCompany())
            bus->CanSave(0);
        ceEntity* owner = nullptr;
        sgmCompany* company = nullptr;
        if (row.m_iWay == 1)
            company = m_pCity->CreateCityCompany();
        else if (row.m_iWay == 3)
        {
            owner = NewCompanyEntity(Section("GemBus"));
            company = CompanyComponentOf(owner)->GetCompany();
        }
        else
            company = bus->CreateCompany(false);
        // One member is a headquarters and the other is plain. In the three rows with a bus
        // company the gem's headquarters list therefore points at an agent too, and has to be
        // emptied with the members.
        ceEntity* first = NewMember(company, Section("GemBus", true));
        ceEntity* second = NewMember(company);
        ASSERT_EQ(2u, company->GetMembers().size());
        if (row.m_iWay == 0)
            bus->DestroyCompany(company);
        else if (row.m_iWay == 1)
            m_pCity->DestroyCityCompany(company);
        else if (row.m_iWay == 2)
            m_pCity->Reset(0);
        else
            Remove(owner);
        EXPECT_EQ(nullptr, AgentOf(first)->GetCompany());
        EXPECT_EQ(nullptr, AgentOf(second)->GetCompany());
        EXPECT_TRUE(bus->GetHeadquarters().empty());
        // The members are removed after their company is gone, so their agents go away with no
        // company to leave.
        Remove(first);
        Remove(second);
    }
    // A sub-company's parent destroyed: its entity's agent no longer holds it.
    bus->CanSave(0);
    ceEntity* owner = NewCompanyEntity(Section("GemBus"));
    sgmCompany* sub = CompanyComponentOf(owner)->GetCompany();
    // The sub-company itself survives the loss of its parent. Its entity's agent was a member of
    // that parent and must now point at nothing.
    bus->DestroyCompany(bus->GetTopLevelCompany());
    EXPECT_EQ(nullptr, AgentOf(owner)->GetCompany());
    // With no parent left, there is nobody to charge. The test expects nothing more of the call
    // than that it returns.
    sub->GetAccount()->ChargeDeficitToParent();
    // The component's company destroyed directly: the component forgets it.
    bus->DestroyCompany(sub);
    EXPECT_EQ(nullptr, CompanyComponentOf(owner)->GetCompany());
    Remove(owner);
}

// A member counts as relevant when it offers jobs, is a park entrance or is a gem tourism
// building. An empty company, or one whose members meet none of these, answers null.
TEST_F(GemCompanyTest, TheMostRelevantMember)
{
    sgmCompany* company = m_pCity->CreateCityCompany();
    EXPECT_EQ(nullptr, company->GetMostRelevantEntity());
    auto with = [](s32 maxJob, bool park, bool tourism) {
        Element e;
        // A value of -1 stands for an element with no job provider at all, and 0 for a provider
        // without jobs. Neither is enough by itself.
        e.m_iMaxJob = maxJob;
        e.m_bParkEntrance = park;
        e.m_bTourismBuilding = tourism;
        return e;
    };
    const struct
    {
        const char* m_szCase;
        Element m_Element;
        bool m_bRelevant;
    } rows[] = {{"no job provider", with(-1, false, false), false},
                {"no jobs", with(0, false, false), false},
                {"jobs", with(4, false, false), true},
                {"no jobs but a park entrance", with(0, true, false), true},
                {"no jobs but a gem tourism building", with(0, false, true), true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // The plain member joins first and is never relevant. Taking simply the first member would
        // therefore fail in the last three rows, where the second one is expected.
        ceEntity* plain = NewMember(company, with(0, false, false));
        ceEntity* member = NewMember(company, row.m_Element);
        EXPECT_EQ(row.m_bRelevant ? member : nullptr, company->GetMostRelevantEntity());
        // Both members leave again, so that the next row starts from an empty company.
        Remove(plain);
        Remove(member);
    }
}

// Writes a company, compares the bytes with a golden file, reads them into a second company and
// writes that one again. After that, chunks of versions 2, 1 and 0 are built field by field to
// show which values a reader falls back on.
TEST_F(GemCompanyTest, CompanyChunkRoundTripsWithItsAccountAndMembers)
{
    sgmGemManager* bus = AddGem("pesGemBusManager", "GemBus");
    ceEntity* owner = NewCompanyEntity(Section("GemBus"));
    sgmCompany* company = CompanyComponentOf(owner)->GetCompany();
    ceEntity* first = NewMember(company);
    ceEntity* second = NewMember(company);
    // This amount shows whether the account was really read: 250.0 must come back as income
    // wherever the chunk holds an account.
    company->GetAccount()->AddToLine(oxFixedString("EXPORT"), oxFixedString(""), 250.0);
    company->GetAccount()->UpdateTotals();
    // The order matters. Saved references are ids, and registering gives the company component 1,
    // the first agent 2 and the second agent 3. Writer and reader both go through this array, so
    // an id means the same object on both sides.
    ceComponent* registered[] = {CompanyComponentOf(owner), AgentOf(first), AgentOf(second)};
    auto write = [&](sgmCompany& saved) {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        // Registering an object writes its id to the save's current stream. A side stream takes
        // these ids, so that the golden bytes hold the company's chunk alone.
        auto side = NewWriter();
        save.SetStream(side);
        for (ceComponent* component : registered)
            save.RegisterObject(component, ceSaveTag::E_COMPONENT);
        save.SetStream(out);
        EXPECT_TRUE(saved.Serialize(*out, save));
        return BytesOf(*out);
    };
    auto read = [&](const std::vector<u8>& bytes, sgmCompany& into) {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        // While loading, registering reads the id from the current stream instead. These are the
        // ids the writer gave out, in the order of the registered array.
        u32 ids[] = {1, 2, 3};
        auto side = ReaderOf(ids, sizeof(ids));
        load.SetStream(side);
        for (ceComponent* component : registered)
            load.RegisterObject(component, ceSaveTag::E_COMPONENT);
        load.SetStream(in);
        const bool ok = into.Serialize(*in, load);
        // References are still unresolved ids until this call. Members of a wrong class can be
        // told apart only once the pointers are set, so the dropping has to come after it.
        load.ResolvePointers(true);
        into.DropForeignReferences();
        // The reader must stop exactly at the end of the chunk; a shorter or longer read would
        // shift whatever follows it in a real save.
        EXPECT_EQ(in->GetSize(), in->Tell());
        return ok;
    };
    const std::vector<u8> bytes = write(*company);
    tfExpectGolden(GcGolden("company_v3.bin"), bytes);
    sgmCompany again(bus);
    // This company is built directly and not through the gem's CreateCompany, so its account has
    // to be made by hand before the read and destroyed by hand at the end.
    again.CreateAccount();
    ASSERT_TRUE(read(bytes, again));
    EXPECT_FALSE(again.IsTopLevel());
    EXPECT_EQ(CompanyComponentOf(owner), again.GetCoCompany());
    ASSERT_EQ(2u, again.GetMembers().size());
    EXPECT_EQ(AgentOf(first), again.GetMembers()[0]);
    EXPECT_EQ(AgentOf(second), again.GetMembers()[1]);
    EXPECT_EQ(&again, again.GetAccount()->GetCompany());
    EXPECT_EQ(250.0, again.GetAccount()->GetIncome());
    // Writing the company that was read must give the same bytes, which also covers values that
    // have no check of their own above.
    EXPECT_EQ(bytes, write(again));
    again.DestroyAccount();

    // Older chunks: no component before 3, top-level before 2, no account before 1.
    const struct
    {
        u16 m_uVersion;
        const char* m_szGolden;
    } rows[] = {{2, "company_v2.bin"}, {1, "company_v1.bin"}, {0, "company_v0.bin"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_uVersion);
        auto out = NewWriter();
        {
            // The inner scope ends the save and the version tag before the bytes are taken for the
            // comparison. Inside it the fields follow the order of the chunk: top-level flag,
            // account, company id, member count and member references.
            cbSave save(E_SAVE_VERSION, 0);
            auto side = NewWriter();
            save.SetStream(side);
            for (ceComponent* component : registered)
                save.RegisterObject(component, ceSaveTag::E_COMPONENT);
            save.SetStream(out);
            cbSerializeTag tag(*out, row.m_uVersion);
            if (row.m_uVersion >= 2)
            {
                // The flag says false, so version 2 gives a sub-company. Versions 1 and 0 have no
                // flag, and a company read from them counts as top-level.
                u8 top = 0;
                out->SerializeU8(top);
            }
            if (row.m_uVersion >= 1)
            {
                EXPECT_TRUE(company->GetAccount()->Serialize(*out, nullptr));
            }
            // The save writes to the chunk's own stream by now, so the company's id becomes part
            // of the chunk, unlike the component ids that went to the side stream.
            save.RegisterObject(company, sgmCompany::E_SAVE_TAG);
            u32 count = 1;
            out->SerializeU32(count);
            // A member reference to a component that is no company agent.
            save.SerializePointer(registered[0], ceSaveTag::E_COMPONENT);
        }
        tfExpectGolden(GcGolden(row.m_szGolden), BytesOf(*out));
        sgmCompany old(bus);
        old.CreateAccount();
        ASSERT_TRUE(read(BytesOf(*out), old));
        EXPECT_EQ(nullptr, old.GetCoCompany());
        EXPECT_EQ(row.m_uVersion < 2, old.IsTopLevel());
        // Versions 2 and 1 bring the 250.0 with them. In version 0 the account made before the
        // read stays as it was, with an income of 0.
        EXPECT_EQ(row.m_uVersion >= 1 ? 250.0 : 0.0, old.GetAccount()->GetIncome());
        // The single saved reference resolves to the company component, which is a component but
        // no agent. It is dropped, and the error checked after the loop reports it with a count of
        // 1.
        EXPECT_TRUE(old.GetMembers().empty());
        old.DestroyAccount();
    }
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Company: 1 saved members are no company agents; they are dropped"));
}

// The component's chunk holds its company as a reference, not the company's own data. The reader
// therefore has to know the company under the same id before the reference can be resolved.
TEST_F(GemCompanyTest, CompanyComponentChunkRoundTrips)
{
    ceEntity* owner = NewCompanyEntity(Element());
    sgmCoCompany* component = CompanyComponentOf(owner);
    sgmCompany* company = component->GetCompany();
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        ASSERT_TRUE(component->Serialize(*out, &save));
    }
    const std::vector<u8> bytes = BytesOf(*out);
    tfExpectGolden(GcGolden("company_component_v1.bin"), bytes);
    sgmCoCompany read;
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    cbSave load(E_SAVE_VERSION, 0);
    // The writer registered nothing beforehand, so the company is the first object its save refers
    // to and has the id 1.
    u32 id = 1;
    auto side = ReaderOf(&id, 4);
    load.SetStream(side);
    load.RegisterObject(company, sgmCompany::E_SAVE_TAG);
    load.SetStream(in);
    ASSERT_TRUE(read.Serialize(*in, &load));
    load.ResolvePointers(true);
    EXPECT_EQ(company, read.GetCompany());
    EXPECT_EQ(in->GetSize(), in->Tell());
}

// Three companies are saved: the top-level one and two sub-companies. A gem that may make 2 fails
// at the third, and one that may make 0 fails at the first. In both cases the read answers false
// and the gem ends with no company, not with a part of them.
TEST_F(GemCompanyTest, ASavedCompanyThatCannotBeMadeSkipsTheRestOfTheChunk)
{
    GcLimitedGem saved;
    saved.CanSave(0);
    saved.CreateCompany(false);
    saved.CreateCompany(false);
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        ASSERT_TRUE(saved.SceneSerialize(*out, save));
        // The marker stands right behind the gem's chunk. Reading it back afterwards proves that a
        // refused chunk was still passed over to its end.
        u32 marker = 0xC0FFEEu;
        out->SerializeU32(marker);
    }
    saved.Reset(0);
    const struct
    {
        u32 m_uMade;
        bool m_bRead;
        u32 m_uCompanies;
    } rows[] = {{100, true, 3}, {2, false, 0}, {0, false, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_uMade);
        GcLimitedGem read;
        read.m_uLeft = row.m_uMade;
        // The log is cleared for each row, so the count below covers this read alone: one error
        // when it is refused, none when it succeeds.
        m_Log.Clear();
        const std::vector<u8> bytes = BytesOf(*out);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        EXPECT_EQ(row.m_bRead, read.SceneSerialize(*in, load));
        load.ResolvePointers(true);
        EXPECT_EQ(row.m_uCompanies, read.GetCompanyCount());
        // The next chunk is read where it starts.
        u32 marker = 0;
        in->SerializeU32(marker);
        EXPECT_EQ(0xC0FFEEu, marker);
        EXPECT_EQ(row.m_bRead ? 0u : 1u,
                  m_Log.Count(oxLogType_ERROR, "pesGemBusManager: no company can be made for a saved one; the rest of "
                                               "the chunk is skipped"));
        read.Reset(0);
    }
}

// Account calls go through virtual methods, so a derived company can put its own work there. The
// counters show that the ways tried here do not go round them.
TEST_F(GemCompanyTest, EveryWayACompanyComesAndGoesRunsItsAccountOperations)
{
    GcCountingGem gem;
    // The rows run on one gem and the counters are never set back, so the numbers are running
    // totals and the order of the rows is fixed. Two companies are made, the sub-company at index
    // 1 goes first, and the reset takes the remaining one: 2 made, 2 destroyed, 2 deleted.
    const struct
    {
        const char* m_szCase;
        std::function<void(GcCountingGem&)> m_fnRun;
        u32 m_uMade, m_uDestroyed, m_uDeleted;
    } rows[] = {
        {"new city", [](GcCountingGem& g) { g.CanSave(0); }, 1, 0, 0},
        {"sub-company", [](GcCountingGem& g) { g.CreateCompany(false); }, 2, 0, 0},
        {"destroyed", [](GcCountingGem& g) { g.DestroyCompany(g.GetCompanyAt(1)); }, 2, 1, 1},
        {"reset", [](GcCountingGem& g) { g.Reset(0); }, 2, 2, 2},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        row.m_fnRun(gem);
        EXPECT_EQ(row.m_uMade, gem.m_uCalls[0]);
        EXPECT_EQ(row.m_uDestroyed, gem.m_uCalls[1]);
        EXPECT_EQ(row.m_uDeleted, gem.m_uCalls[2]);
    }
    // A load makes each saved company, with its account, before reading it.
    gem.CanSave(0);
    gem.CreateCompany(false);
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        ASSERT_TRUE(gem.SceneSerialize(*out, save));
    }
    GcCountingGem read;
    const std::vector<u8> bytes = BytesOf(*out);
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    ASSERT_TRUE(read.SceneSerialize(*in, load));
    load.ResolvePointers(true);
    // The reading gem started with no companies, so its 2 account calls come from the load alone,
    // one for each saved company.
    EXPECT_EQ(2u, read.m_uCalls[0]);
    ASSERT_EQ(2u, read.GetCompanyCount());
    EXPECT_NE(nullptr, read.GetCompanyAt(1)->GetAccount());
    EXPECT_EQ(read.GetCompanyAt(1), read.GetCompanyAt(1)->GetAccount()->GetCompany());
    // The resets delete the companies while the gems, and the counters their destructors write to,
    // still exist.
    read.Reset(0);
    gem.Reset(0);
}
