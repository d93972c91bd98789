/*
 * Keeps the ties between a company, its member agents, its company component, its account and its
 * gem manager consistent, and saves them. The company owns the account alone; the other pointers
 * are borrowed, so DetachAll must clear those that point back, and DestroyAccount must follow,
 * before the company is deleted. In a load, Serialize reads references that are fixed later, and
 * DropForeignReferences then removes those that ended at an object of another class. The static
 * helpers let callers that know only ceComponent reach a company.
 */
#include "sgmCompany.h"

#include <algorithm>
#include <strings.h>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceSaveTag.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "scBudgetManager.h"
#include "scCompanyAccount.h"
#include "sczPsJobProvider.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmGemManager.h"
#include "sgmPsCompany.h"

namespace
{
constexpr const char* kCompanyModule = "SimGem";

// The gem types of the city's own elements: none, "City", "GemCity".
bool NamesTheCity(const sgmPsCompany& section)
{
    const char* gem = section.GetGemType().c_str();
    // Case is ignored and the whole name must match: "gemcity" is the city, "GemCity2" is a gem.
    return !gem || !*gem || strcasecmp(gem, "City") == 0 || strcasecmp(gem, "GemCity") == 0;
}
// A loaded member reference holds the address of a ceComponent: the agent
// when it is one, else null.
sgmCoCompanyAgent* AsAgent(sgmCoCompanyAgent* member)
{
    // Saved members are restored as components, so the pointer may not be an agent at all. Going
    // through ceComponent gives dynamic_cast a real check; a cast from agent to agent would test
    // nothing. For agents added at run time it works because ceComponent is their only base and
    // shares their address.
    return member ? dynamic_cast<sgmCoCompanyAgent*>(reinterpret_cast<ceComponent*>(member)) : nullptr;
}
} // namespace

sgmCompany::~sgmCompany() = default;

void sgmCompany::CreateAccount()
{
    if (m_pAccount)
        return;
    m_pAccount = new scCompanyAccount(m_pGemManager ? m_pGemManager->GetGemName() : oxFixedString("Company"));
    m_pAccount->SetCompany(this);
    m_pAccount->Init();
    if (scBudgetManager* budget = scBudgetManager::s_FindInstance())
        budget->AddCompanyAccount(m_pAccount);
}

void sgmCompany::DestroyAccount()
{
    scBudgetManager* budget = scBudgetManager::s_FindInstance();
    // The budget manager has to let go of the account before the delete, or it could be left with
    // a dangling pointer.
    if (budget && m_pAccount)
        budget->RemoveCompanyAccount(m_pAccount);
    delete m_pAccount;
    m_pAccount = nullptr;
}

bool sgmCompany::s_GetMemberEntities(const ceComponent* coCompany, oxVector<ceEntity*>& members)
{
    members.clear();
    const auto* component = dynamic_cast<const sgmCoCompany*>(coCompany);
    const sgmCompany* company = component ? component->GetCompany() : nullptr;
    if (!company)
        return false;
    // A null agent yields a null entity, so the result matches the member list index by index.
    for (const sgmCoCompanyAgent* agent : company->GetMembers())
        members.push_back(agent ? agent->GetEntity() : nullptr);
    return true;
}

sgmCompany* sgmCompany::s_GetCompanyOfAgent(const ceComponent* companyAgent)
{
    const auto* agent = dynamic_cast<const sgmCoCompanyAgent*>(companyAgent);
    return agent ? agent->GetCompany() : nullptr;
}

ceComponent* sgmCompany::s_GetCoCompanyOfAgent(const ceComponent* companyAgent)
{
    const sgmCompany* company = s_GetCompanyOfAgent(companyAgent);
    return company ? company->GetCoCompany() : nullptr;
}

void sgmCompany::AddMember(sgmCoCompanyAgent* agent)
{
    if (!agent || std::find(m_vpMembers.begin(), m_vpMembers.end(), agent) != m_vpMembers.end())
        return;
    m_vpMembers.push_back(agent);
    // The section must be set before the agent joins, since the headquarters flag is looked at
    // only here.
    if (m_pGemManager && agent->GetSection() && agent->GetSection()->IsHeadquarter())
        m_pGemManager->AddHeadquarter(agent);
}

void sgmCompany::RemoveMember(sgmCoCompanyAgent* agent)
{
    auto found = std::find(m_vpMembers.begin(), m_vpMembers.end(), agent);
    if (found == m_vpMembers.end())
        return;
    m_vpMembers.erase(found);
    // No check for a headquarters is needed, as the manager ignores an agent it does not list.
    if (m_pGemManager)
        m_pGemManager->RemoveHeadquarter(agent);
}

void sgmCompany::DetachAll()
{
    for (sgmCoCompanyAgent* member : m_vpMembers)
    {
        sgmCoCompanyAgent* agent = AsAgent(member);
        if (!agent)
            continue;
        // An agent that has moved to another company meanwhile keeps that one.
        if (agent->GetCompany() == this)
            agent->SetCompany(nullptr);
        if (m_pGemManager)
            m_pGemManager->RemoveHeadquarter(agent);
    }
    m_vpMembers.clear();
    auto* component = dynamic_cast<sgmCoCompany*>(m_pCoCompany);
    if (component && component->GetCompany() == this)
        component->SetCompany(nullptr);
    m_pCoCompany = nullptr;
    // The account survives this call without a company; DestroyAccount deletes it.
    if (m_pAccount)
        m_pAccount->SetCompany(nullptr);
}

void sgmCompany::DropForeignReferences()
{
    const size_t before = m_vpMembers.size();
    // Null entries fail the test too. Of five members with one null and one component of another
    // class, three stay and the error reports two.
    m_vpMembers.erase(std::remove_if(m_vpMembers.begin(), m_vpMembers.end(),
                                     [](sgmCoCompanyAgent* member) { return !AsAgent(member); }),
                      m_vpMembers.end());
    if (m_vpMembers.size() != before)
        OX_ERROR(kCompanyModule, "Company: %u saved members are no company agents; they are dropped",
                 (u32)(before - m_vpMembers.size()));
    if (m_pCoCompany && !dynamic_cast<sgmCoCompany*>(m_pCoCompany))
    {
        OX_ERROR(kCompanyModule, "Company: the saved company component is no company component; it is dropped");
        m_pCoCompany = nullptr;
    }
    // The account's own reference to its company may have named another object.
    if (m_pAccount)
        m_pAccount->SetCompany(this);
}

ceEntity* sgmCompany::GetMostRelevantEntity() const
{
    // Member order decides, not the kind of building: a park entrance in first place wins over a
    // building with jobs in second.
    for (const sgmCoCompanyAgent* agent : m_vpMembers)
    {
        ceEntity* entity = agent ? agent->GetEntity() : nullptr;
        if (!entity)
            continue;
        ceComponent* jobs = entity->GetComponentExact(E_JOB_PROVIDER_COMPONENT);
        const sczPsJobProvider* section = jobs ? scBudgetManager::s_GetJobProviderSection(jobs) : nullptr;
        if (section && section->GetMaxJob() != 0)
            return entity;
        if (entity->GetComponentExact(E_PARK_ENTRANCE_COMPONENT))
            return entity;
        if (entity->GetComponentByName(s_szGemTourismBuilding))
            return entity;
    }
    return nullptr;
}

// A missing section counts as the city here and as no gem in IsGemCompany, so for a sub-company
// with a company component exactly one of the two is true. For a top-level company, or one without
// that component, both are false.
bool sgmCompany::IsCityCompany() const
{
    const auto* component = dynamic_cast<const sgmCoCompany*>(m_pCoCompany);
    if (m_bTopLevel || !component)
        return false;
    const sgmPsCompany* section = component->GetSection();
    return !section || NamesTheCity(*section);
}

bool sgmCompany::IsGemCompany() const
{
    const auto* component = dynamic_cast<const sgmCoCompany*>(m_pCoCompany);
    if (m_bTopLevel || !component)
        return false;
    const sgmPsCompany* section = component->GetSection();
    return section && !NamesTheCity(*section);
}

bool sgmCompany::Serialize(oxStreamIO& stream, cbSave& save)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    const u16 version = tag.GetVersion();
    auto fail = [&](const char* what) {
        OX_ERROR(kCompanyModule, "Company: %s", what);
        if (loading)
            tag.Skip();
        return false;
    };
    if (!tag.IsValid() || (loading && version > E_CHUNK_VERSION))
        return fail("damaged chunk");
    // Newer fields stand in front: version 0 has the members alone, 1 adds the account, 2 the
    // top-level flag and 3 the component. Loading an older chunk sets the missing flag to true and
    // the missing component to null.
    if (version >= 3)
        save.SerializePointer(m_pCoCompany, ceSaveTag::E_COMPONENT);
    else if (loading)
        m_pCoCompany = nullptr;
    if (version >= 2)
    {
        u8 topLevel = m_bTopLevel ? 1 : 0;
        if (stream.SerializeU8(topLevel) != 1)
            return fail("the chunk is cut off");
        m_bTopLevel = topLevel != 0;
    }
    else if (loading)
        m_bTopLevel = true;
    if (version >= 1)
    {
        if (m_pAccount)
        {
            if (!m_pAccount->Serialize(stream, &save))
                return fail("its account cannot be read");
            m_pAccount->SetCompany(this);
        }
        else
        {
            // No account to write into or from: an empty chunk.
            cbSerializeTag account(stream, 0);
            if (loading)
                account.Skip();
        }
    }
    // Uses the same tag as s_SerializeReference, so the references components hold can be matched
    // to this company.
    save.RegisterObject(this, E_SAVE_TAG);
    u32 count = (u32)m_vpMembers.size();
    // The check counts four bytes per reference: 100 members need 400 bytes and are refused with
    // 300 left, before the list is allocated. The 64-bit product keeps a huge count from wrapping
    // past the test.
    if (stream.SerializeU32(count) != 1 || (loading && (u64)count * 4u > tag.GetBytesLeft()))
        return fail("the member list runs past the chunk");
    if (loading)
        m_vpMembers.assign(count, nullptr);
    for (sgmCoCompanyAgent*& member : m_vpMembers)
        save.SerializePointer(member, ceSaveTag::E_COMPONENT);
    return true;
}

bool sgmCompany::s_SerializeReference(oxStreamIO& stream, cbSave* save, u16 version, sgmCompany*& company,
                                      const char* what)
{
    if (!save)
        return false;
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, version);
    if (!tag.IsValid() || (loading && tag.GetVersion() > version))
    {
        OX_ERROR(kCompanyModule, "%s: damaged chunk", what);
        if (loading)
            tag.Skip();
        return false;
    }
    // A version 0 chunk holds no reference; the read still succeeds and the company stays as it
    // was.
    if (tag.GetVersion() >= 1)
        save->SerializePointer(company, E_SAVE_TAG);
    return true;
}
