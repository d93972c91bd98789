/*
 * Reads the sampler configuration into per-kind triples and a layer list, then answers capacity
 * and sampling as products of three factors. Init must come before Start, because reading does
 * nothing until both containers exist. Start resets the triples, reads the document and hooks the
 * global factors into the render manager's property tree. Shutdown undoes the hooks and empties
 * the list, and Destroy frees the containers. Two property trees write straight into the same
 * members, so a change made there shows in the next GetCapacity or GetSampling without any
 * notification.
 */
#include "lsnTraficSampler.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cbXMLBank.h"
#include "lmdLiveRandom.h"
#include "lsnContextManager.h"
#include "mpPropertySet.h"
#include "oxEnumText.h"
#include "oxLog.h"
#include "oxRepeatedReport.h"
#include "oxXML.h"
#include "rsManager.h"
#include "slaLayerCombination.h"
#include "slaLayerManager.h"

namespace
{
// The registering code picks these paths by index and the removing code loops over the whole
// arrays, so reordering an entry binds a path to another member.
constexpr const char* kSamplerModule = "LIVE";
constexpr const char* kRenderPaths[] = {"Live/Capacity", "Live/Sampling", "Live/Autofill", "Live/Enable"};
constexpr const char* kTraficPaths[] = {"Live/Trafic/Percentage Sampling", "Live/Trafic/Percentage Citizen",
                                        "Live/Trafic/Percentage Casting n-1", "Live/Trafic/Percentage Casting n+1",
                                        "Live/Trafic/Sampling/BehaviourSettings"};
constexpr const char* kSettingsPaths[] = {"Live/Settings/Capacity", "Live/Settings/Sampling", "Live/Settings/Autofill"};

// The first child of exactly that name; null when none.
const oxXMLElement* ExactChild(const oxXMLElement* parent, const char* name)
{
    // A null parent counts as one without children, so lookups can be nested: a missing outer
    // element gives null at the end of the chain.
    for (const oxXMLElement* child = parent ? parent->GetFirstChild() : nullptr; child; child = child->GetNextSibling())
        if (std::strcmp(child->GetName(), name) == 0)
            return child;
    return nullptr;
}

// The first child of that name compared without case; null when none.
const oxXMLElement* ChildNoCase(const oxXMLElement* parent, const char* name)
{
    for (const oxXMLElement* child = parent ? parent->GetFirstChild() : nullptr; child; child = child->GetNextSibling())
        if (strcasecmp(child->GetName(), name) == 0)
            return child;
    return nullptr;
}

// The element's text as a finite f32; false (value untouched) for text that is not one.
bool ReadF32(const oxXMLElement* element, f32& value)
{
    if (!element)
        return false;
    const char* text = element->GetData();
    // Blank text is refused here. Otherwise strtof would convert nothing and return 0, which is a
    // legitimate value.
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
        ++text;
    if (!*text)
        return false;
    char* end = nullptr;
    // strtof reports a range error only through errno and never clears it, so an old error would
    // make a good number look bad.
    errno = 0;
    const f32 read = std::strtof(text, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r'))
        ++end;
    // The whole text must be the number: "0.5 " reads as 0.5, while "0.5x" stops at the x and is
    // refused. The self-comparison rejects NaN, and the two bounds reject a written "inf", for
    // which errno stays 0.
    if (errno != 0 || !end || *end != '\0' || !(read == read) || read > 3.4028235e38f || read < -3.4028235e38f)
        return false;
    value = read;
    return true;
}

// The child's value into value when it is there and reads.
void ReadChildF32(const oxXMLElement* parent, const char* name, f32& value)
{
    // A missing or malformed child leaves the caller's value as it was, so whatever the caller put
    // there beforehand acts as the default.
    f32 read = 0.0f;
    if (ReadF32(ChildNoCase(parent, name), read))
        value = read;
}

// A traffic kind named exactly by its value name; false for any other text.
bool KindOf(const char* name, stETrafficBehaviour& kind)
{
    s32 value = -1;
    if (!oxEnumText<stETrafficBehaviour>::s_GetInstance()->FromText(name, value))
        return false;
    // Callers index arrays of stETrafficBehaviour_COUNT entries with the result, so the count
    // itself is refused along with negative values.
    if (value < 0 || value >= stETrafficBehaviour_COUNT)
        return false;
    kind = (stETrafficBehaviour)value;
    return true;
}

bool CheckKind(stETrafficBehaviour kind)
{
    // The unsigned cast lets one comparison cover both ends: -1 becomes 4294967295 and fails like
    // any kind that is too large.
    const bool valid = (u32)kind < stETrafficBehaviour_COUNT;
    OX_ASSERT_TEXT(valid, kSamplerModule, "( _eBehaviour < stETrafficBehaviour_COUNT )", "corruption.");
    return valid;
}
} // namespace

lsnTraficSampler::lsnTraficSampler() = default;

lsnTraficSampler::~lsnTraficSampler()
{
    // The render tree's callbacks hold this object's address, so they have to go before the object
    // does, even when Shutdown was not called.
    UnregisterRenderSettings();
    delete m_pBehaviourSettings;
    delete m_pLayers;
}

bool lsnTraficSampler::Init()
{
    // Existing containers are kept, so a repeated Init neither leaks them nor loses what was read.
    if (!m_pLayers)
    {
        m_pLayers = new std::vector<lsnTraficSamplingLayer>();
        m_pLayers->reserve(s_uLayerRoom);
    }
    if (!m_pBehaviourSettings)
        m_pBehaviourSettings = new lsnTraficBehaviourSettings();
    return clSingleton<lsnTraficSampler>::Init();
}

bool lsnTraficSampler::Start()
{
    // ReadConfiguration multiplies into the triples, so without this reset a second Start would
    // apply the root modifiers twice. The elements are overwritten in place, which keeps the
    // addresses handed out by RegisterProperties valid.
    if (m_pBehaviourSettings)
        for (lsnTraficBehaviourTriple& triple : m_pBehaviourSettings->m_vTriples)
            triple = lsnTraficBehaviourTriple();
    if (cbXMLBank::s_HasInstance())
    {
        oxXMLPtr document = cbXMLBank::s_GetInstance()->GetXML(s_szConfigFile);
        if (document)
            ReadConfiguration(document.get());
    }
    RegisterRenderSettings();
    for (f32& factor : m_afBehaviourFactor)
        factor = 1.0f;
    clSingleton<lsnTraficSampler>::Start();
    return true;
}

bool lsnTraficSampler::Shutdown()
{
    // Emptied but not freed, since reading only appends: a later Start fills the list from the
    // beginning.
    if (m_pLayers)
        m_pLayers->clear();
    UnregisterRenderSettings();
    return clSingleton<lsnTraficSampler>::Shutdown();
}

bool lsnTraficSampler::Destroy()
{
    // The pointers are nulled after deletion so that the destructor's own deletes do nothing and a
    // later Init allocates again. Properties bound by RegisterProperties point into these settings
    // and must be unregistered first.
    delete m_pBehaviourSettings;
    m_pBehaviourSettings = nullptr;
    delete m_pLayers;
    m_pLayers = nullptr;
    return clSingleton<lsnTraficSampler>::Destroy();
}

void lsnTraficSampler::ReadConfiguration(const oxXMLElement* document)
{
    const oxXMLElement* root = ExactChild(ExactChild(document, "sampler"), "t");
    if (!root || !m_pBehaviourSettings || !m_pLayers)
        return;
    std::vector<lsnTraficBehaviourTriple>& triples = m_pBehaviourSettings->m_vTriples;
    if (const oxXMLElement* settings = ExactChild(root, "behaviourssettings"))
        for (const oxXMLElement* child = settings->GetFirstChild(); child; child = child->GetNextSibling())
        {
            stETrafficBehaviour kind = stETrafficBehaviour_COUNT;
            // Children that name no kind are skipped here, whereas inside a layer the same mistake
            // drops the whole layer.
            if (!KindOf(child->GetName(), kind))
                continue;
            ReadChildF32(child, "mod_capacity", triples[kind].m_fCapacity);
            ReadChildF32(child, "mod_sampling", triples[kind].m_fSampling);
            ReadChildF32(child, "mod_autofill", triples[kind].m_fAutofill);
        }
    // The root modifiers start at 1, so an absent one changes nothing. The percentages and casting
    // values below are read directly into the members and keep their previous value when absent.
    f32 capacity = 1.0f;
    f32 sampling = 1.0f;
    f32 autofill = 1.0f;
    ReadChildF32(root, "mod_capacity", capacity);
    ReadChildF32(root, "mod_sampling", sampling);
    ReadChildF32(root, "mod_autofill", autofill);
    ReadChildF32(root, "percentage_sampling", m_fPercentageSampling);
    ReadChildF32(root, "percentage_citizen", m_fPercentageCitizen);
    ReadChildF32(root, "casting_up", m_fCastingUp);
    ReadChildF32(root, "casting_down", m_fCastingDown);
    // Runs after the per-kind values are read and covers kinds the file does not mention as well.
    // With a root "mod_sampling" of 2, a kind set to 0.3 ends at 0.6 and an unmentioned one goes
    // from 0.1 to 0.2.
    for (lsnTraficBehaviourTriple& triple : triples)
    {
        triple.m_fCapacity *= capacity;
        triple.m_fSampling *= sampling;
        triple.m_fAutofill *= autofill;
    }
    oxRepeatedReport refused(kSamplerModule, oxLogType_ERROR, s_szConfigFile);
    oxRepeatedReport dropped(kSamplerModule, oxLogType_ERROR, s_szConfigFile);
    // Counts "layer" elements only, dropped and refused ones included, so the number in a report
    // is the zero-based position among the file's layers.
    u32 index = 0;
    for (const oxXMLElement* child = root->GetFirstChild(); child; child = child->GetNextSibling())
        if (std::strcmp(child->GetName(), "layer") == 0)
            ReadLayer(*child, index++, refused, dropped);
}

void lsnTraficSampler::ReadLayer(const oxXMLElement& element, u32 index, oxRepeatedReport& refused,
                                 oxRepeatedReport& dropped)
{
    // The limit applies to layers kept, so a dropped one uses up no place.
    if (m_pLayers->size() >= s_uMaxLayers)
    {
        OX_REPEATED_REPORT(refused, "[lsnTraficSampler] %s : layer %u refused, at most %u layers are read.",
                           s_szConfigFile, index, s_uMaxLayers);
        return;
    }
    lsnTraficSamplingLayer layer;
    layer.m_fsName = oxFixedString(element.GetData());
    // Holds the first problem found; later checks do not replace it, and the layer is added only
    // if it is still null at the end.
    const char* reason = nullptr;
    const oxXMLAttribute* type = element.FindAttribute("type");
    if (!ReadF32(ChildNoCase(&element, "multiplier"), layer.m_fMultiplier))
        reason = "no \"multiplier\"";
    if (!type)
        reason = reason ? reason : "no \"type\"";
    else if (strcasecmp(type->GetValue(), "pop") == 0)
        layer.m_iType = lsnETraficLayerType_POP;
    else if (strcasecmp(type->GetValue(), "services") == 0)
        layer.m_iType = lsnETraficLayerType_SERVICES;
    else if (strcasecmp(type->GetValue(), "plus") == 0)
        layer.m_iType = lsnETraficLayerType_PLUS;
    else if (strcasecmp(type->GetValue(), "gem") == 0)
        layer.m_iType = lsnETraficLayerType_GEM;
    else
        reason = reason ? reason : "a \"type\" that names no layer type";
    // The block is optional. A kind without a child keeps its default query, and the loop stops as
    // soon as a reason is set.
    if (const oxXMLElement* behaviours = ExactChild(&element, "behaviours"))
        for (const oxXMLElement* child = behaviours->GetFirstChild(); child && !reason; child = child->GetNextSibling())
        {
            stETrafficBehaviour kind = stETrafficBehaviour_COUNT;
            if (!KindOf(child->GetName(), kind))
                reason = "a \"behaviours\" child that names no traffic kind";
            else
                layer.m_afsQueries[kind] = oxFixedString(child->GetData());
        }
    if (reason)
    {
        OX_REPEATED_REPORT(dropped, "[lsnTraficSampler] %s : layer %u (\"%s\") dropped: %s.", s_szConfigFile, index,
                           element.GetData(), reason);
        return;
    }
    m_pLayers->push_back(layer);
}

f32 lsnTraficSampler::GetCapacity(stETrafficBehaviour kind) const
{
    if (!CheckKind(kind) || !m_pBehaviourSettings)
        return 0.0f;
    // For example, a behaviour factor of 1, a triple capacity of 0.8 and a global capacity of 0.5
    // give 0.4. A zero in any of the three switches the kind off.
    return m_afBehaviourFactor[kind] * m_pBehaviourSettings->m_vTriples[kind].m_fCapacity * m_fCapacity;
}

f32 lsnTraficSampler::GetSampling(stETrafficBehaviour kind) const
{
    if (!CheckKind(kind) || !m_pBehaviourSettings)
        return 0.0f;
    return m_afBehaviourFactor[kind] * m_pBehaviourSettings->m_vTriples[kind].m_fSampling * m_fSampling;
}

void lsnTraficSampler::ApplyCasting(oxString& culture) const
{
    if (culture.IsEmpty() || !lmdLiveRandom::s_HasInstance())
        return;
    // One draw decides both direction and whether to move. With both castings at 0.1, x = 0.05
    // takes the previous name, 0.15 the next, and 0.2 or more returns before the layer lookup.
    const f32 x = lmdLiveRandom::s_GetInstance()->RandomFloat(1.0f);
    if (x >= m_fCastingDown + m_fCastingUp)
        return;
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    const auto* demography =
        layers ? dynamic_cast<const slaLayerCombination*>(layers->FindLayerById(slaELayerName_Demography)) : nullptr;
    if (!demography)
        return;
    const oxVector<oxString>& names = demography->GetSubLayerNames();
    for (u32 i = 0; i < names.size(); ++i)
    {
        // Names match without regard to case, and the first match ends the search. A culture
        // absent from the sub-layers falls out of the loop unchanged.
        if (strcasecmp(names[i].c_str(), culture.c_str()) != 0)
            continue;
        if (x < m_fCastingDown)
        {
            if (i > 0)
                culture = names[i - 1];
        }
        else if (i + 1 < names.size())
            culture = names[i + 1];
        return;
    }
}

void lsnTraficSampler::RegisterProperties(mpBasePropertySet* settings)
{
    auto* tree = dynamic_cast<mpPropertyTree*>(settings);
    if (!tree)
        return;
    // The tree receives addresses of members and of triples inside the vector, so the vector must
    // not be resized or freed while they are registered.
    tree->AddVariable(kTraficPaths[0], &m_fPercentageSampling, 0);
    tree->AddVariable(kTraficPaths[1], &m_fPercentageCitizen, 0);
    tree->AddVariable(kTraficPaths[2], &m_fCastingDown, 0);
    tree->AddVariable(kTraficPaths[3], &m_fCastingUp, 0);
    if (m_pBehaviourSettings)
        for (u32 kind = 0; kind < stETrafficBehaviour_COUNT; ++kind)
        {
            const oxFixedString* name = oxEnumText<stETrafficBehaviour>::s_GetInstance()->GetText((s32)kind);
            if (!name)
                continue;
            std::string prefix = kTraficPaths[4];
            prefix += '/';
            prefix += name->c_str();
            lsnTraficBehaviourTriple& triple = m_pBehaviourSettings->m_vTriples[kind];
            tree->AddVariable((prefix + "/Capacity").c_str(), &triple.m_fCapacity, 0);
            tree->AddVariable((prefix + "/Sampling").c_str(), &triple.m_fSampling, 0);
            tree->AddVariable((prefix + "/Autofill").c_str(), &triple.m_fAutofill, 0);
        }
    tree->AddVariable(kSettingsPaths[0], &m_fCapacity, 0);
    tree->AddVariable(kSettingsPaths[1], &m_fSampling, 0);
    tree->AddVariable(kSettingsPaths[2], &m_fAutofill, 0);
}

void lsnTraficSampler::UnregisterProperties(mpBasePropertySet* settings)
{
    auto* tree = dynamic_cast<mpPropertyTree*>(settings);
    if (!tree)
        return;
    // The last of these paths is the common prefix of the per-kind entries, so they need no loop
    // of their own.
    for (const char* path : kTraficPaths)
        tree->RemovePath(path);
    for (const char* path : kSettingsPaths)
        tree->RemovePath(path);
}

void lsnTraficSampler::RegisterRenderSettings()
{
    rsManagerPtr render = rsManager::s_GetInstance();
    // Without a render manager the flag stays false, so the next Start tries again; once it is
    // set, a repeated Start adds nothing twice.
    if (!render || m_bRenderSettingsRegistered)
        return;
    mpPropertyTree& tree = render->GetProperties();
    tree.AddVariable(
        kRenderPaths[0], [this]() { return m_fCapacity; }, [this](f32 value) { m_fCapacity = value; }, 0);
    tree.AddVariable(
        kRenderPaths[1], [this]() { return m_fSampling; }, [this](f32 value) { m_fSampling = value; }, 0);
    tree.AddVariable(
        kRenderPaths[2], [this]() { return m_fAutofill; }, [this](f32 value) { m_fAutofill = value; }, 0);
    // Unlike the three factors, this entry touches no sampler member: it forwards to the context
    // manager's static switch.
    tree.AddVariable(
        kRenderPaths[3], []() { return lsnContextManager::s_IsEnabled(); },
        [](bool value) { lsnContextManager::s_SetEnabled(value); }, 0);
    m_bRenderSettingsRegistered = true;
}

void lsnTraficSampler::UnregisterRenderSettings()
{
    if (!m_bRenderSettingsRegistered)
        return;
    // Cleared before the manager is looked up, so the sampler counts as unregistered even when the
    // manager, and its tree, can no longer be reached.
    m_bRenderSettingsRegistered = false;
    rsManagerPtr render = rsManager::s_GetInstance();
    if (!render)
        return;
    for (const char* path : kRenderPaths)
        render->GetProperties().RemovePath(path);
}
