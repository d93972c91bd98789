// Particle system records: every record written and read back to the same bytes, the readers
// of older versions, and damaged records from packs and mods.
#include <cmath>
#include <functional>
#include <limits>

#include "psEmissionCube.h"
#include "psEmissionPoint.h"
#include "psEmissionSphere.h"
#include "psParticleFixture.h"

namespace
{
// Writes particle systems, emitters, materials and emission shapes to byte strings, reads them
// back and compares both bytes and values. Records of older emitter versions and damaged records
// are made by editing freshly written bytes at fixed offsets, so those offsets follow the layout
// of the current writer and have to change with it. The material of version 0 is instead built
// field by field. A reader may refuse a record, or accept it and correct a value while logging an
// error, so the tests look at the return value, the resulting fields and the recorded log
// together.
class ParticleRecords : public psParticleTest
{
protected:
    // A system of two emitters with every kind of field set.
    psSystemPtr RichSystem()
    {
        psSystemPtr system = MakeSystem(2);
        system->SetBounds(mmAABB(P3f(-1.f, -2.f, -3.f), P3f(4.f, 5.f, 6.f)));
        // The reference stays good only while the system is held, which is why the system pointer
        // and not the emitter is returned.
        psEmitter& e = *system->GetEmitter(0);
        e.SetParticleCount(321);
        e.SetEvenBirths(true);
        e.SetNoPrewarm(true);
        e.SetUserFlag(false);
        e.SetOffset(P3f(1.f, 2.f, 3.f));
        e.SetTexture(0, "Data/Gfx/Particles/Textures/point.png");
        // The row is filled with 256 entries of one colour; the read test compares the whole row
        // with that of the source.
        e.SetGradient3(oxVector<u32>(256, 0xFF102030u));
        // The type has to be set before the two casts below: they are unchecked and need the
        // emission object to be a sphere already.
        e.SetEmissionType(psEEmissionType_SPHERE);
        static_cast<psEmissionSphere&>(*e.GetEmission()).SetDiameter(3.f);
        static_cast<psEmissionSphere&>(*e.GetEmission()).SetAngle(0.25f);
        e.SetMaxParticleSize(7.f);
        e.SetTimeScale(2.f);
        e.SetOnBlack(true);
        e.SetDeath(true);
        e.SetInfiniteProjection(0.5f);
        e.SetStartDelay(0.75f);
        // Emitter 1 follows emitter 0, a link the reader accepts. A link to itself or to an index
        // outside the system would be read back as -1 and spoil the byte comparison.
        system->GetEmitter(1)->SetStartAfter(0);
        system->GetEmitter(1)->SetEmissionType(psEEmissionType_CUBE);
        return system;
    }
    // The emitter record of a rich emitter, as written.
    std::string EmitterBytes()
    {
        // The local pointer keeps the system alive while its emitter is written; the bytes
        // returned don't depend on it.
        psSystemPtr system = RichSystem();
        return Write(*system->GetEmitter(0));
    }
    // The offset of the byte after m_bEvenBirths in an emitter record named "e0".
    static size_t AfterEvenBirths() { return 6 + 24 + (4 + 3) + 4 + 4 + 1 + 1; }
    static std::string WithVersion(std::string bytes, u32 version)
    {
        // The first word of a record holds the version with its top bit set, so version 3 becomes
        // 0x80000003. Only these 4 bytes change, and the caller must bring the fields after them
        // into line with that version.
        const u32 word = version | 0x80000000u;
        std::memcpy(&bytes[0], &word, 4);
        return bytes;
    }
    psEmitterPtr ReadEmitter(const std::string& bytes, bool expectOk = true)
    {
        psSystemPtr system = MakeSystem(0);
        psEmitterPtr emitter(OX_NEW(0) psEmitter(system.Get(), psEType_GPU_STATIC_PARTICLES));
        // This expectation doesn't end the test, so the emitter is handed back even when the read
        // went otherwise than expected.
        EXPECT_EQ(Read(*emitter, bytes), expectOk);
        return emitter;
    }
};

// A default material record of version 0: type, life time, tile size and count, no atlas
// coordinates, maximum size, gravity, wind and blending ratio.
std::string MaterialV0(u32 tileSize, u32 tileCount)
{
    // The order of the calls is the layout itself, as this version has no field names. The three
    // floats from 0, 0, -1 are gravity and the three from 0.5 are wind, after the maximum size of
    // 12.
    return psBytes()
        .Begin(0)
        .U32(1)
        .F32(3.f)
        .U32(tileSize)
        .U32(tileCount)
        .U32(0)
        .F32(12.f)
        .F32(0.f)
        .F32(0.f)
        .F32(-1.f)
        .F32(0.5f)
        .F32(0.f)
        .F32(0.f)
        .F32(0.25f)
        .End()
        .m_s;
}
} // namespace

// The system is checked first as a whole, then the material on its own, then the four emission
// shapes one after another.
TEST_F(ParticleRecords, EveryRecordReadsBackToTheSameBytes)
{
    psSystemPtr system = RichSystem();
    const std::string bytes = Write(*system, false);
    psSystemPtr back(OX_NEW(0) psSystem());
    ASSERT_TRUE(Read(*back, bytes));
    // Equal bytes cover every written field at once, but a field left out by writer and reader
    // alike would go unnoticed. The getters below guard against that for the values set in the
    // rich system.
    EXPECT_EQ(Write(*back, false), bytes);
    ASSERT_EQ(back->GetEmitterCount(), 2u);
    psEmitter& e = *back->GetEmitter(0);
    EXPECT_EQ(e.GetParticleCount(), 321u);
    EXPECT_TRUE(e.GetEvenBirths() && e.GetNoPrewarm() && !e.GetUserFlag());
    EXPECT_EQ(e.GetMaxParticleSize(), 7.f);
    EXPECT_TRUE(e.GetOnBlack() && e.GetDeath());
    EXPECT_EQ(e.GetStartDelay(), 0.75f);
    EXPECT_EQ(back->GetEmitter(1)->GetStartAfter(), 0);
    EXPECT_EQ(e.GetRegisteredMaterialId(), e.GetMaterialId());
    EXPECT_EQ(e.GetGradientRow3(), system->GetEmitter(0)->GetGradientRow3());
    ASSERT_TRUE(e.GetTexture());
    EXPECT_TRUE(back->GetBounds().GetMax() == P3f(4.f, 5.f, 6.f));

    psMaterialDesc desc = system->GetEmitter(0)->GetMaterialDesc();
    const std::string material = Write(desc);
    psMaterialDesc readDesc;
    ASSERT_TRUE(Read(readDesc, material));
    EXPECT_EQ(Write(readDesc), material);
    // The 6 bytes of the begin marker tie the test to material version 13. A change of the written
    // version must be made here too.
    EXPECT_EQ(material.substr(0, 6), psBytes().Begin(13).m_s);

    psSystemPtr shapes = MakeSystem(1);
    psEmitter& owner = *shapes->GetEmitter(0);
    // The loop takes the values 0 to 3 as the emission types, so a fifth type would need a larger
    // bound here and in the remainder below.
    for (u32 type = 0; type < 4; ++type)
    {
        owner.SetEmissionType(type);
        // The direction is set on a clone, so the owner's own shape never has it and the record
        // must carry it over. Point shapes are left out because the cast to a spray would not hold
        // for them.
        psEmissionPtr shape = owner.GetEmission()->Clone();
        if (type != psEEmissionType_POINT)
            static_cast<psEmissionSpray&>(*shape).SetDirection(P3f(1.f, 2.f, 3.f));
        const std::string record = Write(*shape);
        // Going to the next type and back, for type 3 by way of 0, makes the owner change its
        // shape before the record is read into it.
        owner.SetEmissionType((type + 1) % 4);
        owner.SetEmissionType(type);
        ASSERT_TRUE(Read(*owner.GetEmission(), record)) << type;
        EXPECT_EQ(Write(*owner.GetEmission()), record) << type;
    }
}

// One record of the current version is cut down step by step to the older layouts, then a material
// of version 0 is read and its absent fields are compared with the defaults.
TEST_F(ParticleRecords, OlderEmitterAndMaterialVersions)
{
    const std::string v4 = EmitterBytes();
    // The sum is 6 + 24 + 7 + 4 + 4 + 1 + 1 = 47, so the even-births byte itself is at index 46.
    const size_t at = AfterEvenBirths();
    // Below version 4 no start-after fields (the 8 bytes before the end marker); version 0 has
    // no even-births byte either, version 2 one byte more after it.
    std::string v3 = WithVersion(v4, 3);
    // The last 10 bytes are the 8 of the start-after fields and the 2 of the end marker; starting
    // 10 from the end keeps the marker in place.
    v3.erase(v3.size() - 10, 8);
    std::string v0 = WithVersion(v3, 0);
    // The offset still holds for this copy, since the earlier cut was made near the end, behind
    // it.
    v0.erase(at - 1, 1);
    std::string v2 = WithVersion(v3, 2);
    // A value other than zero makes a reader show itself if it takes this byte for the start of
    // the next field instead of skipping it.
    v2.insert(at, 1, '\x7f');
    const struct
    {
        const char* m_pName;
        std::string m_Bytes;
        bool m_bEvenBirths;
        s32 m_iStartAfter;
        f32 m_fStartDelay;
    } cases[] = {
        {"v0", v0, false, -1, 0.f}, {"v2", v2, true, -1, 0.f}, {"v3", v3, true, -1, 0.f}, {"v4", v4, true, -1, 0.75f}};
    for (const auto& c : cases)
    {
        psEmitterPtr e = ReadEmitter(c.m_Bytes);
        EXPECT_EQ(e->GetEvenBirths(), c.m_bEvenBirths) << c.m_pName;
        // Only version 4 stores the delay of 0.75; the older records must leave it at 0.
        EXPECT_EQ(e->GetStartDelay(), c.m_fStartDelay) << c.m_pName;
        EXPECT_EQ(e->GetParticleCount(), 321u) << c.m_pName;
        EXPECT_EQ(e->GetMaxParticleSize(), 7.f) << c.m_pName;
    }

    psMaterialDesc desc;
    ASSERT_TRUE(Read(desc, MaterialV0(64, 4)));
    EXPECT_EQ(desc.m_eType.Get(), psEType_GPU_DYNAMIC_PARTICLES);
    EXPECT_EQ(desc.m_fSystemLifeTime, 3.f);
    EXPECT_EQ(desc.m_uTileSize, 64u);
    EXPECT_EQ(desc.m_uTileCount, 4u);
    EXPECT_EQ(desc.m_fMaxParticleSize, 12.f);
    EXPECT_TRUE(desc.m_vGravity == P3f(0.f, 0.f, -1.f));
    EXPECT_TRUE(desc.m_vWind == P3f(0.5f, 0.f, 0.f));
    EXPECT_EQ(desc.m_fBlendingRatio, 0.25f);
    // A description made without reading supplies the expected values for fields that version 0
    // doesn't have, so this part follows a change of those defaults by itself.
    const psMaterialDesc defaults;
    EXPECT_EQ(desc.m_eShapeType.Get(), psEShapeType_CAMERA_BILLBOARD);
    EXPECT_EQ(desc.m_fLightningIntensity, 1.f);
    EXPECT_EQ(desc.m_fTimeScale, 1.f);
    EXPECT_EQ(desc.m_fMinParticleSize, defaults.m_fMinParticleSize);
    EXPECT_TRUE(desc.m_vVolumeDepthXYZRatio == defaults.m_vVolumeDepthXYZRatio);
    EXPECT_EQ(desc.m_fInfiniteProjection, 0.f);
    // Tile size and count of 0 are read as 256 and 1.
    psMaterialDesc zero;
    ASSERT_TRUE(Read(zero, MaterialV0(0, 0)));
    EXPECT_EQ(zero.m_uTileSize, 256u);
    EXPECT_EQ(zero.m_uTileCount, 1u);
    // The log isn't cleared in this test, so the two errors are the total of all reads above, the
    // older emitter records included.
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 2u);
}

// Covers two corrections made to emitter data: a doubled first gradient key, and a texture name
// list that is too short or not in normal form.
TEST_F(ParticleRecords, GradientKeysAndTextureNamesAsRead)
{
    const struct
    {
        // With more than two keys, the first goes when the second equals it, and its colour goes
        // with it: 0, 0, 50, 100 becomes 0, 50, 100 and colour 10 is dropped. Two keys are left
        // alone even when equal, and three zeros lose just one.
        oxVector<u32> m_vKeys, m_vColours, m_vKeysRead, m_vColoursRead;
    } cases[] = {
        {{0, 0, 50, 100}, {10, 11, 12, 13}, {0, 50, 100}, {11, 12, 13}},
        {{0, 0}, {10, 11}, {0, 0}, {10, 11}},
        {{0, 0, 0}, {10, 11, 12}, {0, 0}, {11, 12}},
        {{0, 5, 100}, {10, 11, 12}, {0, 5, 100}, {10, 11, 12}},
    };
    for (const auto& c : cases)
    {
        psSystemPtr system = MakeSystem(1);
        psEmitter& e = *system->GetEmitter(0);
        // The getters give references, so the lists are put in directly as they stand, doubled
        // keys included.
        e.GetGradientKeys(2) = c.m_vKeys;
        e.GetGradientColors(2) = c.m_vColours;
        // The keys are searched for as one run of 4-byte words, which shows that the list went
        // into the record uncut.
        const std::string bytes = Write(e);
        // The record keeps what was there; the emitter in memory is as read.
        EXPECT_NE(bytes.find(std::string((const char*)c.m_vKeys.data(), c.m_vKeys.size() * 4)), std::string::npos);
        // After the write the emitter in memory has the shortened list as well, so memory and
        // record differ here on purpose.
        EXPECT_EQ(e.GetGradientKeys(2), c.m_vKeysRead);
        psEmitterPtr back = ReadEmitter(bytes);
        EXPECT_EQ(back->GetGradientKeys(2), c.m_vKeysRead);
        EXPECT_EQ(back->GetGradientColors(2), c.m_vColoursRead);
    }
    // Two stored names read back as four, normalised.
    psSystemPtr system = MakeSystem(1);
    psEmitter& e = *system->GetEmitter(0);
    std::string bytes = Write(e);
    // The count word is part of the pattern, so the search finds the whole name list and the
    // replacement swaps count and names together. The record gets a different length, and the
    // fields behind the list are found only if the reader goes by the count.
    const std::string four = psBytes().U32(4).Str("").Str("").Str("").Str("").m_s;
    const std::string two = psBytes().U32(2).Str("Data\\Gfx\\A.png").Str("").m_s;
    const size_t at = bytes.find(four);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, four.size(), two);
    psEmitterPtr back = ReadEmitter(bytes);
    // The list is filled up to four entries whatever count was stored. Backslashes become slashes
    // and capitals become small letters in the name below.
    ASSERT_EQ(back->GetTextureNames().size(), 4u);
    EXPECT_STREQ(back->GetTextureNames()[0].c_str(), "data/gfx/a.png");
    EXPECT_TRUE(back->GetTextureNames()[3].IsEmpty());
}

// The last argument of Read asks for the bounds alone: no emitter is made, yet the record counts
// as consumed to its end.
TEST_F(ParticleRecords, BoundsOnlyReadStopsAtTheEndMarker)
{
    psSystemPtr system = RichSystem();
    const std::string bytes = Write(*system, false);
    psSystemPtr bounds(OX_NEW(0) psSystem());
    u32 consumed = 0;
    ASSERT_TRUE(Read(*bounds, bytes, &consumed, true));
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(bounds->GetEmitterCount(), 0u);
    EXPECT_TRUE(bounds->GetBounds().GetMin() == P3f(-1.f, -2.f, -3.f));
    // Begin marker, 24 bytes of bounds and the end marker make the shortest record.
    const std::string shortest = bytes.substr(0, 30) + psBytes().End().m_s;
    // The bounds object is used again on purpose, and 6 + 24 + 2 gives the 32 bytes expected.
    ASSERT_TRUE(Read(*bounds, shortest, &consumed, true));
    EXPECT_EQ(consumed, 32u);
    // These lengths lie around the edges of the fields: nothing, a cut begin marker, the marker
    // alone, bounds short of one byte, and whole bounds without a complete end marker.
    for (size_t size : {0, 5, 6, 29, 30, 31})
    {
        EXPECT_FALSE(Read(*bounds, bytes.substr(0, size), nullptr, true)) << size;
        // A failed read must also clear the bounds left by the successful one before it; old
        // bounds would look like a result.
        EXPECT_TRUE(bounds->GetBounds().IsEmpty()) << size;
    }
}

// First the record is cut short at lengths 0, 7, 14 and so on, then single words inside a record
// of full length are overwritten.
TEST_F(ParticleRecords, DamagedRecordsFailWithAnError)
{
    psSystemPtr system = RichSystem();
    const std::string bytes = Write(*system, false);
    // Every shorter record fails.
    for (size_t size = 0; size < bytes.size(); size += 7)
    {
        psSystemPtr back(OX_NEW(0) psSystem());
        m_Log.Clear();
        ASSERT_FALSE(Read(*back, bytes.substr(0, size))) << size;
        EXPECT_EQ(back->GetEmitterCount(), 0u);
        // Which of the two error types is logged depends on where the cut falls, so they are added
        // up and one of either is enough.
        EXPECT_GE(m_Log.Count(oxLogType_ERROR) + m_Log.Count(oxLogType_ERROR_BUILD), 1u) << size;
    }
    // Each call patches its own copy, so the damages don't add up. The offset must leave 4 bytes
    // before the end of the record.
    auto patched = [&](size_t at, u32 value) {
        std::string b = bytes;
        std::memcpy(&b[at], &value, 4);
        return b;
    };
    // The begin marker, the bounds and the emitter count come before the first emitter, which
    // therefore starts at 34. The count itself is the word at 30, patched below.
    const size_t emitter = 6 + 24 + 4;
    // Within the emitter the name starts at 30 and takes 7 bytes, a length word and 3 for "e0",
    // which puts the type at 34 + 37 = 71.
    const size_t type = emitter + 6 + 24 + 7;
    const struct
    {
        const char* m_pName;
        std::string m_Bytes;
        const char* m_pError;
    } cases[] = {
        {"emitter count", patched(30, 100000), "emitters do not fit"},
        {"name length", patched(emitter + 30, 0x7FFFFFF0u), "is damaged"},
        {"particle type", patched(type, 3), "particle type 3 is not a known value"},
    };
    for (const auto& c : cases)
    {
        psSystemPtr back(OX_NEW(0) psSystem());
        m_Log.Clear();
        EXPECT_FALSE(Read(*back, c.m_Bytes)) << c.m_pName;
        // The text of the error is checked as well, since a read may fail for another reason than
        // the patched word.
        EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, c.m_pError)) << c.m_pName;
    }
}

// Each row puts one field out of its range, writes it unchanged and expects the reader to bring it
// back; a last record at the limits must pass untouched.
TEST_F(ParticleRecords, DrawnFieldsAreReadWithinTheirRanges)
{
    const f32 nan = std::nanf(""), inf = std::numeric_limits<f32>::infinity();
    const struct
    {
        const char* m_pField;
        // Setter and getter are stored per row so that one loop serves fields of different types;
        // the enum and the integers are turned into floats for the comparison. Infinity goes to
        // the nearer limit, -1000 for the turn, while a NaN has no nearer limit and is read as 0.
        std::function<void(psMaterialDesc&)> m_Set;
        std::function<f32(const psMaterialDesc&)> m_Get;
        f32 m_fRead;
    } cases[] = {
        {"shape type", [](psMaterialDesc& d) { d.m_eShapeType = (psEShapeType)7; },
         [](const psMaterialDesc& d) { return (f32)d.m_eShapeType.Get(); }, 1.f},
        {"tile count", [](psMaterialDesc& d) { d.m_uTileCount = 40; },
         [](const psMaterialDesc& d) { return (f32)d.m_uTileCount; }, 16.f},
        {"tile size", [](psMaterialDesc& d) { d.m_uTileSize = 5000; },
         [](const psMaterialDesc& d) { return (f32)d.m_uTileSize; }, 1024.f},
        {"rotation angle", [](psMaterialDesc& d) { d.m_vRotation[0] = 5000.f; },
         [](const psMaterialDesc& d) { return d.m_vRotation[0]; }, 1000.f},
        {"rotation turn", [&](psMaterialDesc& d) { d.m_vRotation[1] = -inf; },
         [](const psMaterialDesc& d) { return d.m_vRotation[1]; }, -1000.f},
        {"random size", [](psMaterialDesc& d) { d.m_fRandomSize = 3.5f; },
         [](const psMaterialDesc& d) { return d.m_fRandomSize; }, 1.f},
        {"random speed", [](psMaterialDesc& d) { d.m_fRandomSpeed = -2.f; },
         [](const psMaterialDesc& d) { return d.m_fRandomSpeed; }, 0.f},
        {"velocity slowdown", [&](psMaterialDesc& d) { d.m_fVelocitySlowdown = nan; },
         [](const psMaterialDesc& d) { return d.m_fVelocitySlowdown; }, 0.f},
        {"death", [](psMaterialDesc& d) { d.m_fDeath = 4.f; }, [](const psMaterialDesc& d) { return d.m_fDeath; }, 1.f},
        {"infinite projection", [](psMaterialDesc& d) { d.m_fInfiniteProjection = 7.f; },
         [](const psMaterialDesc& d) { return d.m_fInfiniteProjection; }, 1.f},
        {"cone axis y", [](psMaterialDesc& d) { d.m_vVolumeDepthXYZRatio.y = -3.0e7f; },
         [](const psMaterialDesc& d) { return d.m_vVolumeDepthXYZRatio.y; }, -1.0e6f},
        {"cone cosine", [](psMaterialDesc& d) { d.m_vVolumeDepthXYZRatio.w = 2.f; },
         [](const psMaterialDesc& d) { return d.m_vVolumeDepthXYZRatio.w; }, 1.f},
    };
    for (const auto& c : cases)
    {
        psMaterialDesc desc;
        desc.m_eType = psEType_GPU_STATIC_PARTICLES;
        c.m_Set(desc);
        const std::string bytes = Write(desc);
        // Alone, the record logs its own clamp; within a report it is only counted.
        psMaterialDesc back;
        m_Log.Clear();
        ASSERT_TRUE(Read(back, bytes)) << c.m_pField;
        EXPECT_EQ(c.m_Get(back), c.m_fRead) << c.m_pField;
        // Exactly one error means that the changed field alone was out of range and that the
        // defaults of the others pass.
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 1u) << c.m_pField;
        EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR,
                                   std::string("1 values outside their ranges were clamped, the first ") + c.m_pField))
            << c.m_pField;
        // With a report passed in, the same bytes give a count of 1 and no log line, which leaves
        // the logging to whoever owns the report.
        psRangeReport report;
        m_Log.Clear();
        psMaterialDesc quiet;
        ASSERT_TRUE(Read(quiet, bytes, nullptr, &report)) << c.m_pField;
        EXPECT_EQ(report.m_uClamped, 1u) << c.m_pField;
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 0u) << c.m_pField;
    }
    // Values within their ranges are read as written, with nothing logged.
    psMaterialDesc edge;
    edge.m_eType = psEType_GPU_STATIC_PARTICLES;
    edge.m_eShapeType = psEShapeType_ORIENTED_BILLBOARD;
    edge.m_uTileCount = 16;
    edge.m_uTileSize = 1024;
    edge.m_vRotation[0] = -1000.f;
    edge.m_fRandomSize = edge.m_fRandomSpeed = edge.m_fDeath = 1.f;
    // The limits are taken from both sides: 1.0e6 and -1.0e6 for the axis and -1 for the cosine,
    // so a check that refuses the limit itself would show here.
    edge.m_vVolumeDepthXYZRatio = P4f(1.0e6f, 0.f, -1.0e6f, -1.f);
    psMaterialDesc back;
    m_Log.Clear();
    ASSERT_TRUE(Read(back, Write(edge)));
    // The type is copied over first, so the comparison below says nothing about how the type was
    // read.
    back.m_eType = edge.m_eType;
    EXPECT_TRUE(back == edge);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 0u);
}

TEST_F(ParticleRecords, StartAfterLinksFromAFileAreChecked)
{
    // In a system of two emitters, 5 doesn't exist, 1 is the emitter itself and -2 is negative
    // without being the -1 that is used for no link. Only 0 names another emitter.
    for (s32 link : {5, 1, -2, 0})
    {
        psSystemPtr system = MakeSystem(2);
        system->GetEmitter(1)->SetStartAfter(link);
        const std::string bytes = Write(*system, false);
        psSystemPtr back(OX_NEW(0) psSystem());
        m_Log.Clear();
        // A bad link doesn't make the record fail: the system is still read, the link is set to -1
        // and an error is logged.
        ASSERT_TRUE(Read(*back, bytes));
        const bool valid = link == 0;
        EXPECT_EQ(back->GetEmitter(1)->GetStartAfter(), valid ? 0 : -1) << link;
        EXPECT_EQ(m_Log.Contains(oxLogType_ERROR, "which is not another emitter of its system"), !valid) << link;
    }
}
