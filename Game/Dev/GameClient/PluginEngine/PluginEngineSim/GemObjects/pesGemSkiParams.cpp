/*
 * Loads a gem's visitor numbers from its XML configuration and publishes them in the manager's own
 * property set. Ignite opens the file and LoadConfig does the work in a fixed order: the old tree
 * goes, the scalars are registered and read through the tree, ReadNodes fills the records straight
 * from the XML, and the records are registered last. The tree keeps raw addresses of members,
 * vehicle records and profiles, so it has to be rebuilt whenever those are replaced. The lookups
 * at the end work on the loaded values, and the ski and beach classes add a file name and an
 * instance pointer of their own.
 */
#include "pesGemSkiParams.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "mpProperty.h"
#include "mpPropertySet.h"
#include "oxEnumText.h"
#include "oxLog.h"
#include "oxXML.h"
#include "sbConfigXML.h"
#include "sbPropertyXML.h"
#include "strTrackManager.h"

namespace
{
constexpr const char* kGemParamsModule = "PluginEngineSim";
constexpr f32 kDegreesPerRadian = 57.29578f;
constexpr f32 kRadiansPerDegree = 0.017453292f;

// Gives an empty string for a level without text, never null, because GemJoin appends the result
// to a std::string, which must not be handed a null pointer.
const char* GemLevelName(u32 level)
{
    const oxFixedString* name = oxEnumText<pesESkiLevel>::s_GetInstance()->GetText((s32)level);
    return name ? name->c_str() : "";
}

const char* GemGaugeName(u32 gauge)
{
    const oxFixedString* name = oxEnumText<stoETouristGauge>::s_GetInstance()->GetText((s32)gauge);
    return name ? name->c_str() : "";
}

std::string GemJoin(const std::string& path, const char* name) { return path + "/" + name; }

// The six gauge children of node; an absent or unreadable child keeps its value.
void GemReadGauges(const oxXMLElement* node, pesSkierParams& record)
{
    if (!node)
        return;
    for (u32 gauge = 0; gauge < stoETouristGauge_COUNT; ++gauge)
    {
        const oxXMLElement* child = node->FindPath(GemGaugeName(gauge));
        if (!child)
            continue;
        char* end = nullptr;
        const f32 value = std::strtof(child->GetData(), &end);
        // When strtof consumes nothing, end stays at the start and the old value is kept. Text
        // after a number is ignored, so "12abc" reads as 12.
        if (end != child->GetData())
            record[gauge] = value;
    }
}

// The tree stores the address of each gauge, so the record must stay where it is until the tree is
// reset.
void GemAddGauges(mpPropertyTree& tree, const std::string& path, pesSkierParams& record)
{
    for (u32 gauge = 0; gauge < stoETouristGauge_COUNT; ++gauge)
        tree.AddVariable(GemJoin(path, GemGaugeName(gauge)).c_str(), &record.m_afGauge[gauge], 0, "");
}

// A level by name, else by number; false when neither or 5 and above.
bool GemParseLevel(const char* text, u32& level)
{
    s32 value = 0;
    // The value is checked against the level count as well, since callers use the result to index
    // arrays of E_LEVEL_COUNT entries.
    if (oxEnumText<pesESkiLevel>::s_GetInstance()->FromText(text, value) && value >= 0 &&
        value < (s32)pesESkiLevel_COUNT)
    {
        level = (u32)value;
        return true;
    }
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    // The whole text must be a number: "3" gives 3, while "3x", an empty text and "5" are refused.
    // On refusal level is left untouched.
    if (end == text || *end != '\0' || number < 0 || number >= (long)pesESkiLevel_COUNT)
        return false;
    level = (u32)number;
    return true;
}
} // namespace

f32 pesSkierParams::Sum() const
{
    f32 total = 0.0f;
    for (f32 value : m_afGauge)
        total += value;
    return total;
}

pesGemVisitParams::pesGemVisitParams(const char* name, const char* file) : m_sConfigFile(file) { m_sName = name; }

pesGemVisitParams::~pesGemVisitParams() = default;

bool pesGemVisitParams::Init()
{
    const bool result = cmBaseManager::Init();
    SizeVehicles();
    return result;
}

// Fits the vector to the track manager's vehicle types and zeroes every record, including those of
// an earlier load. Without a track manager the size stays as it was, but the values are still
// cleared.
void pesGemVisitParams::SizeVehicles()
{
    if (const strTrackManager* tracks = strTrackManager::s_FindInstance())
        m_vVehicle.resize(tracks->GetVehicleTypeCount());
    for (pesSkierParams& vehicle : m_vVehicle)
        vehicle = pesSkierParams();
}

void pesGemVisitParams::AddScalarProperties()
{
    mpPropertyTree& tree = GetOwnPropertySet();
    tree.AddVariable("PFParams/SectionLength", &m_fSectionLength, 0, "");
    tree.AddVariable("PFParams/MaxFatigue", &m_fMaxFatigue, 0, "");
    tree.AddVariable("PFParams/FunDamping", &m_fFunDamping, 0, "");
    tree.AddVariable("PFParams/FatigueDamping", &m_fFatigueDamping, 0, "");
    for (u32 level = 0; level < E_LEVEL_COUNT; ++level)
    {
        // The tree shows degrees while the member holds radians. A file value of 10 is stored as
        // about 0.1745 and reads back as about 10. The lambdas capture the address of the array
        // element, not of the loop variable.
        P2f* range = &m_avSlopeRange[level];
        tree.AddVariable(
            GemJoin("SlopeRange", GemLevelName(level)).c_str(),
            [range]() { return P2f((*range).x * kDegreesPerRadian, (*range).y * kDegreesPerRadian); },
            [range](const P2f& degrees) { *range = P2f(degrees.x * kRadiansPerDegree, degrees.y * kRadiansPerDegree); },
            0, "");
    }
}

// Runs after ReadNodes because resizing the vehicle vector or reading the profiles afterwards
// could leave the tree with dead addresses.
void pesGemVisitParams::AddRecordProperties()
{
    mpPropertyTree& tree = GetOwnPropertySet();
    GemAddGauges(tree, "PFParams/WeightParams", m_oWeight);
    GemAddGauges(tree, "PFParams/SatisfactionParams", m_oSatisfaction);
    GemAddGauges(tree, "DefaultVehicleParams", m_oDefaultVehicle);
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    for (u32 vehicle = 0; vehicle < m_vVehicle.size(); ++vehicle)
    {
        const char* name = tracks ? tracks->GetVehicleTypeName(vehicle) : nullptr;
        // A vehicle type without a name has no path to stand under, so its record exists but is
        // not in the tree.
        if (name && *name)
            GemAddGauges(tree, GemJoin("VehicleParams", name), m_vVehicle[vehicle]);
    }
    for (u32 i = 0; i < m_oProfiles.GetCount(); ++i)
    {
        pesSkierProfile* profile = m_oProfiles.Get(i);
        tree.Aggregate(pesSkierProfile::s_GetPropertySet(),
                       mpMakeAccessMethod<mpAccessSimplePtr<pesSkierProfile>>(profile),
                       GemJoin("SkierProfile", profile->GetName().c_str()).c_str());
    }
    // Each ordered pair of levels has its own record, under the skier's level first and the second
    // level below it.
    for (u32 skier = 0; skier < E_LEVEL_COUNT; ++skier)
        for (u32 second = 0; second < E_LEVEL_COUNT; ++second)
            GemAddGauges(tree, GemJoin(GemJoin("SkiParams/SkierLevel", GemLevelName(skier)), GemLevelName(second)),
                         m_aSkierLevel[skier][second]);
}

void pesGemVisitParams::ReadNodes(const oxXMLElement* root)
{
    SizeVehicles();
    GemReadGauges(root->FindPath("DefaultVehicleParams"), m_oDefaultVehicle);
    // Every vehicle starts from the defaults and its own node then replaces only the gauges it
    // lists. With defaults of Fun 2 and Energy 3, a node that holds just Energy 5 ends up with Fun
    // 2 and Energy 5. The defaults therefore have to be read before this copy.
    for (pesSkierParams& vehicle : m_vVehicle)
        vehicle = m_oDefaultVehicle;
    if (const oxXMLElement* vehicles = root->FindPath("VehicleParams"))
        for (const oxXMLElement* child = vehicles->GetFirstChild(); child; child = child->GetNextSibling())
        {
            const strTrackManager* tracks = strTrackManager::s_FindInstance();
            const u32 id = tracks ? tracks->GetVehicleTypeId(child->GetName(), false) : strTrackManager::E_NO_VEHICLE;
            // The bounds check guards the array against an unknown name; such a node is logged and
            // the remaining ones are still read.
            if (id < m_vVehicle.size())
                GemReadGauges(child, m_vVehicle[id]);
            else
                OX_ERROR(kGemParamsModule, "Unknown vehicle <%s> in <%s>, skipped", child->GetName(),
                         m_sConfigFile.c_str());
        }
    GemReadGauges(root->FindPath("PFParams/WeightParams"), m_oWeight);
    GemReadGauges(root->FindPath("PFParams/SatisfactionParams"), m_oSatisfaction);
    // Summed once per load, after the gauges are in.
    m_fSatisfactionTotal = m_oSatisfaction.Sum();
    if (const oxXMLElement* ski = root->FindPath("SkiParams"))
        for (const oxXMLElement* child = ski->GetFirstChild(); child; child = child->GetNextSibling())
        {
            u32 skier = 0;
            // The node's own text names the skier level and its children are named after the
            // second level. Nodes with another tag or an unreadable level are passed over without
            // a log line.
            if (strcasecmp(child->GetName(), "SkierLevel") != 0 || !GemParseLevel(child->GetData(), skier))
                continue;
            for (u32 second = 0; second < E_LEVEL_COUNT; ++second)
                GemReadGauges(child->FindPath(GemLevelName(second)), m_aSkierLevel[skier][second]);
        }
    m_oProfiles.Read(root, m_sConfigFile.c_str());
    GemReadGauges(root->FindPath("GaugeIncreaseBySectionLength"), m_oGaugeIncreaseBySectionLength);
}

bool pesGemVisitParams::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    // The document owns the elements, so it is held here until LoadConfig has finished with root.
    std::shared_ptr<oxXML> document = sbLoadConfigXML(m_sConfigFile.c_str());
    const oxXMLElement* root = document ? document->GetFirstChild() : nullptr;
    if (!root)
        OX_ERROR(kGemParamsModule, "Can't serialize <%s>", m_sConfigFile.c_str());
    LoadConfig(root);
    return result;
}

void pesGemVisitParams::LoadConfig(const oxXMLElement* root)
{
    // Must come first: the old entries point into vehicle records and profiles that ReadNodes is
    // about to replace.
    GetOwnPropertySet().ResetTree();
    AddScalarProperties();
    m_bConfigLoaded = root != nullptr;
    if (root)
    {
        // Only the scalars and slope ranges are in the tree at this point, so this call fills just
        // those. A failure is logged and ReadNodes still runs.
        if (!sbReadPropertiesXML(GetOwnPropertySet().GetRoot(), mpPropertyTree::s_GetPlaceholderInstance(), root,
                                 false))
            OX_ERROR(kGemParamsModule, "%s: <%s> holds a value that does not read; it keeps its old value",
                     m_sName.c_str(), m_sConfigFile.c_str());
        ReadNodes(root);
    }
    AddRecordProperties();
}

bool pesGemVisitParams::Stop()
{
    const bool result = cmBaseManager::Stop();
    // Profile pointers handed out by the lookups must not be used after this.
    m_oProfiles.Clear();
    return result;
}

pesSkierProfile* pesGemVisitParams::GetSkierProfileByLevel(u32 level) const
{
    // Indexed by skier level, giving the profile level to look for. Level 2 looks for 1; level 7
    // wraps to 2 and so also looks for 1.
    static constexpr s32 kProfileLevel[E_LEVEL_COUNT] = {0, 0, 1, 2, 3};
    const s32 wanted = kProfileLevel[level % E_LEVEL_COUNT];
    // When several profiles share a level, the first in the list wins. The result is null when
    // none has it, which CheckSkiPath reports as false.
    for (u32 i = 0; i < m_oProfiles.GetCount(); ++i)
        if ((s32)m_oProfiles.Get(i)->GetSkierLevel() == wanted)
            return m_oProfiles.Get(i);
    return nullptr;
}

u32 pesGemVisitParams::GetSlopeLevel(f32 radians) const
{
    // An angle on the border of two adjoining ranges belongs to the upper one, and where ranges
    // overlap the lowest level wins. A range left at its default of 0 to 0 holds no angle.
    for (u32 level = 0; level < E_LEVEL_COUNT; ++level)
        if (m_avSlopeRange[level].x <= radians && radians < m_avSlopeRange[level].y)
            return level;
    return 0;
}

f32 pesGemVisitParams::PercentInRange(f32 value, const P2f& range)
{
    if (value < range.x)
        return 0.0f;
    if (value >= range.y)
        return 100.0f;
    // For a range of 2 to 6, a value of 3 gives 25. The two tests above also catch an empty range,
    // so the divisor is not zero here.
    return (value - range.x) * 100.0f / (range.y - range.x);
}

pesGemSkiParams* pesGemSkiParams::ms_pInstance = nullptr;

// The newest object becomes the instance, replacing an earlier one.
pesGemSkiParams::pesGemSkiParams() : pesGemVisitParams("pesGemSkiParams", s_szConfigFile) { ms_pInstance = this; }

pesGemSkiParams::~pesGemSkiParams()
{
    // An older object that is destroyed must not unregister a newer one that has taken its place.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

pesGemSkiParams* pesGemSkiParams::s_GetInstance()
{
    // For callers that require the parameters to exist; s_FindInstance is the quiet variant that
    // may return null.
    OX_ASSERT_TEXT(ms_pInstance, kGemParamsModule, "ms_pInstance", "NULL pointer!");
    return ms_pInstance;
}

// Separate from the ski pointer, so both gems' parameters can be alive at once.
pesGemBeachParams* pesGemBeachParams::ms_pInstance = nullptr;

pesGemBeachParams::pesGemBeachParams() : pesGemVisitParams("pesGemBeachParams", s_szConfigFile) { ms_pInstance = this; }

pesGemBeachParams::~pesGemBeachParams()
{
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

pesGemBeachParams* pesGemBeachParams::s_GetInstance()
{
    OX_ASSERT_TEXT(ms_pInstance, kGemParamsModule, "ms_pInstance", "NULL pointer!");
    return ms_pInstance;
}
