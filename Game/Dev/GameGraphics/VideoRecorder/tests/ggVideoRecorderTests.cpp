// The video recorder: its six render settings, the flight recorded and played back on the
// camera, the frames stored at a fixed 1/30 s, record files read and written below the
// recorder folder, and the names it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "ggVideoRecorder.h"
#include "mgCamera.h"
#include "mgEngineTestFixture.h"
#include "mgScreenShooter.h"
#include "mpPropertySet.h"
#include "oxPath.h"
#include "oxStreamBin.h"
#include "vrCameraRecord.h"
#include "vrCameraTrack.h"

namespace
{
std::filesystem::path UserData(const std::string& more)
{
    return oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_PERSONAL, more.c_str());
}
std::filesystem::path Pictures(const std::string& more)
{
    return oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_MYPICTURES, more.c_str());
}

mgCamera At(f32 x)
{
    mgCamera camera;
    camera.m_Position = P3f(x, 0.f, 10.f);
    camera.m_Target = P3f(x, 1.f, 0.f);
    return camera;
}

class VideoRecorderTest : public mgEngineTest
{
protected:
    VideoRecorderTest() : mgEngineTest(u"VideoRecorderTest") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        std::filesystem::remove_all(UserData(ggVideoRecorder::s_szFolder));
        std::filesystem::remove_all(Pictures(ggVideoRecorder::s_szFolder));
        m_Recorder.BindSettings(m_Settings, "VideoRecorder/");
    }
    void TearDown() override
    {
        m_Recorder.UnbindSettings();
        std::filesystem::remove_all(UserData(ggVideoRecorder::s_szFolder));
        std::filesystem::remove_all(Pictures(ggVideoRecorder::s_szFolder));
        mgEngineTest::TearDown();
    }
    bool Set(const char* name, const char* value)
    {
        mpProperty* property = m_Settings.FindByPath((std::string("VideoRecorder/") + name).c_str());
        EXPECT_NE(nullptr, property) << name;
        return property && property->GetRawVariable()->FromString(oxString(value));
    }
    std::string Get(const char* name)
    {
        mpProperty* property = m_Settings.FindByPath((std::string("VideoRecorder/") + name).c_str());
        oxString text;
        if (!property || !property->GetRawVariable()->ToString(text))
            return "absent";
        return text.c_str();
    }
    // A record of keys at the given times, camera x equal to the time.
    void Record(std::initializer_list<f32> times)
    {
        ASSERT_TRUE(Set("Record", "1"));
        f32 last = 0.f;
        for (f32 t : times)
        {
            mgCamera camera = At(t);
            m_Recorder.Update(camera, t - last);
            last = t;
        }
        ASSERT_TRUE(Set("Record", "0"));
    }

    mpPropertyTree m_Settings;
    ggVideoRecorder m_Recorder;
};
} // namespace

TEST_F(VideoRecorderTest, VideoRecorderSettingsDriveTheSwitches)
{
    EXPECT_EQ("0", Get("Record"));
    ASSERT_TRUE(Set("Record", "1"));
    EXPECT_TRUE(m_Recorder.IsRecording());
    EXPECT_TRUE(m_Recorder.IsActive());
    EXPECT_EQ("1", Get("Record"));
    ASSERT_NE(nullptr, m_Recorder.GetRecord());
    ASSERT_TRUE(Set("Record", "0"));
    EXPECT_FALSE(m_Recorder.IsActive());
    ASSERT_TRUE(Set("Play", "1"));
    EXPECT_TRUE(m_Recorder.IsPlaying());
    ASSERT_TRUE(Set("StoreDirectory", "flight"));
    EXPECT_EQ("flight", Get("StoreDirectory"));
    m_Recorder.UnbindSettings();
    EXPECT_EQ("absent", Get("Play"));
}

// Play without a record stays off; a single key ends the playback on the first update.
TEST_F(VideoRecorderTest, VideoRecorderPlaybackEnds)
{
    ASSERT_TRUE(Set("Play", "1"));
    EXPECT_FALSE(m_Recorder.IsPlaying());
    Record({0.f});
    ASSERT_TRUE(Set("Play", "1"));
    ASSERT_TRUE(m_Recorder.IsPlaying());
    mgCamera camera = At(5.f);
    m_Recorder.Update(camera, ggVideoRecorder::s_fFrameStep);
    EXPECT_FALSE(m_Recorder.IsPlaying());
    EXPECT_EQ(0.f, camera.m_Position.x);
}

// A playback puts the record's pose on the camera at the play time.
TEST_F(VideoRecorderTest, VideoRecorderPlaybackMovesTheCamera)
{
    Record({0.f, 1.f, 2.f});
    EXPECT_EQ(2.f, m_Recorder.GetRecord()->GetDuration());
    m_Recorder.SetPlaying(true);
    mgCamera camera = At(9.f);
    m_Recorder.Update(camera, 1.f);
    EXPECT_TRUE(m_Recorder.IsPlaying());
    EXPECT_FLOAT_EQ(1.f, camera.m_Position.x);
    m_Recorder.Update(camera, 1.f);
    EXPECT_FLOAT_EQ(2.f, camera.m_Position.x);
    EXPECT_FALSE(m_Recorder.IsPlaying());
}

// Storing a 2 s record writes 60 (+-1) frames, each 1/30 s long, then ends with its playback.
TEST_F(VideoRecorderTest, VideoRecorderStoreWritesOneFramePerThirtiethOfASecond)
{
    mgScreenShooter shooter(true);
    m_Recorder.SetScreenShooter(&shooter);
    Record({0.f, 2.f});
    f32 delta = 0.f;
    EXPECT_FALSE(m_Recorder.GetFixedFrameTime(delta));
    // Storing needs an existing store directory.
    ASSERT_TRUE(Set("StoreDirectory", "flight"));
    ASSERT_TRUE(Set("Store", "1"));
    EXPECT_FALSE(m_Recorder.IsStoring());
    std::filesystem::create_directories(Pictures("VideoRecorder/flight"));
    ASSERT_TRUE(Set("Store", "1"));
    ASSERT_TRUE(m_Recorder.IsStoring());
    EXPECT_TRUE(m_Recorder.IsPlaying());
    u32 frames = 0;
    while (m_Recorder.IsStoring() && frames < 100)
    {
        ASSERT_TRUE(m_Recorder.GetFixedFrameTime(delta));
        EXPECT_EQ(1.f / 30.f, delta);
        m_Recorder.BeginFrame();
        mgCamera camera;
        m_Recorder.Update(camera, delta);
        m_Recorder.EndFrame();
        ++frames;
    }
    EXPECT_NEAR(60.0, (double)frames, 1.0);
    EXPECT_FALSE(m_Recorder.IsPlaying());
    EXPECT_FALSE(m_Recorder.GetFixedFrameTime(delta));
    u32 files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Pictures("VideoRecorder/flight")))
    {
        EXPECT_EQ(0u, entry.path().filename().string().rfind("Video_", 0)) << entry.path();
        ++files;
    }
    EXPECT_EQ(frames, files);
    m_Recorder.SetScreenShooter(nullptr);
}

// "Store" false ends storing after the current frame.
TEST_F(VideoRecorderTest, VideoRecorderStoreStopsAfterTheFrame)
{
    mgScreenShooter shooter(true);
    m_Recorder.SetScreenShooter(&shooter);
    Record({0.f, 2.f});
    std::filesystem::create_directories(Pictures("VideoRecorder/flight"));
    m_Recorder.SetStoreDirectory(oxString("flight"));
    m_Recorder.SetStoring(true);
    ASSERT_TRUE(m_Recorder.IsStoring());
    m_Recorder.BeginFrame();
    ASSERT_TRUE(Set("Store", "0"));
    EXPECT_TRUE(m_Recorder.IsStoring());
    EXPECT_EQ("0", Get("Store"));
    m_Recorder.EndFrame();
    EXPECT_FALSE(m_Recorder.IsStoring());
    EXPECT_FALSE(m_Recorder.IsPlaying());
    // A shooter taken away while storing ends the storing at once: no frame time stays fixed.
    m_Recorder.SetStoring(true);
    ASSERT_TRUE(m_Recorder.IsStoring());
    m_Recorder.SetScreenShooter(nullptr);
    EXPECT_FALSE(m_Recorder.IsStoring());
    f32 delta = 0.f;
    EXPECT_FALSE(m_Recorder.GetFixedFrameTime(delta));
}

// A saved record reads back whole; LoadRecord "" gives an empty record and a missing file
// keeps the remembered name.
TEST_F(VideoRecorderTest, VideoRecorderRecordFiles)
{
    Record({0.f, 0.5f, 1.5f});
    ASSERT_TRUE(Set("SaveRecord", "flight.rec"));
    EXPECT_TRUE(std::filesystem::exists(UserData("VideoRecorder/flight.rec")));
    EXPECT_EQ("flight.rec", Get("SaveRecord"));
    ASSERT_TRUE(Set("LoadRecord", ""));
    ASSERT_NE(nullptr, m_Recorder.GetRecord());
    EXPECT_EQ(0u, m_Recorder.GetRecord()->GetTrack().m_Keys.size());
    ASSERT_TRUE(Set("LoadRecord", "flight.rec"));
    EXPECT_EQ(1.5f, m_Recorder.GetRecord()->GetDuration());
    EXPECT_FALSE(m_Recorder.LoadRecord(oxString("missing.rec")));
    EXPECT_EQ("flight.rec", Get("LoadRecord"));
    EXPECT_EQ(1.5f, m_Recorder.GetRecord()->GetDuration());
    // Without a record, or with an empty name, nothing is written.
    ggVideoRecorder fresh;
    EXPECT_FALSE(fresh.SaveRecord(oxString("other.rec")));
    EXPECT_FALSE(m_Recorder.SaveRecord(oxString("")));
    EXPECT_FALSE(std::filesystem::exists(UserData("VideoRecorder/other.rec")));
}

// A record file that does not read whole, or whose span is not its keys' (a playback that would
// not end, so storing would write frames without end), is refused with an Error: the flight in
// hand and the remembered name stay.
TEST_F(VideoRecorderTest, VideoRecorderRefusesBrokenRecordFiles)
{
    vrCameraRecord made;
    made.RecordKey(At(0.5f), 0.5f);
    made.RecordKey(At(2.f), 2.f);
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(made.Serialize(out));
    const std::string whole((const char*)out.GetBuffer(), out.GetSize());
    // The stored layout: two tags and the count (16), two keys of 44 bytes whose time follows
    // their 6-byte tag, then Start, End and the time scale.
    constexpr size_t kFirstTime = 16 + 6, kSecondTime = 16 + 44 + 6, kStart = 16 + 88, kEnd = kStart + 4,
                     kScale = kEnd + 4;
    const auto patched = [&whole](std::initializer_list<std::pair<size_t, f32>> floats) {
        std::string bytes = whole;
        for (const auto& [at, value] : floats)
            bytes.replace(at, 4, std::string((const char*)&value, 4));
        return bytes;
    };
    vrCameraRecord empty;
    oxStreamBin emptyOut;
    emptyOut.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(empty.Serialize(emptyOut));
    std::string emptyWide((const char*)emptyOut.GetBuffer(), emptyOut.GetSize());
    const f32 zero = 0.f, far = 1e30f;
    emptyWide.replace(16, 4, std::string((const char*)&zero, 4)).replace(20, 4, std::string((const char*)&far, 4));
    struct Case
    {
        const char* m_szCase;
        std::string m_sBytes;
        bool m_bTaken;
    };
    const f32 nan = std::nanf("");
    const Case cases[] = {
        {"whole", whole, true},
        {"cut in its second key", whole.substr(0, 80), false},
        {"no bytes", std::string(), false},
        {"End far past the last key", patched({{kEnd, 1e30f}}), false},
        {"End not a number", patched({{kEnd, nan}}), false},
        {"Start before the first key", patched({{kStart, -5.f}}), false},
        {"keys out of order", patched({{kFirstTime, 3.f}, {kStart, 3.f}}), false},
        {"a key time not a number", patched({{kSecondTime, nan}}), false},
        {"time scale 0", patched({{kScale, 0.f}}), false},
        {"no key, a span to 1e30", emptyWide, false},
    };
    std::filesystem::create_directories(UserData("VideoRecorder"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szCase);
        Record({0.f, 0.25f, 0.75f});
        ASSERT_TRUE(m_Recorder.SaveRecord(oxString("kept.rec")));
        std::ofstream(UserData("VideoRecorder/case.rec"), std::ios::binary) << c.m_sBytes;
        const size_t errors = m_Log.Count(oxLogType_ERROR);
        EXPECT_EQ(c.m_bTaken, m_Recorder.LoadRecord(oxString("case.rec")));
        if (c.m_bTaken)
        {
            EXPECT_EQ(errors, m_Log.Count(oxLogType_ERROR));
        }
        else
        {
            EXPECT_LT(errors, m_Log.Count(oxLogType_ERROR));
        }
        ASSERT_NE(nullptr, m_Recorder.GetRecord());
        EXPECT_EQ(c.m_bTaken ? 1.5f : 0.75f, m_Recorder.GetRecord()->GetDuration());
        EXPECT_STREQ(c.m_bTaken ? "case.rec" : "kept.rec", m_Recorder.GetRecordFile().c_str());
    }
}

// Names that are not plain names below the recorder folder are refused with an Error and
// change nothing.
TEST_F(VideoRecorderTest, VideoRecorderRefusesOutsideNames)
{
    Record({0.f, 1.f});
    ASSERT_TRUE(m_Recorder.SaveRecord(oxString("kept.rec")));
    ASSERT_TRUE(m_Recorder.SetStoreDirectory(oxString("kept")));
    for (const char* name : {"../x", "a/b", "/tmp/x", "..", "c:x", "a\\b"})
    {
        SCOPED_TRACE(name);
        const size_t errors = m_Log.Count(oxLogType_ERROR);
        EXPECT_FALSE(m_Recorder.SaveRecord(oxString(name)));
        EXPECT_FALSE(m_Recorder.SetStoreDirectory(oxString(name)));
        EXPECT_FALSE(m_Recorder.LoadRecord(oxString(name)));
        EXPECT_EQ(errors + 3, m_Log.Count(oxLogType_ERROR));
        EXPECT_STREQ("kept.rec", m_Recorder.GetRecordFile().c_str());
        EXPECT_STREQ("kept", m_Recorder.GetStoreDirectory().c_str());
        EXPECT_EQ(1.f, m_Recorder.GetRecord()->GetDuration());
    }
    EXPECT_FALSE(std::filesystem::exists(UserData("x")));
}

// One recorder: a second creation is reported and keeps the first; the timer's query answers
// only while storing.
TEST_F(VideoRecorderTest, VideoRecorderSingleton)
{
    f32 delta = 0.f;
    EXPECT_FALSE(ggVideoRecorder::s_FixedFrameTime(delta));
    ggVideoRecorder::s_Create();
    ggVideoRecorder* first = ggVideoRecorder::s_GetInstance();
    ASSERT_NE(nullptr, first);
    ggVideoRecorder::s_Create();
    EXPECT_EQ(first, ggVideoRecorder::s_GetInstance());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "ggVideoRecorder: created twice", "ms_pInstance == NULL"));
    EXPECT_FALSE(ggVideoRecorder::s_FixedFrameTime(delta));
    ggVideoRecorder::s_Destroy();
    EXPECT_EQ(nullptr, ggVideoRecorder::s_GetInstance());
}
