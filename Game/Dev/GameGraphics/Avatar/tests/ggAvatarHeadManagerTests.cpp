// The avatar head manager on the placeholder male avatar and the version 3 golden stream: jobs
// with and without the cache, the cache's file names and purge, and the callbacks handed to the
// main thread. The per-user folders lie below the test run's temporary folder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "ggAvatarHead.h"
#include "ggAvatarHeadLight.h"
#include "ggAvatarHeadManager.h"
#include "ggAvatarHeadRefItem.h"
#include "ggAvatarHeadTypes.h"
#include "ggAvatarHeadUtils.h"
#include "ggManager.h"
#include "ggNodeCreator.h"
#include "Param.h"
#include "Surface.h"
#include "mgGlPixelFixture.h"
#include "mgMeshTestFixture.h"
#include "oxFileUtils.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxStreamBin.h"
#include "shdStdmat.h"
#include "oxThreadPool.h"
#include "sgGraphEngine.h"
#include "sgNodeFactory.h"

namespace
{
namespace fs = std::filesystem;

// Fixture with a graph engine, a manager and an empty cache folder for each test. Its helpers wrap
// a byte vector as a stream, list the files on disk and shorten the manager's long Request call.
class AvatarHeadManager : public mgMeshTest
{
protected:
    AvatarHeadManager() : mgMeshTest(u"AvatarHeadManager") {}
    void SetUp() override
    {
        mgMeshTest::SetUp();
        m_pGraph = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
        // The cache files hold the avatar node: the game's classes are read back.
        m_pGraph->GetNodeFactory().AddCreator(sgMakeNodeCreator(OX_NEW(0) ggNodeCreator()));
        m_Local = fs::path(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA));
        // The cache outlives a manager, so files left by an earlier test would be served to a
        // later one that uses the same name, such as "Bob".
        fs::remove_all(m_Local / "Live");
        m_pManager = std::make_unique<ggAvatarHeadManager>();
    }
    void TearDown() override
    {
        // The manager goes first: its jobs work with the plain graph pointer passed to Request, so
        // the graph must outlive it. The file system's instance is destroyed after both.
        m_pManager.reset();
        m_pGraph = sgGraphEnginePtr();
        oxFileSystem::DestroyOwnedInstance();
        mgMeshTest::TearDown();
    }
    static ggAvatarHeadManager::StreamPtr Stream(const std::vector<u8>& bytes)
    {
        // The returned StreamPtr takes over the new stream, so callers can pass the result
        // straight to Request.
        auto* stream = new oxStreamBin();
        stream->CopyFromBuffer(bytes.data(), (u32)bytes.size());
        return ggAvatarHeadManager::StreamPtr(stream);
    }
    static std::vector<u8> Golden()
    {
        // The golden stream is read from the source tree, not from the per-user folder, so
        // clearing the cache never touches it. If it cannot be opened, the result is an empty
        // vector.
        std::ifstream in(fs::path(TF_GG_SOURCE_DIR) / "Game/Dev/GameGraphics/Avatar/tests/data/avatar_v3.avatar",
                         std::ios::binary);
        return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Every file below the per-user local folder with its size and date.
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Listing() const
    {
        std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
        if (fs::exists(m_Local))
            for (const auto& entry : fs::recursive_directory_iterator(m_Local))
                if (entry.is_regular_file())
                    files[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
        return files;
    }
    // Takes the name used in the request, not a file name; the manager turns it into the relative
    // path, which is placed below the per-user folder.
    fs::path CacheFile(const char* name) const
    {
        return m_Local / ggAvatarHeadManager::GetCachePath(oxString(name)).c_str();
    }
    bool Request(oxRefPtr<ggAvatarHeadLight>& holder, const char* name, const ggAvatarHeadManager::StreamPtr& stream,
                 bool force, bool asynchronous, bool useCache, std::atomic<u32>* calls = nullptr)
    {
        // Forwards to the manager with a callback that counts. The lambda holds the plain pointer
        // to the counter, so an asynchronous caller must keep the counter alive until the
        // manager's Update has run. A null pointer means that nobody is counting.
        return m_pManager->Request(
            holder, oxString(name), stream, m_pGraph.Get(),
            [calls] {
                if (calls)
                    ++*calls;
            },
            force, asynchronous, useCache);
    }

    sgGraphEnginePtr m_pGraph;
    fs::path m_Local;
    std::unique_ptr<ggAvatarHeadManager> m_pManager;
};

TEST_F(AvatarHeadManager, ThePoolHasItsNameAndWorkersAndCacheNamesAreHashesOfTheName)
{
    EXPECT_STREQ("AvatarAsyncLoadingPool", m_pManager->GetPool().GetName());
    EXPECT_EQ(5, m_pManager->GetPool().GetWorkerCount());
    // Names come in any form, including an empty one and some with slashes, parent steps or a
    // drive colon. None of that may show in the path, which has to stay inside the cache folder.
    for (const char* name : {"Bob", "../../etc/passwd", "a/b\\c", "C:evil", ""})
    {
        SCOPED_TRACE(name);
        const std::string path = ggAvatarHeadManager::GetCachePath(oxString(name)).c_str();
        ASSERT_EQ(0u, path.rfind("Live/AvatarsCache/", 0));
        // 18 is the length of "Live/AvatarsCache/", so the rest is the bare file name.
        EXPECT_TRUE(ggAvatarHeadManager::IsCacheFileName(path.substr(18)));
        EXPECT_TRUE(oxIsConfinedPath(path));
    }
    // The hash is taken of the name as written, so names that differ only in case get separate
    // cache files.
    EXPECT_NE(ggAvatarHeadManager::GetCachePath(oxString("Bob")), ggAvatarHeadManager::GetCachePath(oxString("bob")));
    struct Case
    {
        const char* m_pFile;
        bool m_bCache;
    };
    // A cache file name is 32 lower-case hexadecimal digits followed by ".sgbin". The refused ones
    // each break one part of that: upper-case digits, 31 digits, another extension, and a plain
    // name.
    const Case cases[] = {{"0123456789abcdef0123456789abcdef.sgbin", true},
                          {"0123456789ABCDEF0123456789abcdef.sgbin", false},
                          {"0123456789abcdef0123456789abcde.sgbin", false},
                          {"0123456789abcdef0123456789abcdef.txt", false},
                          {"Bob.sgbin", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.m_bCache, ggAvatarHeadManager::IsCacheFileName(c.m_pFile)) << c.m_pFile;
}

TEST_F(AvatarHeadManager, ARequestWithoutAStreamMakesNoJob)
{
    oxRefPtr<ggAvatarHeadLight> holder;
    std::atomic<u32> calls{0};
    // Without a stream the request is turned down at once: it returns false, leaves the holder
    // empty and registers no light avatar under the name.
    EXPECT_FALSE(Request(holder, "Bob", ggAvatarHeadManager::StreamPtr(), false, true, true, &calls));
    EXPECT_FALSE(holder);
    EXPECT_EQ(nullptr, m_pManager->FindLightAvatar(oxString("Bob")));
    // Waiting and updating give a job that was wrongly started the chance to call back before the
    // counter is read.
    m_pManager->WaitIdle();
    m_pManager->Update();
    EXPECT_EQ(0u, calls.load());
}

TEST_F(AvatarHeadManager, ASynchronousRequestWithoutTheCacheBuildsTheLightAvatarAndTouchesNoFile)
{
    // The listing holds sizes and dates, so a file that was rewritten with the same contents would
    // show up too, not just a new one.
    const auto before = Listing();
    oxRefPtr<ggAvatarHeadLight> holder;
    std::atomic<u32> calls{0};
    ASSERT_TRUE(Request(holder, "Bob", Stream(Golden()), false, false, false, &calls));
    EXPECT_EQ(1u, calls.load()) << "a synchronous request calls back before it returns";
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder.Get(), m_pManager->FindLightAvatar(oxString("Bob")));
    EXPECT_TRUE(holder->GetMeshNode());
    EXPECT_EQ(before, Listing());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR));
    // The light avatar's end is told to the manager.
    holder = oxRefPtr<ggAvatarHeadLight>();
    // The manager finds light avatars by name without keeping them alive: once the last holder
    // lets go, the lookup gives null.
    EXPECT_EQ(nullptr, m_pManager->FindLightAvatar(oxString("Bob")));
}

TEST_F(AvatarHeadManager, ACachedNameAskedAgainWithoutForceOnlyTouchesTheFileDate)
{
    oxRefPtr<ggAvatarHeadLight> holder;
    std::atomic<u32> calls{0};
    ASSERT_TRUE(Request(holder, "Bob", Stream(Golden()), false, false, true, &calls));
    EXPECT_EQ(1u, calls.load());
    const fs::path file = CacheFile("Bob");
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_GT(holder->GetNbChild(), 0u) << "the light avatar is loaded from its cache file";
    const auto bytes = fs::file_size(file);
    // The file is set back by 48 hours and must afterwards be dated more than 24 hours later than
    // that. The wide margin keeps the check independent of the resolution of file dates.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(file, old);
    const auto before = Listing();

    // A stream that cannot be read: a cached name does not read it.
    ASSERT_TRUE(Request(holder, "Bob", Stream({1, 2, 3}), false, false, true, &calls));
    EXPECT_EQ(2u, calls.load());
    const auto after = Listing();
    ASSERT_EQ(before.size(), after.size());
    // Three bytes cannot be an avatar, so the unchanged size shows that the file was kept and not
    // built again.
    EXPECT_EQ(bytes, fs::file_size(file));
    EXPECT_GT(fs::last_write_time(file), old + std::chrono::hours(24));
    // The other files must keep size and date. The cache file is left out here because its date
    // has just been renewed, as checked above.
    for (const auto& [path, entry] : before)
    {
        if (path != file.string())
        {
            EXPECT_EQ(entry, after.at(path)) << path;
        }
    }

    // Forced, the unreadable stream builds nothing new: the cache file still serves.
    ASSERT_TRUE(Request(holder, "Bob", Stream({1, 2, 3}), true, false, true, &calls));
    EXPECT_EQ(3u, calls.load());
    EXPECT_GT(holder->GetNbChild(), 0u);
}

TEST_F(AvatarHeadManager, AnUnreadableStreamFailsTheJobWithoutItsCallback)
{
    // An empty stream, and one of five bytes that starts with 0xFF four times. Both are tried with
    // and without the cache.
    for (const std::vector<u8>& bytes : {std::vector<u8>(), std::vector<u8>{0xFF, 0xFF, 0xFF, 0xFF, 1}})
        for (bool useCache : {false, true})
        {
            SCOPED_TRACE(useCache);
            oxRefPtr<ggAvatarHeadLight> holder;
            std::atomic<u32> calls{0};
            // Request returns true here because a stream was given and the job was accepted. That
            // the stream is unreadable comes out later, in the job, and shows as a callback that
            // never comes.
            ASSERT_TRUE(Request(holder, "Eve", Stream(bytes), false, true, useCache, &calls));
            m_pManager->WaitIdle();
            m_pManager->Update();
            EXPECT_EQ(0u, calls.load());
            // A failed job must not leave a cache file behind, since a later request for "Eve"
            // would be served from it.
            EXPECT_FALSE(fs::exists(CacheFile("Eve")));
        }
}

TEST_F(AvatarHeadManager, AsynchronousCallbacksRunOnTheMainThreadAtItsNextUpdate)
{
    const std::thread::id main = std::this_thread::get_id();
    // Sized before the loop and never grown, so the holders handed to the requests stay where they
    // are while the jobs run.
    std::vector<oxRefPtr<ggAvatarHeadLight>> holders(6);
    // A plain vector without a lock is enough, because the callbacks are expected on this thread
    // alone, during Update.
    std::vector<std::thread::id> ids;
    for (u32 i = 0; i < holders.size(); ++i)
    {
        const oxString name(("Player" + std::to_string(i)).c_str());
        // The last argument turns the cache on for even numbers: Player0, Player2 and Player4 get
        // a cache file and the other three are built without one. Both kinds run in the pool at
        // the same time.
        ASSERT_TRUE(m_pManager->Request(
            holders[i], name, Stream(Golden()), m_pGraph.Get(), [&ids] { ids.push_back(std::this_thread::get_id()); },
            false, true, i % 2 == 0));
    }
    m_pManager->WaitIdle();
    EXPECT_TRUE(ids.empty()) << "nothing runs before the main thread's update";
    m_pManager->Update();
    ASSERT_EQ(holders.size(), ids.size());
    for (const std::thread::id& id : ids)
        EXPECT_EQ(main, id);
    for (u32 i = 0; i < holders.size(); i += 2)
        EXPECT_TRUE(fs::exists(CacheFile(("Player" + std::to_string(i)).c_str())));
    EXPECT_EQ(0u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sText.rfind("Failed to load light avatar", 0) == 0;
    })) << "every cache file reads back";
    for (const oxRefPtr<ggAvatarHeadLight>& light : holders)
        EXPECT_GT(light->GetNbChild(), 0u);
}

TEST_F(AvatarHeadManager, TheGraphicsRootOwnsAManagerWhoseCallbacksItsFrameUpdateRuns)
{
    // This root has a manager of its own, separate from the fixture's, so WaitIdle has to be
    // called on that one.
    ggManagerPtr root(OX_NEW(0) ggManager());
    ggAvatarHeadManager* manager = root->GetAvatarHeadManager();
    ASSERT_TRUE(manager);
    oxRefPtr<ggAvatarHeadLight> holder;
    u32 calls = 0;
    ASSERT_TRUE(manager->Request(
        holder, oxString("Bob"), Stream(Golden()), m_pGraph.Get(), [&calls] { ++calls; }, false, true, false));
    // Waiting for the pool finishes the work but does not run the callback. That is left to the
    // root's Update, which passes it on to the manager.
    manager->WaitIdle();
    EXPECT_EQ(0u, calls);
    root->Update(false, 0.f);
    EXPECT_EQ(1u, calls);
    // A light avatar reports its end to its manager, so it is let go of while the root that owns
    // the manager is still there.
    holder = oxRefPtr<ggAvatarHeadLight>();
    root->Exit();
}

TEST_F(AvatarHeadManager, ACacheOfTwentyFiveMegabytesLosesExactlyItsOldestFileOnACacheWrite)
{
    const fs::path folder = m_Local / "Live/AvatarsCache";
    fs::create_directories(folder);
    const auto now = fs::file_time_type::clock::now();
    // Five cache files of 5 MB (sparse), dated one hour apart, and a file of another form.
    std::vector<fs::path> files;
    // The dates run from 10 hours ago for Old0 to 6 hours ago for Old4, so files[0] is the oldest
    // and the index gives the order of deletion. Five times 5,000,000 bytes make 25,000,000.
    for (u32 i = 0; i < 5; ++i)
    {
        const fs::path file = CacheFile(("Old" + std::to_string(i)).c_str());
        // The temporary stream closes the file at the end of the statement, so it can be resized
        // next.
        std::ofstream(file).put('x');
        fs::resize_file(file, 5000000);
        // The date is set last, because writing and resizing would both replace it with the
        // present time.
        fs::last_write_time(file, now - std::chrono::hours(10 - i));
        files.push_back(file);
    }
    // Older than all, but not a cache file's name: never deleted.
    const fs::path foreign = folder / "notes.sgbin";
    std::ofstream(foreign).put('x');
    fs::last_write_time(foreign, now - std::chrono::hours(100));

    ggAvatarHeadPtr avatar(OX_NEW(20) ggAvatarHead());
    // The avatar is given its graph engine before it is loaded, as it is used here directly and
    // not through a request.
    avatar->SetGraphEngine(m_pGraph.Get());
    oxStreamBin stream;
    const std::vector<u8> golden = Golden();
    stream.CopyFromBuffer(golden.data(), (u32)golden.size());
    ASSERT_TRUE(avatar->Load(stream));
    // CreateCache writes the file for "New" and then clears up. Of the five old files it takes
    // Old0, dated 10 hours ago, and no second one, even though notes.sgbin is far older.
    m_pManager->CreateCache(avatar.Get(), oxString("New"), *m_pGraph, false);

    EXPECT_TRUE(fs::exists(CacheFile("New")));
    EXPECT_FALSE(fs::exists(files[0]));
    for (u32 i = 1; i < 5; ++i)
        EXPECT_TRUE(fs::exists(files[i])) << i;
    EXPECT_TRUE(fs::exists(foreign));
    // Still above the limit with the new file: the next write takes the next oldest only.
    m_pManager->CreateCache(avatar.Get(), oxString("New"), *m_pGraph, false);
    // Old1, now the oldest at 9 hours, goes with the second write, and Old2 to Old4 remain.
    // Writing "New" twice under the same name replaces its file and adds none.
    EXPECT_FALSE(fs::exists(files[1]));
    for (u32 i = 2; i < 5; ++i)
        EXPECT_TRUE(fs::exists(files[i])) << i;
    EXPECT_TRUE(fs::exists(foreign));
}
} // namespace
namespace
{
// Draws a texture unchanged, sampled by nearest point so that no colours are blended. VOut, VS and
// the states it names are not defined here, so it has to be compiled after the text of
// kFxPixelCommon.
const char* const kFxShowMap = R"(
Texture2D Map;
float4 Show(VOut i) : SV_Target { return Map.Sample(Point, i.Uv); }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND Show(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
)";

// Adds pixel drawing to the manager's fixture. The helpers look at a light avatar from three
// sides: the texture bound to its shader, the raw bytes of a texture, and the pixels its diffuse
// map produces.
class AvatarHeadManagerPixels : public mgGlPixelTestOn<AvatarHeadManager>
{
protected:
    // The texture the light avatar's mesh shader reads for the channel.
    static WrapperDx11::TexturePtr ShaderTexture(const ggAvatarHeadLight& light, u32 channel)
    {
        // The cast gives null both when the shader has no such parameter and when the parameter is
        // of another kind. The caller then gets an empty pointer, which means that this channel is
        // not read by the shader.
        auto* param = dynamic_cast<ShaderDx11::ShaderTexturePtrParam*>(
            ggAvatarHeadUtils::FindParam(light.GetMeshNode().Get(), ggAvatarHeadUtils::GetParamName(channel)));
        return param ? param->GetTexture() : WrapperDx11::TexturePtr();
    }
    // Level 0's bytes as the texture stores them (blocks for the compressed channels).
    static std::vector<u8> Bytes(const WrapperDx11::Texture& texture)
    {
        WrapperDx11::SurfacePtr level = texture.ExtractMipLevel(0);
        D3D11_MAPPED_SUBRESOURCE mapped{};
        if (!level || !level->Map(mapped) || !mapped.pData)
            return {};
        const u8* bytes = static_cast<const u8*>(mapped.pData);
        // In block-compressed formats one stored row covers four rows of pixels, so a texture 1024
        // high has 256 rows of RowPitch bytes. The height is divided by 4 without rounding up,
        // which suits heights that are multiples of 4.
        std::vector<u8> out(bytes, bytes + (size_t)mapped.RowPitch * (texture.GetHeight() / 4));
        level->Unmap();
        return out;
    }
    // The diffuse map the mesh's shader reads, drawn over a 32 x 32 target.
    std::vector<std::vector<std::string>> Drawn(const ggAvatarHeadLight& light)
    {
        WrapperDx11::EffectPtr effect = LoadPixelEffect("AvatarShowMap", std::string(kFxPixelCommon) + kFxShowMap);
        EXPECT_TRUE(effect);
        if (!effect)
            return {};
        // The small target keeps the comparison short: 32 rows of 32 strings, each string one
        // pixel such as "255,0,0,255".
        auto target = MakeTarget(32, 32, DXGI_FORMAT_UNKNOWN);
        target->BeginScene(nullptr, true, false, false);
        effect->SetTexture("Map", ShaderTexture(light, ggAvatarHeadUtils::k_ChannelDiffuse));
        // From -1 to 1 in both directions the quad covers the whole target, so each pixel shows
        // the map and not the cleared background.
        DrawQuad(*effect, "t0", -1.f, -1.f, 1.f, 1.f);
        target->EndScene();
        return Read(*target);
    }
};

// The cache gives back the whole light avatar: written, then read back, it has its mesh, its
// three textures with the bytes that were baked, each as its channel's shader parameter, and
// the sex of the avatar; its diffuse map draws the pixels of the light avatar built without
// the cache. Nothing is looked for that the cache file does not hold.
TEST_F(AvatarHeadManagerPixels, ACachedLightAvatarComesBackWithItsTexturesAndDrawsAsTheBuiltOne)
{
    // The first is built without the cache and serves as the reference, the second is built and
    // written to the cache, and the third is served from the file that the second one left.
    oxRefPtr<ggAvatarHeadLight> built, written, read;
    ASSERT_TRUE(Request(built, "Bob", Stream(Golden()), false, false, false));
    ASSERT_TRUE(Request(written, "Bob", Stream(Golden()), false, false, true));
    ASSERT_TRUE(fs::exists(CacheFile("Bob")));
    // Served from the file alone: the stream cannot be read.
    ASSERT_TRUE(Request(read, "Bob", Stream({1, 2, 3}), false, false, true));
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR));
    // The message is looked for by its text whatever its log type, since a lookup that fails need
    // not be recorded as an error.
    EXPECT_EQ(0u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sText.find("can't open file") != std::string::npos;
    }));
    ASSERT_TRUE(built->GetMeshNode());
    const std::vector<std::vector<std::string>> reference = Drawn(*built);
    ASSERT_EQ(32u, reference.size());
    for (const oxRefPtr<ggAvatarHeadLight>& light : {written, read})
    {
        ASSERT_TRUE(light->GetMeshNode());
        EXPECT_EQ(built->GetLightName(), light->GetLightName());
        EXPECT_EQ(ggEAvatarHeadSexType_MA, light->GetSex());
        ASSERT_EQ(3u, light->GetTextures().size());
        // Going through the reference's textures and asking for the same channels, after the
        // counts were found equal at 3, shows that both have exactly the same channels.
        for (const auto& [channel, texture] : built->GetTextures())
        {
            SCOPED_TRACE(channel);
            ASSERT_TRUE(light->GetTextures().count(channel));
            const WrapperDx11::TexturePtr& cached = light->GetTextures().at(channel);
            ASSERT_TRUE(cached && cached->GetResource());
            EXPECT_EQ(texture->GetFormat(), cached->GetFormat());
            EXPECT_EQ(1024u, cached->GetWidth());
            EXPECT_EQ(Bytes(*texture), Bytes(*cached));
            // Light avatars of one name share the cache file's mesh: its shader reads the
            // bytes the last load put there.
            if (ShaderTexture(*built, channel))
            {
                // Reached for channels that the reference's shader reads. For those the cached
                // avatar must have a bound texture as well, not just an entry in its texture map.
                const WrapperDx11::TexturePtr shaderMap = ShaderTexture(*light, channel);
                ASSERT_TRUE(shaderMap);
                EXPECT_EQ(Bytes(*texture), Bytes(*shaderMap));
            }
        }
        EXPECT_EQ(reference, Drawn(*light));
    }
}

// A light avatar saved with baked maps of four coloured quadrants reads them back from its
// pack: the same bytes, on the material and as the shader's parameter, drawn pixel for pixel.
TEST_F(AvatarHeadManagerPixels, ALightAvatarReadFromItsPackDrawsTheMapsItWasSavedWith)
{
    ggAvatarHeadPtr avatar(OX_NEW(20) ggAvatarHead());
    avatar->SetGraphEngine(m_pGraph.Get());
    oxStreamBin stream;
    const std::vector<u8> golden = Golden();
    stream.CopyFromBuffer(golden.data(), (u32)golden.size());
    ASSERT_TRUE(avatar->Load(stream));
    // Fills each map with four coloured quadrants. Shifting the colours by the channel number
    // gives the channels different pictures, unless their numbers differ by a multiple of 4, so
    // most mix-ups between maps would change the bytes.
    const ggAvatarHeadLight::Baker quadrants = [](sgNode&, std::map<u32, WrapperDx11::TexturePtr>& textures) {
        const mgColor colours[4] = {mgColor(255, 0, 0, 255), mgColor(0, 255, 0, 255), mgColor(0, 0, 255, 255),
                                    mgColor(255, 255, 255, 255)};
        for (auto& [channel, texture] : textures)
        {
            const u32 size = texture->GetWidth();
            WrapperDx11::SurfacePtr surface = WrapperDx11::Surface::s_Create(size, size, DXGI_FORMAT_R8G8B8A8_UNORM);
            surface->BeginUpdate();
            // Integer division turns a coordinate into 0 or 1 for the half it lies in. With a size
            // of 1024 and channel 0, the pixel (600, 100) gives 1 + 0, green, and (600, 700) gives
            // 1 + 2, white. Channel 5 adds 1 after the modulo, so its first quadrant is green.
            for (u32 y = 0; y < size; ++y)
                for (u32 x = 0; x < size; ++x)
                    surface->SetPixel(x, y, colours[(x * 2 / size + y * 2 / size * 2 + channel) % 4]);
            surface->EndUpdate();
            // The picture is compressed into the existing texture with that texture's own format
            // and number of mip levels, so the baker changes the contents and not the layout.
            texture->CreateBCn(*surface, texture->GetFormat(), texture->GetMipLevels());
        }
    };
    oxRefPtr<ggAvatarHeadLight> light(OX_NEW(20) ggAvatarHeadLight());
    ASSERT_TRUE(light->BuildFromNode(sgNodePtr(avatar.Get()), oxString("0a1b"), oxString("1"), false, quadrants));
    // SetUp has removed the Live folder, so it is made here: the test saves straight into it
    // without a request to the manager.
    fs::create_directories(m_Local / "Live/AvatarsCache");
    const oxString path("Live/AvatarsCache/quadrants.sgbin");
    ASSERT_TRUE(light->Save(path, *m_pGraph));
    oxRefPtr<ggAvatarHeadLight> loaded(OX_NEW(20) ggAvatarHeadLight());
    ASSERT_TRUE(loaded->Load(*m_pGraph, path, oxString("0a1b")));
    EXPECT_FALSE(loaded->IsIdMismatch());
    // The identifier and the number given to the build, "0a1b" and "1", come back as parts of the
    // name read from the file.
    EXPECT_STREQ("A_0a1b_avatar[1]", loaded->GetLightName().c_str());
    ASSERT_TRUE(loaded->GetMeshNode());
    EXPECT_EQ(light->GetTextureEntryNames(), loaded->GetTextureEntryNames());
    ASSERT_EQ(light->GetTextures().size(), loaded->GetTextures().size());
    for (const auto& [channel, texture] : light->GetTextures())
    {
        SCOPED_TRACE(channel);
        ASSERT_TRUE(loaded->GetTextures().count(channel));
        EXPECT_EQ(Bytes(*texture), Bytes(*loaded->GetTextures().at(channel)));
        // The material keeps the normal map in the slot shdESlot_NORMAL, whereas the other
        // channels use their own number as the slot index.
        const shdTexmapPtr& map =
            loaded->GetMeshNode()
                ->GetMesh()
                ->GetMaterials()
                .front()
                ->m_aSlots[channel == ggAvatarHeadUtils::k_ChannelNormal ? (u32)shdESlot_NORMAL : channel]
                .m_pTexmap;
        const auto* file = dynamic_cast<const shdTexture*>(map.get());
        ASSERT_TRUE(file);
        EXPECT_EQ(ggAvatarHeadLight::MakeTextureFileName(loaded->GetLightName(), channel), file->m_FileName);
    }
    // Compares the pointers and not the contents: the shader has to read the very texture that the
    // light avatar holds.
    EXPECT_EQ(loaded->GetTextures().at(ggAvatarHeadUtils::k_ChannelDiffuse),
              ShaderTexture(*loaded, ggAvatarHeadUtils::k_ChannelDiffuse));
    const std::vector<std::vector<std::string>> drawn = Drawn(*loaded);
    EXPECT_EQ(Drawn(*light), drawn);
    ASSERT_EQ(32u, drawn.size());
    // The four quadrants, one colour each.
    const std::set<std::string> corners = {drawn[0][0], drawn[0][31], drawn[31][0], drawn[31][31]};
    EXPECT_EQ((std::set<std::string>{"255,0,0,255", "0,255,0,255", "0,0,255,255", "255,255,255,255"}), corners);
    // The target is 32 pixels wide, so the border between quadrants runs between 15 and 16. The
    // pixels (15, 15) and (16, 16) touch it from either side and must still have the pure colours
    // of their corners.
    EXPECT_EQ(drawn[0][0], drawn[15][15]);
    EXPECT_EQ(drawn[31][31], drawn[16][16]);
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR));
    // Building moved the avatar's meshes out of its tree; this puts them back before both are
    // destroyed.
    light->Restore();
}

// A light avatar takes the sex its stream starts with, also when served from the cache.
TEST_F(AvatarHeadManager, TheLightAvatarTakesTheSexOfItsAvatar)
{
    std::vector<u8> female = Golden();
    // The sex byte follows the block word and its begin marker.
    ASSERT_GT(female.size(), 7u);
    // The golden avatar is male, stored as 1 at index 6, after four bytes of block word and two of
    // marker. The check stops the test if the layout is different, since the next line would then
    // change some other byte.
    ASSERT_EQ(1u, female[6]);
    female[6] = 0;
    for (bool useCache : {false, true})
    {
        SCOPED_TRACE(useCache);
        oxRefPtr<ggAvatarHeadLight> male, other;
        ASSERT_TRUE(Request(male, "Bob", Stream(Golden()), false, false, useCache));
        EXPECT_EQ(ggEAvatarHeadSexType_MA, male->GetSex());
        // Asynchronous on purpose: the sex is checked once before the job's result is taken over,
        // and again after Update to show that filling the light avatar leaves it as it was.
        ASSERT_TRUE(Request(other, "Eve", Stream(female), false, true, useCache));
        EXPECT_EQ(ggEAvatarHeadSexType_FA, other->GetSex()) << "taken when the request is made";
        m_pManager->WaitIdle();
        m_pManager->Update();
        EXPECT_EQ(ggEAvatarHeadSexType_FA, other->GetSex());
    }
}

// A stream whose block was written without markers builds its light avatar and cache file.
TEST_F(AvatarHeadManager, AStreamWithoutBlockMarkersBuildsItsLightAvatar)
{
    std::vector<u8> untagged = Golden();
    // Byte 3 of the block word is cleared, the two marker bytes at 4 and 5 are cut out and the
    // last two bytes dropped. The stream becomes 4 bytes shorter and the sex byte moves from index
    // 6 to index 4.
    untagged[3] = 0;
    untagged.erase(untagged.begin() + 4, untagged.begin() + 6);
    untagged.resize(untagged.size() - 2);
    for (bool useCache : {false, true})
    {
        SCOPED_TRACE(useCache);
        oxRefPtr<ggAvatarHeadLight> holder;
        std::atomic<u32> calls{0};
        // Forced, so that the stream itself is read and not a cache file of the same name.
        ASSERT_TRUE(Request(holder, "Ann", Stream(untagged), true, false, useCache, &calls));
        EXPECT_EQ(1u, calls.load());
        EXPECT_TRUE(holder->GetMeshNode());
        // The round without the cache comes first, while no file for "Ann" exists yet; in the
        // other order the file would still be there and the comparison would fail.
        EXPECT_EQ(useCache, fs::exists(CacheFile("Ann")));
    }
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR));
}
} // namespace

namespace
{
// A request record of the test: its completions are counted, and what it was handed stays
// alive only while it holds it.
class ggTestRefItem : public ggAvatarHeadRefItem
{
public:
    u32 GetKind() const override { return 7; }
};

// Counts destructions, which makes the end of the last reference visible from outside.
class ggTestCounted : public oxRefCounted
{
public:
    ~ggTestCounted() override { ++s_uGone; }
    static u32 s_uGone;
};
u32 ggTestCounted::s_uGone = 0;
} // namespace

// The request record: made empty, completed with an identifier that it keeps, its callback
// called when it has one, the argument's reference dropped. The manager numbers its requests
// and completes each one's record when its light avatar is filled, before the callback.
TEST_F(AvatarHeadManager, ARequestRecordKeepsItsIdentifierCallsItsCallbackAndLetsGoOfItsArgument)
{
    ggTestRefItem item;
    EXPECT_EQ(0u, item.GetIdentifier());
    EXPECT_TRUE(item.GetName().IsEmpty());
    EXPECT_FALSE(item.HasCallback());
    // The counter is static and keeps its value when the test is repeated in one process, so it
    // starts again from zero here.
    ggTestCounted::s_uGone = 0;
    // The temporary holds the only reference to the object. The record must not keep it after
    // Complete, so the object is already destroyed when the counter is read.
    item.Complete(3, oxRefPtr<oxRefCounted>(OX_NEW(0) ggTestCounted()));
    EXPECT_EQ(3u, item.GetIdentifier()) << "no callback: only the identifier";
    EXPECT_EQ(1u, ggTestCounted::s_uGone) << "the argument is let go of";
    u32 called = 0;
    item.SetCallback([&called] { ++called; });
    oxRefPtr<oxRefCounted> kept(OX_NEW(0) ggTestCounted());
    // The record can be completed again: the identifier goes from 3 to 9, and the callback set in
    // between is called once. The object survives this time because kept still refers to it.
    item.Complete(9, kept);
    EXPECT_EQ(9u, item.GetIdentifier());
    EXPECT_EQ(1u, called);
    EXPECT_EQ(1u, ggTestCounted::s_uGone) << "a reference held elsewhere keeps it";
    kept = oxRefPtr<oxRefCounted>();
    EXPECT_EQ(2u, ggTestCounted::s_uGone);

    // 0 means that no request has been completed yet; the numbering starts at 1.
    EXPECT_EQ(0u, m_pManager->GetLastCompletedRequest());
    oxRefPtr<ggAvatarHeadLight> first, second;
    u32 seen = 0;
    ASSERT_TRUE(m_pManager->Request(
        first, oxString("Bob"), Stream(Golden()), m_pGraph.Get(),
        [&] {
            // Read inside the callback, where it must already be 1. This fixes the order: the
            // light avatar is filled, its record completed, and the callback called last.
            seen = m_pManager->GetLastCompletedRequest();
            EXPECT_TRUE(first->GetMeshNode()) << "filled before the callback";
        },
        false, false, false));
    EXPECT_EQ(1u, seen);
    // A request may come without a callback. It still receives the next number, 2, and is
    // completed in the same way.
    ASSERT_TRUE(
        m_pManager->Request(second, oxString("Eve"), Stream(Golden()), m_pGraph.Get(), nullptr, false, true, false));
    m_pManager->WaitIdle();
    EXPECT_EQ(1u, m_pManager->GetLastCompletedRequest()) << "an asynchronous request completes at the next update";
    m_pManager->Update();
    EXPECT_EQ(2u, m_pManager->GetLastCompletedRequest());
    EXPECT_TRUE(second->GetMeshNode());
}
