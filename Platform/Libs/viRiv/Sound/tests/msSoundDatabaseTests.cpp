/*
 * Tests the sound database on a running engine: how entries are read, when data is loaded and
 * freed, how slots and handles are reused, and what is left after a failure. The fixture supplies
 * the engine with its database already loaded, a recording log and Frame, which advances time.
 * Most tests create an instance, get a handle and then ask GetSound or IsValidHandle whether it
 * names anything, because a handle can pass IsValid and still name nothing.
 */
#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "msSoundTestFixture.h"
#include "msSoundWave3D.h"
#include "msSoundWaveStream.h"
#include "TestSupport/tfSoundFiles.h"

namespace
{
using DatabaseTest = SoundEngineTest;

TEST_F(DatabaseTest, DirectiveAndPreloadSectionsAreNoSounds)
{
    // Sections that steer the reading, and the empty name, must not be found as sounds, whatever
    // their case.
    for (const char* name : {"PRELOAD", "preload", "#DEFAULT", "#INCLUDE", ""})
        EXPECT_EQ(Db().FindElement(name), nullptr) << name;
    // Three spellings of one name show that lookup ignores case.
    for (const char* name : {"Beep", "BEEP", "beep", "Eager", "Lazy"})
        EXPECT_NE(Db().FindElement(name), nullptr) << name;
}

TEST_F(DatabaseTest, VariablesAsRead)
{
    struct Case
    {
        const char* name;
        bool streaming, use3D, loop;
        s32 priority;
        f32 minDistance, maxDistance;
    } cases[] = {
        {"Streamy", true, false, false, 50, 0, 0},  // 3 is true, 2 is false: bit 0 only
        {"Far3D", false, true, true, 100, 1, 1e9f}, // 3D without distances
        {"Flat", false, false, false, 50, 0, 0},    // distances ignored without 3D
        {"Beep", false, false, false, 80, 0, 0},          {"Unranked", false, false, false, 50, 0, 0}, // from #DEFAULT
        {"TooImportant", false, false, false, 150, 0, 0},
    };
    // TooImportant must still read 150: a priority out of range is reported, as the next test
    // checks, but not cut. Distances are compared for the flat sounds too, where they have to be
    // 0.
    for (const Case& c : cases)
    {
        msSoundDatabaseElement* e = Db().FindElement(c.name);
        ASSERT_NE(e, nullptr) << c.name;
        const msSoundDBVariables& v = e->GetVariables();
        EXPECT_EQ(v.bUseStreaming, c.streaming) << c.name;
        EXPECT_EQ(v.bUse3D, c.use3D) << c.name;
        EXPECT_EQ(v.bLoop, c.loop) << c.name;
        EXPECT_EQ(v.s32Priority, c.priority) << c.name;
        EXPECT_EQ(v.uParam0.f32MinDistance, c.minDistance) << c.name;
        EXPECT_EQ(v.uParam1.f32MaxDistance, c.maxDistance) << c.name;
    }
    // In milliseconds, the unit in which msSoundWave counts its delay.
    EXPECT_EQ(Db().FindElement("Delayed")->GetVariables().s32StartDelay, 500);
    // Stored above 100 as written; the limit is applied later, when the wave turns it into a
    // level.
    EXPECT_EQ(Db().FindElement("Loud")->GetVariables().u8Volume, 150);
}

TEST_F(DatabaseTest, PriorityOutOfRangeIsAsserted)
{
    // The assert was raised while the fixture loaded the database, so the test has nothing to do
    // but search the log.
    const tfRecordingLog::Record* r =
        m_pLog->FindAssert("msSoundDatabase::LoadSection_ManageDefault () : Invalid priority 150");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_sCondition, "m_tDBVariables.s32Priority <= 100");
    EXPECT_EQ(r->m_sModule, "CORE");
}

TEST_F(DatabaseTest, IncludesFollowThePreloadSection)
{
    msSoundDatabaseElement* eager = Db().FindElement("Eager");
    msSoundDatabaseElement* lazy = Db().FindElement("Lazy");
    ASSERT_TRUE(eager && lazy);
    EXPECT_TRUE(eager->IsLoaded());
    // No instance exists yet, so this one reference is held by the preload itself. It keeps the
    // data from being freed when a later instance goes.
    EXPECT_EQ(eager->GetRefCount(), 1u);
    EXPECT_FALSE(lazy->IsLoaded());
    // Equal to the size of Eager alone, so nothing else was loaded on the side.
    EXPECT_EQ(Db().GetMemoryInUse(), (s32)eager->GetDataSize());
    EXPECT_FALSE(Db().FindElement("Beep")->IsLoaded()) << "the top file is not preloaded unless asked";
}

TEST_F(DatabaseTest, PreloadFlagLoadsEverySound)
{
    // Reads the same database again, this time with the preload flag set.
    ASSERT_TRUE(Db().Init(SoundData("SoundDB.ini").c_str(), true, m_pEngine->GetSoundListener()));
    EXPECT_TRUE(Db().FindElement("Lazy")->IsLoaded());
    EXPECT_TRUE(Db().FindElement("Beep")->IsLoaded());
    // A file that cannot be found stays unloaded and does not make Init fail.
    EXPECT_FALSE(Db().FindElement("Missing")->IsLoaded());
}

TEST_F(DatabaseTest, ThreeDimensionalStreamIsRefused)
{
    const msSoundHandle h = Db().AddNewSound("Both", -1);
    // IsValid looks at the slot bits alone, so a refused sound can still return a handle that
    // passes it. GetSound gives the real answer.
    EXPECT_TRUE(h.IsValid());
    EXPECT_EQ(Db().GetSound(h), nullptr);
    EXPECT_FALSE(Db().IsValidHandle(h));
    ASSERT_NE(m_pLog->FindAssert("msSoundDatabase::LoadSound () : BOTH 3D & Streaming NOT YET ALLOWED"), nullptr);
    // The refused sound must not take up a place in the playing area.
    EXPECT_EQ(Db().GetNbPlayingSounds(), 0);
}

TEST_F(DatabaseTest, ReplacedElementOutlivesItsInstances)
{
    const msSoundHandle h = Db().AddNewSound("Hum", -1);
    // Taken before the reload, since afterwards the name leads to the new element.
    msSoundDatabaseElement* old = Db().FindElement("Hum");
    ASSERT_EQ(Sound(h)->GetDatabaseElement(), old);
    // Loads a second database on top of the first; it defines Hum again with priority 10.
    ASSERT_TRUE(m_pEngine->LoadDataBase(SoundData("replace.ini").c_str(), false));
    msSoundDatabaseElement* now = Db().FindElement("Hum");
    EXPECT_NE(now, old);
    EXPECT_EQ(now->GetVariables().s32Priority, 10);
    // The instance still uses the old element, which is still alive.
    EXPECT_EQ(old->GetRefCount(), 1u);
    // Playing after the reload proves that the old data is still usable, not just the pointer.
    EXPECT_TRUE(Db().PlaySound(h));
    Frame(100);
    EXPECT_TRUE(m_pEngine->StopSound(h));
    // Stopping gives up the instance and its reference at once, with no further Frame.
    EXPECT_EQ(old->GetRefCount(), 0u);
}

TEST_F(DatabaseTest, FullAreaEvictsOnlyForHigherPriority)
{
    // Unranked has priority 50 (from #DEFAULT): the instances keep their sound's priority.
    msSoundHandle first;
    // 200 is D_MS_MAX_PLAYING_SOUNDS, so the loop fills each slot. The first handle is kept as the
    // one expected to be evicted.
    for (int i = 0; i < 200; ++i)
    {
        const msSoundHandle h = Db().AddNewSound("Unranked", -1);
        ASSERT_TRUE(Db().IsValidHandle(h)) << i;
        if (i == 0)
            first = h;
    }
    EXPECT_EQ(Db().GetNbPlayingSounds(), 200);
    // An equal priority is not enough to evict: 50 against 50 gives the handle with all bits set,
    // which is -1 as s32.
    EXPECT_EQ(Db().AddNewSound("Unranked", -1).AsS32(), -1);
    // Beep's own priority is 80, so the refusal shows that the priority passed in is the one
    // compared.
    EXPECT_EQ(Db().AddNewSound("Beep", 50).AsS32(), -1);
    EXPECT_TRUE(Db().IsValidHandle(first)) << "nothing evicted";
    // 51 beats 50. The new sound takes slot 0 from the first instance, and the count stays at 200.
    const msSoundHandle higher = Db().AddNewSound("Beep", 51);
    EXPECT_FALSE(Db().IsValidHandle(first));
    EXPECT_EQ(higher.GetOffset(), 0);
    EXPECT_TRUE(Db().IsValidHandle(higher));
    EXPECT_EQ(Db().GetNbPlayingSounds(), 200);
}

TEST_F(DatabaseTest, HandleCounterWraps)
{
    // The next handle gets 65534; after that the counter goes to 0, so 65535 is skipped.
    msSoundDatabase::SetHandleCounter(65533);
    const u16 expected[] = {65534, 0, 1, 2};
    for (u16 counter : expected)
    {
        const msSoundHandle h = Db().AddNewSound("Beep", -1);
        EXPECT_EQ(h.GetCounter(), counter);
        EXPECT_TRUE(Db().IsValidHandle(h));
        // Empties the slot before the next round, so the handles differ by their counter.
        Db().ClearSound(h);
    }
}

TEST_F(DatabaseTest, HandleOfAReusedSlotIsDead)
{
    const msSoundHandle old = Db().AddNewSound("Beep", -1);
    ASSERT_TRUE(Db().ClearSound(old));
    const msSoundHandle now = Db().AddNewSound("Beep", -1);
    // Both handles must share a slot, or the checks below would not show that the counter tells
    // them apart.
    EXPECT_EQ(now.GetOffset(), old.GetOffset());
    EXPECT_FALSE(Db().IsValidHandle(old));
    EXPECT_EQ(Db().GetSound(old), nullptr);
    // Calls with the old handle have to fail without touching the new instance in the same slot,
    // which the last line confirms.
    EXPECT_FALSE(Db().PlaySound(old));
    EXPECT_FALSE(Db().ClearSound(old));
    EXPECT_TRUE(Db().IsValidHandle(now));
}

TEST_F(DatabaseTest, ThirtyThirdStreamNamesNothing)
{
    const std::string ogg = Temp("stream_tone.ogg");
    ASSERT_TRUE(tfSound::WriteOgg(ogg, 22050, 1, 2205));
    // 32 is D_MS_MAX_STREAMING_SOUNDS. Slots fill in order, and each holds the raw value of its
    // stream's handle.
    for (int i = 0; i < 32; ++i)
    {
        const msSoundHandle h = Db().AddStreamSound(("Stream" + std::to_string(i)).c_str(), ogg.c_str());
        ASSERT_NE(Db().GetSound(h), nullptr) << i;
        EXPECT_EQ(Db().GetStreamingSlot(i), h.u32Handle);
    }
    const msSoundHandle extra = Db().AddStreamSound("Stream32", ogg.c_str());
    // The playing area still has room, so the handle has a slot number, but no stream stands
    // behind it.
    EXPECT_TRUE(extra.IsValid());
    EXPECT_EQ(Db().GetSound(extra), nullptr);
    // Shows that the refused stream was not left open in the library.
    EXPECT_EQ(tfMilesLiveStreams(), 32u);
    // Freeing one stream slot lets the next stream in.
    Db().ClearSound(msSoundHandle(Db().GetStreamingSlot(5)));
    // All bits set marks a free stream slot.
    EXPECT_EQ(Db().GetStreamingSlot(5), 0xFFFFFFFFu);
    // The refused call had already registered the name, so the sound can now be added by name.
    EXPECT_NE(Db().GetSound(Db().AddNewSound("Stream32", -1)), nullptr);
}

TEST_F(DatabaseTest, StreamThatCannotOpenNamesNothing)
{
    // Makes the library refuse to open streams, so CreateHandle and with it Init fail.
    tfMilesFailStreamOpen(true);
    const msSoundHandle h = Db().AddNewSound("Streamy", -1);
    EXPECT_EQ(Db().GetSound(h), nullptr);
    EXPECT_TRUE(m_pLog->Has(oxLogType_ERROR, "msSoundWaveStream::CreateHandle () : cannot open stream " +
                                                 Db().FindElement("Streamy")->GetFileName()));
    // Neither a stream slot nor an element reference may remain after the failure.
    EXPECT_EQ(Db().GetStreamingSlot(0), 0xFFFFFFFFu);
    EXPECT_EQ(Db().FindElement("Streamy")->GetRefCount(), 0u);
}

TEST_F(DatabaseTest, DataIsSharedAndReleasedWithTheLastInstance)
{
    msSoundDatabaseElement* beep = Db().FindElement("Beep");
    const msSoundHandle a = Db().AddNewSound("Beep", -1);
    const msSoundHandle b = Db().AddNewSound("Beep", -1);
    // Two instances hold two references to one element and one copy of its data.
    EXPECT_EQ(beep->GetRefCount(), 2u);
    EXPECT_EQ(beep->GetDataSize(), 4454u);
    EXPECT_EQ(beep->GetChannels(), 1);
    EXPECT_EQ(beep->GetSampleRate(), 22050);
    EXPECT_EQ(beep->GetBits(), 16);
    // Measured with both instances alive; it also includes the preloaded Eager, hence the
    // difference taken below.
    const s32 inUse = Db().GetMemoryInUse();
    Db().ClearSound(a);
    // The second instance still needs the data, so the first one to go must not free it.
    EXPECT_TRUE(beep->IsLoaded());
    Db().ClearSound(b);
    EXPECT_FALSE(beep->IsLoaded());
    // The size is subtracted once, although two instances used the data.
    EXPECT_EQ(Db().GetMemoryInUse(), inUse - 4454);
    // The peak keeps the highest value and does not follow the memory down.
    EXPECT_EQ(Db().GetMemoryPeak(), inUse);
}

TEST_F(DatabaseTest, BadSoundFilesPlayNothingAndGo)
{
    struct Case
    {
        const char* name;
        // Broken counts as loaded because its bytes are in memory; it fails later, when the sample
        // is given the data.
        bool loaded;
        s32 channels, rate, bits;
        // Truncated has none: the library accepts the file, so no error may be logged.
        const char* error; // start of the logged Error, null for none
    } cases[] = {{"Missing", false, -1, -1, -1, "msSoundDatabaseElement::Load () : cannot find file "},
                 {"Broken", true, 1, 22050, 8, "msSoundWave::SetData () : cannot read sound file "},
                 {"Truncated", true, 1, 22050, 16, nullptr}};
    for (const Case& c : cases)
    {
        // Keeps messages of the previous case out of the counts below.
        m_pLog->Clear();
        const msSoundHandle h = m_pEngine->PlaySound(c.name);
        // Even the missing file gets an instance, which is removed through the normal update.
        ASSERT_NE(Sound(h), nullptr) << c.name;
        msSoundDatabaseElement* e = Db().FindElement(c.name);
        EXPECT_EQ(e->IsLoaded(), c.loaded) << c.name;
        // The format stays at -1 when no file was read.
        EXPECT_EQ(e->GetChannels(), c.channels) << c.name;
        EXPECT_EQ(e->GetSampleRate(), c.rate) << c.name;
        EXPECT_EQ(e->GetBits(), c.bits) << c.name;
        if (c.error)
        {
            EXPECT_TRUE(m_pLog->Has(oxLogType_ERROR, c.error + e->GetFileName())) << c.name;
        }
        else
        {
            EXPECT_EQ(m_pLog->Count(oxLogType_ERROR), 0u) << c.name;
        }
        EXPECT_EQ(m_pLog->Count(oxLogType_ERROR_BUILD), 0u);
        Frame(20);
        Frame(20);
        // A sound that never started playing counts as finished, so two frames are enough for it
        // to be gone.
        EXPECT_EQ(Sound(h), nullptr) << c.name;
    }
}

TEST_F(DatabaseTest, FilesPastTwoGigabytesAreRefused)
{
    const std::string big = Temp("huge.wav");
    FILE* f = fopen(big.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    // 0x80000000 is 2^31, one more than an s32 can hold, and the database counts its memory in
    // s32.
    ASSERT_EQ(truncate(big.c_str(), 0x80000000LL), 0); // sparse: no disk is used
    const msSoundHandle sample = Db().Add2DSound("Huge", big.c_str());
    // The sample instance exists although its data was refused, as with a missing file.
    ASSERT_NE(Sound(sample), nullptr);
    EXPECT_FALSE(Db().FindElement("Huge")->IsLoaded());
    EXPECT_TRUE(m_pLog->Has(oxLogType_ERROR, "msSoundDatabaseElement::Load () : file too large " + big));
    // Eager is still the one loaded sound, so the refused size was never added.
    EXPECT_EQ(Db().GetMemoryInUse(), Db().FindElement("Eager")->GetDataSize());
    const msSoundHandle stream = Db().AddStreamSound("HugeStream", big.c_str());
    // A stream needs its file at creation, so here no instance is left at all.
    EXPECT_EQ(Sound(stream), nullptr);
    std::remove(big.c_str());
}

TEST_F(DatabaseTest, ClearAndPauseByCategory)
{
    const msSoundHandle a = m_pEngine->PlaySound("Hum");
    const msSoundHandle b = m_pEngine->PlaySound("Far3D");
    // With -1 as the category, the call reaches both sounds.
    Db().PauseSoundsByCategory(true, -1);
    EXPECT_TRUE(Sound(a)->IsPaused());
    EXPECT_TRUE(Sound(b)->IsPaused());
    // Without the pause test in msSoundWave::Update, the silent sounds would be taken for finished
    // and removed in this frame.
    Frame(100);
    EXPECT_NE(Sound(a), nullptr) << "paused sounds stay";
    Db().PauseSoundsByCategory(false, -1);
    // Resumed by the database, with no new Play call.
    EXPECT_TRUE(Sound(a)->IsPlaying());
    Db().ClearSoundsByCategory(-1);
    EXPECT_EQ(Db().GetNbPlayingSounds(), 0);
}

TEST_F(DatabaseTest, AddSoundFromFileRegistersTheTitle)
{
    const std::string path = SoundData("tone100.wav");
    msSoundDatabaseElement* e = Db().AddSoundFromFile(path.c_str());
    ASSERT_NE(e, nullptr);
    // The title is the file name without its directory and extension.
    EXPECT_EQ(Db().FindElement("tone100"), e);
    EXPECT_EQ(e->GetRawFileName(), path);
    // Passing the title finds the registered element again instead of making a second one.
    EXPECT_EQ(Db().AddSoundFromFile("tone100"), e);
}
} // namespace

namespace
{
TEST_F(DatabaseTest, NoSampleMeansNoInstanceAndNoReferenceLeft)
{
    // Makes the library hand out no samples, so Init fails after it has taken its reference.
    tfMilesFailSampleAllocation(true);
    const msSoundHandle h = Db().AddNewSound("Beep", -1);
    EXPECT_TRUE(h.IsValid());
    EXPECT_EQ(Db().GetSound(h), nullptr);
    EXPECT_EQ(Db().GetNbPlayingSounds(), 0);
    // Shows that Init gave that reference back.
    EXPECT_EQ(Db().FindElement("Beep")->GetRefCount(), 0u);
}

TEST_F(DatabaseTest, KeptDataOutlivesItsInstances)
{
    msSoundDatabaseElement* beep = Db().FindElement("Beep");
    // Set on the element, so instances created from now on copy it.
    beep->GetVariables().bKeepInMemory = true;
    const msSoundHandle h = Db().AddNewSound("Beep", -1);
    Db().ClearSound(h);
    EXPECT_EQ(beep->GetRefCount(), 0u);
    // With the flag set, a count of 0 no longer frees the data.
    EXPECT_TRUE(beep->IsLoaded());
    m_pLog->Clear();
    // One call too many on purpose: at 0 it must raise the assert and leave the kept data alone.
    beep->RemoveRef();
    const tfRecordingLog::Record* r = m_pLog->FindAssert("msSoundDatabaseElement::RemoveRef () : refcount already 0");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_sCondition, "m_uRefCount>0");
    EXPECT_TRUE(beep->IsLoaded());
}
} // namespace
