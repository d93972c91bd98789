#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "TestSupport/tfTestSupport.h"
#include "mgFormFixture.h"
#include "mgTriMeshData.h"

namespace
{
class TriMeshTest : public testing::Test
{
protected:
    tfRecordingLog m_Log;
};

// The small triangle of the hand-made files: positions, normals up, two channels, colours.
mgTriMeshData Triangle()
{
    mgTriMeshData m;
    m.m_vPositions = {P3f(0, 0, 0), P3f(1, 0, 0), P3f(0, 2, 0)};
    m.m_vNormals = {P3f(0, 0, 1), P3f(0, 0, 1), P3f(0, 0, 1)};
    m.m_avTexCoords[0] = {P2f(0, 0), P2f(1, 0), P2f(0, 1)};
    m.m_avTexCoords[1] = {P2f(0.5f, 0.5f), P2f(0.5f, 0.5f), P2f(0.5f, 0.5f)};
    m.m_vColors = {mgColor::FromARGB(0xFF0000FF), mgColor::FromARGB(0xFF00FF00), mgColor::FromARGB(0xFFFF0000)};
    return m;
}

void ExpectNear(const P3f& a, const P3f& b, f32 tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

void ExpectSameAsTriangle(const mgTriMeshData& m, bool packed, const char* what)
{
    const mgTriMeshData t = Triangle();
    ASSERT_EQ(3u, m.GetVertexCount()) << what;
    for (u32 i = 0; i < 3; ++i)
    {
        ExpectNear(t.m_vPositions[i], m.m_vPositions[i], packed ? 2.0f / 65535 : 0.0f, what);
        ExpectNear(t.m_vNormals[i], m.m_vNormals[i], packed ? 1.0f / 127 : 0.0f, what);
        EXPECT_EQ(t.m_avTexCoords[0][i], m.m_avTexCoords[0][i]) << what;
        EXPECT_EQ(t.m_avTexCoords[1][i], m.m_avTexCoords[1][i]) << what;
        EXPECT_EQ(t.m_vColors[i].GetARGB(), m.m_vColors[i].GetARGB()) << what;
    }
    for (u32 c = 2; c < mgTriMeshData::k_TexChannelCount; ++c)
        EXPECT_TRUE(m.m_avTexCoords[c].empty()) << what << c;
    EXPECT_TRUE(m.m_vBinormals.empty()) << what;
    EXPECT_TRUE(m.m_vTangents.empty()) << what;
}
} // namespace

TEST_F(TriMeshTest, CurrentFormEqualsItsFile)
{
    mgTriMeshData m = Triangle();
    m.m_vBinormals = {P3f(1, 0, 0), P3f(1, 0, 0), P3f(-1, 0, 0)};
    m.m_vTangents = {P3f(0, 1, 0), P3f(0, -1, 0), P3f(0, 1, 0)};
    m.m_avTexCoords[7] = {P2f(0.25f, -2), P2f(3, 4), P2f(-0.5f, 0.125f)};
    m.AddTriangle(0, 1, 2);
    m.m_Name = "roof";
    bool ok = false;
    const mgBytes bytes = mgWriteForm([&](oxStreamIO& s) { return m.Serialize(s); }, &ok);
    EXPECT_TRUE(ok);
    mgExpectFormFile(bytes, "trdt_v105.bin");

    mgTriMeshData back;
    ASSERT_TRUE(mgReadForm(bytes, [&](oxStreamIO& s) { return back.Serialize(s); }));
    EXPECT_EQ(m.m_vIndices, back.m_vIndices);
    EXPECT_STREQ("roof", back.m_Name.c_str());
    EXPECT_EQ(m.m_avTexCoords[7], back.m_avTexCoords[7]);
    ExpectNear(P3f(-1, 0, 0), back.m_vBinormals[2], 1.0f / 127, "binormal");
    ExpectNear(P3f(0, -1, 0), back.m_vTangents[1], 1.0f / 127, "tangent");
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(TriMeshTest, OlderFormsReadAndRewriteAsCurrent)
{
    struct Case
    {
        const char* m_pFile;
        bool m_bPacked;
        u32 m_uIndices;
    };
    const Case cases[] = {
        {"trdt_v100.bin", false, 0}, {"trdt_v101.bin", false, 0}, {"trdt_v102.bin", false, 0},
        {"trdt_v103.bin", true, 0},  {"trdt_v104.bin", true, 3},
    };
    for (const Case& c : cases)
    {
        mgTriMeshData m;
        ASSERT_TRUE(mgReadForm(mgReadFormFile(c.m_pFile), [&](oxStreamIO& s) { return m.Serialize(s); })) << c.m_pFile;
        ExpectSameAsTriangle(m, c.m_bPacked, c.m_pFile);
        EXPECT_EQ(c.m_uIndices, (u32)m.m_vIndices.size()) << c.m_pFile;
        // Rewritten, it is the current form of the same fields.
        mgTriMeshData again;
        const mgBytes current = mgWriteForm([&](oxStreamIO& s) { return m.Serialize(s); });
        ASSERT_TRUE(mgReadForm(current, [&](oxStreamIO& s) { return again.Serialize(s); })) << c.m_pFile;
        EXPECT_EQ(105u, current[4]) << c.m_pFile;
        ExpectSameAsTriangle(again, true, c.m_pFile);
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(TriMeshTest, PackingStaysWithinOneStep)
{
    mgTriMeshData m;
    for (u32 i = 0; i < 200; ++i)
    {
        const f32 a = (f32)i * 0.37f;
        m.m_vPositions.push_back(P3f(std::sin(a) * 13.7f - 40.0f, std::cos(a * 1.3f) * 0.01f, 7.25f));
        P3f n(std::sin(a), std::cos(a * 0.7f), std::sin(a * 2.1f) + 0.01f);
        m.m_vNormals.push_back(n.Normalize());
    }
    const P3f scale = m.GetAABB().GetMax() - m.GetAABB().GetMin();
    mgTriMeshData back;
    ASSERT_TRUE(mgReadForm(mgWriteForm([&](oxStreamIO& s) { return m.Serialize(s); }),
                           [&](oxStreamIO& s) { return back.Serialize(s); }));
    for (u32 i = 0; i < 200; ++i)
    {
        EXPECT_LE(std::fabs(back.m_vPositions[i].x - m.m_vPositions[i].x), scale.x / 65535 * 1.01f) << i;
        EXPECT_LE(std::fabs(back.m_vPositions[i].y - m.m_vPositions[i].y), scale.y / 65535 * 1.01f) << i;
        // One shared z is stored as 0 and comes back exactly.
        EXPECT_EQ(7.25f, back.m_vPositions[i].z) << i;
        ExpectNear(m.m_vNormals[i], back.m_vNormals[i], 1.0f / 127 * 1.5f, "normal");
    }
}

// Normals from a damaged or hand-written file may hold lengths beyond one, infinities or NaNs: each
// component packs to a byte of its own, clamped, a NaN as the lowest step (as minus infinity), so the
// packed mesh reads back the same direction as the clamped one.
TEST_F(TriMeshTest, StrayNormalComponentsPackClamped)
{
    const f32 nan = std::nanf("");
    const struct
    {
        P3f m_Stray;
        P3f m_Clamped;
    } rows[] = {
        {P3f(nan, 0.0f, 1.0f), P3f(-1.0f, 0.0f, 1.0f)},
        {P3f(-INFINITY, 0.0f, 1.0f), P3f(-1.0f, 0.0f, 1.0f)},
        {P3f(INFINITY, nan, 0.0f), P3f(1.0f, -1.0f, 0.0f)},
        {P3f(3.0f, -7.5f, nan), P3f(1.0f, -1.0f, -1.0f)},
    };
    mgTriMeshData stray, clamped;
    for (const auto& row : rows)
    {
        stray.m_vPositions.push_back(P3f(0, 0, 0));
        stray.m_vNormals.push_back(row.m_Stray);
        clamped.m_vPositions.push_back(P3f(0, 0, 0));
        clamped.m_vNormals.push_back(row.m_Clamped);
    }
    mgTriMeshData a, b;
    ASSERT_TRUE(mgReadForm(mgWriteForm([&](oxStreamIO& s) { return stray.Serialize(s); }),
                           [&](oxStreamIO& s) { return a.Serialize(s); }));
    ASSERT_TRUE(mgReadForm(mgWriteForm([&](oxStreamIO& s) { return clamped.Serialize(s); }),
                           [&](oxStreamIO& s) { return b.Serialize(s); }));
    ASSERT_EQ(4u, a.m_vNormals.size());
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(b.m_vNormals[i], a.m_vNormals[i]) << i;
        EXPECT_NEAR(1.0f, a.m_vNormals[i].Length(), 1e-5f) << i;
    }
}

// The stored steps of every axis, for vertex counts around the four-position steps of the packer
// and its scalar rest, are the formula's: the offset from the low bound over the range, times the
// steps in double precision, truncated; the stored bounds are those of std::min and std::max in
// vertex order (a -0 met before +0 stays the minimum).
TEST_F(TriMeshTest, StoredStepsAreTheFormulasAtEveryCount)
{
    for (u32 n : {1u, 3u, 4u, 5u, 7u, 8u, 203u})
    {
        mgTriMeshData m;
        for (u32 i = 0; i < n; ++i)
        {
            const f32 a = (f32)i * 0.61f;
            m.m_vPositions.push_back(P3f(i == 0 ? -0.0f : std::sin(a) * 31.3f + (f32)(i % 5),
                                         i == 1 ? 0.0f : std::cos(a * 1.7f) * 1e-3f - 2.5f, (f32)(i * i % 11) * 0.3f));
        }
        const mgBytes bytes = mgWriteForm([&](oxStreamIO& s) { return m.Serialize(s); });
        f32 low[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, range[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
        for (const P3f& p : m.m_vPositions)
            for (int c = 0; c < 3; ++c)
                low[c] = std::min(low[c], (&p.x)[c]);
        for (const P3f& p : m.m_vPositions)
            for (int c = 0; c < 3; ++c)
                range[c] = std::max(range[c], (&p.x)[c] - low[c]);
        // Header 8, packer code 8, then per axis a count and n steps, then the range and the minimum.
        size_t at = 16;
        for (int c = 0; c < 3; ++c)
        {
            u32 count = 0;
            ASSERT_LE(at + 4 + 2 * n, bytes.size()) << n;
            std::memcpy(&count, &bytes[at], 4);
            ASSERT_EQ(n, count) << n << " axis " << c;
            at += 4;
            for (u32 i = 0; i < n; ++i, at += 2)
            {
                u16 stored = 0;
                std::memcpy(&stored, &bytes[at], 2);
                const f32 t = ((&m.m_vPositions[i].x)[c] - low[c]) / range[c];
                const u16 expected = range[c] == 0.0f ? 0 : (u16)(t * 65535.0);
                EXPECT_EQ(expected, stored) << n << " axis " << c << " vertex " << i;
            }
        }
        ASSERT_LE(at + 24, bytes.size()) << n;
        EXPECT_EQ(0, std::memcmp(range, &bytes[at], 12)) << n;
        EXPECT_EQ(0, std::memcmp(low, &bytes[at + 12], 12)) << n;
    }
}

// The stored bytes of every normal component, and the normals read back, are the formulas' at
// vertex counts around the four-vector steps of the packer and its scalar rest: the step
// (v / 2 + 1 / 2) * 255 held to [0, 255] (a NaN gives 0) and truncated; read back, each byte's
// component over the vector's length, or the zero vector for a zero length.
TEST_F(TriMeshTest, StoredNormalBytesAndTheNormalsReadBackAreTheFormulasAtEveryCount)
{
    const f32 nan = std::nanf("");
    const f32 strays[] = {nan, -INFINITY, INFINITY, 3.0f, -7.5f, 0.0f, -0.0f, 1.0f, -1.0f, 0.999f, -0.999f, 0.5f};
    auto step = [](f32 v) {
        f32 s = (v * 0.5f + 0.5f) * 255.0f;
        s = !(s >= 0.0f) ? 0.0f : (s > 255.0f ? 255.0f : s);
        return (u8)s;
    };
    auto unit = [](u8 b) { return (f32)b * (1.0f / 255.0f) * 2.0f - 1.0f; };
    for (u32 n : {1u, 3u, 4u, 5u, 7u, 8u, 203u})
    {
        mgTriMeshData m;
        for (u32 i = 0; i < n; ++i)
        {
            m.m_vPositions.push_back(P3f((f32)i, 0.0f, 0.0f));
            const f32 a = (f32)i * 0.37f;
            // Every seventh vector packs to the bytes of the zero vector's neighbourhood or a stray.
            m.m_vNormals.push_back(i % 7 == 3 ? P3f(strays[i % 12], strays[(i + 5) % 12], strays[(i + 7) % 12])
                                              : P3f(std::sin(a), std::cos(a) * 0.6f, std::cos(a * 2.3f) * 0.8f));
        }
        const mgBytes bytes = mgWriteForm([&](oxStreamIO& s) { return m.Serialize(s); });
        // Header 8, packer code 8, three axes of a count and n steps, the range and the minimum.
        size_t at = 16 + 3 * (4 + 2 * (size_t)n) + 24;
        u8 stored[3][203];
        for (int c = 0; c < 3; ++c)
        {
            u32 count = 0;
            ASSERT_LE(at + 4 + n, bytes.size()) << n;
            std::memcpy(&count, &bytes[at], 4);
            ASSERT_EQ(n, count) << n << " component " << c;
            std::memcpy(stored[c], &bytes[at + 4], n);
            at += 4 + n;
            for (u32 i = 0; i < n; ++i)
                EXPECT_EQ(step((&m.m_vNormals[i].x)[c]), stored[c][i]) << n << " component " << c << " vertex " << i;
        }
        mgTriMeshData back;
        ASSERT_TRUE(mgReadForm(bytes, [&](oxStreamIO& s) { return back.Serialize(s); })) << n;
        ASSERT_EQ(n, (u32)back.m_vNormals.size());
        for (u32 i = 0; i < n; ++i)
        {
            const P3f v(unit(stored[0][i]), unit(stored[1][i]), unit(stored[2][i]));
            const f32 length = v.Length();
            const P3f expected = length > 0.0f ? P3f(v.x / length, v.y / length, v.z / length) : P3f(0, 0, 0);
            EXPECT_EQ(0, std::memcmp(&expected, &back.m_vNormals[i], sizeof(P3f))) << n << " vertex " << i;
        }
    }
}

// A NaN position (a damaged file's) is kept out of the bounds and stored as step 0, alike in the
// four-position steps of the packer (vertex 1) and in its scalar rest (vertex 4).
TEST_F(TriMeshTest, NaNPositionsStoreStepZeroInEveryLane)
{
    const f32 nan = std::nanf("");
    mgTriMeshData m;
    for (f32 x : {0.0f, nan, 1.0f, 2.0f, nan})
        m.m_vPositions.push_back(P3f(x, 1.0f, 2.0f));
    const mgBytes bytes = mgWriteForm([&](oxStreamIO& s) { return m.Serialize(s); });
    // Header 8, packer code 8, the x axis's count at 16 and its five steps from 20.
    ASSERT_LE(30u, bytes.size());
    u16 steps[5];
    std::memcpy(steps, &bytes[20], 10);
    const u16 expected[5] = {0, 0, 32767, 65535, 0};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], steps[i]) << i;
}

TEST_F(TriMeshTest, AppendShiftsIndicesAndReportsOverflow)
{
    mgTriMeshData a = Triangle();
    a.AddTriangle(0, 1, 2);
    mgTriMeshData b = Triangle();
    b.AddTriangle(2, 1, 0);
    EXPECT_TRUE(a.Append(b));
    EXPECT_EQ((oxVector<u16>{0, 1, 2, 5, 4, 3}), a.m_vIndices);
    EXPECT_EQ(6u, a.m_vColors.size());

    mgTriMeshData big, other;
    big.m_vPositions.resize(30000);
    other.m_vPositions.resize(40000);
    other.AddTriangle(0, 1, 39999);
    EXPECT_FALSE(big.Append(other));
    EXPECT_EQ(70000u, big.GetVertexCount());
    EXPECT_EQ((oxVector<u16>{30000, 30001, (u16)69999}), big.m_vIndices);

    const mmAABB empty = mgTriMeshData().GetAABB();
    EXPECT_EQ(FLT_MAX, empty.GetMin().x);
    EXPECT_EQ(-FLT_MAX, empty.GetMax().z);
    EXPECT_EQ(P3f(1, 2, 0), Triangle().GetAABB().GetMax());
}

TEST_F(TriMeshTest, DamagedFormsFailAndKeepTheMesh)
{
    const mgBytes good = mgReadFormFile("trdt_v104.bin");
    auto changed = [&](size_t at, std::initializer_list<u8> bytes) {
        mgBytes b = good;
        size_t i = at;
        for (u8 v : bytes)
            b[i++] = v;
        return b;
    };
    // Offsets in the v104 file: header 8, code 8, x array at 16 (count, 3 entries), y at 26.
    struct Case
    {
        const char* m_pName;
        mgBytes m_Bytes;
        const char* m_pReport;
    };
    const Case cases[] = {
        {"wrong packer code", changed(8, {'M', 'P', 'A', 'X'}),
         "Serialize Error : Stream content is not a <mgMeshPacker>"},
        {"old packer", changed(12, {99}),
         "Serialize Error : module <mgMeshPacker> version is too old (99) expected (100)"},
        {"count past the end", changed(16, {0xFF, 0xFF, 0xFF, 0x7F}), "do not fit"},
        {"unequal arrays", changed(26, {2}), nullptr},
        {"truncated", mgBytes(good.begin(), good.begin() + 40), nullptr},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        mgTriMeshData m = Triangle();
        m.m_vPositions[0] = P3f(5, 5, 5);
        EXPECT_FALSE(mgReadForm(c.m_Bytes, [&](oxStreamIO& s) { return m.Serialize(s); })) << c.m_pName;
        EXPECT_EQ(P3f(5, 5, 5), m.m_vPositions[0]) << c.m_pName;
        EXPECT_EQ(3u, m.GetVertexCount()) << c.m_pName;
        if (c.m_pReport)
        {
            EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, c.m_pReport)) << c.m_pName;
        }
    }
    // An old plain form whose normals are fewer than its positions: the packed form a rewrite makes
    // could not be read back, so it is refused as the packed form's unequal arrays are.
    {
        const mgBytes plain = mgReadFormFile("trdt_v102.bin");
        // Header 8, positions at 8 (count 3, 36 bytes), normals at 48 (count 3, 36 bytes).
        mgBytes b(plain.begin(), plain.begin() + 48);
        const u8 two[4] = {2, 0, 0, 0};
        b.insert(b.end(), two, two + 4);
        b.insert(b.end(), plain.begin() + 52, plain.begin() + 52 + 24);
        b.insert(b.end(), plain.begin() + 88, plain.end());
        m_Log.Clear();
        mgTriMeshData m = Triangle();
        m.m_vPositions[0] = P3f(5, 5, 5);
        EXPECT_FALSE(mgReadForm(b, [&](oxStreamIO& s) { return m.Serialize(s); }));
        EXPECT_EQ(P3f(5, 5, 5), m.m_vPositions[0]);
        EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "the stored arrays do not have one length"));
        // The same bytes with the third normal kept read as the triangle.
        mgTriMeshData whole;
        EXPECT_TRUE(mgReadForm(plain, [&](oxStreamIO& s) { return whole.Serialize(s); }));
    }
    m_Log.Clear();
    mgTriMeshData m;
    mgReadForm(changed(0, {'X'}), [&](oxStreamIO& s) { return m.Serialize(s); });
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "data is not a trimeshdata object, wrong version", "Magic == Header"));
}

TEST_F(TriMeshTest, FilesOfTheirOwn)
{
    const std::string path = std::string(tfTestTempRoot()) + "/tri_mesh_file.bin";
    mgTriMeshData m = Triangle();
    ASSERT_TRUE(m.SaveToFile(path.c_str()));
    mgTriMeshData loaded(path.c_str());
    ExpectSameAsTriangle(loaded, true, "file");
    std::remove(path.c_str());
    mgTriMeshData missing;
    EXPECT_FALSE(missing.LoadFromFile((std::string(tfTestTempRoot()) + "/no/such/file.bin").c_str()));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "failed to open file <"));
}
