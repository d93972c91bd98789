// The junction display component on its own: which piece an index gives, the highlight and
// surface messages (the deck first, the deck-only answer), the pick of every piece, and the save
// chunk (the empty current version, the older ones with their pieces, bounded counts).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "cmeMessage.h"
#include "dtCoTransportJunction.h"
#include "dtCoTransportLine.h"
#include "dtRoadSectionSet.h"
#include "dtTransportManager.h"
#include "oxStreamBin.h"
#include "sgGraphEngine.h"

namespace
{
// Drives a junction display component and its deck piece without a game world. Helpers write save
// chunks by hand in an in-memory stream and feed the bytes back through Serialize, so old layouts
// can be read even though the component itself now writes an empty chunk. The tests then look at
// the pieces, the messages' results and the pick. A stream is filled in write mode, copied out as
// bytes, and read from its start in a second stream set to read mode.
template <class Write>
std::vector<u8> JunctionChunk(u16 version, Write write)
{
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        // The tag lives in its own block so that it is destroyed, and the chunk closed, before the
        // buffer is copied out below.
        cbSerializeTag tag(stream, version);
        write(stream);
    }
    const u8* data = (const u8*)stream.GetBuffer();
    return std::vector<u8>(data, data + stream.GetSize());
}

// Returns void because ASSERT_TRUE needs it. A failed assert leaves only this helper, and the
// calling test goes on. Serialize is expected to return true for every chunk given here, including
// the one with a damaged count, so the callers judge a load by the pieces and the log.
void JunctionLoad(dtCoTransportJunction& junction, const std::vector<u8>& bytes, cbSave* save = nullptr)
{
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    ASSERT_TRUE(stream.CopyFromBuffer(bytes.data(), (u32)bytes.size()));
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    EXPECT_TRUE(junction.Serialize(stream, save));
}

// A square deck from (0, 0) to (10, 10) at height 2.
dtJunctionDeckPiece JunctionSquareDeck()
{
    dtJunctionDeckPiece deck;
    oxVector<P2f> outline;
    // The corners run counter-clockwise round the square, and the last is not joined to the first
    // by a repeated point, so the deck has 4 points.
    for (const P2f& p : {P2f(0, 0), P2f(10, 0), P2f(10, 10), P2f(0, 10)})
        outline.push_back(p);
    deck.SetOutline(outline, 2.0f, nullptr);
    return deck;
}

// An old chunk: the deck, the corner count and one corner, and (from version 3) two ribbons.
std::vector<u8> JunctionOldChunk(u16 version, u32 cornerCount)
{
    // The lambda captures by reference, which works because JunctionChunk calls it before
    // returning.
    return JunctionChunk(version, [&](oxStreamIO& stream) {
        JunctionSquareDeck().Serialize(stream);
        stream.SerializeU32(cornerCount);
        // At most one corner is written whatever the count says. A count of 100000 is therefore
        // followed by a single corner, which gives the damaged chunk of the versions test.
        for (u32 i = 0; i < cornerCount && i < 1; ++i)
        {
            dtJunctionCornerPiece corner;
            corner.SetShape(P2f(1, 2), 3, P2f(1, 0), P2f(0, 1), 0, 0, nullptr);
            corner.Serialize(stream);
        }
        // A version 2 chunk ends after the corner, without even a ribbon count.
        if (version >= 3)
        {
            u32 ribbons = 2;
            stream.SerializeU32(ribbons);
            for (u32 k = 0; k < ribbons; ++k)
            {
                dtJunctionRibbonPiece ribbon;
                ribbon.SetCurve(P2f(0, 0), P2f(1, 0), P2f(5, 5), P2f(0, 1), 2.0f, nullptr);
                ribbon.Serialize(stream);
            }
        }
    });
}

class TransportJunction : public testing::Test
{
protected:
    // Declared before the manager, so the log is already recording when the manager is built and
    // still recording when it is destroyed.
    tfRecordingLog m_Log;
    dtTransportManager m_Manager;
};

TEST_F(TransportJunction, PiecesByIndexAndTheDeckPastThem)
{
    dtCoTransportJunction junction;
    EXPECT_EQ(0u, junction.GetPieceCount());
    // An empty junction still answers with its deck, never with null, although the piece count is
    // 0.
    EXPECT_EQ(&junction.GetDeckPiece(), junction.GetPiece(0));
    junction.GetDeckPiece() = JunctionSquareDeck();
    EXPECT_EQ(1u, junction.GetPieceCount()) << "a deck with an outline counts";

    // The chunk holds 1 corner and 2 ribbons, so with the deck the count is 4. The indices run
    // corners first (0), then ribbons (1 and 2), then the deck (3).
    JunctionLoad(junction, JunctionOldChunk(3, 1));
    ASSERT_EQ(1u, junction.GetCornerPieces().size());
    ASSERT_EQ(2u, junction.GetRibbonPieces().size());
    EXPECT_EQ(4u, junction.GetPieceCount());
    EXPECT_EQ(&junction.GetCornerPieces()[0], junction.GetPiece(0));
    EXPECT_EQ(&junction.GetRibbonPieces()[0], junction.GetPiece(1));
    EXPECT_EQ(&junction.GetRibbonPieces()[1], junction.GetPiece(2));
    // Index 3 is the deck's own place; 4 and 100 lie past the last piece and fall back on the
    // deck.
    for (u32 index : {3u, 4u, 100u})
        EXPECT_EQ(&junction.GetDeckPiece(), junction.GetPiece(index)) << index;
    // Every piece read shares the component's highlight.
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(&junction.GetHighlight(), junction.GetPiece(i)->GetHighlightState()) << i;
    // This lookup does not go by piece index: 0 gives the first ribbon although the corner stands
    // at index 0. Nor does it fall back on the deck, so a value with no match gives null.
    EXPECT_EQ(&junction.GetRibbonPieces()[0], junction.FindFlaggedPiece(0));
    EXPECT_EQ(nullptr, junction.FindFlaggedPiece(9));
}

TEST_F(TransportJunction, SurfaceQueryProbesTheDeckFirstAndFlattensTheDirection)
{
    dtCoTransportJunction junction;
    junction.GetDeckPiece() = JunctionSquareDeck();
    struct Case
    {
        const char* m_szWhat;
        P3f m_Point;
        // The deck-only column is handed over in the query's m_bFar field, and the hit columns are
        // compared with m_bAnswered.
        s32 m_iHitBefore, m_iDeckOnly;
        s32 m_iHit;
        f32 m_fZ;
        bool m_bFlat;
    } cases[] = {
        {"on the deck", P3f(5, 5, 9), 0, 0, 1, 2.0f, true},
        {"on the deck, deck only", P3f(5, 5, 9), 0, 1, 1, 2.0f, true},
        {"beside the deck", P3f(15, 5, 9), 0, 1, 0, 9.0f, false},
        {"an answer already hit is flattened", P3f(15, 5, 9), 1, 0, 1, 9.0f, true},
    };
    for (const Case& c : cases)
    {
        dtCoTransportLine::SurfaceQuery query;
        query.m_vPosition = c.m_Point;
        // The numbers tell the possible results apart. Flattened and then normalised, (3, 0, 4)
        // becomes (1, 0, 0); normalised alone, x would be 0.6; with z merely cleared, x would stay
        // 3.
        query.m_vDirection = P3f(3.0f, 0.0f, 4.0f);
        query.m_bAnswered = c.m_iHitBefore;
        query.m_bFar = c.m_iDeckOnly;
        cmeMessage message(dtCoTransportJunction::E_MESSAGE_SURFACE, nullptr);
        // The message carries a pointer, so the component writes its answer straight into the
        // local query, which has to outlive both calls.
        message.SetParam<dtCoTransportLine::SurfaceQuery*>(dtCoTransportLine::k_SurfaceQueryOffset, &query);
        // Phase 1 goes first, while the query is untouched. Sent after phase 0 it would meet a
        // query that was already answered.
        junction.OnMessage(1, message);
        EXPECT_EQ(c.m_iHitBefore, query.m_bAnswered) << c.m_szWhat << ": another phase is ignored";
        junction.OnMessage(0, message);
        EXPECT_EQ(c.m_iHit, query.m_bAnswered) << c.m_szWhat;
        // The point starts at height 9, so 2 shows that the deck set it. It stays 9 beside the
        // deck, and also when the query came in already answered.
        EXPECT_FLOAT_EQ(c.m_fZ, query.m_vPosition.z) << c.m_szWhat;
        EXPECT_FLOAT_EQ(c.m_bFlat ? 1.0f : 3.0f, query.m_vDirection.x) << c.m_szWhat;
        EXPECT_FLOAT_EQ(c.m_bFlat ? 0.0f : 4.0f, query.m_vDirection.z) << c.m_szWhat;
    }
}

TEST_F(TransportJunction, HighlightTakesTheStylesColourAndOpacity)
{
    dtCoTransportJunction junction;
    dtHighlightState style;
    style.SetColor(dtEHighlightColor_RED);
    style.SetOpacityByte(128);
    cmeMessage message(dtCoTransportJunction::E_MESSAGE_HIGHLIGHT, nullptr);
    // The show byte is 0 on purpose: the junction takes the style's colour and opacity all the
    // same.
    message.SetParam<u8>(dtCoTransportLine::k_HighlightShowOffset, 0);
    message.SetParam<const dtHighlightState*>(dtCoTransportLine::k_HighlightStyleOffset, &style);
    junction.OnMessage(0, message);
    EXPECT_EQ(dtEHighlightColor_RED, junction.GetHighlight().GetColor()) << "whatever the show byte says";
    EXPECT_EQ(128u, junction.GetHighlight().GetOpacityByte());
}

TEST_F(TransportJunction, RayPickAsksEveryPiece)
{
    dtCoTransportJunction junction;
    JunctionLoad(junction, JunctionOldChunk(3, 1));
    oxVector<sgPickHit> hits;
    P3f point;
    dtRoadPickQuery query;
    query.m_Origin = P3f(5.0f, 5.0f, 10.0f);
    // The ray goes straight down from height 10 to -10 and meets the deck at height 2, which is
    // 0.4 of the direction's length.
    query.m_Direction = P3f(0.0f, 0.0f, -20.0f);
    query.m_pHits = &hits;
    query.m_pPoint = &point;
    EXPECT_TRUE(junction.RayPickPieces(query));
    ASSERT_EQ(1u, hits.size()) << "only the deck has a surface here";
    EXPECT_FLOAT_EQ(2.0f, point.z);
    // At x = 50 the ray passes outside the deck's 0 to 10 range. The hit list still holds the
    // first pick's entry, so only the return value is checked here.
    query.m_Origin = P3f(50.0f, 5.0f, 10.0f);
    EXPECT_FALSE(junction.RayPickPieces(query));
}

TEST_F(TransportJunction, ChunkVersions)
{
    dtCoTransportJunction junction;
    // The current chunk is empty.
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    EXPECT_TRUE(junction.Serialize(out, nullptr));
    const std::vector<u8> written((const u8*)out.GetBuffer(), (const u8*)out.GetBuffer() + out.GetSize());
    // Compared byte for byte with a version 4 chunk that has nothing inside.
    EXPECT_EQ(JunctionChunk(4, [](oxStreamIO&) {}), written);
    JunctionLoad(junction, written);
    EXPECT_EQ(0u, junction.GetPieceCount());

    // Version 2: the deck and the corners, no ribbons.
    JunctionLoad(junction, JunctionOldChunk(2, 1));
    EXPECT_EQ(1u, junction.GetCornerPieces().size());
    EXPECT_EQ(0u, junction.GetRibbonPieces().size());
    EXPECT_EQ(4u, junction.GetDeckPiece().GetPointCount());
    EXPECT_EQ(2.0f, junction.GetDeckPiece().GetZ());

    // An enabled component read from a chunk that lacks pieces (version 2 has no ribbons) is
    // handed to the save to be rebuilt after the load; version 3 holds them all, version 4 none.
    struct Mark
    {
        u16 m_uVersion;
        bool m_bEnabled;
        bool m_bMarked;
    } marks[] = {{2, true, true}, {2, false, false}, {3, true, false}, {4, true, false}};
    for (const Mark& mark : marks)
    {
        SCOPED_TRACE(mark.m_uVersion);
        dtCoTransportJunction loaded;
        // Set before the load, because the component decides during Serialize whether it is handed
        // to the save.
        loaded.SetEnabled(mark.m_bEnabled);
        // A new save for every case, so its list can hold only what this load put there.
        cbSave save(0, 0);
        JunctionLoad(loaded, mark.m_uVersion < 4 ? JunctionOldChunk(mark.m_uVersion, 1) : written, &save);
        EXPECT_EQ(mark.m_bMarked ? 1u : 0u, (u32)save.GetUniqueList().size());
        if (mark.m_bMarked)
        {
            EXPECT_EQ(&loaded, save.GetUniqueList()[0]);
        }
        EXPECT_EQ(mark.m_uVersion < 4 ? 1u : 0u, (u32)loaded.GetCornerPieces().size());
        EXPECT_EQ(mark.m_uVersion == 3 ? 2u : 0u, (u32)loaded.GetRibbonPieces().size());
    }

    // A count past the chunk's bytes, or above 256, fails with an error.
    dtCoTransportJunction other;
    // Drops earlier messages so that the error counted below comes from this load.
    m_Log.Clear();
    // The count of 100000 is refused as a whole: no corner is kept, though one complete corner
    // does follow the count.
    JunctionLoad(other, JunctionOldChunk(3, 100000));
    EXPECT_EQ(0u, other.GetCornerPieces().size());
    EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u);
}

TEST_F(TransportJunction, DeckChunkAndItsOldHeight)
{
    dtJunctionDeckPiece deck = JunctionSquareDeck();
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(deck.Serialize(out));
    std::vector<u8> bytes((const u8*)out.GetBuffer(), (const u8*)out.GetBuffer() + out.GetSize());
    // Reads one deck from bytes and returns the result of Serialize, so that the new and the old
    // layout go through the same steps.
    auto load = [](dtJunctionDeckPiece& piece, const std::vector<u8>& data) {
        oxStreamBin stream;
        stream.SetSerializeMode(oxStreamIO::E_IO_READ);
        stream.CopyFromBuffer(data.data(), (u32)data.size());
        stream.Seek(0, oxStream::E_SEEK_BEGIN);
        return piece.Serialize(stream);
    };
    dtJunctionDeckPiece read;
    ASSERT_TRUE(load(read, bytes));
    EXPECT_EQ(4u, read.GetPointCount());
    EXPECT_EQ(2.0f, read.GetZ());
    // Version 0: no base part, the texture translation and the model reference after the
    // outline; read 0.4 higher.
    const std::vector<u8> v0 = JunctionChunk(0, [](oxStreamIO& stream) {
        // The third float is the stored height: 2.0 in the chunk comes back from GetZ as 2.4.
        for (f32 v : {5.0f, 5.0f, 2.0f})
            stream.SerializeF32(v);
        u32 count = 3;
        stream.SerializeU32(count);
        // Three x, y pairs that match the count above: (0, 0), (10, 0) and (0, 10).
        for (f32 v : {0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 10.0f})
            stream.SerializeF32(v);
        u32 reserved = 0;
        stream.SerializeU32(reserved);
        stream.SerializeU32(reserved);
        f32 translation = 0.5f;
        stream.SerializeF32(translation);
        stream.SerializeU32(reserved);
        u8 none = 0;
        stream.SerializeU8(none);
    });
    // Loads into the deck that already holds 4 points; the 3 found afterwards show that the
    // outline is replaced, not extended.
    ASSERT_TRUE(load(read, v0));
    EXPECT_EQ(3u, read.GetPointCount());
    EXPECT_FLOAT_EQ(2.4f, read.GetZ());
    // The triangle's long side is x + y = 10, so (2, 2) with sum 4 is inside and (8, 8) with sum
    // 16 is outside. The second point would lie within the earlier square, so a leftover outline
    // would show up here.
    P3f inside(2.0f, 2.0f, 0.0f), outside(8.0f, 8.0f, 0.0f);
    EXPECT_TRUE(read.ProbeHeight(inside));
    EXPECT_FLOAT_EQ(2.4f, inside.z);
    EXPECT_FALSE(read.ProbeHeight(outside));
    // Fewer than 3 points neither probe nor pick.
    dtJunctionDeckPiece line;
    oxVector<P2f> two;
    two.push_back(P2f(0, 0));
    two.push_back(P2f(10, 10));
    line.SetOutline(two, 0.0f, nullptr);
    // The point lies exactly on the line between the two points, and the ray below crosses height
    // 0 there, so the refusal comes from the point count and not from a miss.
    P3f p(5.0f, 5.0f, 1.0f);
    EXPECT_FALSE(line.ProbeHeight(p));
    EXPECT_FALSE(line.RayPick(P3f(5, 5, 5), P3f(0, 0, -10), nullptr));
}
} // namespace
