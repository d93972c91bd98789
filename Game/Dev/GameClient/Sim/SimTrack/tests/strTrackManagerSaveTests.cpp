/*
 * Tests how the track manager saves and loads its pattern chunk (versions 0, 1 and 2) and its
 * connector chunk (version 1). The bytes come from the manager itself or from test code that lays
 * out a chunk by hand, and a manager then reads them through a new stream and a new cbSave.
 * Objects are matched by identity: RegisterObject has to run in the same order on both sides, and
 * pointers saved after a chunk show which object an identity led to. Golden files pin the stored
 * layout. The remaining cases damage or cut chunks and expect a logged error with the stream at
 * the chunk's end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "stConnectorJunction.h"
#include "strPsJunction.h"
#include "strPsPlug.h"
#include "strPsTrack.h"
#include "strTrackParams.h"
#include "strTrackPattern.h"
#include "strTrackTestWorld.h"

namespace
{
// Given to the cbSave constructor on the writing and the reading side alike, so both sides of a
// round trip agree on the version.
constexpr s32 kSaveVersion = 37;

// The track manager's chunks, written and read with the inline chunk layout.
struct TransportNetworkTrackSave : strTrackTestWorld
{
    // The save version and the chunk size state are static members of cbSave, so they are set
    // here, before a test makes its first cbSave.
    void SetUp() override
    {
        strTrackTestWorld::SetUp();
        cbSave::s_uCurrentVersion = 21;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        LoadTags(kVehicleTags);
    }
    // Puts the static version back to 0, so that the 21 from SetUp does not carry over into tests
    // of other fixtures in the same process.
    void TearDown() override
    {
        cbSave::s_uCurrentVersion = 0;
        strTrackTestWorld::TearDown();
    }
    // Starts a manager from the test configuration. Tests call it a second time to get a reader
    // with newly built patterns and sets. Pointers looked up before that belong to the earlier
    // manager, so look them up again through Pattern or Params.
    strTrackManager& Start() { return StartTracks(DataFile("TrackSavePatterns.cfg")); }

    // The stream is held by a shared_ptr because cbSave::SetStream takes one. The write mode must
    // be set before the first Serialize call, as the same calls serve for reading and writing.
    static std::shared_ptr<oxStreamBin> NewWriter()
    {
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        return out;
    }
    // Copies the bytes into a stream of its own, so the vector passed in may be a temporary. The
    // seek makes reading start at byte 0 wherever the copy left the position.
    static std::shared_ptr<oxStreamBin> ReaderOf(const std::vector<u8>& bytes)
    {
        auto in = std::make_shared<oxStreamBin>();
        in->CopyFromBuffer(bytes.data(), (u32)bytes.size());
        in->Seek(0, oxStream::E_SEEK_BEGIN);
        in->SetSerializeMode(oxStreamIO::E_IO_READ);
        return in;
    }
    // Copies the written bytes out, because the buffer belongs to the stream and goes away with
    // it.
    static std::vector<u8> BytesOf(oxStreamBin& written)
    {
        const u8* p = static_cast<const u8*>(written.GetBuffer());
        return std::vector<u8>(p, p + written.GetSize());
    }
    // A file that cannot be read fails the test without stopping it, and the caller goes on with
    // whatever was read. Callers that depend on the content need a check of their own.
    static std::vector<u8> GoldenBytes(const char* file)
    {
        std::vector<u8> bytes;
        EXPECT_TRUE(tfReadGolden(DataFile(file), bytes)) << file;
        return bytes;
    }

    // Writes with a save of the given header id: body(stream, save).
    static std::vector<u8> Write(const std::function<void(oxStreamBin&, cbSave&)>& body, s32 headerId = 0)
    {
        // The stream and the save live only for this call; the caller gets a copy of the bytes. An
        // ASSERT inside body leaves just the body, so the bytes written up to then are still
        // returned and the test carries on.
        auto out = NewWriter();
        cbSave save(kSaveVersion, headerId);
        save.SetStream(out);
        body(*out, save);
        return BytesOf(*out);
    }

    // Both lookups go through m_pTracks at the time of the call, so the same name gives another
    // object after a further Start.
    strTrackPattern* Pattern(const char* name) { return m_pTracks->FindPattern(name); }
    strTrackParams* Params(const char* name) { return m_pTracks->FindParams(name); }
};

// A round trip in three steps: write and compare with the golden file, read the golden file with a
// second manager, then write again from that manager and expect identical bytes.
TEST_F(TransportNetworkTrackSave, PatternChunkV2WritesNamesAndIdentities)
{
    strTrackManager& tracks = Start();
    ASSERT_EQ(2u, tracks.GetPatterns().size());
    // The chunk, then pointers of saved objects to the patterns and a track.
    const std::vector<u8> bytes = Write([&](oxStreamBin& out, cbSave& save) {
        // The chunk has to come before the pointers: it registers the patterns, and a pointer is
        // saved as the identity of a registered object.
        ASSERT_TRUE(tracks.Serialize(out, save));
        strTrackPattern* second = Pattern("path");
        strTrackPattern* first = Pattern("lanes");
        // The pointers are saved with "path" ahead of "lanes", so a reader that mixed up the two
        // identities would be caught by the comparisons below.
        save.SerializePointer(second, strESaveTag_PATTERN);
        save.SerializePointer(first, strESaveTag_PATTERN);
    });
    tfExpectGolden(DataFile("track_manager_v2.bin"), bytes);

    // Read by a manager that builds the same patterns anew.
    const std::vector<u8> golden = GoldenBytes("track_manager_v2.bin");
    strTrackManager& reader = Start();
    // Reads the stored file and not the bytes just written, so a change made to writer and reader
    // together still shows up.
    auto in = ReaderOf(golden);
    cbSave load(kSaveVersion, 0);
    load.SetStream(in);
    ASSERT_TRUE(reader.Serialize(*in, load));
    strTrackPattern* second = nullptr;
    strTrackPattern* firstPattern = nullptr;
    load.SerializePointer(second, strESaveTag_PATTERN);
    load.SerializePointer(firstPattern, strESaveTag_PATTERN);
    // The position equals the size only if the chunk and both pointers took exactly the bytes that
    // were written for them.
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(Pattern("path"), second);
    EXPECT_EQ(Pattern("lanes"), firstPattern);
    // Both patterns were registered while the chunk was read, so the pointers resolve at once and
    // none is left waiting.
    EXPECT_EQ(0u, load.GetPendingCount());
    // Written again by the reader: the same bytes.
    const std::vector<u8> again = Write([&](oxStreamBin& out, cbSave& save) {
        ASSERT_TRUE(reader.Serialize(out, save));
        save.SerializePointer(second, strESaveTag_PATTERN);
        save.SerializePointer(firstPattern, strESaveTag_PATTERN);
    });
    EXPECT_EQ(golden, again);
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}

TEST_F(TransportNetworkTrackSave, PatternChunkNeedsHeaderZeroAndMissingPatternsReadNull)
{
    strTrackManager& tracks = Start();
    // With header id 1 the manager still reports success but writes no bytes, not even an empty
    // chunk.
    EXPECT_TRUE(Write([&](oxStreamBin& out, cbSave& save) { ASSERT_TRUE(tracks.Serialize(out, save)); }, 1).empty());

    // A name that is neither configured nor a layout file stands for null.
    u32 marker = 0;
    const std::vector<u8> bytes = Write([&](oxStreamBin& out, cbSave& save) {
        {
            // The tag object writes the chunk header, and its destructor ends the chunk. The inner
            // braces therefore close the chunk before the pointer is written behind it.
            cbSerializeTag tag(out, 2);
            u32 count = 1;
            out.SerializeU32(count);
            oxFixedString name("gone");
            name.Serialize(out);
            // The address of marker serves as the identity of a pattern that does not exist. The
            // object itself is not written, so any distinct address will do.
            save.RegisterObject(&marker, strESaveTag_PATTERN);
        }
        u32* pointer = &marker;
        save.SerializePointer(pointer, strESaveTag_PATTERN);
    });
    auto in = ReaderOf(bytes);
    cbSave load(kSaveVersion, 0);
    load.SetStream(in);
    ASSERT_TRUE(tracks.Serialize(*in, load));
    // Starts as a real pattern, so that a null afterwards proves the load wrote null and did not
    // merely leave the variable alone.
    strTrackPattern* pointer = Pattern("lanes");
    load.SerializePointer(pointer, strESaveTag_PATTERN);
    EXPECT_EQ(nullptr, pointer);
    // The missing pattern counts as resolved to null; its pointer does not stay in the pending
    // list.
    EXPECT_EQ(0u, load.GetPendingCount());
    EXPECT_EQ(1u,
              m_Log.Count(oxLogType_ERROR, "Track pattern <gone> is neither configured nor a layout file below data/"));
}

// The progress moves after pattern i when i is a multiple of count / 10 in whole numbers. For 20
// that step is 2 and for 10 it is 1. For 9 it is 0, which means no progress at all. For 25 it is 2
// again, giving 13 moves from index 0 to 24.
TEST_F(TransportNetworkTrackSave, PatternChunkProgressEveryTenthOfTheCount)
{
    strTrackManager& tracks = Start();
    const struct
    {
        u32 m_uCount;
        std::vector<u32> m_vAfter; // patterns after which the progress moves
    } cases[] = {
        {20, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}},
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {9, {}},
        {25, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}},
    };
    for (const auto& c : cases)
    {
        std::vector<u32> ends; // stream position after each pattern
        // One byte per pattern gives distinct addresses to register. The vector has its full size
        // from the start, so the addresses stay put.
        std::vector<u8> objects(c.m_uCount);
        const std::vector<u8> bytes = Write([&](oxStreamBin& out, cbSave& save) {
            cbSerializeTag tag(out, 2);
            u32 count = c.m_uCount;
            out.SerializeU32(count);
            for (u32 i = 0; i < count; ++i)
            {
                // The names alternate between the two configured patterns, which also shows that a
                // name may occur more than once in a chunk.
                oxFixedString name(i % 2 ? "lanes" : "path");
                name.Serialize(out);
                save.RegisterObject(&objects[i], strESaveTag_PATTERN);
                // Taken after the name and the identity. The reader goes through the same bytes,
                // so its position in the callback can be compared directly with these values.
                ends.push_back(out.Tell());
            }
        });
        auto in = ReaderOf(bytes);
        cbSave load(kSaveVersion, 0);
        load.SetStream(in);
        std::vector<u32> seen;
        std::vector<f32> percents;
        // Captures the position at the moment of the call, which tells after which pattern the
        // progress moved and not just how often.
        load.SetStepProgressCallback([&](f32 percent) {
            seen.push_back(in->Tell());
            percents.push_back(percent);
        });
        ASSERT_TRUE(tracks.Serialize(*in, load)) << c.m_uCount;
        std::vector<u32> expected;
        for (u32 index : c.m_vAfter)
            expected.push_back(ends[index]);
        EXPECT_EQ(expected, seen) << c.m_uCount;
        // The percentage counts the calls: 10 for the first, 20 for the second and so on. It is
        // not scaled to the count, so the case with 25 patterns ends at 130.
        for (u32 i = 0; i < percents.size(); ++i)
            EXPECT_FLOAT_EQ(10.0f * (f32)(i + 1), percents[i]) << c.m_uCount;
    }
}

// A version-1 chunk: the records' save forms through their own table.
struct V1Chunk
{
    // Neither list owns its objects. They must stay alive until WriteV1 returns, and their order
    // is the order in the chunk.
    std::vector<strTrackParams*> m_vpParams;
    std::vector<strTrackPattern*> m_vpPatterns;
};

// Writes the version-1 layout by hand: counted parameter sets, then counted patterns, with a small
// chunk of identities after each record. The three pointers follow behind the chunk, as a saved
// object would hold them.
std::vector<u8> WriteV1(const V1Chunk& chunk, strTrackPattern* pointedPattern, strPsTrack* pointedTrack,
                        strTrackParams* pointedParams)
{
    return TransportNetworkTrackSave::Write([&](oxStreamBin& out, cbSave& save) {
        // Version 1 keeps two identity tables. The records are written through legacy, while the
        // identities that later pointers refer to are registered with save.
        cbSave legacy(kSaveVersion, 0);
        // The stream belongs to Write, so this shared_ptr gets a deleter that does nothing. A
        // normal one would delete the stream a second time.
        legacy.SetStream(std::shared_ptr<oxStreamIO>(&out, [](oxStreamIO*) {}));
        {
            cbSerializeTag tag(out, 1);
            u32 count = (u32)chunk.m_vpParams.size();
            out.SerializeU32(count);
            for (strTrackParams* params : chunk.m_vpParams)
            {
                params->Serialize(out, legacy);
                // Lives until the end of the loop pass, so the identities registered below it lie
                // inside its chunk.
                cbSerializeTag ids(out, 0);
                save.RegisterObject(params, strESaveTag_PARAMS);
                // The sets go into legacy as well, and before the patterns, because the pattern
                // records are written through that table.
                legacy.RegisterObject(params, strESaveTag_PARAMS);
            }
            count = (u32)chunk.m_vpPatterns.size();
            out.SerializeU32(count);
            for (strTrackPattern* pattern : chunk.m_vpPatterns)
            {
                pattern->Serialize(out, legacy);
                cbSerializeTag ids(out, 0);
                // The order is the pattern, its tracks, its junctions, its plugs. The reader takes
                // the identities in this order, so a change here would tie pointers to the wrong
                // elements.
                save.RegisterObject(pattern, strESaveTag_PATTERN);
                for (strPsTrack* track : pattern->GetTracks())
                    save.RegisterObject(track, strESaveTag_TRACK);
                for (strPsJunction* junction : pattern->GetJunctions())
                    save.RegisterObject(junction, strESaveTag_JUNCTION);
                for (strPsPlug* plug : pattern->GetPlugs())
                    save.RegisterObject(plug, strESaveTag_PLUG);
            }
            // Bytes of a later form are passed over.
            u32 later = 0xABCDEF01u;
            out.SerializeU32(later);
        }
        save.SerializePointer(pointedPattern, strESaveTag_PATTERN);
        save.SerializePointer(pointedTrack, strESaveTag_TRACK);
        save.SerializePointer(pointedParams, strESaveTag_PARAMS);
        // Lets go of the stream before legacy is destroyed at the end of the body.
        legacy.SetStream(nullptr);
    });
}

// A saved record that equals the configured object gives way to it. One that differs is rebuilt,
// marked obsolete and kept in the restored list, so that pointers from the save still find what
// they were saved with.
TEST_F(TransportNetworkTrackSave, PatternChunkV1RestoresWhatChanged)
{
    const struct
    {
        bool m_bPatternChanged; // the saved "path" has the two tracks of "lanes"
        bool m_bParamsChanged;  // the saved "walk" is of another class
        const char* m_szGolden;
    } cases[] = {{true, true, "track_manager_v1.bin"}, {false, false, nullptr}, {true, false, nullptr}};
    for (const auto& c : cases)
    {
        Start();
        // A copy on the stack, so changing its class leaves the configured set alone. Its own
        // address also gives it an identity of its own.
        strTrackParams savedWalk = *Params("walk");
        if (c.m_bParamsChanged)
            savedWalk.m_eClassType = strETrackClassType_BASE;
        // "lanes" has two tracks and the configured "path" has one. Saving "lanes" under the name
        // "path" therefore looks like an older "path" with a different shape.
        strTrackPattern* savedPath = c.m_bPatternChanged ? Pattern("lanes") : Pattern("path");
        // Kept before the rename below, because the name must be put back once the chunk is
        // written.
        const oxFixedString lanesName = Pattern("lanes")->GetName();
        savedPath->SetName(Pattern("path")->GetName());
        // Both cases save "road" unchanged, and "walk" is always entry 1, which is the set the
        // saved pointer refers to.
        V1Chunk chunk{{Params("road"), c.m_bParamsChanged ? &savedWalk : Params("walk")}, {savedPath}};
        const std::vector<u8> bytes = WriteV1(chunk, savedPath, savedPath->GetTracks()[0], chunk.m_vpParams[1]);
        savedPath->SetName(c.m_bPatternChanged ? lanesName : savedPath->GetName());
        if (c.m_szGolden)
            tfExpectGolden(DataFile(c.m_szGolden), bytes);

        strTrackManager& reader = Start();
        auto in = ReaderOf(c.m_szGolden ? GoldenBytes(c.m_szGolden) : bytes);
        cbSave load(kSaveVersion, 0);
        load.SetStream(in);
        ASSERT_TRUE(reader.Serialize(*in, load));
        strTrackPattern* pattern = nullptr;
        strPsTrack* track = nullptr;
        strTrackParams* params = nullptr;
        load.SerializePointer(pattern, strESaveTag_PATTERN);
        load.SerializePointer(track, strESaveTag_TRACK);
        load.SerializePointer(params, strESaveTag_PARAMS);
        EXPECT_EQ(in->GetSize(), in->Tell());

        // The pattern: the current one, or the saved copy kept obsolete.
        ASSERT_EQ(c.m_bPatternChanged ? 1u : 0u, reader.GetRestoredPatterns().size());
        // The restored list is indexed only when the pattern changed; the ASSERT above has then
        // made sure that it holds one entry.
        strTrackPattern* expected = c.m_bPatternChanged ? reader.GetRestoredPatterns()[0] : Pattern("path");
        EXPECT_EQ(expected, pattern);
        ASSERT_NE(nullptr, pattern);
        EXPECT_EQ(c.m_bPatternChanged, pattern->IsObsolete());
        EXPECT_EQ(c.m_bPatternChanged ? 2u : 1u, pattern->GetTracks().size());
        EXPECT_EQ(pattern->GetTracks()[0], track);
        // Restoring the old copy must not touch the configured pattern of the same name.
        EXPECT_FALSE(Pattern("path")->IsObsolete());
        // The parameter sets: "road" is the current one, "walk" restored when it changed.
        ASSERT_EQ(c.m_bParamsChanged ? 1u : 0u, reader.GetRestoredParams().size());
        EXPECT_EQ(c.m_bParamsChanged ? reader.GetRestoredParams()[0] : Params("walk"), params);
        ASSERT_NE(nullptr, params);
        EXPECT_EQ(c.m_bParamsChanged, params->IsObsolete());
        // Restored tracks point to live sets only.
        for (strTrackPattern* restored : reader.GetRestoredPatterns())
            for (strPsTrack* t : restored->GetTracks())
                EXPECT_EQ(Params("road"), t->GetParams());
        EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
    }
}

// A version-0 chunk: names and class types, identities per element.
struct V0Pattern
{
    const char* m_szName;
    std::vector<u32> m_vTrackClasses;
    std::vector<u32> m_vJunctionClasses;
    u32 m_uPlugs;
};

// A saved track finds its pattern's track if the index exists and the class is equal; otherwise
// its pointers become null. In "more tracks" tracks 0 and 1 are kept and track 2 is null. In
// "other track class" track 0 is null and track 1 is kept. Both mark the pattern obsolete, while
// another set class marks only the set.
TEST_F(TransportNetworkTrackSave, PatternChunkV0MatchesElementsByIndexAndClass)
{
    const u32 traffic = strETrackClassType_TRAFFIC;
    const struct
    {
        const char* m_szCase;
        u32 m_uWalkClass;
        std::vector<u32> m_vTrackClasses;
        bool m_bPatternObsolete;
        bool m_bWalkObsolete;
        const char* m_szGolden;
    } cases[] = {
        {"same", traffic, {traffic, traffic}, false, false, "track_manager_v0.bin"},
        {"more tracks", traffic, {traffic, traffic, traffic}, true, false, nullptr},
        {"other track class", traffic, {strETrackClassType_BASE, traffic}, true, false, nullptr},
        {"other set class", strETrackClassType_BASE, {traffic, traffic}, false, true, nullptr},
    };
    for (const auto& c : cases)
    {
        strTrackManager& tracks = Start();
        strTrackPattern* lanes = Pattern("lanes");
        const u32 junctions = (u32)lanes->GetJunctions().size();
        const u32 plugs = (u32)lanes->GetPlugs().size();
        std::vector<u32> trackIds;
        const std::vector<u8> bytes = Write([&](oxStreamBin& out, cbSave& save) {
            // One slot per track, junction and plug, in that order, with k running through them.
            // Slot i is therefore track i, which the pointers below rely on.
            std::vector<u32> objects(c.m_vTrackClasses.size() + junctions + plugs);
            {
                cbSerializeTag tag(out, 0);
                u32 count = 1;
                out.SerializeU32(count);
                oxFixedString setName("walk");
                setName.Serialize(out);
                u32 walkClass = c.m_uWalkClass;
                out.SerializeU32(walkClass);
                // Reuses count, still 1, as the number of patterns.
                out.SerializeU32(count);
                oxFixedString name("lanes");
                name.Serialize(out);
                u32 n = (u32)c.m_vTrackClasses.size();
                out.SerializeU32(n);
                u32 k = 0;
                for (u32 cls : c.m_vTrackClasses)
                {
                    out.SerializeU32(cls);
                    // The class comes before the identity. Version 0 registers without a tag, so
                    // the kind of element follows from its place in the chunk.
                    save.RegisterObject(&objects[k++]);
                }
                // SerializeU32 takes its value by reference so that it can also read. The
                // assignment gives it the changeable variable n, since junctions is const.
                out.SerializeU32(n = junctions);
                for (u32 i = 0; i < junctions; ++i)
                {
                    u32 cls = (u32)lanes->GetJunctions()[i]->GetClassType();
                    out.SerializeU32(cls);
                    save.RegisterObject(&objects[k++]);
                }
                out.SerializeU32(n = plugs);
                // Plugs have no class word, just their identities.
                for (u32 i = 0; i < plugs; ++i)
                    save.RegisterObject(&objects[k++]);
            }
            for (u32 i = 0; i < c.m_vTrackClasses.size(); ++i)
            {
                u32* pointer = &objects[i];
                save.SerializePointer(pointer);
            }
        });
        if (c.m_szGolden)
            tfExpectGolden(DataFile(c.m_szGolden), bytes);

        lanes->SetObsolete(true); // cleared by every version-0 read first
        auto in = ReaderOf(c.m_szGolden ? GoldenBytes(c.m_szGolden) : bytes);
        cbSave load(kSaveVersion, 0);
        load.SetStream(in);
        ASSERT_TRUE(tracks.Serialize(*in, load)) << c.m_szCase;
        // Sized before the load and not resized afterwards, because the save may hold on to the
        // address of an unresolved pointer until ResolvePointers runs.
        std::vector<strPsTrack*> pointers(c.m_vTrackClasses.size(), nullptr);
        for (strPsTrack*& pointer : pointers)
            load.SerializePointer(pointer, strESaveTag_TRACK);
        load.ResolvePointers(true);
        EXPECT_EQ(in->GetSize(), in->Tell()) << c.m_szCase;
        EXPECT_EQ(c.m_bPatternObsolete, lanes->IsObsolete()) << c.m_szCase;
        EXPECT_EQ(c.m_bWalkObsolete, Params("walk")->IsObsolete()) << c.m_szCase;
        for (u32 i = 0; i < pointers.size(); ++i)
        {
            const bool kept =
                i < lanes->GetTracks().size() && c.m_vTrackClasses[i] == (u32)lanes->GetTracks()[i]->GetClassType();
            EXPECT_EQ(kept ? lanes->GetTracks()[i] : nullptr, pointers[i]) << c.m_szCase << " track " << i;
        }
    }
}

// A chunk with an impossible count or an unknown version must return false, log one matching error
// and leave the stream at the chunk's end. The counts are checked against the bytes that remain,
// so 1000 patterns in a chunk with nothing after the count are refused.
TEST_F(TransportNetworkTrackSave, DamagedPatternChunksAreRefused)
{
    const struct
    {
        const char* m_szCase;
        u16 m_uVersion;
        std::vector<u32> m_vWords;
        const char* m_szError;
    } cases[] = {
        {"v2 count", 2, {1000}, "strTrackManager: 1000 saved patterns do not fit in the chunk"},
        {"v2 no count", 2, {}, "strTrackManager: the patterns count is missing"},
        {"v1 params", 1, {0x7FFFFFFF}, "strTrackManager: 2147483647 saved parameter sets do not fit in the chunk"},
        {"v0 tracks", 0, {0, 1, 0, 500, 0, 0}, "strTrackManager: 500 saved tracks do not fit in the chunk"},
        {"v0 count", 0, {1}, "strTrackManager: 1 saved parameter sets do not fit in the chunk"},
        {"unknown", 3, {0}, "strTrackManager: pattern chunk version 3 is unknown"},
    };
    for (const auto& c : cases)
    {
        strTrackManager& tracks = Start();
        const std::vector<u8> bytes = Write([&](oxStreamBin& out, cbSave&) {
            {
                cbSerializeTag tag(out, c.m_uVersion);
                for (u32 word : c.m_vWords)
                    out.SerializeU32(word);
            }
            // Written behind the chunk. Reading 77 back shows that the reader skipped the rest of
            // the refused chunk and did not stop inside it.
            u32 after = 77;
            out.SerializeU32(after);
        });
        auto in = ReaderOf(bytes);
        cbSave load(kSaveVersion, 0);
        load.SetStream(in);
        // Drops the messages of Start, so that the count below sees just those of the load.
        m_Log.Clear();
        EXPECT_FALSE(tracks.Serialize(*in, load)) << c.m_szCase;
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, c.m_szError)) << c.m_szCase;
        u32 after = 0;
        in->SerializeU32(after);
        EXPECT_EQ(77u, after) << c.m_szCase;
    }
}

// Each word of a version-1 chunk damaged in turn: a record that fails part way leaves no
// pointer slot of its freed parts behind (sanitizer builds see any write to them).
TEST_F(TransportNetworkTrackSave, DamagedWordsOfAVersionOneChunkFailCleanly)
{
    const std::vector<u8> golden = GoldenBytes("track_manager_v1.bin");
    // Stops here if the file is missing or cut short; the loop would otherwise have next to
    // nothing to damage.
    ASSERT_GT(golden.size(), 16u);
    size_t refused = 0;
    // The first eight bytes stay as they are. The damage moves on by one word of four bytes, and a
    // tail shorter than a word is left out.
    for (size_t at = 8; at + 4 <= golden.size(); at += 4)
    {
        // A new manager for each damaged word, so nothing that an earlier pass restored can affect
        // the next one.
        strTrackManager& tracks = Start();
        std::vector<u8> bytes = golden;
        const u32 damage = 0x7FFFFFF0u;
        std::memcpy(&bytes[at], &damage, 4);
        auto in = ReaderOf(bytes);
        cbSave load(kSaveVersion, 0);
        load.SetStream(in);
        // Not every damaged word can be noticed, as some values are valid whatever they hold.
        // Refusals are therefore counted and not demanded each time.
        if (!tracks.Serialize(*in, load))
            ++refused;
        // Runs after a refused load too, because this is where a slot left over from a freed
        // record would be written.
        load.ResolvePointers(true);
    }
    EXPECT_GT(refused, 0u) << "some damage must be noticed";
}

// A version-0 chunk without a single word is accepted. Unlike a filled one it does not clear the
// obsolete flags first, so the flag set here survives.
TEST_F(TransportNetworkTrackSave, EmptyOldPatternChunkHoldsNothing)
{
    strTrackManager& tracks = Start();
    Pattern("lanes")->SetObsolete(true);
    const std::vector<u8> bytes = Write([&](oxStreamBin& out, cbSave&) { cbSerializeTag tag(out, 0); });
    auto in = ReaderOf(bytes);
    cbSave load(kSaveVersion, 0);
    load.SetStream(in);
    EXPECT_TRUE(tracks.Serialize(*in, load));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_TRUE(Pattern("lanes")->IsObsolete());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}

TEST_F(TransportNetworkTrackSave, ConnectorChunkV1)
{
    strTrackManager& tracks = Start();
    stConnectorJunction a, b;
    // The list holds a twice, so the test also covers order and duplicates.
    tracks.GetConnectors() = {&a, &b, &a};
    const std::vector<u8> bytes = Write([&](oxStreamBin& out, cbSave& save) {
        save.RegisterObject(&b, strESaveTag_CONNECTOR);
        save.RegisterObject(&a, strESaveTag_CONNECTOR);
        ASSERT_TRUE(tracks.SceneSerialize(out, save));
    });
    tfExpectGolden(DataFile("track_connectors_v1.bin"), bytes);
    EXPECT_TRUE(Write([&](oxStreamBin& out, cbSave& save) { tracks.SceneSerialize(out, save); }, 1).empty());

    // Read back: the saved order over the list the entities made; a pointer
    // to an object of another kind or to an unknown one is left null.
    stConnectorJunction c, d;
    const struct
    {
        const char* m_szCase;
        u32 m_uTagOfFirst;
        bool m_bRegisterSecond;
        std::vector<stConnectorBase*> m_vExpected;
    } cases[] = {
        {"known", strESaveTag_CONNECTOR, true, {&c, &d, &c}},
        {"other kind", strESaveTag_PATTERN, true, {&c, nullptr, &c}},
        {"unknown", strESaveTag_CONNECTOR, false, {nullptr, &d, nullptr}},
    };
    for (const auto& k : cases)
    {
        auto in = ReaderOf(GoldenBytes("track_connectors_v1.bin"));
        cbSave load(kSaveVersion, 0);
        load.SetStream(in);
        // On a reading save this takes the next identity from the stream, so d takes the place of
        // b, and c below that of a. The saved list a, b, a then reads as c, d, c.
        load.RegisterObject(&d, k.m_uTagOfFirst);
        if (k.m_bRegisterSecond)
            load.RegisterObject(&c, strESaveTag_CONNECTOR);
        else
        {
            // Takes the identity of a off the stream without registering an object for it. Without
            // this the chunk would be read one word too early.
            u32 id = 0;
            in->SerializeU32(id);
        }
        // Starts with another entry, which must be gone after the load, as the saved list replaces
        // the present one.
        tracks.GetConnectors() = {&a};
        ASSERT_TRUE(tracks.SceneSerialize(*in, load)) << k.m_szCase;
        EXPECT_EQ(in->GetSize(), in->Tell()) << k.m_szCase;
        EXPECT_EQ(0u, load.GetPendingCount()) << k.m_szCase;
        const oxVector<stConnectorBase*> expected(k.m_vExpected.begin(), k.m_vExpected.end());
        EXPECT_EQ(expected, tracks.GetConnectors()) << k.m_szCase;
    }
    // The connectors are local variables, so the manager must let go of them before they are
    // destroyed.
    tracks.GetConnectors().clear();
}

// Two words come before the count. In the first bad case the count is 3 with one word left; in the
// second the chunk ends before the count.
TEST_F(TransportNetworkTrackSave, ConnectorChunkChecksItsCounts)
{
    strTrackManager& tracks = Start();
    const struct
    {
        const char* m_szCase;
        u16 m_uVersion;
        std::vector<u32> m_vWords;
        bool m_bResult;
        const char* m_szError;
    } cases[] = {
        {"version 0 holds nothing", 0, {}, true, nullptr},
        {"count too large", 1, {0, 0, 3, 1}, false, "strTrackManager: 3 saved connectors do not fit in the chunk"},
        {"count missing", 1, {0, 0}, false, "strTrackManager: the connector count is missing"},
        {"unknown version", 2, {0, 0, 0}, false, "strTrackManager: connector chunk version 2 is unknown"},
    };
    for (const auto& c : cases)
    {
        const std::vector<u8> bytes = Write([&](oxStreamBin& out, cbSave&) {
            cbSerializeTag tag(out, c.m_uVersion);
            for (u32 word : c.m_vWords)
                out.SerializeU32(word);
        });
        auto in = ReaderOf(bytes);
        cbSave load(kSaveVersion, 0);
        load.SetStream(in);
        stConnectorJunction kept;
        // None of these cases may change the list, so this one entry has to be there afterwards.
        tracks.GetConnectors() = {&kept};
        m_Log.Clear();
        EXPECT_EQ(c.m_bResult, tracks.SceneSerialize(*in, load)) << c.m_szCase;
        EXPECT_EQ(in->GetSize(), in->Tell()) << c.m_szCase;
        EXPECT_EQ(1u, tracks.GetConnectors().size()) << c.m_szCase;
        // A case without an error text expects no error of any kind; the others expect their exact
        // text once.
        EXPECT_EQ(c.m_szError ? 1u : 0u,
                  c.m_szError ? m_Log.Count(oxLogType_ERROR, c.m_szError) : m_Log.CountTypes(oxLogType_ERROR))
            << c.m_szCase;
        // kept ends with this loop pass, so its pointer is taken out of the manager first.
        tracks.GetConnectors().clear();
    }
}
} // namespace
