// Shader parameters: which variable gets which parameter, and the bytes each one writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "mgCamera.h"
#include "mgLight.h"
#include "mgRenderContext.h"
#include "mgShaderTestFixture.h"
#include "oxMem.h"
#include "oxStreamBin.h"

using namespace WrapperDx11;
using namespace ShaderDx11;

namespace
{
// VS reads each of these variables, and OmniArray through its last element, 8. Nine float4 make 36
// floats, which is room for four light records of nine floats.
const char* const kFxParams = R"(
float4x4 world;
float4x4 VIEWPROJ;
float3 EyePos;
int OmniCount;
float4 OmniArray[9];
float2 RenderTargetSize;
float4 Diffuse;
float SpecPower;
float Glossiness;
float Unfed;
float Custom;
float4 VS(float3 p : POSITION) : SV_Position
{
    float4 q = mul(float4(p, 1), world) + mul(float4(p, 1), VIEWPROJ) + float4(EyePos, OmniCount);
    return q + OmniArray[8] + float4(RenderTargetSize, SpecPower, Glossiness) + Diffuse + Unfed + Custom;
}
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
)";

class ShaderParamTest : public mgShaderTest
{
protected:
    ShaderParamTest() : mgShaderTest(u"ShaderParamTest") {}

    // The factory picks the parameter by name, material and annotations, and may return null,
    // which callers test for. With no effect loaded the parameter stays unbound, which is enough
    // for tests that look only at its texture. The fixture owns the result, so the raw pointer is
    // good until TearDown; a stored null is harmless, as unique_ptr does not call its deleter for
    // it.
    Param* Make(const char* name, const oxVString& annotations = oxVString(),
                const boost::shared_ptr<shdStdmat>& material = boost::shared_ptr<shdStdmat>())
    {
        Param* p = Parser().GetParamFactory()->Create(oxString(name), material, oxString(), annotations);
        if (p && m_pEffect)
        {
            p->SetVariable(Variable(m_pEffect, name));
            p->SetName(oxString(name));
        }
        m_vOwned.emplace_back(p);
        return p;
    }
    // The order matters: parameters hold variables of the effect, so they go first, then the
    // effect, and the base fixture last.
    void TearDown() override
    {
        m_vOwned.clear();
        m_pEffect.reset();
        mgShaderTest::TearDown();
    }
    // Builds the flat annotation list the factory takes: name, value, name, value.
    static oxVString List(std::initializer_list<const char*> texts)
    {
        oxVString out;
        for (const char* t : texts)
            out.push_back(oxString(t));
        return out;
    }

    // Parameters come from OX_NEW, as in FixedCreator below, so they must be freed with OX_DELETE
    // and not with the plain delete that unique_ptr would use by default.
    struct Deleter
    {
        void operator()(Param* p) const { OX_DELETE(p); }
    };
    EffectPtr m_pEffect;
    std::vector<std::unique_ptr<Param, Deleter>> m_vOwned;
};

// Writes one constant float and passes false to Param, which is what makes IsPerDraw() return
// false in the test below.
class FixedParam : public Param
{
public:
    explicit FixedParam(f32 value) : Param(false), m_fValue(value) {}
    void Set(Effect& effect) override { effect.SetRawValue(m_pVariable, &m_fValue, 4); }
    f32 m_fValue;
};

// Ignores its arguments, so finding 7.5 in the variable proves that this creator ran and not the
// built-in one, which would take the value from the material.
class FixedCreator : public ParamCreator
{
public:
    Param* Create(const oxString&, const boost::shared_ptr<shdStdmat>&, const oxString&, const oxVString&) override
    {
        return OX_NEW(25) FixedParam(7.5f);
    }
};
} // namespace

// Matching ignores case but takes the whole name: "Worlds" gets nothing although "world" is known.
// "Unfed" is a real variable of the effect that no parameter claims, so a null result is a normal
// answer, not a failure.
TEST_F(ShaderParamTest, EngineNamesMatchInAnyCaseAndWriteTheEngineValues)
{
    m_pEffect = LoadEffect("ParamEngine", kFxParams);
    mmMatrix44 world(true);
    // Two different values off the diagonal make a transposed write visible: the 3 would then turn
    // up at index 3 instead of 12, and the byte comparison below would fail.
    world.m[12] = 3.f;
    world.m[13] = -2.f;
    m_pEngine->SetWorldMatrix(world);
    struct Case
    {
        const char* m_szName;
        bool m_bMade;
    };
    const Case cases[] = {{"world", true},  {"VIEWPROJ", true}, {"EyePos", true},
                          {"Unfed", false}, {"Worlds", false},  {"RenderTargetSize", true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.m_bMade, Make(c.m_szName) != nullptr) << c.m_szName;
    Param* p = Make("world");
    p->Apply(*m_pEffect, nullptr, nullptr);
    f32 read[16] = {};
    Variable(m_pEffect, "world")->AsMatrix()->GetMatrix(read);
    EXPECT_EQ(0, std::memcmp(read, world.m, sizeof(read)));
    Make("RenderTargetSize")->Apply(*m_pEffect, nullptr, nullptr);
    EXPECT_EQ((std::vector<f32>{64.f, 32.f}), Floats(m_pEffect, "RenderTargetSize", 2)) << "the back buffer's size";
    oxString text;
    p->GetValueText(text);
    // A matrix parameter has no readable value text and answers with this fixed string.
    EXPECT_STREQ("?!#", text.c_str());
}

// A material is passed on purpose: with one, the built-in SpecPower parameter could be made too,
// so the test shows a real choice between the two.
TEST_F(ShaderParamTest, ARegisteredCreatorWinsOverABuiltInName)
{
    m_pEffect = LoadEffect("ParamCreator", kFxParams);
    Parser().GetParamFactory()->RegisterCreator(oxString("SpecPower"), ParamCreatorPtr(new FixedCreator()));
    Param* p = Make("SpecPower", oxVString(), shdStdmat::s_Create());
    ASSERT_NE(nullptr, p);
    EXPECT_FALSE(p->IsPerDraw());
    p->Apply(*m_pEffect, nullptr, nullptr);
    EXPECT_EQ(std::vector<f32>{7.5f}, Floats(m_pEffect, "SpecPower", 1));
    // Cleared so that the search below can find only what the second registration logs.
    // Registering a name twice is reported through the log and does not stop the caller.
    m_Log.Clear();
    Parser().GetParamFactory()->RegisterCreator(oxString("SpecPower"), ParamCreatorPtr(new FixedCreator()));
    EXPECT_TRUE(m_Log.Find(oxLogType_ASSERT, "Param 'SpecPower' already has a creator."));
}

// Five lights go in and four records come out. A fifth would need 45 floats, while OmniArray holds
// 36, so the limit is what keeps the write inside the variable.
TEST_F(ShaderParamTest, OmniLightsWriteAtMostFourRecords)
{
    m_pEffect = LoadEffect("ParamOmni", kFxParams);
    Param* p = Make("OmniArray");
    ASSERT_NE(nullptr, p);
    mgRenderContext context;
    for (u32 i = 0; i < 5; ++i)
    {
        oxRefPtr<mgLight> light(OX_NEW(22) mgLight());
        light->m_Position = P3f((f32)i, 10.f + i, -1.f);
        // 51 of 255 is 0.2, so with intensity 0.5 * (i + 1) light 0 gives green 0.5 * 0.2 = 0.1
        // and light 3 gives 2 * 0.2 = 0.4. Alpha is scaled as well, and results above 1 are not
        // clamped.
        light->m_Color = mgColor(255, 51, 0, 255);
        light->m_fIntensity = 0.5f * (i + 1);
        light->m_fAttenuationStart = 2.f;
        light->m_fAttenuationEnd = 20.f + i;
        context.m_vOmniLights.push_back(light);
    }
    // The parameter is bound to OmniArray but writes OmniCount too, so a shader can tell how many
    // records are valid.
    p->Apply(*m_pEffect, nullptr, &context);
    int count = -1;
    Variable(m_pEffect, "OmniCount")->AsScalar()->GetInt(&count);
    EXPECT_EQ(4, count);
    // Records are packed without padding and do not start on float4 borders: light 1 begins at
    // float 9, which is OmniArray[2].y. A shader reading the array has to unpack it the same way.
    const std::vector<f32> got = Floats(m_pEffect, "OmniArray", 36);
    // x, y, z, red, green, blue, alpha (times the intensity), start, end.
    const f32 expected[4][9] = {{0, 10, -1, 0.5f, 0.1f, 0, 0.5f, 2, 20},
                                {1, 11, -1, 1.f, 0.2f, 0, 1.f, 2, 21},
                                {2, 12, -1, 1.5f, 0.3f, 0, 1.5f, 2, 22},
                                {3, 13, -1, 2.f, 0.4f, 0, 2.f, 2, 23}};
    for (u32 light = 0; light < 4; ++light)
        for (u32 f = 0; f < 9; ++f)
            EXPECT_FLOAT_EQ(expected[light][f], got[light * 9 + f]) << light << "," << f;
    // With no lights the count must still be written, or the 4 from the previous apply would stay
    // in the effect.
    mgRenderContext none;
    p->Apply(*m_pEffect, nullptr, &none);
    Variable(m_pEffect, "OmniCount")->AsScalar()->GetInt(&count);
    EXPECT_EQ(0, count);
}

// The parameters keep the shared material and read it at each Apply. Changing m_fGlossiness from
// 0.5 to 0 therefore moves SpecPower from 128 to 4 without making the parameter again.
TEST_F(ShaderParamTest, MaterialValuesAreWrittenAtEachApply)
{
    m_pEffect = LoadEffect("ParamMaterial", kFxParams);
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    material->m_fGlossiness = 0.5f;
    material->m_Diffuse = P4f(0.25f, 0.5f, 0.75f, 1.f);
    Param* power = Make("SpecPower", oxVString(), material);
    Param* diffuse = Make("Diffuse", oxVString(), material);
    Param* gloss = Make("Glossiness", oxVString(), material);
    ASSERT_TRUE(power && diffuse && gloss);
    EXPECT_EQ(nullptr, Make("Diffuse")) << "no material, no colour";
    for (Param* p : {power, diffuse, gloss})
        p->Apply(*m_pEffect, nullptr, nullptr);
    EXPECT_EQ(std::vector<f32>{128.f}, Floats(m_pEffect, "SpecPower", 1));
    EXPECT_EQ((std::vector<f32>{0.25f, 0.5f, 0.75f, 1.f}), Floats(m_pEffect, "Diffuse", 4));
    material->m_fGlossiness = 0.f;
    power->Apply(*m_pEffect, nullptr, nullptr);
    EXPECT_EQ(std::vector<f32>{4.f}, Floats(m_pEffect, "SpecPower", 1));
}

// Three numbers get alpha 255 and a fourth replaces it. Commas, semicolons and leading spaces are
// accepted. Two numbers, an empty text or a trailing comma give no parameter at all rather than a
// colour with guessed parts.
TEST_F(ShaderParamTest, DefaultColoursGiveOneColourTextures)
{
    struct Case
    {
        const char* m_szDefault;
        const char* m_szKey; // null: no parameter
    };
    const Case cases[] = {{"255,0,0", "[255.0.0.255]_DXT5RGBA"},
                          {"0,0,0,128", "[0.0.0.128]_DXT5RGBA"},
                          {" 1; 2; 3", "[1.2.3.255]_DXT5RGBA"},
                          {"1,2", nullptr},
                          {"", nullptr},
                          {"1,2,3,", nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szDefault);
        Param* p = Make("DiffTex", List({"Default", c.m_szDefault}), shdStdmat::s_Create());
        if (!c.m_szKey)
        {
            EXPECT_EQ(nullptr, p);
            continue;
        }
        ASSERT_NE(nullptr, p);
        // The cast is unchecked; it relies on the factory making a ShaderTexturePtrParam for this
        // name whenever it returns something.
        const TexturePtr& t = static_cast<ShaderTexturePtrParam*>(p)->GetTexture();
        ASSERT_TRUE(t && t->GetCacheKey());
        EXPECT_STREQ(c.m_szKey, t->GetCacheKey()->c_str());
        oxString text;
        p->GetValueText(text);
        EXPECT_NE(std::string::npos, std::string(text.c_str()).find(std::string(" ... ") + c.m_szKey));
    }
}

// The getter is recognised by the suffix it leaves on the cache key. Format names match in any
// case ("dxt5"), and an unknown or absent format falls back to the plain file name as key.
TEST_F(ShaderParamTest, TheFormatAnnotationChoosesTheGetter)
{
    // The process id keeps test programs running at the same time out of each other's folder. The
    // path stays relative because absolute ones are refused, as the next test shows.
    const std::string folder = "tfParamTex" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    m_vFiles.push_back(folder + "/t.tga");
    m_vFiles.push_back(folder);
    const std::string file = folder + "/t.tga";
    std::filesystem::copy_file(WriteImage("t.tga", 8, 8, mgColor(9, 8, 7)), file);
    struct Case
    {
        const char* m_szFormat;
        const char* m_szSuffix;
    };
    const Case cases[] = {{"DXT1", "_DXT1"}, {"dxt5", "_DXT5"}, {"DXTn", "_nmap"}, {"other", ""}, {nullptr, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szFormat ? c.m_szFormat : "none");
        const oxVString annotations = c.m_szFormat ? List({"DefaultTex", file.c_str(), "Format", c.m_szFormat})
                                                   : List({"DefaultTex", file.c_str()});
        Param* p = Make("AnyTexture", annotations);
        ASSERT_NE(nullptr, p);
        const TexturePtr& t = static_cast<ShaderTexturePtrParam*>(p)->GetTexture();
        ASSERT_TRUE(t && t->GetCacheKey());
        EXPECT_EQ(file + c.m_szSuffix, t->GetCacheKey()->c_str());
    }
    // Ends any jobs the texture requests have started before teardown begins.
    Ctrl().WaitForJobs();
}

// Absolute paths, drive letters and paths that climb out are refused. "data/../../outside.tga"
// starts inside but goes down one level and up two, so it ends above the start. A refusal still
// yields a parameter, holding the shared missing texture, and logs exactly one error.
TEST_F(ShaderParamTest, TexturePathsLeavingTheDataFolderGiveTheMissingTexture)
{
    for (const char* path : {"/etc/passwd", "../outside.tga", "data/../../outside.tga", "C:/x.tga"})
    {
        SCOPED_TRACE(path);
        m_Log.Clear();
        Param* p = Make("AnyTexture", List({"DefaultTex", path}));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(Ctrl().GetMissingTexture(), static_cast<ShaderTexturePtrParam*>(p)->GetTexture());
        EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "GRAPH3D"));
    }
    // ".." by itself is allowed: this path goes up one level from Data/Textures and stays within
    // Data.
    EXPECT_TRUE(ParamFactory::IsDataPath(oxString("Data/Textures/../Textures/a.tga")));
}

// Names sit at even indexes and values at odd ones. In the second list "Format" is at index 1, the
// value of "a", so it is not found. In the odd list it is a name at index 2 with nothing after it;
// the lookup must stop there and report the length.
TEST_F(ShaderParamTest, AnnotationListsAreReadByPairs)
{
    EXPECT_STREQ("b", ParamFactory::GetAnnotation(List({"x", "a", "FORMAT", "b"}), "Format"));
    EXPECT_EQ(nullptr, ParamFactory::GetAnnotation(List({"a", "Format", "c", "d"}), "Format"))
        << "values are not names";
    m_Log.Clear();
    EXPECT_EQ(nullptr, ParamFactory::GetAnnotation(List({"x", "a", "Format"}), "Format")) << "no value past the end";
    EXPECT_TRUE(m_Log.Find(oxLogType_ASSERT, "The annotation vector should have 2n elements."));
}

// ---- Lights ----

TEST(ShaderParamLightTest, VersionOneStreamIsWrittenFieldByFieldAndReadBack)
{
    // These tests have no fixture, so they set up the string table themselves before a light with
    // names is used.
    tfEnsureStringTable();
    mgLight light;
    light.m_uKind = 2;
    light.m_fIntensity = 1.5f;
    light.m_Color = mgColor(1, 2, 3, 4);
    light.m_SecondColor = mgColor(5, 6, 7, 8);
    light.m_ThirdColor = mgColor(9, 10, 11, 12);
    light.m_fAttenuationEnd = 30.f;
    light.m_fAttenuationStart = 3.f;
    light.m_fValueA = 0.25f;
    light.m_fValueB = -1.f;
    light.m_fAngle = 45.f;
    light.m_fRoll = 0.5f;
    light.m_bAttenuationEnabled = true;
    light.m_bOrthographic = true;
    light.m_fValueC = 2.f;
    light.m_uValueD = 1024;
    light.m_Name = "Sun";
    light.m_SecondName = "";
    oxStreamBin out;
    // Serialize is one function for both directions; the mode set on the stream decides whether it
    // writes the light or fills it.
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(light.Serialize(out));

    // The expected bytes are put together by hand, apart from the light's own code, so a change in
    // field order, width or padding shows up even if writing and reading still agree with each
    // other.
    std::vector<u8> expected;
    auto put = [&](const void* p, size_t n) { expected.insert(expected.end(), (const u8*)p, (const u8*)p + n); };
    auto word = [&](u32 v) { put(&v, 4); };
    auto real = [&](f32 v) { put(&v, 4); };
    word(0x80000001u);
    const u16 begin = 0xBEBE, end = 0xEDED;
    put(&begin, 2);
    word(2);
    real(1.5f);
    // A colour is one word with alpha on top, then red, green and blue: mgColor(1, 2, 3, 4)
    // becomes 0x04010203.
    for (u32 c : {0x04010203u, 0x08050607u, 0x0C090A0Bu})
        word(c);
    // The attenuation end comes before the start: 30, then 3. Swapping them would load without an
    // error and give wrong lights.
    for (f32 v : {30.f, 3.f, 0.25f, -1.f, 45.f, 0.5f})
        real(v);
    // The four flags take one byte each.
    for (u8 b : {0, 1, 0, 1})
        put(&b, 1);
    real(2.f);
    word(1024);
    // String lengths count the closing zero, so "Sun" is stored as 4 and an empty name as 1
    // followed by a single zero byte.
    word(4);
    put("Sun", 4);
    word(1);
    put("", 1);
    put(&end, 2);
    ASSERT_EQ(expected, std::vector<u8>(out.GetBuffer(), out.GetBuffer() + out.GetSize()));

    oxStreamBin in;
    in.CopyFromBuffer(expected.data(), (u32)expected.size());
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    mgLight back;
    ASSERT_TRUE(back.Serialize(in));
    EXPECT_EQ(2u, back.m_uKind);
    EXPECT_EQ(mgColor(9, 10, 11, 12), back.m_ThirdColor);
    EXPECT_EQ(30.f, back.m_fAttenuationEnd);
    EXPECT_TRUE(back.m_bOrthographic);
    EXPECT_FALSE(back.m_bFlagB);
    EXPECT_EQ(1024u, back.m_uValueD);
    EXPECT_STREQ("Sun", back.m_Name.c_str());
    // Writing the loaded light again and comparing all bytes also covers the fields not checked
    // one by one above, such as the roll.
    oxStreamBin again;
    again.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(back.Serialize(again));
    EXPECT_EQ(expected, std::vector<u8>(again.GetBuffer(), again.GetBuffer() + again.GetSize()));
}

TEST(ShaderParamLightTest, ACutStreamFailsWithAReport)
{
    tfEnsureStringTable();
    mgLight light;
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(light.Serialize(out));
    // The cuts fall in different places: nothing at all, halfway through the opening marker (4
    // bytes of version, then 1 of 2), inside the second colour (bytes 18 to 21), just before the
    // last string byte, and halfway through the closing marker.
    for (u32 size : {0u, 5u, 20u, out.GetSize() - 3, out.GetSize() - 1})
    {
        SCOPED_TRACE(size);
        tfRecordingLog log;
        oxStreamBin in;
        in.CopyFromBuffer(out.GetBuffer(), size);
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        mgLight back;
        EXPECT_FALSE(back.Serialize(in));
        EXPECT_LE(1u, log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
    }
}

TEST(ShaderParamLightTest, DefaultsAttenuationAndTheLightCamera)
{
    mgLight light;
    EXPECT_FLOAT_EQ(1.8446743e19f, light.m_fAttenuationEnd);
    EXPECT_EQ(mgColor(255, 255, 255, 255), light.m_Color);
    EXPECT_EQ(512u, light.m_uValueD);
    light.m_Position = P3f(1.f, 2.f, 3.f);
    light.m_fAttenuationStart = 2.f;
    light.m_fAttenuationEnd = 10.f;
    struct Case
    {
        bool m_bEnabled;
        P3f m_Point;
        f32 m_fExpected;
    };
    // With start 2 and end 10 the factor falls linearly. The point (1, 2, 9) is 6 away, so it gets
    // (10 - 6) / (10 - 2) = 0.5. Up to the start it stays 1, from the end on it is 0 and never
    // negative, and a disabled attenuation gives 1 at any distance.
    const Case cases[] = {{false, P3f(100.f, 0.f, 0.f), 1.f}, {true, P3f(1.f, 2.f, 3.f), 1.f},
                          {true, P3f(1.f, 2.f, 5.f), 1.f},    {true, P3f(1.f, 2.f, 9.f), 0.5f},
                          {true, P3f(1.f, 12.f, 3.f), 0.f},   {true, P3f(1.f, 200.f, 3.f), 0.f}};
    for (const Case& c : cases)
    {
        light.m_bAttenuationEnabled = c.m_bEnabled;
        EXPECT_FLOAT_EQ(c.m_fExpected, light.GetAttenuation(c.m_Point))
            << c.m_Point.x << "," << c.m_Point.y << "," << c.m_Point.z;
    }
    struct CameraCase
    {
        bool m_bOrtho;
        f32 m_fAngle;
        f32 m_fEnd;
    };
    const CameraCase cameras[] = {{false, 90.f, 100.f}, {true, 30.f, 40.f}};
    for (const CameraCase& c : cameras)
    {
        light.m_bOrthographic = c.m_bOrtho;
        light.m_fAngle = c.m_fAngle;
        light.m_fAttenuationEnd = c.m_fEnd;
        light.m_fRoll = 0.25f;
        light.m_Target = P3f(0.f, 0.f, -5.f);
        mgCameraMdl camera;
        light.GetCameraModel(camera);
        EXPECT_EQ(light.m_Position.z, camera.m_Position.z);
        EXPECT_EQ(-5.f, camera.m_Target.z);
        EXPECT_EQ(1.f, camera.m_Up.z);
        EXPECT_EQ(0.25f, camera.m_fRoll);
        // The light keeps its angle in degrees and the camera takes radians: 90 becomes about
        // 1.5708.
        EXPECT_FLOAT_EQ(c.m_fAngle * 0.017453292f, camera.m_fFov);
        EXPECT_EQ(1.f, camera.m_fAspect);
        // The near plane follows the far one at 5 percent: 5 for an end of 100, 2 for 40.
        EXPECT_FLOAT_EQ(0.05f * c.m_fEnd, camera.m_fNear);
        EXPECT_EQ(c.m_fEnd, camera.m_fFar);
        EXPECT_EQ(c.m_bOrtho, camera.m_bOrtho);
        // For an orthographic light the angle also serves, unconverted, as the height of the view:
        // 30 means 30 units. The field of view is filled in either way.
        if (c.m_bOrtho)
        {
            EXPECT_EQ(c.m_fAngle, camera.m_fOrthoHeight);
        }
    }
}
