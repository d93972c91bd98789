/*
 * Publishes the tourism settings as named variables, fills them from the domain's settings file
 * and loads the scenarios that file points to. Ignite drives the chain: RegisterSettings binds
 * paths to members, ReadSettingsFile writes through those bindings, and LoadScenarii then opens
 * the file named by one of the values just read. The settings path therefore has to be set before
 * Ignite. The scenarios are kept sorted by criterion, which FindScenarioBracket relies on, and are
 * owned here through raw pointers until Stop, a reload or destruction.
 */
#include "pesTourismParams.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "mpBaseVariable.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxXML.h"
#include "pesScenario.h"
#include "sbConfigXML.h"
#include "sbPropertyXML.h"

namespace
{
constexpr const char* k_ParamsModule = "SIMTOURIST";
constexpr const char* k_ParamsAssertModule = "SIMTOURSIM";
// Scenario files are design data: only files below this folder are read.
constexpr const char* k_ParamsDataRoot = "Data/";

// Adds settings to the tree and counts them.
class pesParamsRegistrar
{
public:
    explicit pesParamsRegistrar(mpPropertyTree& tree) : m_Tree(tree) {}
    template <class T>
    void Add(const std::string& path, T* member, u32 flags = 0)
    {
        // A path the tree refuses is not counted, so the total shows how many settings were really
        // added.
        if (m_Tree.AddVariable(path.c_str(), member, flags, ""))
            ++m_uCount;
    }
    u32 GetCount() const { return m_uCount; }

private:
    mpPropertyTree& m_Tree;
    u32 m_uCount = 0;
};

std::string PesParamsIndexed(const char* pattern, u32 number)
{
    // The pattern must hold exactly one %u. Results longer than 159 characters would be cut, so
    // longer setting paths need a larger buffer.
    char path[160];
    std::snprintf(path, sizeof(path), pattern, number);
    return path;
}

// Relative, below "Data/", without "..".
bool PesParamsIsDataPath(const char* path)
{
    // The 5 is the length of k_ParamsDataRoot and has to change with it. The null test comes first
    // because strncasecmp must not get a null pointer.
    return path && strncasecmp(path, k_ParamsDataRoot, 5) == 0 && oxIsConfinedPath(path);
}
} // namespace

// The order must follow the E_KEY_ enum, since LoadScenarii fills m_auKeys by the same index. The
// spelling is hashed as it stands: changing a single letter here gives another key, and
// GetParamFloat would then miss the parameter in scenario files that use the present name.
const char* const pesTourismParams::s_aszKeyNames[E_KEY_COUNT] = {
    "HotelR1Attractivity",          "HotelR2Attractivity",          "HotelR3Attractivity",
    "HotelR4Attractivity",          "TouristR1LeaveStatistfaction", "TouristR2LeaveStatistfaction",
    "TouristR3LeaveStatistfaction", "TouristR4LeaveStatistfaction", "RequiredHealthServicesLevel",
    "RequiredSercurityLevel"};

pesTourismParams::pesTourismParams() { m_sName = "pesTourismParams"; }

// Covers a manager destroyed without a Stop; after a Stop the list is already empty and this does
// nothing.
pesTourismParams::~pesTourismParams() { DeleteScenarios(); }

// "Beach" gives "Data/Config/BeachTourism.cfg". Only the path changes here; the file is read at
// the next Ignite.
void pesTourismParams::SetDomainName(const char* prefix) { m_sSettingsPath.Format(s_szSettingsPattern, prefix); }

u32 pesTourismParams::RegisterSettings()
{
    // The old set goes first, so that a second Ignite does not add the same paths to it again. The
    // members themselves are not reset: a setting absent from the file keeps the value it had
    // before.
    if (m_pPropertySet)
        OX_DELETE(m_pPropertySet);
    m_pPropertySet = nullptr;
    pesParamsRegistrar add(GetOwnPropertySet());
    add.Add("Settings/HelpMessagesEveryNStep", &m_uHelpMessagesEveryNStep);
    add.Add("Settings/NbStepPerDay", &m_uNbStepPerDay, mpEFlag_READONLY);
    add.Add("Settings/Activity/MorningMinHour", &m_uActivityMorningMinHour);
    add.Add("Settings/Activity/EveningMaxHour", &m_uActivityEveningMaxHour);
    add.Add("Settings/Activity/ApplyAttractivityMalus", &m_bActivityApplyAttractivityMalus);
    add.Add("Settings/Activity/ScoreThreshold", &m_uActivityScoreThreshold);
    add.Add("Settings/Activity/ScoreBonusBooster", &m_iActivityScoreBonusBooster);
    add.Add("Settings/Activity/DistanceDividerMalus", &m_fActivityDistanceDividerMalus);
    add.Add("Settings/Activity/WaitTimeDividerMalus", &m_uActivityWaitTimeDividerMalus);
    add.Add("Settings/Activity/RedundancyDividerMalus", &m_uActivityRedundancyDividerMalus);
    add.Add("Settings/Activity/EnableWorkersInfluenceOnTouristCapacity", &m_bActivityWorkersInfluence);
    for (u32 r = 0; r < 4; ++r)
        add.Add(PesParamsIndexed("Settings/Activity/WorkersWeightR%u", r + 1), &m_auActivityWorkersWeight[r]);
    // The order is that of m_afProfilComparison, from level 4 down: index 0 is Lvl4, index 3 is
    // Lvl1 and index 4 is Richness.
    const char* const levels[5] = {"Lvl4", "Lvl3", "Lvl2", "Lvl1", "Richness"};
    for (u32 i = 0; i < 5; ++i)
        add.Add(std::string("Settings/Activity/Attractivness/ProfilComparison/") + levels[i], &m_afProfilComparison[i]);
    const std::string penality = "Settings/Activity/Attractivness/";
    add.Add(penality + "AttractivnessPenalityReadjustment/MinPrice", &m_iPenalityReadjustmentMinPrice);
    add.Add(penality + "AttractivnessPenalityReadjustment/MaxPrice", &m_iPenalityReadjustmentMaxPrice);
    add.Add(penality + "AttractivnessPenalityCoefficient/MinPrice", &m_fAttractivnessPenalityMinPrice);
    add.Add(penality + "AttractivnessPenalityCoefficient/MaxPrice", &m_fAttractivnessPenalityMaxPrice);
    add.Add(penality + "SatisfactionPenalityCoefficient/MinPrice", &m_fSatisfactionPenalityMinPrice);
    add.Add(penality + "SatisfactionPenalityCoefficient/MaxPrice", &m_fSatisfactionPenalityMaxPrice);
    add.Add("Settings/Activity/LowSlotFillRate", &m_fActivityLowSlotFillRate);
    add.Add("Settings/Activity/HighestRichnessFirst", &m_uActivityHighestRichnessFirst);
    add.Add("Settings/Activity/RestrictToSameRichness", &m_uActivityRestrictToSameRichness);
    add.Add("Settings/Activity/DebugAllSlotsAvailable", &m_bActivityDebugAllSlotsAvailable);
    add.Add("Settings/Hotel/EnableWorkersInfluenceOnBedCapacity", &m_bHotelWorkersInfluence);
    for (u32 r = 0; r < 4; ++r)
        add.Add(PesParamsIndexed("Settings/Hotel/WorkersWeightR%u", r + 1), &m_auHotelWorkersWeight[r]);
    add.Add("Settings/Hotel/EnableHotelEnterOnLowSatisfaction", &m_bHotelEnterOnLowSatisfaction);
    add.Add("Settings/Hotel/HotelLowSatisfactionThreshold", &m_fHotelLowSatisfactionThreshold);
    for (u32 r = 0; r < 4; ++r)
        add.Add(PesParamsIndexed("Settings/Hotel/ArrivalSatisfactionThreshold/Richness%u", r + 1),
                &m_afHotelArrivalSatisfactionThreshold[r]);
    // Both loops below use this order, so index i means the same layer in m_asHotelLayersName and
    // m_afHotelLayersForceValue.
    const char* const layers[7] = {"entertainment", "greenery",    "healthservices", "security",
                                   "supply",        "electricity", "wastetreatment"};
    for (u32 i = 0; i < 7; ++i)
        add.Add(std::string("Settings/Hotel/LayersName/") + layers[i], &m_asHotelLayersName[i]);
    for (u32 i = 0; i < 7; ++i)
        add.Add(std::string("Settings/Hotel/LayersForceValue/") + layers[i], &m_afHotelLayersForceValue[i]);
    // These arrays have three entries and start at R2, hence r + 2: index 0 is "R2" and index 2 is
    // "R4". The four-entry arrays start at 1 and use r + 1.
    for (u32 r = 0; r < 3; ++r)
        add.Add(PesParamsIndexed("Settings/Tourist/R%u/InitialMoney", r + 2), &m_adTouristInitialMoney[r]);
    for (u32 r = 0; r < 3; ++r)
        add.Add(PesParamsIndexed("Settings/Tourist/R%u/StayDurationInDays", r + 2), &m_auTouristStayDurationInDays[r]);
    for (u32 r = 0; r < 3; ++r)
        add.Add(PesParamsIndexed("Settings/Tourist/R%u/NbMaxIncommingTourist", r + 2), &m_auTouristNbMaxIncomming[r]);
    for (u32 i = 0; i < 4; ++i)
        add.Add(PesParamsIndexed("Settings/Tourist/Profile/BoostConsumer%u", i + 1), &m_adTouristBoostConsumer[i]);
    add.Add("Settings/Tourist/BoostFactorIncommingTourist", &m_fTouristBoostFactorIncomming);
    add.Add("Settings/Tourist/PayHotel", &m_bTouristPayHotel);
    add.Add("Settings/Tourist/EnableTouristLeaveOnLowSatisfaction", &m_bTouristLeaveOnLowSatisfaction);
    add.Add("Settings/Tourist/LowSatisfactionThreshold", &m_fTouristLowSatisfactionThreshold);
    for (u32 r = 0; r < 4; ++r)
        add.Add(PesParamsIndexed("Settings/Tourist/DepartureSatisfactionThreshold/Richness%u", r + 1),
                &m_afTouristDepartureSatisfactionThreshold[r]);
    add.Add("Settings/Tourist/Immigration/MostSatisfiedSampleSize", &m_uTouristImmigrationMostSatisfiedSampleSize);
    for (u32 r = 0; r < 4; ++r)
        add.Add(PesParamsIndexed("Settings/Tourist/Immigration/DefaultIncoming/Richness%u", r + 1),
                &m_auTouristImmigrationDefaultIncoming[r]);
    add.Add("Settings/Tourist/Immigration/ImmigrationFrequency", &m_uTouristImmigrationFrequency);
    add.Add("Settings/Tourist/Immigration/ImmigrationByTurn", &m_bTouristImmigrationByTurn);
    add.Add("Settings/Tourist/Immigration/ImmigrationCoefficient", &m_fTouristImmigrationCoefficient);
    // The order gives the second index of the table: r = 2 and t = 3 bind
    // "Settings/Tourist/R4/SatisfactionCoefficient/Fun" to element [2][3].
    const char* const terms[4] = {"Activity", "Hotel", "Money", "Fun"};
    for (u32 r = 0; r < 3; ++r)
        for (u32 t = 0; t < 4; ++t)
            add.Add(PesParamsIndexed("Settings/Tourist/R%u/SatisfactionCoefficient/", r + 2) + terms[t],
                    &m_aafTouristSatisfactionCoefficient[r][t]);
    add.Add("Settings/Budget/ShowCompanyDifficultyIcon", &m_uBudgetShowCompanyDifficultyIcon);
    add.Add("Settings/CivicServicesTag", &m_sCivicServicesTag);
    add.Add("Settings/Scenarii/Filename", &m_sScenariiFilename);
    // With every path accepted this is 99, equal to s_uNbSettings; adding or removing a setting
    // has to change that constant as well.
    return add.GetCount();
}

void pesTourismParams::ReadSettingsFile()
{
    std::shared_ptr<oxXML> document = sbLoadConfigXML(m_sSettingsPath.c_str());
    const oxXMLElement* root = document ? document->GetFirstChild() : nullptr;
    if (!root)
    {
        OX_ERROR(k_ParamsModule, "Can't serialize <%s>", m_sSettingsPath.c_str());
        return;
    }
    // The tourism element may be the root itself or lie below it. Leaving early here or above also
    // skips LoadScenarii, so no scenarios are loaded in this pass.
    const oxXMLElement* tourism = strcasecmp(root->GetName(), "tourism") == 0 ? root : root->FindPath("tourism");
    if (!tourism || !m_pPropertySet)
        return;
    // A value that does not convert keeps its built-in one and is reported by the reader.
    if (!sbReadPropertiesXML(m_pPropertySet->GetRoot(), this, tourism, false))
        OX_ERROR(k_ParamsModule, "pesTourismParams::Ignite : unreadable values in <%s>", m_sSettingsPath.c_str());
    // Has to follow the property read, which supplies m_sScenariiFilename. It runs even when some
    // values were unreadable.
    LoadScenarii();
}

bool pesTourismParams::Ignite(const cmIgniteContext& context)
{
    // Only the base result is returned: a missing settings or scenario file is logged but does not
    // make Ignite fail, and the steps below run whatever the base answered.
    const bool result = cmBaseManager::Ignite(context);
    RegisterSettings();
    ReadSettingsFile();
    // Emptied first: an Ignite after a Stop must not add a second set of weights.
    m_vProfileComparisonWeights.clear();
    // This is a copy in the order Lvl4, Lvl3, Lvl2, Lvl1, Richness; a later change to
    // m_afProfilComparison is not seen through GetProfileComparisonWeights until the next Ignite.
    for (f32 weight : m_afProfilComparison)
        m_vProfileComparisonWeights.push_back(weight);
    // The built-in sample size is 0, so the condition holds only once a value of at least 1 has
    // been read or set.
    OX_ASSERT_TEXT(0.0f < m_uTouristImmigrationMostSatisfiedSampleSize, k_ParamsAssertModule,
                   "( 0.0f < m_uTouristImmigrationMostSatisfiedSampleSize )",
                   "pesTourismParams::Ignite : tourist immigration most satisfacted sample size is 0");
    return result;
}

bool pesTourismParams::Stop()
{
    const bool result = cmBaseManager::Stop();
    DeleteScenarios();
    return result;
}

void pesTourismParams::DeleteScenarios()
{
    // Pointers taken earlier from GetScenarios dangle after this, so callers must not keep them
    // across a Stop or a reload.
    for (pesScenario* scenario : m_vpScenarios)
        OX_DELETE(scenario);
    m_vpScenarios.clear();
}

bool pesTourismParams::LoadScenarii()
{
    // Emptied before anything can fail: after a failed load there are no scenarios at all, rather
    // than those of the previous file.
    DeleteScenarios();
    const char* file = m_sScenariiFilename.c_str();
    // A path outside the data folder leaves the document null and so ends in the same error as a
    // file that does not load.
    std::shared_ptr<oxXML> document = PesParamsIsDataPath(file) ? sbLoadConfigXML(file) : nullptr;
    if (!document)
    {
        OX_ERROR(k_ParamsModule, "pesTourismParams::LoadScenarii : Can't load <%s>", file);
        return false;
    }
    const oxXMLElement* root = document->GetFirstChild();
    const oxXMLElement* list = root && strcasecmp(root->GetName(), "ScenariiList") == 0
                                   ? root
                                   : (root ? root->FindPath("ScenariiList") : nullptr);
    if (!list)
    {
        OX_ERROR(k_ParamsModule, "pesTourismParams::LoadScenarii : missing ScenariiList root node in <%s>", file);
        return false;
    }
    for (const oxXMLElement* child = list->GetFirstChild(); child; child = child->GetNextSibling())
    {
        // The object belongs to this loop until push_back hands it to the list, so a refused one
        // is deleted here. The refusal also ends the reading: scenarios before it stay, those
        // after it are not read, and the result is still true.
        pesScenario* scenario = OX_NEW(0) pesScenario();
        if (!scenario->Create(*child))
        {
            OX_DELETE(scenario);
            break;
        }
        m_vpScenarios.push_back(scenario);
    }
    // Stable: scenarios of equal criteria keep the file's order.
    std::stable_sort(m_vpScenarios.begin(), m_vpScenarios.end(),
                     [](const pesScenario* a, const pesScenario* b) { return pesScenario::s_IsBefore(*a, *b); });
    // GetKey returns 0 for every index until a first load gets this far.
    for (u32 i = 0; i < E_KEY_COUNT; ++i)
        m_auKeys[i] = pesScenarioKey(s_aszKeyNames[i]);
    return true;
}

bool pesTourismParams::FindScenarioBracket(u32 value, u32 key, u32& lowerCriterion, u32& upperCriterion,
                                           f32& lowerValue, f32& upperValue) const
{
    // The four outputs are left untouched in this case.
    if (m_vpScenarios.empty())
        return false;
    // Finds the first criterion above value. With criteria 0, 10 and 20, value 15 stops at index 2
    // and gives the bracket 10 to 20; value 10 gives the same one, because an equal criterion is
    // passed over and becomes the lower end.
    size_t upper = 0;
    while (upper < m_vpScenarios.size() && m_vpScenarios[upper]->GetCriterion() <= value)
        ++upper;
    size_t lower = upper;
    // Beyond the last criterion both ends are the last scenario: value 25 in that example gives 20
    // and 20. Below the first one upper stays 0 and both ends are the first. Callers that
    // interpolate must therefore expect equal criteria and not divide by their difference; between
    // two different scenarios the upper criterion is strictly greater.
    if (upper == m_vpScenarios.size())
        lower = upper = m_vpScenarios.size() - 1;
    else if (upper > 0)
        lower = upper - 1;
    lowerCriterion = m_vpScenarios[lower]->GetCriterion();
    upperCriterion = m_vpScenarios[upper]->GetCriterion();
    // A scenario without a number for the key yields 0.0, and the result is still true.
    lowerValue = m_vpScenarios[lower]->GetParamFloat(key);
    upperValue = m_vpScenarios[upper]->GetParamFloat(key);
    return true;
}
