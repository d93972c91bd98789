/*
 * Keeps the player profiles, the condition tags and the list of building sections whose rights it
 * refreshes. Init loads the profiles and settles the current player; tag checks then look in the
 * level and temporary lists before that player's own. UpdateAllBuildingProtoRight works from costs
 * cached by RefreshCostCache, so saving and the post-load notice run that first. Loading a city
 * takes two steps: SceneSerialize reads the names of flagged prototypes, and OnNotify sets their
 * news flags after the rights have been computed again.
 */
#include "splPlayerManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <string>

#include <unordered_map>

#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "cbSettingDecl.h"
#include "ceEntityManager.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "cmNotificationIds.h"
#include "csScriptManager.h"
#include "ctTagManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxFileUtils.h"
#include "oxHDFile.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sbPropertyXML.h"
#include "sbScene.h"
#include "sbSimMessenger.h"
#include "scBudgetAccount.h"
#include "scBudgetManager.h"
#include "scTimeManager.h"
#include "splPsMenuCondition.h"

namespace
{
// The settings splPlayerManager reads.
constexpr cbSettingDecl kPlayerSettings[] = {
    cbSettingDecl::String("Sim/DriveOnLeftTags", ""),
    cbSettingDecl::String("Sim/DefaultLockBuildingConditionMode", "player_lock_all"),
    cbSettingDecl::String("Sim/PossibleLockBuildingConditionMode", "player_lock_all"),
};
} // namespace

cbSettingTable splPlayerManager::s_GetSettings() { return cbMakeSettingTable(kPlayerSettings); }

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
// The tag getters return references, so without a valid player they need an empty list that
// outlives the call. It is shared by them, hence const.
const splPlayerManager::TagList& EmptyTags()
{
    static const splPlayerManager::TagList s_empty;
    return s_empty;
}
// Brings listed folders to the '/' form that the path building here uses:
// live\PlayerProfile\Player0 becomes live/PlayerProfile/Player0.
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
    // Looked up by index at each access, because m_vPlayer moves its elements when it grows and a
    // stored pointer would go stale.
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
        // The set belongs to the class, not to one manager, so it gets a fixed number of slots
        // whatever players exist. They are named Player00, Player01 and so on; a slot beyond the
        // vector yields a null player.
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

// When no tag is found, or there is no tag manager, the current choice stays as it is instead of
// being cleared. The pending choice is not touched.
void splPlayerManager::SetLocaleChoiceName(const oxString& name)
{
    ctTagManager* tags = ctTagManager::s_GetInstance();
    if (ctTag* tag = tags ? tags->GetTag(name.c_str()) : nullptr)
        m_pLocaleChoiceTag = tag;
}

splPlayerManager::splPlayerManager() : m_ConditionSetPrefix("ConditionSet"), m_DefaultLockMode("player_lock_all")
{
    m_sName = "splPlayerManager";
    // Both modes agree on the built-in default until ReadLockModes replaces them during Init.
    m_CurLockMode = m_DefaultLockMode;
}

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
    // The root folder comes first, as the profile folders and CurrentInfo.xml are both written
    // below it. The players are loaded before the stored index, which can then be compared with
    // their number.
    oxFileFunc::CreateDirectory(s_GetProfileRoot(), kPlayerPathType);
    LoadAllPlayers();
    ReadCurrentInfo();
    // With two profiles and a stored index of 5, player 0 is taken. E_NO_PLAYER is left out on
    // purpose, as the next test answers it by creating a player.
    if (m_uCurrentPlayer != E_NO_PLAYER && m_uCurrentPlayer >= m_vPlayer.size() && !m_vPlayer.empty())
    {
        // A damaged or stale file must not leave every player operation failing.
        OX_ERROR("SIM", "splPlayerManager::Init: current player <%d> names no player, player 0 is taken",
                 (s32)m_uCurrentPlayer);
        m_uCurrentPlayer = 0;
    }
    // Reached on a first start, when there are no profiles, or when no current player has been
    // recorded.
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
    if (!settings || !settings->Read(cbDeclared(kPlayerSettings, "Sim/DriveOnLeftTags"), text))
        text.Clear();
    m_DriveOnLeftTags.SetTagsFromText(text.c_str());
    // The old connection goes first, so that a second Ignite cannot leave the handler connected
    // twice and run the building scripts twice for one message.
    m_BuildingStateConnection.disconnect();
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
        m_BuildingStateConnection =
            messenger->Connect([this](const cmeMessage& message) { OnBuildingStateChanged(message); });
    return true;
}

bool splPlayerManager::Stop() { return true; }

bool splPlayerManager::Exit()
{
    // The connected handler captured this, so it is cut before the rest of the manager is taken
    // down.
    m_BuildingStateConnection.disconnect();
    const bool result = ceComponentManager::Exit();
    // Drops the pointers alone; the sections are not deleted here.
    m_vpMenuConditions.clear();
    return result;
}

bool splPlayerManager::CanSave(s32) { return true; }

// Clears the tags that belong to the running city. The players' own tags stay, and unlike
// ResetLevelConditions this leaves the sections' rights alone.
bool splPlayerManager::Reset(s32)
{
    m_vLevelTags.clear();
    m_vTempTags.clear();
    return true;
}

// Either takes effect now or waits for ApplyPendingLocaleChoice, which the loading of a city
// calls. Waiting keeps the traffic side of the running city unchanged. Passing null without
// applyNow withdraws a pending choice.
void splPlayerManager::SetLocaleChoiceTag(ctTag* tag, bool applyNow)
{
    if (applyNow)
    {
        m_pLocaleChoiceTag = tag;
        // An older pending choice is dropped, or the next load would put it over the one just
        // made.
        m_pPendingLocaleChoiceTag = nullptr;
    }
    else
        m_pPendingLocaleChoiceTag = tag;
}

// Sets the current choice and leaves a pending one in place. Without the tag manager or the tag,
// the choice becomes null.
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
    // Without this test a call with nothing pending would wipe the current choice.
    if (!m_pPendingLocaleChoiceTag)
        return;
    m_pLocaleChoiceTag = m_pPendingLocaleChoiceTag;
    m_pPendingLocaleChoiceTag = nullptr;
}

// Right is the rule and left the exception: traffic changes side only when the current choice is
// among m_DriveOnLeftTags, which Ignite fills from the settings.
bool splPlayerManager::IsDriveOnRight() const { return !m_DriveOnLeftTags.HasTag(m_pLocaleChoiceTag); }

// Each folder listed under the profile root becomes one player. The position in m_vPlayer, which
// is the number kept in CurrentInfo.xml, therefore follows the order of the listing.
void splPlayerManager::LoadAllPlayers()
{
    oxVString folders;
    oxFileFunc::ListFilesToVector(folders, s_GetProfileRoot(), "*.*", true, false, kPlayerPathType);
    m_vPlayer.clear();
    m_vPlayer.resize(folders.size());
    for (size_t i = 0; i < folders.size(); ++i)
        m_vPlayer[i].SetFolderAndLoad(ToSlashes(folders[i]));
}

// A missing or unreadable file, or one without the element, leaves m_uCurrentPlayer as it was;
// Init then decides what to do with that value.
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
    // Text without leading digits leaves end at its start and is ignored, while "3abc" counts as
    // 3. A sign is accepted: WriteCurrentInfo prints 0xFFFFFFFF as -1, and the cast to u32 turns
    // that back into 0xFFFFFFFF.
    if (end && end != text)
        m_uCurrentPlayer = (u32)value;
}

// Replaces the whole file. If it cannot be opened the call ends quietly, and the selection then
// holds in memory only.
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

// Splits at ';' and trims spaces and tabs: "a; b" gives "a" and "b". Empty items are kept, so "a;"
// gives "a" and an empty one, and a null or empty text gives a single empty item. The result thus
// has at least one element.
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
        // A blank item has no first character to find, and substr(npos) would throw, so it is
        // turned into an empty string by hand.
        item = first == std::string::npos ? std::string() : item.substr(first, last - first + 1);
        out.push_back(oxFixedString(item.c_str()));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

// An empty setting is treated like a missing one, so both modes and the list of possible modes
// always receive a value.
void splPlayerManager::ReadLockModes()
{
    oxString text;
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    if (!settings || !settings->Read(cbDeclared(kPlayerSettings, "Sim/DefaultLockBuildingConditionMode"), text) ||
        text.IsEmpty())
        text = "player_lock_all";
    m_DefaultLockMode = oxFixedString(text.c_str());
    // The mode in force starts again from the default.
    m_CurLockMode = m_DefaultLockMode;

    oxString possible;
    if (!settings || !settings->Read(cbDeclared(kPlayerSettings, "Sim/PossibleLockBuildingConditionMode"), possible) ||
        possible.IsEmpty())
        possible = "player_lock_all";
    s_SplitModes(possible.c_str(), m_vPossibleLockModes);

    // This is a report and nothing more: the default stays in force even when the list lacks it.
    if (!ListHas(m_vPossibleLockModes, m_DefaultLockMode))
        OX_ERROR("SIM",
                 "Default lockbuildingmode <%s> not found in 'PossibleLockBuildingConditionMode' parameters in "
                 "globalSettings!",
                 m_DefaultLockMode.c_str());
}

// The guard in front of access to the current player; operation is the caller's name, for the
// report. The condition is tested again after the assert, so callers can back out where the assert
// does not stop the program. With no players at all, every index fails.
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

// The level and temporary lists come first, so a tag found there counts without a valid player and
// without the report that CurrentPlayerValid would make.
bool splPlayerManager::CheckConditionTag(const oxFixedString& tag)
{
    if (ListHas(m_vLevelTags, tag) || ListHas(m_vTempTags, tag))
        return true;
    if (!CurrentPlayerValid("CheckConditionTag"))
        return false;
    const splPlayer& player = m_vPlayer[m_uCurrentPlayer];
    return player.HasProfileConditionTag(tag) || player.HasServerConditionTag(tag);
}

// Asks about the server's tags alone: the same tag in the level, temporary or profile list does
// not count.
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

// The city's lists are cleaned even when there is no valid player; the player's part then ends
// with a report.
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

// Joins the lists in the order level, profile, server; the temporary tags are left out. A tag held
// in two lists appears twice.
void splPlayerManager::GetAllConditionTags(TagList& out)
{
    out.clear();
    out.insert(out.end(), m_vLevelTags.begin(), m_vLevelTags.end());
    // A plain range test instead of CurrentPlayerValid, so that listing tags without a player is
    // not reported as an error.
    if (m_uCurrentPlayer < m_vPlayer.size())
    {
        splPlayer& player = m_vPlayer[m_uCurrentPlayer];
        out.insert(out.end(), player.GetProfileConditionTags().begin(), player.GetProfileConditionTags().end());
        out.insert(out.end(), player.GetServerConditionTags().begin(), player.GetServerConditionTags().end());
    }
}

// Resets the rights of the registered sections as well as the city's tags; profile and server tags
// stay. A load must call this before it reads the saved level tags, which would be wiped
// otherwise.
void splPlayerManager::ResetLevelConditions()
{
    for (splPsMenuCondition* section : m_vpMenuConditions)
        section->ResetRights();
    m_vLevelTags.clear();
    m_vTempTags.clear();
}

// The pointer leads into m_vPlayer, so it holds only until a player is added or the profiles are
// loaded again.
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

// The first player with this name is taken, and an unknown name changes nothing at all.
void splPlayerManager::SelectPlayer(const oxUniString& name)
{
    for (u32 i = 0; i < m_vPlayer.size(); ++i)
    {
        if (m_vPlayer[i].GetName() == name)
        {
            // The order counts: the outgoing player's city state is reset, then the index moves
            // and is stored, and the rights are computed last so that they are worked out under
            // the new player.
            ResetLevelConditions();
            m_uCurrentPlayer = i;
            WriteCurrentInfo();
            UpdateAllBuildingProtoRight();
            return;
        }
    }
}

void splPlayerManager::CreatePlayer(const oxUniString& name)
{
    splPlayer player;
    player.SetName(name);
    char folder[512];
    // Takes the lowest free number: with Player0 and Player1 on disk the new folder is Player2,
    // and with Player1 alone it is Player0.
    for (u32 n = 0;; ++n)
    {
        snprintf(folder, sizeof(folder), "%s/%s%d", s_GetProfileRoot(), "Player", (s32)n);
        if (!oxFileFunc::IsDirectory(folder, kPlayerPathType))
            break;
    }
    // Made at once, so that a later search finds this number taken.
    oxFileFunc::CreateDirectory(folder, kPlayerPathType);
    player.SetFolder(folder);
    m_vPlayer.push_back(player);
    m_uCurrentPlayer = (u32)m_vPlayer.size() - 1;
    SelectPlayer(name);
    if (splPlayer* current = GetCurrentPlayer())
        current->Save();
    WriteCurrentInfo();
}

// ---- sections and rights

namespace
{
// A dynamic_cast of null gives null, so a missing prototype and a missing section look alike and
// callers need a single test.
splPsMenuCondition* ConditionsOfPrototype(ceEntityPrototype* prototype)
{
    if (!prototype)
        return nullptr;
    return dynamic_cast<splPsMenuCondition*>(prototype->GetSection(splPsMenuCondition::E_SECTION_TYPE, false));
}

// A missing entity manager also comes out as null, so a walk over saved names can simply skip what
// it does not find.
splPsMenuCondition* ConditionsNamed(const oxString& name)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    return entities ? ConditionsOfPrototype(entities->FindPrototype(name.c_str())) : nullptr;
}

// The entity manager's names of the prototypes, for the saved lists.
std::unordered_map<const ceEntityPrototype*, std::string> PrototypeNames()
{
    // Reverses the manager's map from name to prototype, so that the lists can be built with one
    // lookup for each section. Where a prototype is listed under two names, emplace keeps the
    // first one met.
    std::unordered_map<const ceEntityPrototype*, std::string> names;
    if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
        for (const auto& entry : entities->GetPrototypes())
            if (entry.second)
                names.emplace(entry.second, entry.first);
    return names;
}

// The cached gem account, while the budget manager still lists it.
scBudgetAccount* LiveAccount(scBudgetAccount* account)
{
    scBudgetManager* budget = scBudgetManager::s_FindInstance();
    if (!account || !budget)
        return nullptr;
    // Compares addresses and nothing else: the cached pointer may be stale, so it must not be
    // followed until the budget manager is seen to list it.
    for (u32 i = 0; i < budget->GetAccountCount(); ++i)
        if (budget->GetAccount(i) == account)
            return account;
    return nullptr;
}

// The pointer to member lets one loop serve all six flags. It sets flags and does not clear any,
// so the caller has to reset them beforehand. Names that lead to no section are skipped.
void SetFlagsByName(const oxVString& names, bool splPsMenuCondition::*flag)
{
    for (const oxString& name : names)
        if (splPsMenuCondition* section = ConditionsNamed(name))
            section->*flag = true;
}
} // namespace

// Null and repeated sections are turned away; a section listed twice would be refreshed and
// written to the saved lists twice.
void splPlayerManager::RegisterMenuCondition(splPsMenuCondition* section)
{
    if (section && std::find(m_vpMenuConditions.begin(), m_vpMenuConditions.end(), section) == m_vpMenuConditions.end())
        m_vpMenuConditions.push_back(section);
}

void splPlayerManager::UnregisterMenuCondition(splPsMenuCondition* section)
{
    // The lookup cache goes first, or FindBuildingCondition could keep handing out a section that
    // has left. This happens even if the section is not in the list.
    if (section == m_pConditionCache)
    {
        m_pConditionCache = nullptr;
        m_sConditionCachePath.Clear();
    }
    auto it = std::find(m_vpMenuConditions.begin(), m_vpMenuConditions.end(), section);
    if (it != m_vpMenuConditions.end())
        m_vpMenuConditions.erase(it);
}

splPsMenuCondition* splPlayerManager::FindBuildingCondition(const char* path)
{
    if (!path || !*path)
        return nullptr;
    // A cache of one entry, for repeated questions about the same building. The comparison ignores
    // case, and a hit is not counted in m_uConditionMisses.
    if (m_pConditionCache && strcasecmp(m_sConditionCachePath.c_str(), path) == 0)
        return m_pConditionCache;
    ++m_uConditionMisses;
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    splPsMenuCondition* section = entities ? ConditionsOfPrototype(entities->FindPrototype(path)) : nullptr;
    // A failed lookup is not remembered: the earlier entry stays, and asking again for the unknown
    // path searches again.
    if (section)
    {
        m_pConditionCache = section;
        m_sConditionCachePath = path;
    }
    return section;
}

void splPlayerManager::RefreshCostCache()
{
    for (splPsMenuCondition* section : m_vpMenuConditions)
    {
        // Zero stands for "no zone cost". A failed query and a negative cost both end there, which
        // keeps the cache within the range that UpdateAllBuildingProtoRight asserts and makes it
        // ask GetConstructionCost instead.
        f64 cost = 0.0;
        if (!section->GetPlacingZoneCost(cost) || cost < 0.0)
            cost = 0.0;
        section->m_sbFarmEstimationConstructionCost = cost;
        // Cached together with the cost; LiveAccount checks it again before use, as the account
        // may have gone by then.
        section->m_pGemAccount = section->FindGemAccount();
    }
}

// Works out for each section whether its building can be paid for, stamps it with the present time
// and has it apply its rights. Cash and clock are read once before the loop, so all sections are
// judged by the same figures.
void splPlayerManager::UpdateAllBuildingProtoRight()
{
    scBudgetManager* budget = scBudgetManager::s_FindInstance();
    const f64 money = budget ? budget->GetCash() : 0.0;
    u32 turn = 0, step = 0;
    scTimeManager* clock = scTimeManager::s_FindInstance();
    const bool timed = clock && clock->GetTurnAndStep(turn, step);
    // A section may leave the list while another one is refreshed: walk a copy.
    const oxVector<splPsMenuCondition*> sections = m_vpMenuConditions;
    for (splPsMenuCondition* psplPsMenuCondition : sections)
    {
        // The copy may hold a section that has unregistered since, so the pointer is looked up in
        // the live list before it is followed.
        if (std::find(m_vpMenuConditions.begin(), m_vpMenuConditions.end(), psplPsMenuCondition) ==
            m_vpMenuConditions.end())
            continue;
        // clang-format off
        OX_ASSERT(psplPsMenuCondition->m_sbFarmEstimationConstructionCost >= 0.0f, "SIM",
                  "splPlayerManager::UpdateAllBuildingProtoRight: ensure cahce inited");
        // clang-format on
        const f64 cached = psplPsMenuCondition->m_sbFarmEstimationConstructionCost;
        // A cached 0 falls back to the plain construction cost: with 0 cached and a construction
        // cost of 500, the price tested is 500.
        const f64 cost = cached > 0.0 ? cached : psplPsMenuCondition->GetConstructionCost();
        bool buyable = true;
        // A free building stays buyable even when the cash is below zero. Otherwise a live gem
        // account decides, or the city's cash without one. Having the exact price is enough: 500
        // against 500 passes.
        if (cost > 0.0)
        {
            if (scBudgetAccount* gem = LiveAccount(psplPsMenuCondition->m_pGemAccount))
                buyable = cost <= gem->GetMoney();
            else
                buyable = cost <= money;
        }
        // Without a clock reading both values are -1, which a real turn or step converted from a
        // small unsigned number does not give.
        psplPsMenuCondition->SetLastTurnAndStep(timed ? (s32)turn : -1, timed ? (s32)step : -1);
        psplPsMenuCondition->ApplyRights(buyable, false);
    }
}

void splPlayerManager::SetCurLockBuildingConditionMode(const oxFixedString& mode)
{
    for (splPsMenuCondition* section : m_vpMenuConditions)
        section->SetMode(mode);
    m_CurLockMode = mode;
}

// Clears the news about the buildings; m_bVisible and m_bUnlocked, the rights themselves, are left
// alone.
void splPlayerManager::ClearAllNotificationFlags()
{
    for (splPsMenuCondition* section : m_vpMenuConditions)
    {
        section->m_bNeverBuilt = false;
        section->m_bBecameVisible = false;
        section->m_bBecameUnlocked = false;
        section->m_bJustUnlocked = false;
    }
}

// Reading uses the flag up: asked again without a new unlock, it answers false. The loop does not
// stop at the first hit, so one call clears the flag on every prototype passed in.
bool splPlayerManager::TakeJustUnlockedOrVisible(const oxVector<ceEntityPrototype*>& prototypes)
{
    bool any = false;
    for (ceEntityPrototype* prototype : prototypes)
    {
        splPsMenuCondition* section = ConditionsOfPrototype(prototype);
        if (section && section->m_bJustUnlocked)
        {
            section->m_bJustUnlocked = false;
            any = true;
        }
    }
    return any;
}

// Prototypes without a condition section, null ones included, stay in the list, as nothing here
// restricts them. The order of those kept does not change.
void splPlayerManager::KeepBuildableProtos(oxVector<ceEntityPrototype*>& prototypes)
{
    prototypes.erase(std::remove_if(prototypes.begin(), prototypes.end(),
                                    [](ceEntityPrototype* prototype) {
                                        splPsMenuCondition* section = ConditionsOfPrototype(prototype);
                                        return section && !section->IsBuildable(false);
                                    }),
                     prototypes.end());
}

// Filters by the exact pattern name. Null prototypes and those without a pattern are kept.
void splPlayerManager::RemoveBuildingMapZoneProtos(oxVector<ceEntityPrototype*>& prototypes)
{
    prototypes.erase(std::remove_if(prototypes.begin(), prototypes.end(),
                                    [](ceEntityPrototype* prototype) {
                                        ceEntityPattern* pattern = prototype ? prototype->GetPattern() : nullptr;
                                        return pattern && pattern->GetName() == "BUILDINGMAPZONE";
                                    }),
                     prototypes.end());
}

// These lists just carry names between the stream and the sections' flags: they are filled before
// a write, or by a load until OnNotify has used them.
void splPlayerManager::ClearNewsLists()
{
    m_vNewsNeverBuilt.clear();
    m_vNewsBecameVisible.clear();
    m_vNewsBecameUnlocked.clear();
    m_vNewsJustUnlocked.clear();
}

void splPlayerManager::SetSavedLuaCode(const oxVString& code)
{
    m_vSavedLuaCode = code;
    // Counted afresh for the new strings, without terminators: strings of 10 and 5 characters give
    // 15.
    m_uSavedLuaCodeLength = 0;
    for (const oxString& text : m_vSavedLuaCode)
        m_uSavedLuaCodeLength += text.GetLength();
}

void splPlayerManager::RunSavedLuaCode()
{
    if (m_vSavedLuaCode.empty())
        return;
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (!scripts)
    {
        OX_ERROR("SIM", "splPlayerManager: no script manager, the city's %u saved Lua strings are not run",
                 (u32)m_vSavedLuaCode.size());
        return;
    }
    // A save may come from anyone: each string runs on its own, fenced and bounded.
    for (u32 i = 0; i < m_vSavedLuaCode.size(); ++i)
    {
        // A refused string is reported with its position counted from 1, and the loop goes on to
        // the next one.
        const oxString& text = m_vSavedLuaCode[i];
        oxString error;
        if (!scripts->RunSandboxed(text.c_str(), text.GetLength(), "=SavedLuaCode", E_SAVED_LUA_INSTRUCTION_LIMIT,
                                   &error))
            OX_ERROR("SIM", "splPlayerManager: saved Lua code %u refused: %s", i + 1, error.c_str());
    }
}

// One building may enter several lists. A section whose prototype has no name in the entity
// manager is left out, since a load could not find it again.
void splPlayerManager::FillNewsLists()
{
    ClearNewsLists();
    const auto names = PrototypeNames();
    for (splPsMenuCondition* section : m_vpMenuConditions)
    {
        auto it = names.find(section->GetPrototype());
        if (it == names.end())
            continue;
        const oxString name(it->second.c_str());
        if (section->m_bNeverBuilt)
            m_vNewsNeverBuilt.push_back(name);
        if (section->m_bBecameVisible)
            m_vNewsBecameVisible.push_back(name);
        if (section->m_bBecameUnlocked)
            m_vNewsBecameUnlocked.push_back(name);
        if (section->m_bJustUnlocked)
            m_vNewsJustUnlocked.push_back(name);
    }
}

void splPlayerManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if (type != E_NOTIFY_POST_LOAD)
        return;
    // The costs come before the rights, which are computed from them. The saved flags come last,
    // because this computation can change the same flags.
    RefreshCostCache();
    UpdateAllBuildingProtoRight();
    // A save older than version 5 has no list of buildings never built, so the flag is worked out
    // from the rights: a section both visible and unlocked loses it, the others keep it. With a
    // newer save it is cleared everywhere and set again from the list below.
    for (splPsMenuCondition* section : m_vpMenuConditions)
    {
        // A newer save lists every prototype still never built: the others were built.
        if (!m_bOldSave || (section->m_bVisible && section->m_bUnlocked))
            section->m_bNeverBuilt = false;
        // Cleared so that rights computed on loading are not announced as news; what was still
        // unread when the city was saved is set again below.
        section->m_bBecameVisible = false;
        section->m_bBecameUnlocked = false;
        section->m_bJustUnlocked = false;
    }
    // The saved flags replace the ones just computed.
    SetFlagsByName(m_vNewsNeverBuilt, &splPsMenuCondition::m_bNeverBuilt);
    SetFlagsByName(m_vNewsBecameVisible, &splPsMenuCondition::m_bBecameVisible);
    SetFlagsByName(m_vNewsBecameUnlocked, &splPsMenuCondition::m_bBecameUnlocked);
    SetFlagsByName(m_vNewsJustUnlocked, &splPsMenuCondition::m_bJustUnlocked);
    // The names have done their work and must not be applied a second time.
    ClearNewsLists();
    if (data)
        static_cast<cbSave*>(data)->AddPercent(10.0f);
}

// Writing and reading must handle the fields in the same order: locale tag, Lua strings, four news
// lists, two lists of latches, a reserved byte, level tags, visible and unlocked names. Each
// version test on the reading side gives the first version that has the field, so a version 5
// chunk starts with the news lists. A new field needs a higher version and a test of its own.
bool splPlayerManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // Other kinds of scene get a chunk with nothing in it, and the same test on loading reads
    // nothing from it.
    if (save.GetHeaderId() != E_SCENE_CITY)
        return true;
    const u16 version = tag.GetVersion();
    // Sections are stored by prototype name, as their addresses mean nothing to the next run.
    oxVString visibleLatched, unlockLatched, visible, unlocked;
    u8 reserved = 0;

    if (!stream.IsLoading())
    {
        // The rights are saved as the city's state gives them now, as a load computes them
        // again: a city that never asked for them saves what its copy loaded and saved again
        // would list.
        RefreshCostCache();
        UpdateAllBuildingProtoRight();
        FillNewsLists();
        // The profile is written along with the city, so the achievement tags on disk keep pace
        // with it. The in-memory player that Init makes without a user folder has no folder and is
        // skipped.
        if (m_uCurrentPlayer < m_vPlayer.size() && !m_vPlayer[m_uCurrentPlayer].GetFolder().IsEmpty())
            m_vPlayer[m_uCurrentPlayer].Save();
        const auto names = PrototypeNames();
        for (splPsMenuCondition* section : m_vpMenuConditions)
        {
            auto it = names.find(section->GetPrototype());
            if (it == names.end())
                continue;
            const oxString name(it->second.c_str());
            if (section->GetCurrentEntry().m_VisibleConditions.IsLatched())
                visibleLatched.push_back(name);
            if (section->GetCurrentEntry().m_UnlockConditions.IsLatched())
                unlockLatched.push_back(name);
            if (section->m_bVisible)
                visible.push_back(name);
            if (section->m_bUnlocked)
                unlocked.push_back(name);
        }
        save.SerializePointer(m_pLocaleChoiceTag);
        // The chain of ok stops at the first failed write, so no later field lands in the wrong
        // place.
        bool ok = m_vSavedLuaCode.Serialize(stream);
        ok = ok && m_vNewsNeverBuilt.Serialize(stream) && m_vNewsBecameVisible.Serialize(stream) &&
             m_vNewsBecameUnlocked.Serialize(stream) && m_vNewsJustUnlocked.Serialize(stream);
        ok = ok && visibleLatched.Serialize(stream) && unlockLatched.Serialize(stream);
        ok = ok && stream.SerializeU8(reserved) == 1;
        ok = ok && splSerializeNameList(stream, m_vLevelTags);
        ok = ok && visible.Serialize(stream) && unlocked.Serialize(stream);
        ClearNewsLists();
        return ok;
    }

    bool ok = true;
    // Saves before version 7 hold no locale tag, so they start from the default choice.
    if (version >= 7)
        save.SerializePointer(m_pLocaleChoiceTag);
    else
        SetDefaultLocaleChoiceTag();
    if (m_pPendingLocaleChoiceTag)
    {
        // A late fixup must not overwrite the player's pending choice.
        save.CancelPending(&m_pLocaleChoiceTag);
        ApplyPendingLocaleChoice();
    }
    if (version >= 6)
    {
        // Read into a local list, so a failed read neither replaces the strings already held nor
        // runs any of them. The code runs here, ahead of ResetLevelConditions, and the saved level
        // tags read later have the last word.
        oxVString code;
        ok = code.Serialize(stream);
        if (ok)
        {
            SetSavedLuaCode(code);
            RunSavedLuaCode();
        }
    }
    // Names left from an earlier load would otherwise reach OnNotify, since chunks below version 5
    // bring none to replace them.
    ClearNewsLists();
    // m_bOldSave tells OnNotify whether it can rely on the never-built list or has to work the
    // flag out.
    if (version >= 5)
    {
        m_bOldSave = false;
        ok = ok && m_vNewsNeverBuilt.Serialize(stream) && m_vNewsBecameVisible.Serialize(stream) &&
             m_vNewsBecameUnlocked.Serialize(stream) && m_vNewsJustUnlocked.Serialize(stream);
    }
    else
        m_bOldSave = true;
    // Has to stand before the level tags are read and before latches and rights are set, because
    // it clears the tag lists and resets the sections' rights.
    ResetLevelConditions();
    if (version >= 4)
        ok = ok && visibleLatched.Serialize(stream) && unlockLatched.Serialize(stream);
    // The value is not used; the byte is read to bring the stream to the level tags.
    if (version >= 3)
        ok = ok && stream.SerializeU8(reserved) == 1;
    if (version >= 1)
    {
        ok = ok && splSerializeNameList(stream, m_vLevelTags);
        ok = ok && visible.Serialize(stream) && unlocked.Serialize(stream);
    }
    // On a failed read the partly filled lists are emptied, so OnNotify has no half-read names to
    // apply. Latches and rights are still in local lists at this point, so none of them has
    // reached a section.
    if (!ok)
    {
        OX_ERROR("SIM", "splPlayerManager::SceneSerialize: the players' part of the city could not be read");
        ClearNewsLists();
        m_vLevelTags.clear();
        tag.Skip();
        return false;
    }
    // Set during the read, so the latches are in place when OnNotify has the rights computed
    // again. Names that match no section are skipped.
    for (const oxString& name : visibleLatched)
        if (splPsMenuCondition* section = ConditionsNamed(name))
            section->GetCurrentEntry().m_VisibleConditions.SetLatch(true);
    for (const oxString& name : unlockLatched)
        if (splPsMenuCondition* section = ConditionsNamed(name))
            section->GetCurrentEntry().m_UnlockConditions.SetLatch(true);
    // The saved rights start from the state ResetLevelConditions left, so setting the listed ones
    // is enough.
    SetFlagsByName(visible, &splPsMenuCondition::m_bVisible);
    SetFlagsByName(unlocked, &splPsMenuCondition::m_bUnlocked);
    // Server tags are not part of the city's chunk. All players lose them, not just the current
    // one, so none carries over from the previous city.
    for (splPlayer& player : m_vPlayer)
        player.ClearServerConditionTags();
    return true;
}
