/*
 * Owns the companies of one gem and lists its headquarters agents, which it does not own.
 * Companies leave through DestroyCompany or Reset, both in one order: out of the list, detached,
 * account destroyed, deleted. A new city gets its top-level company from CanSave, while a loaded
 * one gets its companies from SceneSerialize, whose references are checked when the load-finished
 * notification arrives. NewCompany and DeleteCompany allocate and free the companies and have to
 * match each other.
 */
#include "sgmGemManager.h"

#include <algorithm>
#include <cstring>

#include "cbSave.h"
#include "ceSaveTag.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "cmNotificationIds.h"
#include "oxTimer.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmPsCompany.h"
#include "stPath.h"

namespace
{
constexpr const char* kGemModule = "SimGem";
} // namespace

sgmGemManager::sgmGemManager() = default;

sgmGemManager::~sgmGemManager() = default;

bool sgmGemManager::Init()
{
    const bool result = cmBaseManager::Init();
    // The counter makes the numbers differ from run to run until OnNotify or a load replaces the
    // generator's state.
    m_Random = oxRandom((u32)oxClock::ReadPerformanceCounter());
    m_bConfigLoaded = false;
    return result;
}

bool sgmGemManager::IsGemType(s32 gemType) { return gemType == E_GEM_TYPE_ANY; }

std::shared_ptr<stPathAttachment> sgmGemManager::MakePathAttachment() { return {}; }

sgmCompany* sgmGemManager::NewCompany() { return new sgmCompany(this); }

void sgmGemManager::DeleteCompany(sgmCompany* company) { delete company; }

void sgmGemManager::OnNotify(s32 type, s32 param, void* data)
{
    cmBaseManager::OnNotify(type, param, data);
    // The check has to wait until the load is over, because SceneSerialize only reads the
    // references.
    if (type == E_LOAD_FINISHED_NOTIFICATION)
        DropForeignReferences();
    // A new city draws from the city clock's generator, so a seeded clock gives the
    // same gem numbers run after run; a loaded city keeps its saved state.
    if (type == E_NOTIFY_SCENE_CREATED && param == 0)
        if (scTimeManager* time = scTimeManager::s_FindInstance())
            if (scTimer* timer = time->GetCityTimer())
                m_Random = oxRandom(timer->GetRandomGenerator().Next());
}

void sgmGemManager::DropForeignReferences()
{
    for (sgmCompany* company : m_vpCompanies)
        company->DropForeignReferences();
    const size_t before = m_vpHeadquarters.size();
    m_vpHeadquarters.erase(std::remove_if(m_vpHeadquarters.begin(), m_vpHeadquarters.end(),
                                          [](sgmCoCompanyAgent* agent) {
                                              // The list's type promises agents, but the save
                                              // restores plain components, so the cast starts from
                                              // ceComponent to test the real class. Null entries
                                              // fail it and go as well.
                                              return !dynamic_cast<sgmCoCompanyAgent*>(
                                                  reinterpret_cast<ceComponent*>(agent));
                                          }),
                           m_vpHeadquarters.end());
    if (m_vpHeadquarters.size() != before)
        OX_ERROR(kGemModule, "%s: %u saved headquarters are no company agents; they are dropped", m_sName.c_str(),
                 (u32)(before - m_vpHeadquarters.size()));
}

sgmCompany* sgmGemManager::CreateCompany(bool topLevel)
{
    sgmCompany* company = NewCompany();
    if (!company)
        return nullptr;
    company->CreateAccount();
    company->SetTopLevel(topLevel);
    m_vpCompanies.push_back(company);
    return company;
}

void sgmGemManager::DestroyCompany(sgmCompany* company)
{
    // Taken out first, so GetTopLevelCompany cannot return a company that is being taken apart.
    auto found = std::find(m_vpCompanies.begin(), m_vpCompanies.end(), company);
    if (found != m_vpCompanies.end())
        m_vpCompanies.erase(found);
    if (!company)
        return;
    // Detaching needs the account and the manager still in place: it clears the account's company
    // pointer and removes the members from the headquarters.
    company->DetachAll();
    company->DestroyAccount();
    DeleteCompany(company);
}

sgmCompany* sgmGemManager::GetTopLevelCompany() const
{
    // With several top-level companies, the one listed first wins.
    for (sgmCompany* company : m_vpCompanies)
        if (company && company->IsTopLevel())
            return company;
    return nullptr;
}

bool sgmGemManager::Reset(s32)
{
    // The loop runs over a copy while the member list is already empty, so a call back into the
    // manager during teardown neither finds a dying company nor disturbs the loop.
    const oxVector<sgmCompany*> companies = m_vpCompanies;
    m_vpCompanies.clear();
    for (sgmCompany* company : companies)
    {
        company->DetachAll();
        company->DestroyAccount();
        DeleteCompany(company);
    }
    // Detaching removed the agents that were members; this clears entries that no member list
    // covered.
    m_vpHeadquarters.clear();
    return true;
}

bool sgmGemManager::CanSave(s32)
{
    // Each call adds a company, so it should run once on an empty gem; a second top-level one
    // would stay hidden behind the first in GetTopLevelCompany.
    CreateCompany(true);
    return true;
}

void sgmGemManager::AddHeadquarter(sgmCoCompanyAgent* agent)
{
    // Refusing duplicates is what lets RemoveHeadquarter stop after one erase.
    if (agent && std::find(m_vpHeadquarters.begin(), m_vpHeadquarters.end(), agent) == m_vpHeadquarters.end())
        m_vpHeadquarters.push_back(agent);
}

void sgmGemManager::RemoveHeadquarter(sgmCoCompanyAgent* agent)
{
    auto found = std::find(m_vpHeadquarters.begin(), m_vpHeadquarters.end(), agent);
    if (found != m_vpHeadquarters.end())
        m_vpHeadquarters.erase(found);
}

bool sgmGemManager::HasHeadquarter(const char* subGemType) const
{
    if (m_vpHeadquarters.empty())
        return false;
    // Null asks for any headquarters, while an empty text matches only a section with an empty
    // sub-gem type. The comparison below is case-sensitive.
    if (!subGemType)
        return true;
    for (const sgmCoCompanyAgent* agent : m_vpHeadquarters)
    {
        const sgmPsCompany* section = agent ? agent->GetSection() : nullptr;
        if (section && std::strcmp(section->GetSubGemType().c_str(), subGemType) == 0)
            return true;
    }
    return false;
}

sgmCoCompanyAgent* sgmGemManager::GetFirstHeadquarter() const
{
    return m_vpHeadquarters.empty() ? nullptr : m_vpHeadquarters.front();
}

bool sgmGemManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    const u16 version = tag.GetVersion();
    auto fail = [&](const char* what) {
        OX_ERROR(kGemModule, "%s: %s", m_sName.c_str(), what);
        if (loading)
            tag.Skip();
        return false;
    };
    if (!tag.IsValid() || (loading && version > E_CHUNK_VERSION))
        return fail("damaged gem chunk");
    // A save written before gems kept companies: the top-level one is made.
    if (loading && version == 0 && tag.IsAtEnd())
    {
        // The qualified name runs this class's Reset even if a derived manager overrides it.
        sgmGemManager::Reset(0);
        CreateCompany(true);
        return true;
    }
    if (version >= 2)
    {
        u32 words[oxRandom::E_STATE_WORDS];
        u32 position = 0;
        // One buffer serves both directions: a save writes the state copied here, a load
        // overwrites it and hands it back through SetState.
        m_Random.CopyState(words, position);
        if (loading && (oxRandom::E_STATE_WORDS + 1u) * 4u > tag.GetBytesLeft())
            return fail("the generator state runs past the chunk");
        for (u32& word : words)
            stream.SerializeU32(word);
        stream.SerializeU32(position);
        if (loading)
            m_Random.SetState(words, position);
    }
    u32 count = (u32)m_vpCompanies.size();
    if (stream.SerializeU32(count) != 1)
        return fail("the chunk is truncated");
    if (loading)
    {
        // Each company holds at least its chunk header and its member count.
        if ((u64)count * 8u > tag.GetBytesLeft())
            return fail("the company list runs past the chunk");
        // The present companies are given up only after the count has passed its check; a chunk
        // refused earlier leaves them in place.
        sgmGemManager::Reset(0);
        for (u32 i = 0; i < count; ++i)
        {
            sgmCompany* company = NewCompany();
            if (!company)
            {
                // Companies made so far are destroyed, so a failed load does not leave part of the
                // list behind.
                sgmGemManager::Reset(0);
                return fail("no company can be made for a saved one; the rest of the chunk is skipped");
            }
            // The account must exist before the company is read, since without one the saved
            // account chunk is skipped.
            company->CreateAccount();
            m_vpCompanies.push_back(company);
        }
    }
    for (sgmCompany* company : m_vpCompanies)
        if (!company->Serialize(stream, save))
            return fail("a company cannot be read");
    // An empty version 0 list still ends with a top-level company, like the chunk that stops right
    // after its header.
    if (loading && version == 0 && count == 0)
        CreateCompany(true);
    if (version >= 3)
    {
        u32 headquarters = (u32)m_vpHeadquarters.size();
        if (stream.SerializeU32(headquarters) != 1 || (loading && (u64)headquarters * 4u > tag.GetBytesLeft()))
            return fail("the headquarters list runs past the chunk");
        if (loading)
            m_vpHeadquarters.assign(headquarters, nullptr);
        // These entries count as agents only after DropForeignReferences has checked them.
        for (sgmCoCompanyAgent*& agent : m_vpHeadquarters)
            save.SerializePointer(agent, ceSaveTag::E_COMPONENT);
    }
    return true;
}

bool sgmGemManager::CheckPath(stoActivity&, ceComponent*, stoCoTourist*) { return false; }

void sgmGemManager::FillPathInfo(stoCoTourist*, stPath*, smtSpawnRequest*) {}

// Accepts any component, null included, whereas CheckPath above turns down every path.
bool sgmGemManager::AcceptEntity(ceComponent*) { return true; }

void sgmGemManager::GetLuaInfo(lua_State*, s32, stoCoParkEntrance*) {}

bool sgmGemManager::FillLuaInfo(lua_State*, s32) { return false; }
