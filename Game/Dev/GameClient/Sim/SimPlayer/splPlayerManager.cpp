#include "splPlayerManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cbGlobalSettings.h"
#include "ctTagManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "sbPropertyXML.h"
#include "oxFileUtils.h"
#include "oxHDFile.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxXML.h"

namespace
{
constexpr oxEPathType kPlayerPathType = oxPathTypeValues::E_LOCAL_APPDATA;

bool ListHas(const splPlayerManager::TagList& list, const oxFixedString& tag)
{
    return std::find(list.begin(), list.end(), tag) != list.end();
}
void ListAdd(splPlayerManager::TagList& list, const oxFixedString& tag)
{
    if (!ListHas(list, tag))
        list.push_back(tag);
}
void ListRemoveFirst(splPlayerManager::TagList& list, const oxFixedString& tag)
{
    auto it = std::find(list.begin(), list.end(), tag);
    if (it != list.end())
        list.erase(it);
}
const splPlayerManager::TagList& EmptyTags()
{
    static const splPlayerManager::TagList s_empty;
    return s_empty;
}
oxString ToSlashes(const oxString& path)
{
    oxString out = path;
    for (u32 i = 0; i < out.GetLength(); ++i)
        if (out[i] == '\\')
            out[i] = '/';
    return out;
}
// The index-th player of the manager's vector; null while the vector is shorter.
class splPlayerAccess : public mpAggregationAccessMethod<splPlayerManager, splPlayer>
{
public:
    explicit splPlayerAccess(u32 index) : m_uIndex(index) {}
    splPlayer* GetMember(splPlayerManager* owner) const override
    {
        return owner ? owner->GetPlayer(m_uIndex) : nullptr;
    }

private:
    u32 m_uIndex;
};
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(splPlayerManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(splPlayerManager)

void splPlayerManager::s_FillPropertySet(mpPropertySet<splPlayerManager>& set)
{
    set.AddVariable("CurrentPlayer", &splPlayerManager::m_uCurrentPlayer, 0);
    if (mpPropertySet<splPlayer>* players = sbGetClassPropertySet<splPlayer>())
    {
        for (u32 i = 0; i < E_PROPERTY_PLAYERS; ++i)
        {
            char path[16];
            std::snprintf(path, sizeof(path), "Player%02u", i);
            set.Aggregate(players, mpMakeAccessMethod<splPlayerAccess>(i), path);
        }
    }
    set.AddVariable("LevelConditionsTags", &splPlayerManager::m_vLevelTags, 0);
    set.AddVariable("TempConditionsTags", &splPlayerManager::m_vTempTags, 0);
    set.AddVariable("HackAllVisible", &splPlayerManager::m_bHackAllVisible, 0);
    set.AddVariable("HackAllUnlocked", &splPlayerManager::m_bHackAllUnlocked, 0);
    set.AddVariable("HackAllPaid", &splPlayerManager::m_bHackAllPaid, 0);
    set.AddVariable("HackAllBuyable", &splPlayerManager::m_bHackAllBuyable, 0);
    set.AddVariable("LogLuaSavedExecAtLoading", &splPlayerManager::m_bLogLuaSavedExecAtLoading, 0);
    set.AddVariable("LocaleChoiceTag", &splPlayerManager::GetLocaleChoiceName, &splPlayerManager::SetLocaleChoiceName,
                    0);
    if (mpPropertySet<ctTagContainer>* tags = sbGetClassPropertySet<ctTagContainer>())
        set.Aggregate(tags,
                      mpMakeAccessMethod<mpMemberAggregation<splPlayerManager, ctTagContainer>>(
                          &splPlayerManager::m_DriveOnLeftTags),
                      "DriveOnLeftTags");
}

oxString splPlayerManager::GetLocaleChoiceName() const
{
    return oxString(m_pLocaleChoiceTag ? m_pLocaleChoiceTag->GetName().c_str() : "");
}

void splPlayerManager::SetLocaleChoiceName(const oxString& name)
{
    ctTagManager* tags = ctTagManager::s_GetInstance();
    if (ctTag* tag = tags ? tags->GetTag(name.c_str()) : nullptr)
        m_pLocaleChoiceTag = tag;
}

splPlayerManager::splPlayerManager() { m_sName = "splPlayerManager"; }

splPlayerManager::~splPlayerManager() = default;

const char* splPlayerManager::s_GetProfileRoot() { return "live/PlayerProfile"; }

bool splPlayerManager::Init()
{
    const bool result = ceComponentManager::Init();
    if (oxUniFileFunc::GetUserDirName().IsEmpty())
    {
        // No per-user folder yet (a tool or test without the application's folders):
        // one "Default" player kept in memory, nothing read or written.
        m_vPlayer.clear();
        m_vPlayer.resize(1);
        m_vPlayer[0].SetName(u"Default");
        m_uCurrentPlayer = 0;
        ReadLockModes();
        return result;
    }
    oxFileFunc::CreateDirectory(s_GetProfileRoot(), kPlayerPathType);
    LoadAllPlayers();
    ReadCurrentInfo();
    if (m_uCurrentPlayer != E_NO_PLAYER && m_uCurrentPlayer >= m_vPlayer.size() && !m_vPlayer.empty())
    {
        // A damaged or stale file must not leave every player operation failing.
        OX_ERROR("SIM", "splPlayerManager::Init: current player <%d> names no player, player 0 is taken",
                 (s32)m_uCurrentPlayer);
        m_uCurrentPlayer = 0;
    }
    if (m_vPlayer.empty() || m_uCurrentPlayer == E_NO_PLAYER)
        CreatePlayer(u"Default");
    ReadLockModes();
    return result;
}

bool splPlayerManager::Ignite(const cmIgniteContext& context)
{
    ceComponentManager::Ignite(context);
    SetDefaultLocaleChoiceTag();
    oxString text;
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    if (!settings || !settings->GetString("Sim/DriveOnLeftTags", text))
        text.Clear();
    m_DriveOnLeftTags.SetTagsFromText(text.c_str());
    return true;
}

bool splPlayerManager::Stop() { return true; }

bool splPlayerManager::Reset(s32)
{
    m_vLevelTags.clear();
    m_vTempTags.clear();
    return true;
}

void splPlayerManager::SetLocaleChoiceTag(ctTag* tag, bool applyNow)
{
    if (applyNow)
    {
        m_pLocaleChoiceTag = tag;
        m_pPendingLocaleChoiceTag = nullptr;
    }
    else
        m_pPendingLocaleChoiceTag = tag;
}

void splPlayerManager::SetDefaultLocaleChoiceTag()
{
    ctTagManager* tags = ctTagManager::s_GetInstance();
    m_pLocaleChoiceTag = tags ? tags->GetTag("LocaleChoice_Default") : nullptr;
    // Comes from the data: reported, and traffic keeps to the right.
    if (!m_pLocaleChoiceTag)
        OX_ERROR("SimPlayer", "Cannot find localechoice tag <LocaleChoice_Default>, check tags.cfg");
}

void splPlayerManager::ApplyPendingLocaleChoice()
{
    if (!m_pPendingLocaleChoiceTag)
        return;
    m_pLocaleChoiceTag = m_pPendingLocaleChoiceTag;
    m_pPendingLocaleChoiceTag = nullptr;
}

bool splPlayerManager::IsDriveOnRight() const { return !m_DriveOnLeftTags.HasTag(m_pLocaleChoiceTag); }

void splPlayerManager::LoadAllPlayers()
{
    oxVString folders;
    oxFileFunc::ListFilesToVector(folders, s_GetProfileRoot(), "*.*", true, false, kPlayerPathType);
    m_vPlayer.clear();
    m_vPlayer.resize(folders.size());
    for (size_t i = 0; i < folders.size(); ++i)
        m_vPlayer[i].SetFolderAndLoad(ToSlashes(folders[i]));
}

void splPlayerManager::ReadCurrentInfo()
{
    oxString path = s_GetProfileRoot();
    path += "/CurrentInfo.xml";
    if (!oxFileFunc::FileExist(path, kPlayerPathType))
        return;
    oxXML doc;
    if (!doc.LoadFromFile(path.c_str(), nullptr, nullptr, kPlayerPathType))
        return;
    oxXMLElement* element = doc.FindPath("CurrentPlayer");
    if (!element)
        return;
    const char* text = element->GetData();
    char* end = nullptr;
    const unsigned long value = std::strtoul(text ? text : "", &end, 10);
    if (end && end != text)
        m_uCurrentPlayer = (u32)value;
}

void splPlayerManager::WriteCurrentInfo()
{
    oxString path = s_GetProfileRoot();
    path += "/CurrentInfo.xml";
    oxHDFile file;
    if (!file.Open(path, "wt", kPlayerPathType))
        return;
    file.Printf("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n\n");
    file.Printf("<CurrentPlayer>%d</CurrentPlayer>\n", (s32)m_uCurrentPlayer);
    file.Close();
}

void splPlayerManager::s_SplitModes(const char* text, TagList& out)
{
    out.clear();
    const std::string all = text ? text : "";
    size_t start = 0;
    while (true)
    {
        const size_t end = all.find(';', start);
        std::string item = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t first = item.find_first_not_of(" \t");
        const size_t last = item.find_last_not_of(" \t");
        item = first == std::string::npos ? std::string() : item.substr(first, last - first + 1);
        out.push_back(oxFixedString(item.c_str()));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

void splPlayerManager::ReadLockModes()
{
    oxString text;
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    if (!settings || !settings->GetString("Sim/DefaultLockBuildingConditionMode", text) || text.IsEmpty())
        text = "player_lock_all";
    m_DefaultLockMode = oxFixedString(text.c_str());
    m_CurLockMode = m_DefaultLockMode;

    oxString possible;
    if (!settings || !settings->GetString("Sim/PossibleLockBuildingConditionMode", possible) || possible.IsEmpty())
        possible = "player_lock_all";
    s_SplitModes(possible.c_str(), m_vPossibleLockModes);

    if (!ListHas(m_vPossibleLockModes, m_DefaultLockMode))
        OX_ERROR("SIM",
                 "Default lockbuildingmode <%s> not found in 'PossibleLockBuildingConditionMode' parameters in "
                 "globalSettings!",
                 m_DefaultLockMode.c_str());
}

bool splPlayerManager::CurrentPlayerValid(const char* operation)
{
    // The condition text is part of the report.
    // clang-format off
    OX_ASSERT(m_uCurrentPlayer<m_vPlayer.size(), "SIM",
              "splPlayerManager::%s: invalid Current player <%d> or invalid player array size <%d>", operation,
              (s32)m_uCurrentPlayer, (s32)m_vPlayer.size());
    // clang-format on
    return m_uCurrentPlayer < m_vPlayer.size();
}

bool splPlayerManager::CheckConditionTag(const oxFixedString& tag)
{
    if (ListHas(m_vLevelTags, tag) || ListHas(m_vTempTags, tag))
        return true;
    if (!CurrentPlayerValid("CheckConditionTag"))
        return false;
    const splPlayer& player = m_vPlayer[m_uCurrentPlayer];
    return player.HasProfileConditionTag(tag) || player.HasServerConditionTag(tag);
}

bool splPlayerManager::CheckServerConditionTag(const oxFixedString& tag)
{
    if (!CurrentPlayerValid("CheckServerConditionTag"))
        return false;
    return m_vPlayer[m_uCurrentPlayer].HasServerConditionTag(tag);
}

void splPlayerManager::AddLevelConditionTag(const oxFixedString& tag) { ListAdd(m_vLevelTags, tag); }
void splPlayerManager::AddTempConditionTag(const oxFixedString& tag) { ListAdd(m_vTempTags, tag); }

void splPlayerManager::AddProfileConditionTag(const oxFixedString& tag)
{
    if (CurrentPlayerValid("AddProfileConditionTag"))
        m_vPlayer[m_uCurrentPlayer].AddProfileConditionTag(tag);
}

void splPlayerManager::AddServerConditionTag(const oxFixedString& tag)
{
    if (CurrentPlayerValid("AddServerConditionTag"))
        m_vPlayer[m_uCurrentPlayer].AddServerConditionTag(tag);
}

void splPlayerManager::AddServerConditionTags(const TagList& tags)
{
    if (CurrentPlayerValid("AddServerConditionTags"))
        m_vPlayer[m_uCurrentPlayer].AddServerConditionTags(tags);
}

void splPlayerManager::RemoveConditionTag(const oxFixedString& tag)
{
    ListRemoveFirst(m_vLevelTags, tag);
    ListRemoveFirst(m_vTempTags, tag);
    if (CurrentPlayerValid("RemoveConditionTag"))
        m_vPlayer[m_uCurrentPlayer].RemoveConditionTag(tag);
}

const splPlayerManager::TagList& splPlayerManager::GetProfileConditionTags()
{
    if (!CurrentPlayerValid("GetProfileConditionTags"))
        return EmptyTags();
    return m_vPlayer[m_uCurrentPlayer].GetProfileConditionTags();
}

const splPlayerManager::TagList& splPlayerManager::GetServerConditionTags()
{
    if (!CurrentPlayerValid("GetServerConditionTags"))
        return EmptyTags();
    return m_vPlayer[m_uCurrentPlayer].GetServerConditionTags();
}

void splPlayerManager::GetAllConditionTags(TagList& out)
{
    out.clear();
    out.insert(out.end(), m_vLevelTags.begin(), m_vLevelTags.end());
    if (m_uCurrentPlayer < m_vPlayer.size())
    {
        splPlayer& player = m_vPlayer[m_uCurrentPlayer];
        out.insert(out.end(), player.GetProfileConditionTags().begin(), player.GetProfileConditionTags().end());
        out.insert(out.end(), player.GetServerConditionTags().begin(), player.GetServerConditionTags().end());
    }
}

void splPlayerManager::ResetLevelConditions()
{
    m_vLevelTags.clear();
    m_vTempTags.clear();
}

splPlayer* splPlayerManager::GetCurrentPlayer()
{
    if (!CurrentPlayerValid("GetCurrentPlayer"))
        return nullptr;
    return &m_vPlayer[m_uCurrentPlayer];
}

oxUniString splPlayerManager::GetCurrentPlayerName()
{
    if (!CurrentPlayerValid("GetCurrentPlayerName"))
        return oxUniString();
    return m_vPlayer[m_uCurrentPlayer].GetName();
}

void splPlayerManager::GetPlayerNames(oxVector<oxUniString>& out) const
{
    out.clear();
    for (const splPlayer& player : m_vPlayer)
        out.push_back(player.GetName());
}

void splPlayerManager::SelectPlayer(const oxUniString& name)
{
    for (u32 i = 0; i < m_vPlayer.size(); ++i)
    {
        if (m_vPlayer[i].GetName() == name)
        {
            ResetLevelConditions();
            m_uCurrentPlayer = i;
            WriteCurrentInfo();
            return;
        }
    }
}

void splPlayerManager::CreatePlayer(const oxUniString& name)
{
    splPlayer player;
    player.SetName(name);
    char folder[512];
    for (u32 n = 0;; ++n)
    {
        snprintf(folder, sizeof(folder), "%s/%s%d", s_GetProfileRoot(), "Player", (s32)n);
        if (!oxFileFunc::IsDirectory(folder, kPlayerPathType))
            break;
    }
    oxFileFunc::CreateDirectory(folder, kPlayerPathType);
    player.SetFolder(folder);
    m_vPlayer.push_back(player);
    m_uCurrentPlayer = (u32)m_vPlayer.size() - 1;
    SelectPlayer(name);
    if (splPlayer* current = GetCurrentPlayer())
        current->Save();
    WriteCurrentInfo();
}
