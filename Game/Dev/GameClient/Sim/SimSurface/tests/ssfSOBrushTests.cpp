/*
 * Checks two surface operations that depend on a record set with SetInfo before Create. The brush
 * stamps the record's outline into a frame given by the drawn points and makes a part, while the
 * expand source keeps the drawn outline itself and makes none. Both are also written, read and
 * written again to compare the bytes.
 */
#include "ssfExpansionTestKit.h"
#include "ssfSOExpandSource.h"
#include "ssfSOInfo.h"

namespace
{
class ExpansionBrush : public ExpansionTest
{
protected:
    // The operation's chunk written, read into a fresh one and written again;
    // the brush's chunk is empty (its record stamps it again).
    template <class Operation>
    void ExpectRoundTrip(Operation& operation, bool carriesOutline)
    {
        auto out = NewWriter();
        ASSERT_TRUE(operation.Serialize(*out, nullptr));
        const std::vector<u8> bytes = BytesOf(*out);
        Operation back;
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        ASSERT_TRUE(back.Serialize(*in, nullptr));
        EXPECT_EQ(in->GetSize(), in->Tell());
        auto again = NewWriter();
        ASSERT_TRUE(back.Serialize(*again, nullptr));
        // Comparing the second writing with the first shows up a stored value that reading dropped
        // or changed.
        EXPECT_EQ(bytes, BytesOf(*again));
        EXPECT_EQ(carriesOutline ? operation.GetVertices().size() : 0u, back.GetVertices().size());
    }
};
} // namespace

TEST_F(ExpansionBrush, StampsTheRecordOutlineInTheDrawnFrame)
{
    ssfSOInfoBrush record;
    record.GetOutline() = {P3f(0, 0, 0), P3f(1, 0, 0), P3f(1, 1, 5), P3f(0, 1, 0)};
    struct Row
    {
        const char* m_szName;
        oxVector<P3f> m_vDrawn;
        std::vector<P2f> m_vExpected;
    };
    // The first drawn point is the origin, the second gives the first side and the third the other
    // side. For the three points the sides are (2, 0) and (0, 3), so the record's (1, 1) lands on
    // (12, 13). With two points the missing side is the first one turned left: (0, 2) gives (-2,
    // 0).
    const Row rows[] = {
        {"three points",
         {P3f(10, 10, 0), P3f(12, 10, 0), P3f(10, 13, 0)},
         {P2f(10, 10), P2f(12, 10), P2f(12, 13), P2f(10, 13)}},
        {"one point, unscaled", {P3f(4, 5, 0)}, {P2f(4, 5), P2f(5, 5), P2f(5, 6), P2f(4, 6)}},
        {"two points, square to the first side",
         {P3f(0, 0, 0), P3f(0, 2, 0)},
         {P2f(0, 0), P2f(0, 2), P2f(-2, 2), P2f(-2, 0)}},
    };
    for (const Row& row : rows)
    {
        ssfSOBrush brush;
        brush.SetInfo(&record);
        // Create answers false even when it has stamped a part, so the part list has to be checked
        // to know the outcome.
        EXPECT_FALSE(brush.Create(row.m_vDrawn)) << row.m_szName;
        ASSERT_EQ(1u, brush.GetParts().size()) << row.m_szName;
        const oxVector<P3f>& stamped = brush.GetVertices();
        ASSERT_EQ(row.m_vExpected.size(), stamped.size()) << row.m_szName;
        for (size_t i = 0; i < stamped.size(); ++i)
        {
            EXPECT_FLOAT_EQ(row.m_vExpected[i].x, stamped[i].x) << row.m_szName << " " << i;
            EXPECT_FLOAT_EQ(row.m_vExpected[i].y, stamped[i].y) << row.m_szName << " " << i;
            EXPECT_FLOAT_EQ(row.m_vDrawn[0].z, stamped[i].z) << row.m_szName << " " << i; // the record's z is not used
        }
        EXPECT_TRUE(brush.CountsInArea());
        ExpectRoundTrip(brush, false);
    }
    // No record or no drawn point: no part.
    ssfSOBrush bare;
    EXPECT_FALSE(bare.Create({P3f(1, 1, 0)}));
    EXPECT_TRUE(bare.GetParts().empty());
    ssfSOBrush empty;
    empty.SetInfo(&record);
    EXPECT_FALSE(empty.Create({}));
    EXPECT_TRUE(empty.GetParts().empty());
}

TEST_F(ExpansionBrush, ExpandSourceNeedsItsOwnRecordKind)
{
    ssfSOInfoBrush other;
    ssfSOInfoExpandSource own;
    struct Row
    {
        ssfSOInfo* m_pRecord;
        bool m_bCreated;
    };
    for (const Row& row : {Row{&other, false}, Row{nullptr, false}, Row{&own, true}})
    {
        ssfSOExpandSource source;
        source.SetInfo(row.m_pRecord);
        // SetInfo does not keep a record of another kind: the source is left without one, and
        // Create then refuses and stores no points.
        EXPECT_EQ(row.m_bCreated ? row.m_pRecord : nullptr, source.GetInfo());
        EXPECT_EQ(row.m_bCreated, source.Create({P3f(0, 0, 0), P3f(0, 4, 0), P3f(4, 4, 0), P3f(4, 0, 0)}));
        EXPECT_EQ(row.m_bCreated ? 4u : 0u, source.GetVertices().size());
        EXPECT_TRUE(source.GetParts().empty());
        EXPECT_EQ(1, source.GetIndexCount());
        ExpectRoundTrip(source, true);
    }
}
