#pragma once
// The live layer's ambiance manager: the background sounds of the city view. A camera data
// either names a fixed ambiance (static mode) or lets the manager choose one every two
// seconds from the data layers sampled in a circle around the camera (dynamic mode); the
// traffic lanes report how busy they are per behaviour kind, which starts traffic ambiances
// and single traffic sounds. Ambiances play on the stream channel AMBIANCE, traffic sounds
// on SOUND. One of the live managers the live controller creates, steps and deletes.
#include <memory>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "clManagerBase.h"
#include "clSingleton.h"
#include "lsnCameraData.h"
#include "oxString.h"
#include "oxTypes.h"

class cglTimeDesc;
struct cbSettingTable;
class oxXMLElement;
template <class Class>
class mpPropertySet;

// One "layer" element: the data layer sampled and the ambiance it chooses.
struct lmdLayerAmbiance
{
    f32 m_fThreshold = 0.f;   // least sampled level at which the entry can be chosen
    f32 m_fMultiplier = 0.f;  // scales the sampled values
    oxString m_sSound;        // stream played
    oxString m_sLayer;        // data layer sampled
    f32 m_fSoundHeight = 0.f; // camera height up to which the sound plays at full volume
};

// One "traffic" element of type "AMBIANCE": plays while the kind's level is in the range.
struct lmdTrafficAmbiance
{
    f32 m_fThresholdMin = 0.f;
    f32 m_fThresholdMax = 0.f;
    f32 m_fSoundHeight = 0.f;
    oxString m_sSound;
};

// One "traffic" element of type "SOUND": a single sound drawn for a busy kind.
struct lmdTrafficSound
{
    oxString m_sSound;
};

// The four behaviour kinds of the traffic lanes.
constexpr u32 lmdTRAFFIC_KINDS = 4;

// The entries of an ambiance file, in file order; lists grow by entry.
struct lmdAmbianceLists
{
    std::vector<lmdLayerAmbiance> m_vLayers;
    std::vector<lmdTrafficAmbiance> m_vTrafficAmbiances[lmdTRAFFIC_KINDS];
    std::vector<lmdTrafficSound> m_vTrafficSounds[lmdTRAFFIC_KINDS];
};

// Appends the entries under the "ambiances" element of the document to the lists. Entries
// with a missing or unreadable value, or an unknown kind, are dropped with an Error on
// "LIVE"; a missing "ambiances" element adds nothing. Answers the number of entries kept.
u32 lmdReadAmbiances(const oxXMLElement* document, lmdAmbianceLists& lists);

// Volume percent of a sound with the given soundheight for a camera at the given height:
// soundheight / max(height, 1), capped at 1, times 100, truncated.
u8 lmdAmbianceVolume(f32 soundHeight, f32 cameraHeight);

class lmdAmbianceManager : public clSingleton<lmdAmbianceManager, clManagerBase>
{
public:
    CM_DECLARE_MANAGER_PROPERTIES(lmdAmbianceManager)

    static constexpr const char* s_szFile = "data/config/ambiances.cfg";
    static constexpr const char* s_szRadiusSetting = "Live/AmbianceManager/Sampling/Radius";
    static constexpr const char* s_szSamplesSetting = "Live/AmbianceManager/Sampling/Samples";
    static constexpr f32 s_fSamplingPeriod = 2.0f;
    static constexpr f32 s_fFadeSeconds = 5.0f;
    static constexpr f32 s_fTrafficFadeSeconds = 3.0f;

    // A decision's change, applied at once by Play.
    struct PendingChange
    {
        oxString m_sName;
        bool m_bChanged = false;
        u8 m_uVolume = 0;
    };

    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();
    lmdAmbianceManager();
    ~lmdAmbianceManager() override;

    static lmdAmbianceManager* s_GetInstance()
    {
        return clSingleton<lmdAmbianceManager, clManagerBase>::s_GetInstance();
    }

    void OnNotify(s32 type, s32 param, void* data) override;
    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;

    // The per-frame step: sampling every two seconds in dynamic mode, traffic ambiances.
    void FrameUpdate(const cglTimeDesc& timeDesc);
    // A traffic lane's report: its kind, its level, the frame and a volume in [0, 1].
    void ReportTraffic(u32 kind, f32 level, const cglTimeDesc& timeDesc, f32 volume);
    // Applies a pending change on the AMBIANCE channel.
    void Play(const PendingChange& pending);

    // Replaces the entries by those of the document (the file's reading, for tests too).
    void ReadAmbiances(const oxXMLElement* document);

    const lmdAmbianceLists* GetLists() const { return m_pLists.get(); }
    const lmdLayerAmbiance* GetCurrentLayerAmbiance() const { return m_pCurrentLayer; }
    lmdEAmbianceMode GetCameraAmbianceMode() const { return m_eCameraMode; }
    const oxString& GetStaticAmbiance() const { return m_sStaticAmbiance; }
    bool IsFrameUpdateBlocked() const { return m_bBlocked; }
    f32 GetKindTimer(u32 kind) const { return kind < lmdTRAFFIC_KINDS ? m_fKindTimers[kind] : 0.f; }
    f32 GetKindLevel(u32 kind) const { return kind < lmdTRAFFIC_KINDS ? m_fKindLevels[kind] : 0.f; }
    f32 GetSamplingRadius() const { return m_fSamplingRadius; }
    u32 GetSamplingSamples() const { return m_nSamplingSamples; }

private:
    void SampleLayers(PendingChange& pending);
    void PlayTrafficAmbiances();
    void ReadSettings();

    boost::signals2::connection m_FrameConnection;
    bool m_bBlocked = true; // the frame update runs only while ambiance plays
    lmdEAmbianceMode m_eCameraMode = lmdEAmbianceMode_UNDEFINED;
    oxString m_sStaticAmbiance;
    f32 m_fSamplingTimer = 0.f;
    f32 m_fSamplingRadius = 30.0f;
    u32 m_nSamplingSamples = 6;
    // The layer list is m_pLists->m_vLayers; the eight per-kind lists sit beside it.
    std::unique_ptr<lmdAmbianceLists> m_pLists;
    const std::vector<lmdLayerAmbiance>* m_pCtSamples = nullptr;
    const lmdLayerAmbiance* m_pCurrentLayer = nullptr;
    f32 m_fKindTimers[lmdTRAFFIC_KINDS] = {};
    f32 m_fKindLevels[lmdTRAFFIC_KINDS] = {};
    u32 m_uLastTrafficFrame = 0;
};
