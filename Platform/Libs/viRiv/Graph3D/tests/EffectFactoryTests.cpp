/*
 * Follows an effect from its source text to a compiled effect that the factory shares. Macro lists
 * are sorted and merged, and together with the file name they form the key under which an effect
 * is found again. The factory compiles the source or takes the compiled bytes from a cache folder
 * on disk, where each entry also lists the includes it was built from with a digest of their text.
 * Tests that need the disk cache call SetCacheFolder before the first Create. Several of them then
 * build a second EffectFactory, which has no effects in memory, so its compile count shows what
 * the disk cache could supply.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "Effect.h"
#include "EffectFactory.h"
#include "EffectInclude.h"
#include "mgEngineTestFixture.h"
#include "oxFileUtils.h"
#include "oxPath.h"
#include "shdFXMacro.h"
#include "tfEffectBlob.h"

using namespace WrapperDx11;
using ShaderDx11::shdFXMacro;
using ShaderDx11::shdFXMacroPtr;

namespace
{
namespace fs = std::filesystem;

// Reads in binary, so the bytes can be compared one for one. A file that cannot be opened gives an
// empty string, not an error, so callers check for that where it matters.
std::string FxTestFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void FxTestWrite(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the factory reads it. An existing file is replaced, which is how the tests edit a
    // source.
    std::ofstream(path, std::ios::binary) << text;
}

// Effect files of one test: a folder of the temporary home, and includes under Data/Shader
// (where the cache looks them up), removed afterwards.
class EffectFactoryTest : public mgEngineTest
{
protected:
    EffectFactoryTest() : mgEngineTest(u"EffectFactoryTest") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        // The run number gives each test of the process its own folder, so equal file names in two
        // tests are still different paths.
        m_Folder = fs::path(getenv("HOME")) / ("fx" + std::to_string(m_iRun++));
        fs::create_directories(m_Folder);
        // Data/Shader is shared with other runs of the tests, so the process id keeps two that run
        // at once from overwriting or removing each other's files.
        m_sInclude = "tfTestInclude" + std::to_string(getpid()) + ".fxh";
        m_sEffect = "tfTestEffect" + std::to_string(getpid()) + ".fx";
    }
    void TearDown() override
    {
        // With an error code the removal does not throw. Most tests write neither file, and a file
        // that does not exist is no error here.
        std::error_code ec;
        fs::remove(fs::path("Data/Shader") / m_sInclude, ec);
        fs::remove(fs::path("Data/Shader") / m_sEffect, ec);
        mgEngineTest::TearDown();
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        FxTestWrite(m_Folder / name, text);
        return (m_Folder / name).string();
    }
    // The place on disk of the relative folder name that the tests give to SetCacheFolder. Both
    // must name the same folder, or files planted here would not be seen by the factory.
    fs::path CacheDisk() const { return fs::path(oxUniFileFunc::GetFolderUtf8(3, "live/shadercache")); }
    EffectFactory& Factory() { return *m_pEngine->GetEffectFactory(); }

    fs::path m_Folder;
    std::string m_sInclude;
    std::string m_sEffect;
    static int m_iRun;
};
int EffectFactoryTest::m_iRun = 0;

// First stands before Second, so it is the technique an effect has when nobody has chosen one. The
// two compile command macros are not defined in the text; they have to be supplied when it is
// compiled.
const char* const kFxTwoTechniques = R"(
float4 Colour = float4(1, 0, 0, 1);
float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }
float4 PS() : SV_Target { return Colour; }
technique11 First { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
technique11 Second { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
)";

// Sets the macros in the order given, which lets a test offer the same pairs in two orders.
shdFXMacroPtr FxTestMacros(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    shdFXMacroPtr list(new shdFXMacro());
    for (const auto& p : pairs)
        list->Set(p.first, p.second);
    return list;
}
} // namespace

TEST(shdFXMacroTest, ListsAreSortedMergedAndOwnTheirText)
{
    shdFXMacro a, b;
    a.Set("ZED", "1");
    a.Set("ALPHA", "2");
    a.Set("MID", "3");
    b.Set("MID", "3");
    b.Set("ZED", "1");
    b.Set("ALPHA", "2");
    // The key drops the folder, for either slash, puts the file name in upper case and appends
    // each macro's name and value in sorted order. In the next check x/y.fx with three macros
    // becomes Y.FX, ALPHA2, MID3, ZED1 run together. Without the sorting, the order of the Set
    // calls would split one effect into two.
    EXPECT_EQ(EffectFactory::MakeKey(oxString("Data/Shader/Water.fx"), &a),
              EffectFactory::MakeKey(oxString("other\\WATER.FX"), &b));
    EXPECT_STREQ(EffectFactory::MakeKey(oxString("x/y.fx"), &a).c_str(), "Y.FXALPHA2MID3ZED1");
    const D3D_SHADER_MACRO* m = a.GetMacros();
    EXPECT_STREQ(m[0].Name, "ALPHA");
    // Three macros fill indices 0 to 2. The pair of nulls after them is the end mark that
    // D3DCompile expects of a macro array.
    EXPECT_EQ(m[3].Name, nullptr);
    EXPECT_EQ(m[3].Definition, nullptr);
    EXPECT_EQ(a.IndexOf("MID"), 1);
    EXPECT_EQ(a.Get("NOPE"), nullptr);

    shdFXMacroMap globals;
    {
        std::string value = "5";
        globals.Set("ALPHA", value.c_str());
        // The string is changed and then destroyed before the map is read, so the 5 can only
        // survive if Set copied the text.
        value = "changed";
    }
    shdFXMacroPtr list = globals.ToMacroList();
    globals.Set("ALPHA", "6"); // the list keeps its own copy
    EXPECT_STREQ(list->Get("ALPHA"), "5");
}

TEST(shdFXMacroTest, GlobalMarksRemoveAndGlobalsNeverOverride)
{
    shdFXMacroMap globals;
    globals.Set("SHADOWS", "1");
    globals.Set("FOG", "global");
    globals.Undefine("HIGH");
    // IsDefined is false both for a name marked undefined and for one that was not mentioned at
    // all. Only MergeInto shows the difference, as the mark removes the name from the list.
    EXPECT_TRUE(globals.IsDefined("SHADOWS"));
    EXPECT_FALSE(globals.IsDefined("HIGH"));
    EXPECT_FALSE(globals.IsDefined("NOPE"));
    shdFXMacro list;
    list.Set("HIGH", "1");
    list.Set("FOG", "own");
    // HIGH is removed by its mark, FOG keeps the list's own value and SHADOWS is added, so the
    // count goes from 2 to 1 and back to 2.
    globals.MergeInto(list);
    EXPECT_EQ(list.Get("HIGH"), nullptr);
    EXPECT_STREQ(list.Get("FOG"), "own");
    EXPECT_STREQ(list.Get("SHADOWS"), "1");
    EXPECT_EQ(list.GetCount(), 2u);
}

// Thousands of globals merged into a list of thousands: the list ends in byte order of the
// names, keeps its own definitions, loses the names marked undefined and gains every other
// global, as a plain map of the same pairs gives it.
TEST(shdFXMacroTest, LargeMergesKeepTheOrderAndTheRules)
{
    shdFXMacroMap globals;
    shdFXMacro list;
    std::map<std::string, std::string> expected;
    for (u32 i = 0; i < 3000; ++i)
    {
        // 7919 shares no factor with 5000, so the names do not repeat and arrive in scattered
        // order. Each third one is used, 1000 in all, and some lie above M3999, where no global
        // reaches them.
        const std::string name = "M" + std::to_string((i * 7919u) % 5000u);
        if (i % 3 == 0)
        {
            list.Set(name.c_str(), "own");
            expected[name] = "own";
        }
    }
    for (u32 i = 0; i < 4000; ++i)
    {
        const std::string name = "M" + std::to_string(i);
        if (i % 5 == 0)
        {
            globals.Undefine(name.c_str());
            expected.erase(name);
        }
        else
        {
            globals.Set(name.c_str(), "g");
            // Unlike an assignment, emplace leaves an existing entry alone, which mirrors the rule
            // that a global does not replace the list's own definition.
            expected.emplace(name, "g");
        }
    }
    globals.MergeInto(list);
    ASSERT_EQ(expected.size(), (size_t)list.GetCount());
    u32 index = 0;
    // A map of strings iterates in byte order, so M10 comes before M2. The merged list must give
    // the same order, and IndexOf must find each name at its place in it.
    for (const auto& pair : expected)
    {
        EXPECT_EQ(pair.first, list.GetName(index)) << index;
        EXPECT_EQ(pair.second, list.GetDefinition(index)) << pair.first;
        EXPECT_EQ((s32)index, list.IndexOf(pair.first.c_str()));
        ++index;
    }
    // M0 was in the list with its own value, from i = 0 in the first loop. Global 0 is marked
    // undefined, so the merge has to take it out.
    EXPECT_EQ(-1, list.IndexOf("M0"));
    EXPECT_EQ(-1, list.IndexOf("NOPE"));
}

TEST_F(EffectFactoryTest, CreateSharesByKeyAndFallsBackToTheDefault)
{
    const std::string path = Write("Two.fx", kFxTwoTechniques);
    EffectPtr a = Factory().Create(oxString(path.c_str()), FxTestMacros({{"B", "1"}, {"A", "2"}}));
    EffectPtr b = Factory().Create(oxString(path.c_str()), FxTestMacros({{"A", "2"}, {"B", "1"}}));
    ASSERT_TRUE(a);
    // The same object, not merely an equal one: both macro lists sort to A2B1 and so give one key.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->Begin(), 1u);
    EXPECT_STREQ(a->GetTechniqueDesc().Name, "First");

    m_Log.Clear();
    EffectPtr missing = Factory().Create(oxString("Data/Shader/NoSuchEffect.fx"), shdFXMacroPtr());
    ASSERT_TRUE(missing);
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Fx file <Data/Shader/NoSuchEffect.fx> not found. Switching to default."));
    EXPECT_STREQ(missing->GetFileName().c_str(), "Data/Shader/#Default.fx");
    // The fallback is stored under the default file's own key, built from the macros the effect
    // reports and not from the null list passed in. Other missing files with the same macros can
    // therefore share it.
    const oxString key = EffectFactory::MakeKey(oxString("Data/Shader/#Default.fx"), missing->GetMacros().get());
    EXPECT_EQ(Factory().Find(key), missing);
    EXPECT_STREQ(missing->GetTechniqueDesc().Name, "t0");
}

TEST_F(EffectFactoryTest, ReloadKeepsTheTechniqueWhenItStillExists)
{
    const std::string path = Write("Reload.fx", kFxTwoTechniques);
    EffectPtr effect = Factory().Create(oxString(path.c_str()), shdFXMacroPtr());
    int reloads = 0;
    effect->ConnectOnReload([&reloads] { ++reloads; });
    ASSERT_EQ(effect->SetTechnique("Second"), S_OK);
    // Second is still in the file, so the choice made above survives the reload. This is the first
    // of the two reloads counted.
    Factory().Reload(effect);
    EXPECT_STREQ(effect->GetTechniqueDesc().Name, "Second");
    std::string edited = kFxTwoTechniques;
    // The replaced text, technique11 Second, is 18 characters long. The effect still compiles but
    // no longer has the chosen technique, so it goes back to the first one.
    edited.replace(edited.find("technique11 Second"), 18, "technique11 Third");
    Write("Reload.fx", edited);
    m_Log.Clear();
    Factory().OnFileChanged(oxString(path.c_str()));
    EXPECT_STREQ(effect->GetTechniqueDesc().Name, "First");
    EXPECT_EQ(reloads, 2);
    // After this a reload request is ignored without a call to the listeners, so the count stays
    // at 2.
    effect->SetReloadable(false);
    Factory().Reload(effect);
    EXPECT_EQ(reloads, 2);
}

// Reload listeners take other locks (meshes map their buffers under the device's lock); a
// listener run under the factory's lock would order that lock before the device's, against a
// frame that holds the device and creates a shader. Each listener here asks the factory from
// another thread and must get an answer while the reload is still running.
TEST_F(EffectFactoryTest, ReloadListenersRunOutsideTheFactoryLock)
{
    const std::string path = Write("Listen.fx", kFxTwoTechniques);
    EffectPtr effect = Factory().Create(oxString(path.c_str()), shdFXMacroPtr());
    const oxString key = EffectFactory::MakeKey(oxString(path.c_str()), effect->GetMacros().get());
    std::vector<bool> answered;
    // Kept past the reload: a question still waiting for the lock is answered once it is free.
    std::vector<std::future<bool>> questions;
    effect->ConnectOnReload([&] {
        // The future of std::async waits in its destructor until the task has ended. Held as a
        // local of the listener, it would block there for good if the factory's lock were taken,
        // so it goes into the outer vector.
        questions.push_back(std::async(std::launch::async, [&] { return static_cast<bool>(Factory().Find(key)); }));
        std::future<bool>& other = questions.back();
        // The time limit turns a deadlock into a failed check. The result is fetched only once it
        // is ready, as get would otherwise wait without a limit.
        answered.push_back(other.wait_for(std::chrono::seconds(5)) == std::future_status::ready && other.get());
    });
    using Reloader = std::function<void()>;
    const std::vector<std::pair<const char*, Reloader>> reloads = {
        {"Reload", [&] { Factory().Reload(effect); }},
        {"ReloadAll", [&] { Factory().ReloadAll(); }},
        {"OnFileChanged", [&] { Factory().OnFileChanged(oxString(path.c_str())); }},
    };
    for (const auto& [name, reload] : reloads)
    {
        answered.clear();
        reload();
        // Destroying the futures waits for their threads, so no question is left over from one way
        // of reloading when the next begins.
        questions.clear();
        // Exactly one true: the listener ran once in this round, and its question was answered
        // while it ran.
        EXPECT_EQ(answered, std::vector<bool>{true}) << name;
    }
}

TEST_F(EffectFactoryTest, AnEditedIncludeRecompilesAtTheNextStartAndNothingElseDoes)
{
    Factory().SetCacheFolder(oxString("live/shadercache"));
    // Includes are checked under Data/Shader: the effect and its include live there.
    FxTestWrite(fs::path("Data/Shader") / m_sInclude, "float4 Tint = float4(1, 1, 1, 1);\n");
    const std::string withInclude = "Data/Shader/" + m_sEffect;
    FxTestWrite(withInclude, "#include \"" + m_sInclude + "\"\n" + std::string(kFxTwoTechniques));
    oxFileFunc::FlushCaseCache(); // the new files join the folder listings looked up without case
    const std::string plain = Write("Plain.fx", kFxTwoTechniques);
    // Stands for one program start. The factory is new and knows no effects, so each compile it
    // counts is an entry that the disk cache could not supply.
    auto start = [&](u32 expectedCompiles) {
        EffectFactory factory(m_pEngine->GetEffectInclude());
        factory.SetCacheFolder(oxString("live/shadercache"));
        EXPECT_TRUE(factory.Create(oxString(withInclude.c_str()), shdFXMacroPtr())->GetFX());
        EXPECT_TRUE(factory.Create(oxString(plain.c_str()), shdFXMacroPtr())->GetFX());
        EXPECT_EQ(factory.GetCompileCount(), expectedCompiles);
    };
    // Both effects compile at first, then neither. After the include is edited only the effect
    // that uses it compiles again, and the last start finds the entry that compile wrote.
    start(2);
    start(0);
    // The new text has the same length as the old one, so a change of size alone could not reveal
    // the edit; the digest of the text does.
    FxTestWrite(fs::path("Data/Shader") / m_sInclude, "float4 Tint = float4(0, 1, 1, 1);\n");
    start(1);
    start(0);
}

TEST_F(EffectFactoryTest, ACacheFileHasTheLayoutOfTheCoreSerialisation)
{
    Factory().SetCacheFolder(oxString("live/shadercache"));
    FxTestWrite(m_Folder / "Dep.fxh", "float4 Tint;\n");
    const std::string path = Write("Layout.fx", "#include \"Dep.fxh\"\n" + std::string(kFxTwoTechniques));
    EffectPtr effect = Factory().Create(oxString(path.c_str()), shdFXMacroPtr());
    ASSERT_TRUE(effect->GetFX());
    const oxString name = Factory().MakeCacheFileName(oxString(path.c_str()), effect->GetMacros().get());
    const std::string file = FxTestFile(fs::path(oxUniFileFunc::GetFolderUtf8(3, name.c_str())));
    ASSERT_FALSE(file.empty());
    // The compiled bytes, read back from the file itself.
    const uint32_t count =
        (uint8_t)file[12] | (uint8_t)file[13] << 8 | (uint8_t)file[14] << 16 | (uint32_t)(uint8_t)file[15] << 24;
    // The header takes 4 + 2 + 4 + 2 = 12 bytes, then the little-endian count takes 4, so the
    // compiled bytes start at 16. The check keeps a wrong count from being used to cut the string.
    ASSERT_LT(16u + count, file.size());
    const std::string compiled = file.substr(16, count);
    tfEffectBlob blob;
    EXPECT_TRUE(tfEffectBlobRead(compiled.data(), compiled.size(), blob));
    // The digest covers the 13 bytes of the include's text, without the terminating null.
    const std::string digest = EffectInclude::s_DigestText("float4 Tint;\n", 13).c_str();
    std::string expected;
    // This writer and the next put out the low byte first whatever the machine's own order. The
    // second one hides the type u32 inside this test, hence the standard integer names here.
    auto u16 = [&expected](uint16_t v) { expected += (char)(v & 0xFF), expected += (char)(v >> 8); };
    auto u32 = [&expected](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            expected += (char)(v >> (8 * i));
    };
    // The length before a string counts its terminating null, so DEP.FXH is written as 8 followed
    // by 8 bytes.
    auto str = [&](const std::string& s) {
        u32((uint32_t)s.size() + 1);
        expected += s;
        expected += '\0';
    };
    u32(0x80000000u);
    u16(0xBEBE);
    u32(0x80000001u);
    u16(0xBEBE);
    u32(count);
    expected += compiled;
    u16(0xEDED);
    // Counts strings, not includes: one dependency is two entries, the name in upper case and the
    // digest.
    u32(2);
    str("DEP.FXH");
    str(digest);
    u16(0xEDED);
    EXPECT_EQ(file, expected);
    // The file name is 81 characters long after the folder. The next test plants a name of the
    // same length: 40 characters, an underscore and 40 more.
    EXPECT_EQ(std::string(name.c_str()).size(), std::string("live/shadercache/").size() + 81);
}

TEST_F(EffectFactoryTest, AnotherAdapterEmptiesTheCacheOnceAndKeepsForeignFiles)
{
    const fs::path disk = CacheDisk();
    const std::string cacheName = std::string(40, 'A') + "_" + std::string(40, '0');
    struct Row
    {
        const char* stored;
        bool emptied;
    };
    const std::string current = m_pEngine->GetAdapterDescription();
    std::string upper = current;
    for (char& c : upper)
        c = (char)toupper((unsigned char)c);
    // The first adapter differs, so the cache is emptied and gpu.id rewritten. The second is the
    // current one in upper case: the comparison ignores case, so the cached file stays and gpu.id
    // keeps the text it had. The row points into upper, which must not change from here on.
    const Row rows[] = {{"Some Other Adapter", true}, {upper.c_str(), false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.stored);
        std::string id;
        // The id file holds a 4-byte length, which counts the null, then the text with its null.
        const uint32_t n = (uint32_t)std::strlen(row.stored) + 1;
        for (int i = 0; i < 4; ++i)
            id += (char)(n >> (8 * i));
        id.append(row.stored, n);
        FxTestWrite(disk / "gpu.id", id);
        // Planted again for each row, because the row before may have deleted it. The text file
        // beside it does not have the form of a cache name and must survive in both cases.
        FxTestWrite(disk / cacheName, "cached");
        FxTestWrite(disk / "notes.txt", "not the cache's");
        Factory().SetCacheFolder(oxString("live/shadercache"));
        EXPECT_EQ(!fs::exists(disk / cacheName), row.emptied);
        EXPECT_TRUE(fs::exists(disk / "notes.txt"));
        const std::string after = FxTestFile(disk / "gpu.id");
        // Removes the 4 length bytes in front and the null at the end, 5 in all, which leaves the
        // adapter's name.
        EXPECT_EQ(after.substr(4, after.size() - 5), row.emptied ? current : std::string(row.stored));
    }
    // A folder outside the local data is refused and nothing there is touched.
    FxTestWrite(m_Folder / cacheName, "x");
    Factory().SetCacheFolder(oxString(m_Folder.string().c_str()));
    EXPECT_TRUE(fs::exists(m_Folder / cacheName));
    EXPECT_STREQ(Factory().GetCacheFolder().c_str(), "");
}

TEST_F(EffectFactoryTest, AFileThatNeverCompilesEndsWithTheDefault)
{
    const std::string path =
        Write("Broken.fx", "technique11 T { pass { SetVertexShader(CompileShader(vs_5_0, Nope())); } }");
    m_Log.Clear();
    // The engine compiled its shape drawer's effect when it started.
    const u32 compiled = Factory().GetCompileCount();
    EffectPtr effect = Factory().Create(oxString(path.c_str()), shdFXMacroPtr());
    ASSERT_TRUE(effect);
    ASSERT_TRUE(effect->GetFX());
    EXPECT_EQ(Factory().GetCompileCount(), compiled + 4u); // three attempts, then the default
    EXPECT_STREQ(effect->GetTechniqueDesc().Name, "t0");
    // Only the three attempts on the broken file log this message; the fourth compile, of the
    // default, succeeds. Comparing rfind at position 0 with 0 tests for a prefix.
    EXPECT_EQ(m_Log.CountIf(
                  [](const tfRecordingLog::Record& r) { return r.m_sText.rfind("D3DCompile has failed.", 0) == 0; }),
              3u);

    // A stale cache entry whose bytes the framework refuses is deleted and compiled once more.
    Factory().SetCacheFolder(oxString("live/shadercache"));
    const std::string good = Write("Good.fx", kFxTwoTechniques);
    EffectPtr first = Factory().Create(oxString(good.c_str()), shdFXMacroPtr());
    const oxString name = Factory().MakeCacheFileName(oxString(good.c_str()), first->GetMacros().get());
    const fs::path file = fs::path(oxUniFileFunc::GetFolderUtf8(3, name.c_str()));
    std::string bytes = FxTestFile(file);
    // The compiled bytes begin at 16, so this is their fifth byte. Length and marks stay intact,
    // which means the file still reads as a proper cache entry and is refused only when the effect
    // is made from it.
    bytes[20] ^= 0x55; // inside the compiled container's version word
    FxTestWrite(file, bytes);
    const u32 before = Factory().GetCompileCount();
    Factory().Reload(first);
    // One compile and not three: the source itself is good, so the first attempt after the refused
    // entry succeeds.
    EXPECT_EQ(Factory().GetCompileCount(), before + 1);
    EXPECT_TRUE(first->GetFX());
    EXPECT_STREQ(first->GetTechniqueDesc().Name, "First");
}

TEST_F(EffectFactoryTest, IncludesStayInsideTheEffectFolder)
{
    EffectInclude include;
    include.SetFolder(oxString(m_Folder.string().c_str()));
    FxTestWrite(m_Folder / "sub" / "in.fxh", "x");
    struct Row
    {
        const char* name;
        bool found;
    };
    // A path is judged by where it ends up and not by whether it contains dots. sub/../sub/in.fxh
    // stays inside and opens, while sub/../../x.fxh climbs out. Absolute paths and drive letters
    // are refused too.
    const Row rows[] = {{"sub/in.fxh", true},   {"sub/../sub/in.fxh", true}, {"../in.fxh", false},
                        {"/etc/passwd", false}, {"sub/../../x.fxh", false},  {"C:\\x.fxh", false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const void* data = nullptr;
        UINT bytes = 0;
        const HRESULT hr = include.Open(D3D_INCLUDE_LOCAL, row.name, nullptr, &data, &bytes);
        EXPECT_EQ(SUCCEEDED(hr), row.found);
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR_BUILD), 0u);
        EXPECT_EQ(m_Log.Contains(oxLogType_ERROR, "include fx file not found <"), !row.found);
        // The log is cleared for each row, so the error of one refused name is not counted for the
        // next.
        m_Log.Clear();
        // Only a successful Open hands out data, and Close takes it back.
        if (SUCCEEDED(hr))
            include.Close(data);
    }
    oxVString deps;
    include.TakeDependencies(deps);
    // Two rows opened a file, and each open adds a name and a digest, so there are 4 entries. The
    // same file is recorded twice; repeats are not merged.
    ASSERT_EQ(deps.size(), 4u);
    EXPECT_STREQ(deps[1].c_str(), EffectInclude::s_DigestText("x", 1).c_str());
    // Taking the list also empties the record, so the includes of one compile do not end up in the
    // entry of the next. The caller's old contents are replaced, not added to.
    include.TakeDependencies(deps);
    EXPECT_TRUE(deps.empty());
}

TEST_F(EffectFactoryTest, DamagedCacheFilesAreStaleAndCompiledAgain)
{
    Factory().SetCacheFolder(oxString("live/shadercache"));
    const std::string path = Write("Cached.fx", kFxTwoTechniques);
    EffectPtr first = Factory().Create(oxString(path.c_str()), shdFXMacroPtr());
    const oxString name = Factory().MakeCacheFileName(oxString(path.c_str()), first->GetMacros().get());
    const fs::path file = fs::path(oxUniFileFunc::GetFolderUtf8(3, name.c_str()));
    const std::string good = FxTestFile(file);
    // Long enough for the cuts and the edits at bytes 12 to 15 below to stay within the file.
    ASSERT_GT(good.size(), 40u);
    // The same file with a dependency list of its own (count, then strings), after the bytes.
    const std::string head = good.substr(0, good.size() - 6);
    // The count is given apart from the strings, so that a row can claim more entries than it
    // holds.
    auto withDependencies = [&head](uint32_t count, const std::vector<std::string>& strings) {
        std::string out = head;
        for (int i = 0; i < 4; ++i)
            out += (char)(count >> (8 * i));
        for (const std::string& s : strings)
        {
            const uint32_t n = (uint32_t)s.size() + 1;
            for (int i = 0; i < 4; ++i)
                out += (char)(n >> (8 * i));
            out += s;
            out += '\0';
        }
        out += "\xED\xED";
        return out;
    };
    std::string hugeCount = good;
    // Makes the byte count 0x7FFFFFFF. It is still positive when read as a signed number, so only
    // a comparison with the file's size can reject it.
    hugeCount[12] = '\xFF', hugeCount[13] = '\xFF', hugeCount[14] = '\xFF', hugeCount[15] = '\x7F';
    struct Row
    {
        const char* what;
        std::string bytes;
    };
    const Row rows[] = {
        {"empty", ""},
        {"cut in the header", good.substr(0, 10)},
        {"cut in the bytes", good.substr(0, good.size() / 2)},
        {"a byte count beyond the file", hugeCount},
        {"a trailing byte", good + "x"},
        {"an odd dependency count", withDependencies(1, {"A.FXH"})},
        {"a dependency count beyond the file", withDependencies(1000000, {})},
        {"a dependency name with a separator", withDependencies(2, {"SUB/X.FXH", std::string(40, '0')})},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        FxTestWrite(file, row.bytes);
        // A new factory has to go to the disk. The engine's own one already holds this effect and
        // would return it without reading the damaged file.
        EffectFactory factory(m_pEngine->GetEffectInclude());
        factory.SetCacheFolder(oxString("live/shadercache"));
        EffectPtr effect = factory.Create(oxString(path.c_str()), shdFXMacroPtr());
        EXPECT_EQ(factory.GetCompileCount(), 1u);
        EXPECT_TRUE(effect->GetFX());
        // The damaged file has been replaced by a complete one. It can be compared byte for byte
        // because compiling the same source gives the same bytes.
        EXPECT_EQ(FxTestFile(file), good);
    }
}
