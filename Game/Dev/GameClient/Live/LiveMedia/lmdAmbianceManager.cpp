/*
 * Reads ambiance entries from an XML document and turns view states, camera data and traffic
 * reports into fades and volumes on the sound streams. OnNotify unblocks the frame step and sets
 * the mode; in dynamic mode FrameUpdate samples the data layers periodically and passes the
 * resulting change to Play. ReportTraffic gathers levels per behaviour kind, which FrameUpdate
 * uses and then clears. Init must run before Ignite, since it allocates the lists that Ignite
 * fills. The current layer entry is a pointer into those lists, so it is dropped whenever they are
 * refilled or freed.
 */
#include "lmdAmbianceManager.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "cbXMLBank.h"
#include "cglTimeDesc.h"
#include "lbLiveLinks.h"
#include "lmdLiveRandom.h"
#include "mmPnt.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxEnumText.h"
#include "oxLog.h"
#include "oxRepeatedReport.h"
#include "oxXML.h"
#include "sdbSoundManager.h"
#include "sdbSoundStreamManager.h"
#include "sdbTimerGroup.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"
#include "strTrackTypes.h"

namespace
{
constexpr const char* kChannel = "LIVE";

// ReadSettings picks these by position, radius at 0 and samples at 1, so the order must match its
// indexes.
constexpr cbSettingDecl kSettings[] = {
    cbSettingDecl::F32(lmdAmbianceManager::s_szRadiusSetting, "30"),
    cbSettingDecl::U32(lmdAmbianceManager::s_szSamplesSetting, "6"),
};

// The view states (numbered by the view layer) in which ambiance plays.
constexpr s32 kStatePlay = 0;
constexpr s32 kStateEarthView = 4;
constexpr s32 kStateAvatar = 8;
constexpr s32 kStateVisit = 9;

// A float spelled out whole (blanks around it allowed) and finite.
bool ParseFloat(const oxString& text, f32& out)
{
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t' || *begin == '\r' || *begin == '\n')
        ++begin;
    if (!*begin)
        return false;
    char* end = nullptr;
    // strtof sets errno only on failure, so a stale ERANGE from an earlier call would reject a
    // good number.
    errno = 0;
    const f32 value = std::strtof(begin, &end);
    // "inf" and "nan" are spellings strtof accepts; the finite test refuses them.
    if (end == begin || errno == ERANGE || !std::isfinite(value))
        return false;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        ++end;
    // Anything left after the blanks spoils the value: "12 m" stops at the m and is refused, with
    // out untouched.
    if (*end)
        return false;
    out = value;
    return true;
}

// The behaviour kind named or numbered by the text: a value below the kind count.
bool ParseKind(const oxString& text, u32& out)
{
    s32 value = -1;
    if (oxEnumText<stETrafficBehaviour>::s_GetInstance()->FromText(text.c_str(), value))
    {
        // A name the enum knows but whose value lies outside the per-kind arrays is refused here,
        // without trying it as a number.
        if (value < 0 || value >= (s32)lmdTRAFFIC_KINDS)
            return false;
        out = (u32)value;
        return true;
    }
    const char* begin = text.c_str();
    // strtoul would accept leading blanks and a sign, and turn "-1" into a huge value, so the
    // first character has to be a digit.
    if (*begin < '0' || *begin > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long number = std::strtoul(begin, &end, 10);
    // With four kinds, "3" passes while "4" and "2x" are refused.
    if (*end || errno == ERANGE || number >= lmdTRAFFIC_KINDS)
        return false;
    out = (u32)number;
    return true;
}

// The text of the child of that name (case ignored); false when there is none.
bool ChildText(const oxXMLElement& element, const char* name, oxString& out)
{
    // Only direct children are looked at, and the first match wins when a name is repeated.
    for (const oxXMLElement* child = element.GetFirstChild(); child; child = child->GetNextSibling())
        if (strcasecmp(child->GetName(), name) == 0)
        {
            out = child->GetData();
            return true;
        }
    return false;
}

// A named float value: false, with the Error logged, when missing or unreadable.
bool ChildFloat(const oxXMLElement& element, const char* name, f32& out)
{
    oxString text;
    if (!ChildText(element, name, text))
    {
        OX_ERROR(kChannel, "[lmdAmbianceManager] \"%s\" entry without \"%s\" dropped.", element.GetName(), name);
        return false;
    }
    if (!ParseFloat(text, out))
    {
        OX_ERROR(kChannel, "[lmdAmbianceManager] \"%s\" entry with \"%s\" '%s' that is no number dropped.",
                 element.GetName(), name, text.c_str());
        return false;
    }
    return true;
}

// Only a missing child is refused; one that is present with empty text passes.
bool ChildString(const oxXMLElement& element, const char* name, oxString& out)
{
    if (ChildText(element, name, out))
        return true;
    OX_ERROR(kChannel, "[lmdAmbianceManager] \"%s\" entry without \"%s\" dropped.", element.GetName(), name);
    return false;
}

// The layer's name is the element's own text; the other values are its children. The entry is
// appended only once complete, so a dropped element leaves the lists as they were.
bool ReadLayer(const oxXMLElement& element, lmdAmbianceLists& lists)
{
    lmdLayerAmbiance entry;
    entry.m_sLayer = element.GetData();
    // Every value is read so that each missing one is named.
    const bool multiplier = ChildFloat(element, "multiplier", entry.m_fMultiplier);
    const bool threshold = ChildFloat(element, "threshold", entry.m_fThreshold);
    const bool sound = ChildString(element, "sound", entry.m_sSound);
    const bool height = ChildFloat(element, "soundheight", entry.m_fSoundHeight);
    if (!(multiplier && threshold && sound && height))
        return false;
    lists.m_vLayers.push_back(entry);
    return true;
}

// The "type" child chooses the list and the element's own text gives the kind. ParseKind keeps the
// kind below lmdTRAFFIC_KINDS, which makes it a valid index into the arrays below.
bool ReadTraffic(const oxXMLElement& element, lmdAmbianceLists& lists)
{
    oxString type;
    if (!ChildText(element, "type", type))
    {
        OX_ERROR(kChannel, "[lmdAmbianceManager] \"traffic\" entry without \"type\" dropped.");
        return false;
    }
    const bool ambiance = strcasecmp(type.c_str(), "AMBIANCE") == 0;
    if (!ambiance && strcasecmp(type.c_str(), "SOUND") != 0)
    {
        OX_ERROR(kChannel, "[lmdAmbianceManager] \"traffic\" entry of type '%s' dropped.", type.c_str());
        return false;
    }
    const oxString kindText = element.GetData();
    u32 kind = 0;
    if (!ParseKind(kindText, kind))
    {
        OX_ERROR(kChannel, "[lmdAmbianceManager] \"traffic\" entry of kind '%s' that is no behaviour kind dropped.",
                 kindText.c_str());
        return false;
    }
    // A SOUND entry needs nothing but its stream name; thresholds and height are read for AMBIANCE
    // alone.
    if (!ambiance)
    {
        lmdTrafficSound entry;
        if (!ChildString(element, "sound", entry.m_sSound))
            return false;
        lists.m_vTrafficSounds[kind].push_back(entry);
        return true;
    }
    lmdTrafficAmbiance entry;
    const bool sound = ChildString(element, "sound", entry.m_sSound);
    const bool low = ChildFloat(element, "thresholdMin", entry.m_fThresholdMin);
    const bool high = ChildFloat(element, "thresholdMax", entry.m_fThresholdMax);
    const bool height = ChildFloat(element, "soundheight", entry.m_fSoundHeight);
    if (!(sound && low && high && height))
        return false;
    lists.m_vTrafficAmbiances[kind].push_back(entry);
    return true;
}

// Null when there is no sound manager, so each caller tests the answer before using it.
sdbSoundStreamManager* FindStreams()
{
    sdbSoundManager* sound = sdbSoundManager::s_HasInstance() ? sdbSoundManager::s_GetInstance() : nullptr;
    return sound ? sound->GetStreamManager() : nullptr;
}

// The height of the current camera data; false when there is no camera manager or data.
bool CurrentCameraHeight(f32& height)
{
    lbLiveCameraData data;
    const lbLiveLinks& links = lbLiveLinks::s_Get();
    if (!links.m_pfnCameraData || !links.m_pfnCameraData(data))
        return false;
    height = data.m_fHeight;
    return true;
}
} // namespace

u32 lmdReadAmbiances(const oxXMLElement* document, lmdAmbianceLists& lists)
{
    const oxXMLElement* root = document ? document->FindPath("ambiances") : nullptr;
    if (!root)
        return 0;
    // The entries dropped for one reason are one report for the file.
    const oxXML* file = dynamic_cast<const oxXML*>(document);
    // The scope has to outlive the loop, because the Errors it groups are logged by the readers
    // called there.
    oxRepeatedReportScope once(file && !file->GetFileName().IsEmpty() ? file->GetFileName().c_str() : "ambiances");
    u32 kept = 0;
    // Elements of any other name are passed over without a report and are not counted.
    for (const oxXMLElement* element = root->GetFirstChild(); element; element = element->GetNextSibling())
    {
        if (strcasecmp(element->GetName(), "layer") == 0)
            kept += ReadLayer(*element, lists) ? 1u : 0u;
        else if (strcasecmp(element->GetName(), "traffic") == 0)
            kept += ReadTraffic(*element, lists) ? 1u : 0u;
    }
    return kept;
}

// A soundheight of 50 seen from a height of 200 gives 0.25, so 25; from 40 it gives 1.25, capped
// to 100. Heights below 1 count as 1, which also avoids a division by zero.
u8 lmdAmbianceVolume(f32 soundHeight, f32 cameraHeight)
{
    f32 volume = soundHeight / std::max(cameraHeight, 1.0f);
    // Written as a negated test so that NaN also lands on full volume; after both tests the cast
    // gets a value from 0 to 100.
    if (!(volume < 1.0f))
        volume = 1.0f;
    if (!(volume > 0.0f))
        volume = 0.0f;
    return (u8)(volume * 100.0f);
}

MP_IMPLEMENT_PROPERTY_SET(lmdAmbianceManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(lmdAmbianceManager)

void lmdAmbianceManager::s_FillPropertySet(mpPropertySet<lmdAmbianceManager>& set)
{
    set.AddVariable(s_szRadiusSetting, &lmdAmbianceManager::m_fSamplingRadius, mpEFlag_NONE, "");
    set.AddVariable(s_szSamplesSetting, &lmdAmbianceManager::m_nSamplingSamples, mpEFlag_NONE, "");
}

cbSettingTable lmdAmbianceManager::s_GetSettings() { return cbMakeSettingTable(kSettings); }

lmdAmbianceManager::lmdAmbianceManager() { m_sName = "lmdAmbianceManager"; }

// The connected lambda holds this, and a signals2 connection does not disconnect by itself, so it
// is cut before the object goes.
lmdAmbianceManager::~lmdAmbianceManager() { m_FrameConnection.disconnect(); }

bool lmdAmbianceManager::Init()
{
    const bool ok = clManagerBase::Init();
    m_pLists = std::make_unique<lmdAmbianceLists>();
    m_pLists->m_vLayers.reserve(4);
    for (u32 kind = 0; kind < lmdTRAFFIC_KINDS; ++kind)
    {
        m_pLists->m_vTrafficAmbiances[kind].reserve(4);
        m_pLists->m_vTrafficSounds[kind].reserve(4);
        m_fKindTimers[kind] = 0.f;
        m_fKindLevels[kind] = 0.f;
    }
    // Points at the vector inside m_pLists. ReadAmbiances refills that vector in place, so the
    // address holds until Exit frees the lists.
    m_pCtSamples = &m_pLists->m_vLayers;
    m_pCurrentLayer = nullptr;
    m_fSamplingTimer = 0.f;
    return ok;
}

bool lmdAmbianceManager::Exit()
{
    // The frame signal is cut first, then both pointers into the lists are cleared before the
    // lists are freed.
    m_FrameConnection.disconnect();
    m_pCurrentLayer = nullptr;
    m_pCtSamples = nullptr;
    m_pLists.reset();
    return clManagerBase::Exit();
}

bool lmdAmbianceManager::Ignite(const cmIgniteContext& context)
{
    const bool ok = clManagerBase::Ignite(context);
    // Drops an earlier connection, so that igniting twice does not step the manager twice per
    // frame.
    m_FrameConnection.disconnect();
    m_FrameConnection = sdbConnectInGroup(context.m_pFirstSignal, sdbTIMER_GROUP, [this](const cglTimeDesc& desc) {
        // The block is tested here and not in FrameUpdate, so a direct call to FrameUpdate runs
        // even while blocked.
        if (!m_bBlocked)
            FrameUpdate(desc);
    });
    // Stays blocked until OnNotify hears of a view state in which ambiance plays.
    m_bBlocked = true;
    ReadSettings();
    oxXMLPtr document;
    if (cbXMLBank::s_HasInstance())
        document = cbXMLBank::s_GetInstance()->GetXML(s_szFile);
    // Without an XML bank the document is null, which leaves the lists empty.
    ReadAmbiances(document.get());
    return ok;
}

bool lmdAmbianceManager::Stop()
{
    // The lists and the camera mode are kept; the next Ignite reads the entries afresh.
    m_FrameConnection.disconnect();
    m_bBlocked = true;
    return clManagerBase::Stop();
}

void lmdAmbianceManager::ReadSettings()
{
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    if (!settings)
        return;
    // Reads into a copy, so the member keeps its value when the read answers false.
    f32 radius = m_fSamplingRadius;
    if (settings->Read(kSettings[0], radius))
        m_fSamplingRadius = radius;
    u32 samples = m_nSamplingSamples;
    if (settings->Read(kSettings[1], samples))
        m_nSamplingSamples = samples;
}

void lmdAmbianceManager::ReadAmbiances(const oxXMLElement* document)
{
    if (!m_pLists)
        return;
    // This points at an element of m_vLayers and would dangle once the vector is cleared.
    m_pCurrentLayer = nullptr;
    m_pLists->m_vLayers.clear();
    for (u32 kind = 0; kind < lmdTRAFFIC_KINDS; ++kind)
    {
        m_pLists->m_vTrafficAmbiances[kind].clear();
        m_pLists->m_vTrafficSounds[kind].clear();
    }
    lmdReadAmbiances(document, *m_pLists);
}

void lmdAmbianceManager::Play(const PendingChange& pending)
{
    if (!pending.m_bChanged)
        return;
    sdbSoundStreamManager* streams = FindStreams();
    if (!streams)
        return;
    // Sent on every change, before any new stream starts. A change with an empty name ends after
    // this call, which is how callers drop an ambiance without choosing another.
    streams->PlayFade(sdbSoundStreamManagerEHandle_AMBIANCE, "", s_fFadeSeconds, false);
    if (pending.m_sName.IsEmpty())
        return;
    // The volume is set before the fade that starts the stream.
    streams->SetTrackVolume(sdbSoundStreamManagerEHandle_AMBIANCE, pending.m_sName.c_str(), pending.m_uVolume);
    streams->PlayFade(sdbSoundStreamManagerEHandle_AMBIANCE, pending.m_sName.c_str(), s_fFadeSeconds, true);
}

void lmdAmbianceManager::FrameUpdate(const cglTimeDesc& timeDesc)
{
    OX_ASSERT_TEXT(m_pCtSamples != nullptr, kChannel, "m_pCtSamples", "[lmdAmbianceManager] NULL pointer.");
    if (!m_pCtSamples || m_eCameraMode != lmdEAmbianceMode_DYNAMIC)
        return;
    // The timer starts at 0, so the first dynamic frame with a positive delta samples at once.
    // Afterwards it is set back to the full period, and any overshoot is discarded.
    m_fSamplingTimer -= timeDesc.m_fDeltaTime;
    if (m_fSamplingTimer < 0.f)
    {
        m_fSamplingTimer = s_fSamplingPeriod;
        PendingChange pending;
        SampleLayers(pending);
        Play(pending);
        PlayTrafficAmbiances();
    }
    // Cleared every dynamic frame although read once per period, so traffic ambiances judge the
    // latest reports and not a peak over two seconds.
    for (f32& level : m_fKindLevels)
        level = 0.f;
}

// Chooses the entry with the highest scaled mean among those that reach their threshold, and fills
// pending only when that choice differs from the current one.
void lmdAmbianceManager::SampleLayers(PendingChange& pending)
{
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    const lbLiveLinks& links = lbLiveLinks::s_Get();
    if (!layers || !links.m_pfnCameraEyeTarget)
        return;
    P3f centre, target;
    const bool camera = links.m_pfnCameraEyeTarget(centre, target);
    OX_ASSERT_TEXT(camera, kChannel, "pCamera", "[lmdAmbianceManager] NULL pointer.");
    OX_ASSERT_TEXT(0 < m_nSamplingSamples, kChannel, "0 < m_nSamplingSamples", "[lmdAmbianceManager] Corruption.");
    // Leaving here keeps pending unchanged, so whatever plays goes on; only a completed sampling
    // can end it.
    if (!camera || m_nSamplingSamples == 0)
        return;
    const u32 count = m_nSamplingSamples;
    // Starts below any real level, so that an entry with a negative threshold can still win on a
    // negative level.
    f32 best = -FLT_MAX;
    const lmdLayerAmbiance* chosen = nullptr;
    for (const lmdLayerAmbiance& entry : *m_pCtSamples)
    {
        slaLayerBase* layer = layers->FindLayerByString(entry.m_sLayer);
        if (!layer)
            continue;
        f32 sum = 0.f;
        for (u32 i = 0; i < count; ++i)
        {
            // Spreads the points evenly on a circle around the camera's eye, at the eye's own z;
            // six samples stand 60 degrees apart.
            const f32 angle = 2.0f * (f32)M_PI * (f32)i / (f32)count;
            const P3f point(centre.x + m_fSamplingRadius * std::cos(angle),
                            centre.y + m_fSamplingRadius * std::sin(angle), centre.z);
            sum += layer->GetValueAt(point);
        }
        // Mean of the samples times the multiplier: a sum of 3 over 6 samples with multiplier 2
        // gives 1.0, enough for a threshold of 0.8. On equal levels the earlier entry stays.
        const f32 level = entry.m_fMultiplier * sum / (f32)count;
        if (level >= entry.m_fThreshold && level > best)
        {
            best = level;
            chosen = &entry;
        }
    }
    if (chosen && chosen != m_pCurrentLayer)
    {
        m_pCurrentLayer = chosen;
        f32 height = 0.f;
        // Without camera data the height stays 0, which the volume formula treats as 1.
        CurrentCameraHeight(height);
        pending.m_sName = chosen->m_sSound;
        pending.m_bChanged = true;
        pending.m_uVolume = lmdAmbianceVolume(chosen->m_fSoundHeight, height);
    }
    else if (!chosen && m_pCurrentLayer)
    {
        // No entry reached its threshold: the change carries no name, so Play starts nothing new.
        m_pCurrentLayer = nullptr;
        pending.m_sName.Clear();
        pending.m_bChanged = true;
    }
}

void lmdAmbianceManager::PlayTrafficAmbiances()
{
    sdbSoundStreamManager* streams = FindStreams();
    f32 height = 0.f;
    if (!streams || !CurrentCameraHeight(height))
        return;
    for (u32 kind = 0; kind < lmdTRAFFIC_KINDS; ++kind)
    {
        const f32 level = m_fKindLevels[kind];
        // m_pLists is not tested here: FrameUpdate has checked m_pCtSamples, which is set and
        // cleared together with it.
        for (const lmdTrafficAmbiance& entry : m_pLists->m_vTrafficAmbiances[kind])
        {
            // Both ends count as inside. A kind without reports has level 0 and matches a range
            // that includes 0.
            if (!(entry.m_fThresholdMin <= level && level <= entry.m_fThresholdMax))
                continue;
            if (!streams->IsSoundPlaying(entry.m_sSound.c_str()))
                streams->PlayFade(sdbSoundStreamManagerEHandle_AMBIANCE, entry.m_sSound.c_str(), s_fTrafficFadeSeconds,
                                  true);
            // Done for streams already playing too, so their volume follows the camera height at
            // each sampling.
            streams->SetTrackVolume(sdbSoundStreamManagerEHandle_AMBIANCE, entry.m_sSound.c_str(),
                                    lmdAmbianceVolume(entry.m_fSoundHeight, height));
        }
    }
}

void lmdAmbianceManager::ReportTraffic(u32 kind, f32 level, const cglTimeDesc& timeDesc, f32 volume)
{
    if (kind >= lmdTRAFFIC_KINDS || !m_pLists)
        return;
    // The first report of a new frame advances all the timers and clears the levels; later reports
    // of that frame skip this, so time is added once however many lanes report.
    if (timeDesc.m_uFrame != m_uLastTrafficFrame)
    {
        for (u32 k = 0; k < lmdTRAFFIC_KINDS; ++k)
        {
            m_fKindTimers[k] += timeDesc.m_fDeltaTime;
            m_fKindLevels[k] = 0.f;
        }
        m_uLastTrafficFrame = timeDesc.m_uFrame;
    }
    // Several lanes may share a kind; the busiest one sets its level.
    m_fKindLevels[kind] = std::max(m_fKindLevels[kind], level);
    // Refuses near-idle lanes and NaN, and keeps the division below away from zero.
    if (!(level >= 0.01f))
        return;
    lmdLiveRandom* random = lmdLiveRandom::s_HasInstance() ? lmdLiveRandom::s_GetInstance() : nullptr;
    if (!random)
        return;
    // At level 1 the wait is 8 to 16 seconds, at level 0.5 it is 16 to 32. It is drawn anew at
    // each report.
    const f32 wait = (random->RandomFloat(8.0f) + 8.0f) / level;
    if (wait > m_fKindTimers[kind])
        return;
    const std::vector<lmdTrafficSound>& sounds = m_pLists->m_vTrafficSounds[kind];
    sdbSoundStreamManager* streams = FindStreams();
    // RandomInt needs a count of at least 1, so an empty list has to leave before the draw.
    if (sounds.empty() || !streams)
        return;
    const lmdTrafficSound& sound = sounds[random->RandomInt((u32)sounds.size())];
    // Leaves the timer running, so a later report can try again without a new wait from zero.
    if (streams->IsSoundPlaying(sound.m_sSound.c_str()))
        return;
    streams->PlayTrack(sdbSoundStreamManagerEHandle_SOUND, sound.m_sSound.c_str());
    const f32 clamped = std::min(std::max(volume, 0.0f), 1.0f);
    streams->SetTrackVolume(sdbSoundStreamManagerEHandle_SOUND, sound.m_sSound.c_str(), (s32)(clamped * 100.0f));
    // Restarted only once a sound has been started.
    m_fKindTimers[kind] = 0.f;
}

void lmdAmbianceManager::OnNotify(s32 type, s32 param, void* data)
{
    (void)param;
    if (type == 1)
    {
        // For this type the pointer's value is itself the view state's index; it is never
        // dereferenced.
        const s32 state = (s32)(intptr_t)data;
        if (state == kStatePlay || state == kStateEarthView || state == kStateAvatar || state == kStateVisit)
        {
            // Only lifts the block; the mode still comes from a camera notification.
            m_bBlocked = false;
            return;
        }
        PendingChange pending;
        if (!m_sStaticAmbiance.IsEmpty())
        {
            m_sStaticAmbiance.Clear();
            pending.m_bChanged = true;
        }
        if (m_pCurrentLayer)
        {
            m_pCurrentLayer = nullptr;
            pending.m_bChanged = true;
        }
        // Without a mode FrameUpdate does no sampling, even after the block is lifted, until
        // camera data sets one again.
        m_eCameraMode = lmdEAmbianceMode_UNDEFINED;
        m_bBlocked = true;
        Play(pending);
        return;
    }
    if (type != 9 || m_bBlocked || !data)
        return;
    const lbLiveLinks& links = lbLiveLinks::s_Get();
    lbLiveCameraData camera;
    if (!links.m_pfnDescribeCameraData || !links.m_pfnDescribeCameraData(data, camera))
        return;
    const lmdEAmbianceMode mode = camera.m_LiveData.m_eAmbianceMode;
    PendingChange pending;
    if (mode == lmdEAmbianceMode_STATIC)
    {
        // Static and dynamic ambiance exclude each other: each mode lets go of what the other had
        // chosen.
        if (m_pCurrentLayer)
        {
            m_pCurrentLayer = nullptr;
            pending.m_bChanged = true;
        }
        const oxString& name = camera.m_LiveData.m_sAmbianceId;
        // The same name, case ignored, is no change, so moving between cameras that share an
        // ambiance does not restart it.
        if (strcasecmp(name.c_str(), m_sStaticAmbiance.c_str()) != 0)
        {
            m_sStaticAmbiance = name;
            pending.m_bChanged = true;
            pending.m_sName = name;
            pending.m_uVolume = name.IsEmpty() ? 0 : 100;
        }
    }
    else if (mode == lmdEAmbianceMode_DYNAMIC)
    {
        sdbSoundStreamManager* streams = FindStreams();
        // The chosen layer goes on playing across the camera change; only its volume is fitted to
        // the new camera's height.
        if (streams && m_pCurrentLayer)
            streams->SetTrackVolume(sdbSoundStreamManagerEHandle_AMBIANCE, m_pCurrentLayer->m_sSound.c_str(),
                                    lmdAmbianceVolume(m_pCurrentLayer->m_fSoundHeight, camera.m_fHeight));
        if (!m_sStaticAmbiance.IsEmpty())
        {
            m_sStaticAmbiance.Clear();
            pending.m_bChanged = true;
        }
    }
    else if (m_eCameraMode != lmdEAmbianceMode_UNDEFINED)
    {
        // Any other mode drops both choices, but only when coming from a set mode, so repeated
        // notifications send no further fades.
        m_pCurrentLayer = nullptr;
        m_sStaticAmbiance.Clear();
        pending.m_bChanged = true;
    }
    Play(pending);
    // Stored last, since the branch above compares against the previous mode.
    m_eCameraMode = mode;
}
