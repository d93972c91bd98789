/*
 * Runs the ambiance manager against a real sound manager, with the camera and the soil levels
 * under the tests' control. The fixture puts its own functions into the live links, builds two
 * layers whose levels are plain fields, and feeds in a small XML text. A test then sends a play
 * state, changes the camera, and advances time by hand. What plays is read back from the stream
 * stacks by name. The tests without the fixture check the volume rule, a start with nothing around
 * the manager, and the shipped file.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfSoundFiles.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "cbGlobalSettings.h"
#include "cbXMLBank.h"
#include "cglTimeDesc.h"
#include "cglTimerSignal.h"
#include "lbLiveLinks.h"
#include "lmdAmbianceManager.h"
#include "lmdLiveRandom.h"
#include "msSoundDatabase.h"
#include "mpPropertyManager.h"
#include "msSoundEngine.h"
#include "oxXML.h"
#include "sdbSoundManager.h"
#include "sdbSoundStreamManager.h"
#include "sdbSoundStreamStack.h"
#include "slaLayerManager.h"
#include "slaLayerSoilMap.h"
#include "tfMilesControl.h"

namespace
{
constexpr s32 AMBIANCE = sdbSoundStreamManagerEHandle_AMBIANCE;
constexpr s32 SOUND = sdbSoundStreamManagerEHandle_SOUND;
// These two travel as the pointer-sized payload of notification 1, hence the casts through
// intptr_t in the tests.
constexpr s32 kStatePlay = 0;
constexpr s32 kStateLoading = 11;

// The camera the live links describe: its eye, height and ambiance.
lbLiveCameraData s_Camera;
// CameraEye returns this, so false makes sampling find no camera; SetUp puts it back to true for
// the next test.
bool s_bHasCamera = true;

bool CameraEye(P3f& eye, P3f& target)
{
    // Both points are filled in even when the answer is false. The position has no bearing on the
    // levels, because the soil sources below ignore their coordinates.
    eye = P3f(100.f, 200.f, 0.f);
    target = eye;
    return s_bHasCamera;
}
bool CameraData(lbLiveCameraData& out)
{
    out = s_Camera;
    return true;
}
bool Describe(const void* data, lbLiveCameraData& out)
{
    // The payload of a camera notification is read as a whole lbLiveCameraData, so whoever sends
    // one must point at that type; null is answered with false and leaves out untouched.
    if (!data)
        return false;
    out = *static_cast<const lbLiveCameraData*>(data);
    return true;
}

// Mixes good and bad entries on purpose. A traffic kind may be a name or a number, so VEHICLE
// fills kind 0 and "1" fills kind 1, while PLANE and 4 lie outside the kinds 0 to 3. The type is
// written in both letter cases, and both must be read.
const char* const kFile = "<ambiances>"
                          "<layer>Forest<multiplier>1</multiplier><threshold>0.5</threshold>"
                          "<sound>Birds</sound><soundheight>30</soundheight></layer>"
                          "<layer>Harbour<multiplier>2</multiplier><threshold>1</threshold>"
                          "<sound>Gulls</sound><soundheight>30</soundheight></layer>"
                          "<traffic>VEHICLE<type>sound</type><sound>Horn</sound></traffic>"
                          "<traffic>1<type>SOUND</type><sound>Steps</sound></traffic>"
                          "<traffic>PLANE<type>SOUND</type><sound>Jet</sound></traffic>"
                          "<traffic>4<type>SOUND</type><sound>Jet</sound></traffic>"
                          "<traffic>VEHICLE<type>AMBIANCE</type><sound>Road</sound><thresholdMin>0.5</thresholdMin>"
                          "<thresholdMax>1</thresholdMax><soundheight>30</soundheight></traffic>"
                          "</ambiances>";

// The real sound manager with its stream manager on the stand-in's clock, the real layer
// manager with two constant layers, the live random generator and the ambiance manager
// reading the file above.
class AmbianceTest : public ::testing::Test
{
protected:
    // The order matters: the sound side is running and its names are known before the ambiance
    // manager gets its lists. The manager is only initialised, not ignited, so no timer drives it
    // and each test calls FrameUpdate itself.
    void SetUp() override
    {
        tfEnsureStringTable();
        tfMilesReset();
        cbGlobalSettings::Create();
        cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("Sound/SoundManager/UseSound", true);
        ASSERT_TRUE(m_Sound.Init());
        ASSERT_TRUE(m_Sound.Ignite(cmIgniteContext()));
        ASSERT_NE(nullptr, m_Sound.GetStreamManager());
        msSoundDatabase& db = *m_Sound.GetEngine()->GetDataBase();
        // One tone file serves all the names, since the tests tell streams apart by name and never
        // by content.
        const std::string ogg = std::string(tfTestTempRoot()) + "/ambiance_tone.ogg";
        ASSERT_TRUE(tfSound::WriteOgg(ogg, 8000, 1, 16000));
        for (const char* name : {"Birds", "Gulls", "Horn", "Steps", "Road", "Town", "Sea"})
            db.ClearSound(db.AddStreamSound(name, ogg.c_str()));
        m_pForest = new slaLayerSoilMap();
        // The lambda reads the field at each call, so a test changes the level of the ground
        // simply by assigning m_fForest or m_fHarbour. It captures this, so the layers must not be
        // sampled after the fixture is gone.
        m_pForest->SetSoilSource([this](f32, f32) { return m_fForest; });
        m_Layers.AdoptLayer(m_pForest, "Forest");
        auto* harbour = new slaLayerSoilMap();
        harbour->SetSoilSource([this](f32, f32) { return m_fHarbour; });
        m_Layers.AdoptLayer(harbour, "Harbour");
        // A fixed seed makes the drawn waits the same on every run.
        m_Random.Reseed(7);
        lbLiveLinks& links = lbLiveLinks::s_Get();
        // The links are global to the process. The copy lets TearDown put back whatever was there,
        // so the functions above don't stay behind for other tests.
        m_Saved = links;
        links.m_pfnCameraEyeTarget = &CameraEye;
        links.m_pfnCameraData = &CameraData;
        links.m_pfnDescribeCameraData = &Describe;
        // The camera record is file-wide too, and without this reset the mode and ambiance of the
        // last test would carry over.
        s_Camera = lbLiveCameraData();
        s_bHasCamera = true;
        ASSERT_TRUE(m_Ambiance.Init());
        oxXML document;
        ASSERT_TRUE(document.Parse(kFile));
        m_Ambiance.ReadAmbiances(&document);
    }
    void TearDown() override
    {
        // The ambiance manager leaves first, while the sound manager it plays through is still up
        // and the camera links are still in place.
        m_Ambiance.Exit();
        lbLiveLinks::s_Get() = m_Saved;
        m_Sound.Stop();
        m_Sound.Exit();
        cbGlobalSettings::Destroy();
        tfMilesReset();
    }

    // The stack is dereferenced unchecked: use this only after SetUp has found the stream manager,
    // and with one of the two channels above.
    sdbSoundStreamStack& Stack(s32 channel) { return *m_Sound.GetStreamManager()->GetStack(channel); }
    // The names on the channel that are not fading out, front first, joined by spaces.
    std::string Live(s32 channel)
    {
        std::string out;
        // GetEntry answers null past the last entry, which ends the loop. With Gulls playing and
        // Birds fading out the result is "Gulls"; when every entry is fading it is the empty
        // string.
        for (size_t i = 0; const sdbSoundStreamEntry* e = Stack(channel).GetEntry(i); ++i)
            if (e->m_iState != sdbSoundStreamEntry::E_STATE_FADING_OUT)
                out += (out.empty() ? "" : " ") + e->m_sName;
        return out;
    }
    size_t Fading(s32 channel)
    {
        size_t n = 0;
        // The comparison adds 1 for a fading entry and 0 for another.
        for (size_t i = 0; const sdbSoundStreamEntry* e = Stack(channel).GetEntry(i); ++i)
            n += e->m_iState == sdbSoundStreamEntry::E_STATE_FADING_OUT;
        return n;
    }
    // Changes the camera the way the game announces it: first the shared record that CameraData
    // answers from, then notification 9 with a copy of it. The copy lives only for the call. The
    // default height of 10 is below the sound height of 30 used in the file, which means full
    // volume.
    void SwitchCamera(lmdEAmbianceMode mode, const char* id = "", f32 height = 10.f)
    {
        s_Camera.m_fHeight = height;
        s_Camera.m_LiveData.m_eAmbianceMode = mode;
        s_Camera.m_LiveData.m_sAmbianceId = id;
        lbLiveCameraData record = s_Camera;
        m_Ambiance.OnNotify(9, 0, &record);
    }
    void Sample()
    {
        cglTimeDesc desc;
        // Longer than the two seconds between samplings, so one call is enough to sample whenever
        // the manager is not blocked.
        desc.m_fDeltaTime = 2.5f;
        m_Ambiance.FrameUpdate(desc);
    }

    // The managers' names need the string table before they are built.
    struct StringTable
    {
        // Members are built in the order they are declared and before SetUp runs, so this one has
        // to stay ahead of the managers; the call in SetUp would come too late for their
        // constructors.
        StringTable() { tfEnsureStringTable(); }
    } m_StringTable;
    // Declared ahead of the managers, so it records from before they are built until after they
    // are destroyed.
    tfRecordingLog m_Log;
    sdbSoundManager m_Sound;
    slaLayerManager m_Layers{nullptr};
    slaLayerSoilMap* m_pForest = nullptr;
    // The levels the two layers report everywhere on the map.
    f32 m_fForest = 0.f;
    f32 m_fHarbour = 0.f;
    lmdLiveRandom m_Random;
    lbLiveLinks m_Saved;
    // Declared last and so destroyed first, while the sound, layer and random objects it works
    // with still exist.
    lmdAmbianceManager m_Ambiance;
};
} // namespace

TEST_F(AmbianceTest, TheFileKeepsItsGoodEntriesInOrderAndDropsTheOthersWithAnError)
{
    const lmdAmbianceLists& lists = *m_Ambiance.GetLists();
    ASSERT_EQ(2u, lists.m_vLayers.size());
    EXPECT_STREQ("Forest", lists.m_vLayers[0].m_sLayer.c_str());
    EXPECT_STREQ("Gulls", lists.m_vLayers[1].m_sSound.c_str());
    EXPECT_EQ(2.f, lists.m_vLayers[1].m_fMultiplier);
    // VEHICLE appears twice in the file, and its type decides the list: the sound entry lands
    // here, the ambiance entry in m_vTrafficAmbiances under the same kind.
    ASSERT_EQ(1u, lists.m_vTrafficSounds[0].size());
    EXPECT_STREQ("Horn", lists.m_vTrafficSounds[0][0].m_sSound.c_str());
    ASSERT_EQ(1u, lists.m_vTrafficSounds[1].size());
    EXPECT_TRUE(lists.m_vTrafficSounds[2].empty());
    EXPECT_TRUE(lists.m_vTrafficSounds[3].empty());
    ASSERT_EQ(1u, lists.m_vTrafficAmbiances[0].size());
    EXPECT_EQ(0.5f, lists.m_vTrafficAmbiances[0][0].m_fThresholdMin);
    // The unknown kind and the kind 4 are dropped by one rule: one Error for the file, which
    // counts the second.
    EXPECT_EQ(1u, m_Log.CountIf([](const auto& r) {
        return r.m_iType == oxLogType_ERROR &&
               r.m_sText.find("that is no behaviour kind dropped. (... and 1 more in ") != std::string::npos;
    }));
    // Counting all errors as well shows that no other entry was reported.
    EXPECT_EQ(1u, m_Log.CountIf([](const auto& r) { return r.m_iType == oxLogType_ERROR; }));

    // Each text holds at most one entry, so m_uKept is 0 or 1.
    struct Row
    {
        const char* m_szText;
        u32 m_uKept;
    };
    // Each row changes one thing. A layer needs its soundheight and a clean number: "x1" is
    // refused, while " 1 " with spaces and "1e2" are accepted, and the tag may be in capitals. A
    // traffic entry needs a known type. Its kind name is matched by exact case, so SKI is kept and
    // ski is not; -1, the word COUNT and a threshold of nan are refused.
    const Row rows[] = {
        {"<ambiances><layer>A<multiplier>1</multiplier><threshold>1</threshold><sound>S</sound></layer></ambiances>",
         0},
        {"<ambiances><layer>A<multiplier>x1</multiplier><threshold>1</threshold><sound>S</sound>"
         "<soundheight>1</soundheight></layer></ambiances>",
         0},
        {"<ambiances><layer>A<MULTIPLIER> 1 </MULTIPLIER><threshold>1e2</threshold><sound>S</sound>"
         "<soundheight>1</soundheight></layer></ambiances>",
         1},
        {"<ambiances><traffic>0<sound>S</sound></traffic></ambiances>", 0},
        {"<ambiances><traffic>0<type>MUSIC</type><sound>S</sound></traffic></ambiances>", 0},
        {"<ambiances><traffic>ski<type>sound</type><sound>S</sound></traffic></ambiances>", 0},
        {"<ambiances><traffic>SKI<type>sound</type><sound>S</sound></traffic></ambiances>", 1},
        {"<ambiances><traffic>-1<type>sound</type><sound>S</sound></traffic></ambiances>", 0},
        {"<ambiances><traffic>COUNT<type>sound</type><sound>S</sound></traffic></ambiances>", 0},
        {"<ambiances><traffic>2<type>ambiance</type><sound>S</sound><thresholdMin>0</thresholdMin>"
         "<thresholdMax>nan</thresholdMax><soundheight>1</soundheight></traffic></ambiances>",
         0},
        {"<ambiances><other/></ambiances>", 0},
        {"<nothing/>", 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szText);
        // The log still holds the error from SetUp and those of earlier rows; each row must be
        // judged on its own.
        m_Log.m_Records.clear();
        oxXML document;
        ASSERT_TRUE(document.Parse(row.m_szText));
        lmdAmbianceLists read;
        EXPECT_EQ(row.m_uKept, lmdReadAmbiances(&document, read));
        // An error is due only when a layer or traffic entry was thrown away. An unknown element
        // such as other, or a different root, gives 0 entries in silence.
        const bool dropped = row.m_uKept == 0 && strstr(row.m_szText, "<ambiances><") && !strstr(row.m_szText, "other");
        EXPECT_EQ(dropped, m_Log.CountIf([](const auto& r) { return r.m_iType == oxLogType_ERROR; }) > 0);
    }
    lmdAmbianceLists none;
    // A null document reads as an empty one.
    EXPECT_EQ(0u, lmdReadAmbiances(nullptr, none));
}

TEST(lmdAmbianceVolume, TheSoundHeightOverTheCameraHeightCappedAtFullVolume)
{
    // The sound height is 30 throughout. At 60 the result is 30 / 60 = 50 percent and at 90 it is
    // 33; at 15 the quotient would be 200 percent and is capped at 100. Height 0 must also give
    // 100, although there is nothing to divide by.
    const struct
    {
        f32 m_fHeight;
        u8 m_uPercent;
    } rows[] = {{0.f, 100}, {1.f, 100}, {15.f, 100}, {60.f, 50}, {90.f, 33}};
    for (const auto& row : rows)
        EXPECT_EQ(row.m_uPercent, lmdAmbianceVolume(30.f, row.m_fHeight)) << row.m_fHeight;
}

TEST_F(AmbianceTest, DynamicSamplingChoosesTheFirstOfEqualLevelsAndKeepsAnUnchangedChoice)
{
    // Play lifts the block on FrameUpdate. It has to come before the camera change, because a
    // blocked manager does not take one in.
    m_Ambiance.OnNotify(1, 0, (void*)(intptr_t)kStatePlay);
    SwitchCamera(lmdEAmbianceMode_DYNAMIC);
    m_fForest = 1.f;   // level 1 against 0.5
    m_fHarbour = 0.5f; // level 2 * 0.5 = 1 against 1: equal to its threshold, equal to the forest
    EXPECT_EQ(lmdEAmbianceMode_DYNAMIC, m_Ambiance.GetCameraAmbianceMode());
    // Makes sure that the layers can be found at all, so that a failure further down points at the
    // choice and not at the set-up.
    EXPECT_EQ(&m_Layers, slaLayerManager::s_FindInstance());
    EXPECT_NE(nullptr, m_Layers.FindLayerByName("Forest"));
    Sample();
    // Both layers reach their threshold with level 1, and Forest wins because it stands first in
    // the file.
    EXPECT_EQ("Birds", Live(AMBIANCE));
    ASSERT_NE(nullptr, m_Ambiance.GetCurrentLayerAmbiance());
    EXPECT_STREQ("Forest", m_Ambiance.GetCurrentLayerAmbiance()->m_sLayer.c_str());
    // Sampling waits two seconds: a short frame samples nothing.
    m_fForest = 0.f;
    cglTimeDesc shortFrame;
    shortFrame.m_fDeltaTime = 0.5f;
    m_Ambiance.FrameUpdate(shortFrame);
    EXPECT_STREQ("Forest", m_Ambiance.GetCurrentLayerAmbiance()->m_sLayer.c_str());
    // The harbour at its threshold is chosen; an unchanged choice then changes nothing.
    Sample();
    EXPECT_EQ("Gulls", Live(AMBIANCE));
    // Birds is still on the stack, on its way out, while Gulls plays.
    EXPECT_EQ(1u, Fading(AMBIANCE));
    // A repeated push or a new fade would show as a change in the entry count or in the live
    // names.
    const size_t entries = Stack(AMBIANCE).GetEntryCount();
    Sample();
    EXPECT_EQ("Gulls", Live(AMBIANCE));
    EXPECT_EQ(entries, Stack(AMBIANCE).GetEntryCount());
    // Below its threshold nothing is chosen: everything fades out.
    m_fHarbour = 0.49f;
    // The level is now 2 * 0.49 = 0.98, just under the threshold of 1.
    Sample();
    EXPECT_EQ("", Live(AMBIANCE));
    EXPECT_EQ(nullptr, m_Ambiance.GetCurrentLayerAmbiance());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(AmbianceTest, NoSamplesIsCorruptionAndNoCameraIsANullPointer)
{
    m_Ambiance.OnNotify(1, 0, (void*)(intptr_t)kStatePlay);
    SwitchCamera(lmdEAmbianceMode_DYNAMIC);
    // Birds would be chosen at this level, so silence below shows that the missing camera ended
    // the sampling.
    m_fForest = 1.f;
    s_bHasCamera = false;
    Sample();
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lmdAmbianceManager] NULL pointer.", "pCamera"));
    EXPECT_EQ("", Live(AMBIANCE));
    s_bHasCamera = true;
    {
        // Both settings are class properties bound to the manager's fields.
        const bool owns = mpPropertyManager::s_GetInstance() == nullptr;
        // Another owner may already have made the property manager; it is created, and later
        // destroyed, only if there was none.
        if (owns)
            mpPropertyManager::Create(false);
        EXPECT_NE(nullptr, m_Ambiance.GetProperty(lmdAmbianceManager::s_szSamplesSetting));
        EXPECT_NE(nullptr, m_Ambiance.GetProperty(lmdAmbianceManager::s_szRadiusSetting));
        EXPECT_EQ(nullptr, m_Ambiance.GetProperty("Live/AmbianceManager/Sampling/Other"));
        if (owns)
            mpPropertyManager::Destroy();
    }
    // Must be stored before Ignite, which is where the manager reads it; without an entry the
    // count would be 6.
    cbGlobalSettings::s_GetInstance()->GetUIntOrAdd(lmdAmbianceManager::s_szSamplesSetting, 0);
    cglTimerSignal signal;
    cmIgniteContext context;
    context.m_pFirstSignal = &signal;
    m_Ambiance.Ignite(context); // reads the setting; no file bank: the lists are emptied
    EXPECT_EQ(0u, m_Ambiance.GetSamplingSamples());
    EXPECT_TRUE(m_Ambiance.GetLists()->m_vLayers.empty());
    // The play state and the dynamic mode set above outlast Ignite, so this frame still reaches
    // the check of the sample count.
    Sample();
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lmdAmbianceManager] Corruption.", "0 < m_nSamplingSamples"));
    // The signal handed to Ignite is a local of this test and is gone by the time TearDown calls
    // Exit, so the manager is stopped while it still exists.
    m_Ambiance.Stop();
}

TEST_F(AmbianceTest, LoadingFadesOutAndStopsSamplingUntilTheNextCameraChange)
{
    m_Ambiance.OnNotify(1, 0, (void*)(intptr_t)kStatePlay);
    SwitchCamera(lmdEAmbianceMode_DYNAMIC);
    m_fForest = 1.f;
    Sample();
    EXPECT_EQ("Birds", Live(AMBIANCE));
    m_Ambiance.OnNotify(1, 0, (void*)(intptr_t)kStateLoading);
    EXPECT_EQ("", Live(AMBIANCE));
    // Loading also forgets the camera's mode, which is why lifting the block later does not start
    // the sampling again by itself.
    EXPECT_EQ(lmdEAmbianceMode_UNDEFINED, m_Ambiance.GetCameraAmbianceMode());
    EXPECT_TRUE(m_Ambiance.IsFrameUpdateBlocked());
    // A camera change while blocked is not seen.
    SwitchCamera(lmdEAmbianceMode_STATIC, "Town");
    // The change to Town is lost and not kept for later: Play below brings neither Town nor Birds.
    EXPECT_EQ("", Live(AMBIANCE));
    m_Ambiance.OnNotify(1, 0, (void*)(intptr_t)kStatePlay);
    EXPECT_FALSE(m_Ambiance.IsFrameUpdateBlocked());
    Sample();
    EXPECT_EQ("", Live(AMBIANCE)) << "nothing until the next camera change";
    SwitchCamera(lmdEAmbianceMode_DYNAMIC);
    Sample();
    EXPECT_EQ("Birds", Live(AMBIANCE));
}

TEST_F(AmbianceTest, StaticPlaysTheCameraAmbianceAndDynamicStopsIt)
{
    m_Ambiance.OnNotify(1, 0, (void*)(intptr_t)kStatePlay);
    SwitchCamera(lmdEAmbianceMode_STATIC, "Town");
    // A static ambiance starts with the notification itself; no frame has to pass.
    EXPECT_EQ("Town", Live(AMBIANCE));
    const size_t entries = Stack(AMBIANCE).GetEntryCount();
    // Ambiance names are compared without regard to case, so this is the same ambiance again and
    // Town goes on without a fade.
    SwitchCamera(lmdEAmbianceMode_STATIC, "TOWN");
    EXPECT_EQ(entries, Stack(AMBIANCE).GetEntryCount()) << "an equal name issues nothing";
    EXPECT_EQ(0u, Fading(AMBIANCE));
    SwitchCamera(lmdEAmbianceMode_STATIC, "Sea");
    EXPECT_EQ("Sea", Live(AMBIANCE));
    // Leaves the channel silent at first: the static ambiance is faded out here, and a layer can
    // only follow at the next sampling.
    SwitchCamera(lmdEAmbianceMode_DYNAMIC);
    EXPECT_EQ("", Live(AMBIANCE));
    EXPECT_TRUE(m_Ambiance.GetStaticAmbiance().IsEmpty());
    // Sampling is not stopped by the static mode: a dynamic camera samples again.
    m_fForest = 1.f;
    Sample();
    EXPECT_EQ("Birds", Live(AMBIANCE));
    SwitchCamera(lmdEAmbianceMode_UNDEFINED);
    EXPECT_EQ("", Live(AMBIANCE));
}

// No play state or camera is sent here: traffic sounds are started by ReportTraffic alone, without
// FrameUpdate.
TEST_F(AmbianceTest, TrafficSoundsWaitForTheDrawnTimeAndAreNotPushedTwice)
{
    cglTimeDesc frame;
    frame.m_fDeltaTime = 1.0f;
    // At level 1 the wait is drawn between 8 and 16 seconds: nothing before 8 s, a sound by 16 s.
    for (u32 f = 1; f <= 40 && Live(SOUND).empty(); ++f)
    {
        // Reports with the same frame number count as one frame, so the number has to move on for
        // the timer to do so.
        frame.m_uFrame = f;
        m_Ambiance.ReportTraffic(1, 1.0f, frame, 0.5f);
        m_Ambiance.ReportTraffic(1, 0.5f, frame, 0.5f); // same frame: the timer moves once
        const f32 timer = m_Ambiance.GetKindTimer(1);
        if (Live(SOUND).empty())
        {
            // With one second a frame the timer equals the frame count, for example 5 after frame
            // 5.
            EXPECT_FLOAT_EQ((f32)f, timer);
            EXPECT_LT(timer, 16.f) << "frame " << f;
        }
        else
        {
            // The shortest wait is 8 seconds, which the timer first reaches in frame 8.
            EXPECT_GE(f, 8u);
            EXPECT_EQ(0.f, timer) << "the timer starts again";
        }
    }
    EXPECT_EQ("Steps", Live(SOUND));
    EXPECT_FLOAT_EQ(1.0f, m_Ambiance.GetKindLevel(1)) << "the highest level of the frame";
    // A quiet lane never starts a sound, however long it waits.
    for (u32 f = 41; f <= 80; ++f)
    {
        frame.m_uFrame = f;
        m_Ambiance.ReportTraffic(0, 0.005f, frame, 1.f);
    }
    EXPECT_EQ("Steps", Live(SOUND));
    // Forty frames of one second add only 40, so a value above that includes time from before this
    // loop.
    EXPECT_GT(m_Ambiance.GetKindTimer(0), 40.f);
    EXPECT_FLOAT_EQ(0.005f, m_Ambiance.GetKindLevel(0));
    // The only sound of the kind is playing: it is not pushed again, the timer keeps running.
    for (u32 f = 81; f <= 100; ++f)
    {
        frame.m_uFrame = f;
        m_Ambiance.ReportTraffic(1, 1.0f, frame, 0.5f);
    }
    EXPECT_EQ(1u, Stack(SOUND).GetEntryCount());
    // Twenty more seconds at level 1 are past the longest wait of 16, yet the timer was not set
    // back, since only a push does that.
    EXPECT_GT(m_Ambiance.GetKindTimer(1), 16.f);
    // A kind without sounds draws nothing.
    m_Ambiance.ReportTraffic(3, 1.0f, frame, 1.f);
    EXPECT_EQ(1u, Stack(SOUND).GetEntryCount());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(AmbianceTest, ATrafficAmbiancePlaysWhileItsKindIsInRange)
{
    m_Ambiance.OnNotify(1, 0, (void*)(intptr_t)kStatePlay);
    SwitchCamera(lmdEAmbianceMode_DYNAMIC);
    cglTimeDesc frame;
    frame.m_uFrame = 1;
    // The ambiance for kind 0 has the range 0.5 to 1, and both layers are at level 0, so nothing
    // but Road can be heard in this test.
    m_Ambiance.ReportTraffic(0, 0.4f, frame, 1.f);
    Sample();
    EXPECT_EQ("", Live(AMBIANCE)) << "below its range";
    // FrameUpdate uses up the reported levels, so traffic must be reported again before each
    // sampling to keep its ambiance in range.
    EXPECT_EQ(0.f, m_Ambiance.GetKindLevel(0)) << "levels start again each frame";
    frame.m_uFrame = 2;
    m_Ambiance.ReportTraffic(0, 0.75f, frame, 1.f);
    Sample();
    EXPECT_EQ("Road", Live(AMBIANCE));
    frame.m_uFrame = 3;
    // Exactly the upper end of the range.
    m_Ambiance.ReportTraffic(0, 1.f, frame, 1.f);
    Sample();
    EXPECT_EQ(1u, Stack(AMBIANCE).GetEntryCount()) << "a playing ambiance is not started again";
}

// No sound manager, layers, settings or file bank are made here; the manager has to go through its
// whole life without any of them and without an assert.
TEST(lmdAmbianceManager, WithoutAFileOrAStreamManagerNothingPlays)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    lmdAmbianceManager ambiance;
    ASSERT_TRUE(ambiance.Init());
    cglTimerSignal signal;
    cmIgniteContext context;
    context.m_pFirstSignal = &signal;
    ASSERT_TRUE(ambiance.Ignite(context));
    EXPECT_TRUE(ambiance.GetLists()->m_vLayers.empty());
    EXPECT_TRUE(ambiance.IsFrameUpdateBlocked());
    // The values that hold when no setting overrides them.
    EXPECT_EQ(30.f, ambiance.GetSamplingRadius());
    EXPECT_EQ(6u, ambiance.GetSamplingSamples());
    ambiance.OnNotify(1, 0, (void*)(intptr_t)kStatePlay);
    cglTimeDesc frame;
    frame.m_uFrame = 1;
    // Long enough to pass both the two seconds of sampling and the longest traffic wait of 16, so
    // neither timer is what keeps the manager silent.
    frame.m_fDeltaTime = 30.f;
    ambiance.ReportTraffic(0, 1.f, frame, 1.f);
    ambiance.FrameUpdate(frame);
    EXPECT_TRUE(ambiance.Stop());
    EXPECT_TRUE(ambiance.Exit());
    EXPECT_EQ(0u, log.CountAsserts());
}

// The shipped file (tests run from the source root), read through the XML bank at Ignite.
TEST(lmdAmbianceManager, TheShippedFileReadsWholeThroughTheBank)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    // The bank has to exist before Ignite, which fetches the file through it, and it is destroyed
    // only after the inner block has destroyed the manager.
    ASSERT_TRUE(cbXMLBank::Create());
    {
        lmdAmbianceManager ambiance;
        ASSERT_TRUE(ambiance.Init());
        cglTimerSignal signal;
        cmIgniteContext context;
        context.m_pFirstSignal = &signal;
        ASSERT_TRUE(ambiance.Ignite(context));
        const lmdAmbianceLists& lists = *ambiance.GetLists();
        // These counts and the layer name mirror the shipped data; a change to that file has to be
        // followed here.
        ASSERT_EQ(1u, lists.m_vLayers.size());
        EXPECT_STREQ("Environment", lists.m_vLayers[0].m_sLayer.c_str());
        EXPECT_EQ(1u, lists.m_vTrafficAmbiances[0].size());
        EXPECT_EQ(2u, lists.m_vTrafficSounds[0].size());
        EXPECT_TRUE(ambiance.Stop());
        EXPECT_TRUE(ambiance.Exit());
    }
    cbXMLBank::Destroy();
    // A dropped entry is logged as an error, so none means that every entry was accepted.
    EXPECT_EQ(0u, log.CountIf([](const auto& r) { return r.m_iType == oxLogType_ERROR; }));
}
