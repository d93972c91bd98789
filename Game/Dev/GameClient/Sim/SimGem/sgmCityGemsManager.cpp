/*
 * Links gem managers, companies and the components that carry them, and saves and loads the whole
 * set. Gem managers are only registered here, while city companies, those without a gem, are owned
 * and deleted here. A company component gets its company when it is added and loses it when it is
 * removed, and the gem type of its section decides which side makes it. Agents hold plain pointers
 * to companies, so ForgetCompany runs before a company is destroyed.
 */
#include "sgmCityGemsManager.h"

#include <algorithm>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "ceEntity.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "sgmPsCompany.h"

namespace
{
constexpr const char* kCityGemsModule = "SimGem";
} // namespace

sgmCityGemsManager::sgmCityGemsManager() { m_sName = "sgmCityGemsManager"; }

sgmCityGemsManager::~sgmCityGemsManager() { DeleteCityCompanies(); }

void sgmCityGemsManager::DeleteCityCompanies()
{
    // The member list is emptied first and a copy is walked, so nothing called while a company is
    // taken down can find it there or disturb the loop.
    const oxVector<sgmCompany*> companies = m_vpCityCompanies;
    m_vpCityCompanies.clear();
    for (sgmCompany* company : companies)
    {
        ForgetCompany(company);
        company->DetachAll();
        company->DestroyAccount();
        delete company;
    }
}

// Clears the company from agents that sit on the same entity as a listed company component; agents
// elsewhere are not visited.
void sgmCityGemsManager::ForgetCompany(sgmCompany* company)
{
    for (sgmCoCompany* component : m_vpCoCompanies)
    {
        ceEntity* entity = component ? component->GetEntity() : nullptr;
        auto* agent = entity
                          ? dynamic_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE))
                          : nullptr;
        if (agent && agent->GetCompany() == company)
            agent->SetCompany(nullptr);
    }
}

void sgmCityGemsManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if (type != sgmGemManager::E_LOAD_FINISHED_NOTIFICATION)
        return;
    // SceneSerialize reads the gems before the city companies, so references are sorted out only
    // once the whole load is reported finished.
    for (sgmCompany* company : m_vpCityCompanies)
        company->DropForeignReferences();
    for (sgmGemManager* manager : m_vpGemManagers)
        manager->DropForeignReferences();
}

// Null and repeated registration change nothing. The order of registration matters: lookups return
// the first match, and saves write the gems in this order.
void sgmCityGemsManager::RegisterGemManager(sgmGemManager* manager)
{
    if (!manager)
        return;
    if (std::find(m_vpGemManagers.begin(), m_vpGemManagers.end(), manager) == m_vpGemManagers.end())
        m_vpGemManagers.push_back(manager);
}

void sgmCityGemsManager::UnregisterGemManager(sgmGemManager* manager)
{
    auto it = std::find(m_vpGemManagers.begin(), m_vpGemManagers.end(), manager);
    if (it != m_vpGemManagers.end())
        m_vpGemManagers.erase(it);
}

// Matches the gem type named by a company section. Null means that no such gem is running, and
// OnComponentAdded then makes a city company.
sgmGemManager* sgmCityGemsManager::FindGemManagerByGemName(const oxFixedString& gemName) const
{
    for (sgmGemManager* manager : m_vpGemManagers)
        if (manager->GetGemName() == gemName)
            return manager;
    return nullptr;
}

// Matches the name stored in saves. If a manager's name changes, its data in older saves is no
// longer found and is skipped.
sgmGemManager* sgmCityGemsManager::FindGemManagerByName(const oxFixedString& name) const
{
    for (sgmGemManager* manager : m_vpGemManagers)
        if (manager->GetName() == name)
            return manager;
    return nullptr;
}

sgmCompany* sgmCityGemsManager::CreateCityCompany()
{
    sgmCompany* company = new sgmCompany(nullptr);
    company->CreateAccount();
    company->SetTopLevel(false);
    m_vpCityCompanies.push_back(company);
    return company;
}

// The company is deleted even if it was not in the list, so the caller's pointer is dead
// afterwards. Null is accepted.
void sgmCityGemsManager::DestroyCityCompany(sgmCompany* company)
{
    auto it = std::find(m_vpCityCompanies.begin(), m_vpCityCompanies.end(), company);
    if (it != m_vpCityCompanies.end())
        m_vpCityCompanies.erase(it);
    if (!company)
        return;
    ForgetCompany(company);
    company->DetachAll();
    company->DestroyAccount();
    delete company;
}

// Sends the company back to whichever side made it, so that it is freed once and by its owner. The
// company must not be null.
void sgmCityGemsManager::DestroyCompanyOfComponent(sgmCompany* company)
{
    if (sgmGemManager* manager = company->GetGemManager())
    {
        ForgetCompany(company);
        manager->DestroyCompany(company);
    }
    else
        DestroyCityCompany(company);
}

// The managers' answers are not used and the result is true regardless. SceneSerialize makes the
// same call for gems that a save holds no data for.
bool sgmCityGemsManager::CanSave(s32 arg)
{
    for (sgmGemManager* manager : m_vpGemManagers)
        manager->CanSave(arg);
    return true;
}

bool sgmCityGemsManager::Reset(s32 arg)
{
    DeleteCityCompanies();
    for (sgmGemManager* manager : m_vpGemManagers)
    {
        // Agents let go of the gem's companies before the manager resets, while the pointers can
        // still be compared.
        for (u32 i = 0; i < manager->GetCompanyCount(); ++i)
            ForgetCompany(manager->GetCompanyAt(i));
        manager->Reset(arg);
    }
    return true;
}

void sgmCityGemsManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentAdded(entity, component);
    if (sgmCoCompanyAgent* agent = dynamic_cast<sgmCoCompanyAgent*>(component))
    {
        // An agent that arrives with a company already set joins it as a member; one without is
        // left alone.
        if (sgmCompany* company = agent->GetCompany())
            company->AddMember(agent);
        return;
    }
    sgmCoCompany* coCompany = dynamic_cast<sgmCoCompany*>(component);
    if (!coCompany)
        return;
    const sgmPsCompany* section = coCompany->GetSection();
    sgmGemManager* manager = section ? FindGemManagerByGemName(section->GetGemType()) : nullptr;
    // A missing section or an unknown gem type both end in a city company, so the component has a
    // company either way.
    sgmCompany* company = manager ? manager->CreateCompany(false) : CreateCityCompany();
    coCompany->SetCompany(company);
    m_vpCoCompanies.push_back(coCompany);
    ceEntity* owner = entity ? entity : coCompany->GetEntity();
    auto* agent =
        owner ? dynamic_cast<sgmCoCompanyAgent*>(owner->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE)) : nullptr;
    // The agent gets the gem's top-level company, not the one just made for the component. Only an
    // agent already on the entity is reached, and with a city company it keeps what it had.
    if (agent && manager)
        agent->SetCompany(manager->GetTopLevelCompany());
}

void sgmCityGemsManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentRemoved(entity, component);
    if (sgmCoCompanyAgent* agent = dynamic_cast<sgmCoCompanyAgent*>(component))
    {
        if (sgmCompany* company = agent->GetCompany())
            company->RemoveMember(agent);
        return;
    }
    sgmCoCompany* coCompany = dynamic_cast<sgmCoCompany*>(component);
    if (!coCompany)
        return;
    auto it = std::find(m_vpCoCompanies.begin(), m_vpCoCompanies.end(), coCompany);
    if (it != m_vpCoCompanies.end())
        m_vpCoCompanies.erase(it);
    if (sgmCompany* company = coCompany->GetCompany())
        DestroyCompanyOfComponent(company);
}

// One routine both writes and reads, so the order of the steps is the format: gem count, all
// names, one chunk per gem, then from version 1 the city company count and the companies.
bool sgmCityGemsManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    const u16 version = tag.GetVersion();
    // On loading, the rest of the chunk is skipped so that whatever follows in the stream can
    // still be read.
    auto fail = [&](const char* what) {
        OX_ERROR(kCityGemsModule, "sgmCityGemsManager: %s", what);
        if (loading)
            tag.Skip();
        return false;
    };
    if (!tag.IsValid() || (loading && version > E_CHUNK_VERSION))
        return fail("damaged chunk");
    // Saves written before gems were saved hold an empty chunk: every gem
    // starts as in a new city.
    if (loading && tag.IsAtEnd())
    {
        for (sgmGemManager* manager : m_vpGemManagers)
            manager->CanSave(save.GetHeaderId());
        return true;
    }
    u32 count = (u32)m_vpGemManagers.size();
    // Allows at least 4 bytes per name: with 100 bytes left, a count of 26 is refused. The product
    // is taken in 64 bits because 0x40000000 * 4 would wrap to 0 in 32 and pass.
    if (stream.SerializeU32(count) != 1 || (loading && (u64)count * 4u > tag.GetBytesLeft()))
        return fail("the gem list runs past the chunk");
    oxVector<oxFixedString> names;
    for (u32 i = 0; i < count; ++i)
    {
        oxFixedString name = loading ? oxFixedString() : m_vpGemManagers[i]->GetName();
        if (!name.Serialize(stream))
            return fail("a gem name cannot be read");
        names.push_back(name);
    }
    bool ok = true;
    oxVector<sgmGemManager*> read;
    for (u32 i = 0; i < count; ++i)
    {
        // On loading, gems are found by name, so the save may list them in another order than they
        // are registered.
        sgmGemManager* manager = loading ? FindGemManagerByName(names[i]) : m_vpGemManagers[i];
        if (manager)
        {
            read.push_back(manager);
            // The call stands before "&& ok" so that it still runs after an earlier gem has
            // failed; otherwise that gem's chunk would stay unread and the next read would start
            // in the wrong place.
            ok = manager->SceneSerialize(stream, save) && ok;
            continue;
        }
        // A gem the program no longer runs: its chunk is passed over whole.
        OX_LOG(kCityGemsModule, oxLogType_WARNING, "sgmCityGemsManager: no gem <%s>; its data is skipped",
               names[i].c_str());
        cbSerializeTag skipped(stream, 0);
        skipped.Skip();
    }
    // Gems that run now but are not in the save are treated as with an empty chunk.
    if (loading)
        for (sgmGemManager* manager : m_vpGemManagers)
            if (std::find(read.begin(), read.end(), manager) == read.end())
                manager->CanSave(save.GetHeaderId());
    // A version 0 chunk ends after the gems, and the present city companies stay as they are.
    if (version < 1)
        return ok;
    u32 companies = (u32)m_vpCityCompanies.size();
    if (stream.SerializeU32(companies) != 1 || (loading && (u64)companies * 8u > tag.GetBytesLeft()))
        return fail("the city company list runs past the chunk");
    if (loading)
    {
        // Loading replaces the present companies with the stored number of blank ones, which the
        // loop below then fills. That loop serves saving as well.
        DeleteCityCompanies();
        for (u32 i = 0; i < companies; ++i)
        {
            sgmCompany* company = new sgmCompany(nullptr);
            company->CreateAccount();
            m_vpCityCompanies.push_back(company);
        }
    }
    for (sgmCompany* company : m_vpCityCompanies)
        if (!company->Serialize(stream, save))
            return fail("a city company cannot be read");
    return ok;
}
