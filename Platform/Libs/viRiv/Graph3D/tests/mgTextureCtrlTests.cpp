// The texture controller: sharing by key, placeholders of asynchronous conversions, the size
// factor, the cache archive and prepared textures in the packs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "CubeTexture.h"
#include "TestSupport/tfFileBytes.h"
#include "VolumeTexture.h"
#include "mgTextureCache.h"
#include "mgTextureCtrlJobs.h"
#include "mgTextureTestFixture.h"
#include "oxControlledCache.h"
#include "oxDate.h"
#include "oxFilePack.h"
#include "oxFileSystem.h"
#include "oxFileUtils.h"
#include "oxFixedString.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxStreamBin.h"

using namespace WrapperDx11;

namespace
{
// Adds prepared packs and mipmapped textures to the base fixture, which supplies the image folder,
// the controller and the gates for the workers.
class TextureCtrlTest : public mgTextureTest
{
protected:
    TextureCtrlTest() : mgTextureTest(u"TextureCtrlTest") {}
    void TearDown() override
    {
        // The file system instance exists only if RegisterPack made one, so other tests leave it
        // alone.
        if (m_bPack)
            oxFileSystem::DestroyOwnedInstance();
        mgTextureTest::TearDown();
    }

    // A pack holding each key's texture as a serialised DDS block, registered with the file system.
    void RegisterPack(const std::vector<std::pair<std::string, TexturePtr>>& entries)
    {
        // Writes the pack first and registers it afterwards. The ASSERT macros return from this
        // function alone, so a caller goes on after a failure here.
        const std::string pak = (m_Dir / "prepared.pak").string();
        oxFilePack pack;
        ASSERT_TRUE(pack.Open(oxString(pak.c_str()), oxString("wb")));
        for (const auto& entry : entries)
        {
            oxStreamBin block;
            block.SetSerializeMode(oxStreamIO::E_IO_WRITE);
            ASSERT_TRUE(entry.second->Serialize(block));
            // Serialize leaves the stream position behind the last byte written; the block must be
            // rewound before it is handed over for reading.
            block.Seek(0, oxStream::E_SEEK_BEGIN);
            ASSERT_TRUE(pack.AddFile(oxString(entry.first.c_str()), &block, block.GetSize(), true));
        }
        // Closed before it is registered, so that the file on disk is complete when the file
        // system opens it.
        ASSERT_TRUE(pack.Close());
        oxFileSystem* fs = oxFileSystem::CreateOwnedInstance(oxEFileSystemMode_DISKFIRST);
        ASSERT_TRUE(fs->AddPack(oxString(pak.c_str()), 0, oxString(), false));
        m_bPack = true;
    }
    // A texture with a full chain, made from a one-colour image (square unless a height is given).
    TexturePtr MakeTexture(u32 side, mgColor colour, u32 height = 0)
    {
        // Rgba swaps red and blue first, because FillColor writes the colour's 32-bit word as it
        // is and the surface wants red in the lowest byte.
        TexturePtr t = Texture::s_Create();
        SurfacePtr s = mgTextureUtils::FillColor(
            Surface::s_Create(side, height ? height : side, DXGI_FORMAT_R8G8B8A8_UNORM), Rgba(colour));
        EXPECT_TRUE(t->CreateWithMips(*s, 0));
        return t;
    }

    // Set as the last step of RegisterPack and read by TearDown.
    bool m_bPack = false;
};
} // namespace

TEST_F(TextureCtrlTest, OneNameAndKindGiveOneTextureAndUniqueRequestsNewOnes)
{
    const std::string file = WriteImage("shared.tga", 8, 8, mgColor(1, 2, 3));
    const oxString name(file.c_str());
    // A plain load uses the file name itself as its key. Converted kinds have a key of their own,
    // which is why the DXT1 request below gives a second texture that is then shared in the same
    // way.
    TexturePtr a = Ctrl().LoadTexture(name);
    ASSERT_TRUE(a && a->GetResource());
    EXPECT_EQ(a, Ctrl().LoadTexture(name));
    EXPECT_STREQ(a->GetCacheKey()->c_str(), name.c_str());
    TexturePtr dxt1 = Ctrl().GetTextureDXT1(name, 0, false);
    EXPECT_NE(a, dxt1) << "another kind is another texture";
    EXPECT_EQ(dxt1, Ctrl().GetTextureDXT1(name, 0, false));
    // The third argument asks for a unique texture: each such request gets a new key, so neither
    // the shared texture nor an earlier unique one is returned.
    TexturePtr u1 = Ctrl().LoadTexture(name, 0, true);
    TexturePtr u2 = Ctrl().LoadTexture(name, 0, true);
    EXPECT_NE(u1, a);
    EXPECT_NE(u1, u2);
    EXPECT_STRNE(u1->GetCacheKey()->c_str(), u2->GetCacheKey()->c_str());
    // Removed from the cache, the same name makes a new texture.
    Ctrl().RemoveTexture(a);
    // Removal takes the key off the texture but does not destroy it. Since a still holds the old
    // object, the texture loaded next cannot reuse its address, and comparing pointers is
    // reliable.
    EXPECT_EQ(nullptr, a->GetCacheKey());
    EXPECT_NE(a, Ctrl().LoadTexture(name));
}

TEST_F(TextureCtrlTest, AsyncConversionsShowTheirPlaceholderUntilTheJobEnds)
{
    const std::string file = WriteImage("async.tga", 16, 16, mgColor(0, 0, 255));
    const std::string other = WriteImage("other.tga", 8, 8, mgColor(0, 255, 255));
    TexturePtr def = MakeTexture(4, mgColor(9, 9, 9));
    // With each worker blocked in a gate, the conversions requested next stay queued. Without this
    // they might finish before the placeholders are looked at.
    HoldWorkers();
    // The request returns its own texture object, which borrows the resource of the given default
    // until the job ends. Without a default it borrows the resource of the missing texture, so
    // resources are compared here and not the texture objects.
    TexturePtr withDefault = Ctrl().GetTextureDXT1(file.c_str(), 0, true, def);
    TexturePtr magenta = Ctrl().GetTextureDXT5(file.c_str(), 0, true);
    // The empty alpha name is DXT1 of the colour file, made at once on this thread.
    TexturePtr noAlpha = Ctrl().GetTextureDXT5WithAlpha(oxString((file + "x").c_str()), oxString(), 0, true);
    EXPECT_EQ(withDefault->GetResource(), def->GetResource());
    EXPECT_EQ(magenta->GetResource(), Ctrl().GetMissingTexture()->GetResource());
    EXPECT_EQ(noAlpha->GetResource(), Ctrl().GetMissingTexture()->GetResource()) << "no such file: the placeholder";
    // The asynchronous flag is set here too, yet the result must already be BC1. As no worker can
    // run, that proves the conversion took place on the calling thread.
    TexturePtr direct = Ctrl().GetTextureDXT5WithAlpha(other.c_str(), oxString(), 0, true);
    EXPECT_EQ(DXGI_FORMAT_BC1_UNORM, direct->GetFormat()) << "converted at once, the workers being held";
    EXPECT_EQ(direct, Ctrl().GetTextureDXT1(other.c_str(), 0, false)) << "the same key as DXT1";
    // Opens the gates and then waits for the queued jobs, so the checks below see finished
    // textures. Both objects are the ones handed out earlier; their resource has been exchanged
    // underneath.
    ReleaseWorkers();
    EXPECT_EQ(DXGI_FORMAT_BC1_UNORM, withDefault->GetFormat());
    EXPECT_EQ(DXGI_FORMAT_BC3_UNORM, magenta->GetFormat());
    EXPECT_NE(magenta->GetResource(), Ctrl().GetMissingTexture()->GetResource());
    // 16 is the side of the source image; the placeholder is 4 wide.
    EXPECT_EQ(16u, magenta->GetWidth());
}

TEST_F(TextureCtrlTest, AReadableButUndecodableSourceShowsTheMissingTexture)
{
    // The file exists and can be read, so this takes the path of a failed decode, not that of a
    // missing file. The request is synchronous, so the error is in the log when it returns.
    const std::string file = (m_Dir / "broken.tga").string();
    tfWriteBytes(file, std::string("not an image at all"));
    TexturePtr t = Ctrl().GetTextureDXT5(file.c_str(), 0, false);
    EXPECT_EQ(t->GetResource(), Ctrl().GetMissingTexture()->GetResource());
    // Searches for part of the message, as the check does not depend on the rest of its text.
    EXPECT_NE(nullptr, m_Log.FindIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR && r.m_sText.find("cannot be decoded") != std::string::npos;
    }));
}

TEST_F(TextureCtrlTest, TheSizeFactorShrinksLoadsByWholeLevels)
{
    const std::string file = WriteImage("big.tga", 1024, 1024, mgColor(10, 20, 30));
    struct Case
    {
        f32 m_fFactor;
        u32 m_uMinSize;
        u32 m_uSide;
    };
    // The side is halved by whole levels. 1024 at 0.25 gives 256, but a minimum of 512 stops it
    // after one halving. A factor of 0.3 means a divisor of 3, which lies between one level (2)
    // and two (4); the lower is taken, so the side is 512.
    const Case cases[] = {{1.f, 64, 1024}, {0.5f, 64, 512}, {0.25f, 64, 256}, {0.25f, 512, 512}, {0.3f, 64, 512}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_fFactor);
        mgTextureCtrlSettings settings;
        settings.m_fSizeFactor = c.m_fFactor;
        settings.m_uMinSize = c.m_uMinSize;
        Ctrl().PushSettings(settings);
        // Asked for as unique, since a shared request would return the texture cached by the first
        // case at that case's size.
        TexturePtr t = Ctrl().LoadTexture(file.c_str(), 0, true);
        // Popped at once, so each case starts from the same settings and none inherits the factor
        // of the one before.
        Ctrl().PopSettings();
        EXPECT_EQ(c.m_uSide, t->GetWidth());
        EXPECT_EQ(c.m_uSide, t->GetHeight());
    }
    TexturePtr fixed = Ctrl().LoadTexture(file.c_str(), 0, true, false);
    EXPECT_EQ(1024u, fixed->GetWidth()) << "a texture that is not rescalable keeps its size";
}

TEST_F(TextureCtrlTest, FactorsOutsideTheRangeAreRefused)
{
    // 0 is outside the range and 1 inside it. NaN is listed because ordered comparisons with it
    // are false: a check written as f <= 0 || f > 1 would let it through.
    for (f32 bad : {0.f, 1.5f, -0.5f, std::numeric_limits<f32>::quiet_NaN()})
    {
        SCOPED_TRACE(bad);
        // Emptied in each round, so the assert found below belongs to this value and not to an
        // earlier one.
        m_Log.Clear();
        Ctrl().SetSizeFactor(bad);
        // A refused value leaves the factor as it was, here at its initial 1.
        EXPECT_EQ(1.f, Ctrl().GetSizeFactor());
        const tfRecordingLog::Record* r = m_Log.Find(oxLogType_ASSERT, "Invalid factor must be in ]0;1]");
        // Must be fatal, as r is dereferenced right after.
        ASSERT_NE(nullptr, r);
        EXPECT_EQ("GRAPH3D", r->m_sModule);
        EXPECT_EQ("Assert", r->m_sCondition);
    }
}

// The graphics options reach the factor through the controller's property.
TEST_F(TextureCtrlTest, TheSizeFactorIsAProperty)
{
    // Property paths are interned names kept by the property manager.
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    // The manager may already exist. It is created here only if it does not, and the same flag
    // decides at the end whether it is destroyed, so a manager made elsewhere survives this test.
    const bool ownManager = !mpPropertyManager::s_GetInstance();
    if (ownManager)
        mpPropertyManager::Create(true);
    mpBaseVariable* variable = Ctrl().GetProperty("TextureCtrl/SizeFactor");
    ASSERT_NE(nullptr, variable);
    // Setting the property from text changes the controller's own factor, not a copy.
    ASSERT_TRUE(variable->FromString(oxString("0.5")));
    EXPECT_EQ(0.5f, Ctrl().GetSizeFactor());
    oxString text;
    ASSERT_TRUE(variable->ToString(text));
    // Parsed back to a number, so the test does not depend on how many digits the property prints.
    EXPECT_EQ(0.5f, std::stof(text.c_str()));
    m_Log.Clear();
    // The property goes through the same range check as SetSizeFactor: 2 raises the assert and the
    // earlier 0.5 stays. The return value is left unchecked, as the test makes no claim about it.
    variable->FromString(oxString("2"));
    EXPECT_EQ(0.5f, Ctrl().GetSizeFactor());
    EXPECT_NE(nullptr, m_Log.Find(oxLogType_ASSERT, "Invalid factor must be in ]0;1]"));
    Ctrl().SetSizeFactor(1.f);
    if (ownManager)
        mpPropertyManager::Destroy();
}

TEST_F(TextureCtrlTest, TinyFactorsDivideByAtMostTwoToTheTwentieth)
{
    struct Case
    {
        f32 m_fFactor;
        u32 m_uDivisor;
    };
    // The divisor is the whole part of 1 / factor: 1 / 0.3 = 3.33 gives 3. For 1e-30 the quotient
    // is far beyond 32 bits, and for the smallest denormal it overflows a float to infinity;
    // converting either to an integer would be undefined, so the result is capped at 2^20 =
    // 1048576.
    const Case cases[] = {
        {1.f, 1}, {0.5f, 2}, {0.3f, 3}, {1e-30f, 1048576}, {std::numeric_limits<f32>::denorm_min(), 1048576}};
    for (const Case& c : cases)
        EXPECT_EQ(c.m_uDivisor, mgTextureCtrl::Divisor(c.m_fFactor)) << c.m_fFactor;
}

TEST_F(TextureCtrlTest, NamesAndKeys)
{
    // A colour is named by its four channels in decimal, and that name takes the place of a file
    // name in the cache key. Equal colours therefore share one texture, as the repeated request
    // below shows.
    EXPECT_STREQ("[10.20.30.255]", mgTextureCtrl::MakeColorName(mgColor(10, 20, 30, 255)).c_str());
    TexturePtr colour = Ctrl().GetColorTexture(mgColor(10, 20, 30, 255));
    ASSERT_TRUE(colour && colour->GetCacheKey());
    EXPECT_STREQ("[10.20.30.255]_DXT5RGBA", colour->GetCacheKey()->c_str());
    EXPECT_EQ(DXGI_FORMAT_BC3_UNORM, colour->GetFormat());
    EXPECT_EQ(4u, colour->GetWidth());
    EXPECT_EQ(colour, Ctrl().GetColorTexture(mgColor(10, 20, 30, 255)));
    oxVString names;
    names.push_back(oxString("a.tga"));
    names.push_back(oxString("b.tga"));
    // The names are joined without a separator.
    EXPECT_STREQ("a.tgab.tga", mgTextureCtrl::ConcatNames(names).c_str());
    Ctrl().SetCachePath(oxString("cache/"));
    // The entry name is the cache path, the joined names and .dds. The path is given with its
    // slash here.
    EXPECT_STREQ("cache/a.tgab.tga.dds", Ctrl().GetCacheEntryName(names).c_str());
    const oxString u1 = mgTextureCtrl::MakeUniqueName(oxString("n"));
    const oxString u2 = mgTextureCtrl::MakeUniqueName(oxString("n"));
    EXPECT_NE(std::string(u1.c_str()), std::string(u2.c_str()));
    // The unique part follows the given name and opens with a bracket, so for the one-letter name
    // it is found at index 1.
    EXPECT_EQ('[', u1.c_str()[1]);
    TexturePtr d1 = Ctrl().CreateDynamicTexture(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, 1, false);
    TexturePtr d2 = Ctrl().CreateDynamicTexture(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, 1, true);
    EXPECT_NE(d1, d2);
    // A find result of 0 means the key starts with this text; what follows it differs from texture
    // to texture. The last argument of CreateDynamicTexture selects the staging usage checked
    // next.
    EXPECT_EQ(0, std::string(d1->GetCacheKey()->c_str()).find("***Dynamic_["));
    EXPECT_EQ(TextureUsage_STAGING_READWRITE, d2->GetUsage());
}

TEST_F(TextureCtrlTest, AnEmptyCachePathTouchesNoArchive)
{
    const std::string file = WriteImage("plain.tga", 8, 8, mgColor(5, 6, 7));
    // The cache path has not been set, so it is empty and archives are off. The conversion itself
    // must still succeed.
    TexturePtr t = Ctrl().GetTextureDXT1(file.c_str(), 0, false);
    ASSERT_TRUE(t->GetResource());
    EXPECT_FALSE(Ctrl().GetCacheArchive(file.c_str()));
    EXPECT_FALSE(Ctrl().StoreInCacheArchive(oxString("x.dds"), *t, file.c_str()));
    EXPECT_FALSE(Ctrl().LoadFromCacheArchive(file.c_str(), *t, oxString()));
    EXPECT_FALSE(std::filesystem::exists(m_Dir / "Cache.pak"));
    // Looks in the working directory as well, because an empty folder joined with the archive name
    // would end up there.
    EXPECT_FALSE(std::filesystem::exists("Cache.pak"));
}

TEST_F(TextureCtrlTest, ArchiveFoldersFollowTheFolderBeforeTextures)
{
    struct Case
    {
        const char* m_szCache;
        bool m_bPerFolder;
        const char* m_szSource;
        const char* m_szFolder;
    };
    // The folder directly before "textures" names the archive folder; it is matched in any case
    // and with either slash, and a cache path that ends in a slash gets no second one. "." and
    // ".." are not accepted as names, since ".." would lead out of the cache folder. Those cases,
    // a source without a textures folder and the setting turned off all give the plain cache path.
    // An empty cache path stays empty.
    const Case cases[] = {
        {"E:\\cache", true, "E:\\data\\rock\\textures\\a.tga", "E:\\cache/rock"},
        {"cache/", true, "E:/data/rock/TEXTURES/a.tga", "cache/rock"},
        {"cache", false, "E:/data/rock/textures/a.tga", "cache"},
        {"cache", true, "E:/data/./textures/a.tga", "cache"},
        {"cache", true, "E:/data/../textures/a.tga", "cache"},
        {"cache", true, "E:/data/a.tga", "cache"},
        {"", true, "E:/data/rock/textures/a.tga", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szSource);
        mgTextureCtrlSettings settings;
        settings.m_CachePath = c.m_szCache;
        settings.m_bArchivePerFolder = c.m_bPerFolder;
        Ctrl().PushSettings(settings);
        EXPECT_STREQ(c.m_szFolder, Ctrl().GetCacheFolder(oxString(c.m_szSource)).c_str());
        Ctrl().PopSettings();
    }
}

TEST_F(TextureCtrlTest, CacheEntriesAreUsedWhileNotOlderThanTheirSource)
{
    const char* tz = getenv("TZ");
    // Copied into a string, because the text getenv points to may be gone after setenv. Later tz
    // serves just to tell whether the variable was set.
    const std::string oldTz = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    const std::string file = WriteImage("dated.tga", 8, 8, mgColor(1, 1, 1));
    const std::string cache = (m_Dir / "cache").string();
    Ctrl().SetCachePath(oxString(cache.c_str()));
    // 4 wide while the source image is 8 wide, so the width of the target tells whether the entry
    // was read. An untouched target has width 0.
    TexturePtr stored = MakeTexture(4, mgColor(200, 0, 0));
    boost::shared_ptr<mgTextureCache> archive = Ctrl().GetCacheArchive(file.c_str());
    ASSERT_TRUE(archive);
    ASSERT_TRUE(archive->StoreEntry(oxString("entry.dds"), *stored, oxDate(2024, 5, 6, 10, 0, 0)));
    struct Case
    {
        u32 m_uSecond;
        bool m_bReadCache;
        bool m_bUsed;
    };
    // The entry is dated 10:00:00. A source of second 0 or 1 still counts as not newer, one of
    // second 2 or more does. The margin matches zip times, which keep steps of two seconds: an
    // entry written for a source of second 1 would itself read back as second 0. The last case has
    // a fresh entry but reading turned off.
    const Case cases[] = {{0, true, true}, {1, true, true}, {2, true, false}, {3, true, false}, {0, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_uSecond);
        ASSERT_TRUE(oxFileFunc::SetFileDate(file.c_str(), oxDate(2024, 5, 6, 10, 0, c.m_uSecond)));
        // Starts from the active settings and not from new ones, which would lose the cache path
        // set above.
        mgTextureCtrlSettings settings = Ctrl().GetSettings();
        settings.m_bReadCache = c.m_bReadCache;
        Ctrl().PushSettings(settings);
        // A new target in each round, so a refused load shows width 0 and not the size left by an
        // earlier round.
        TexturePtr target = Texture::s_Create();
        EXPECT_EQ(c.m_bUsed, Ctrl().LoadFromCacheArchive(file.c_str(), *target, oxString("entry.dds")));
        EXPECT_EQ(c.m_bUsed ? 4u : 0u, target->GetWidth());
        Ctrl().PopSettings();
    }
    // The environment belongs to the whole process, so later tests would see the change. A
    // variable that was not set is removed again, as an empty TZ is not the same as none.
    if (tz)
        setenv("TZ", oldTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(TextureCtrlTest, ConversionsAreStoredInTheArchiveAndReadBackFromIt)
{
    const std::string file = WriteImage("stored.tga", 8, 8, mgColor(0, 255, 0));
    Ctrl().SetCachePath(oxString((m_Dir / "cache").string().c_str()));
    // Synchronous, so the archive has been written by the time this returns.
    TexturePtr first = Ctrl().GetTextureDXT1(file.c_str(), 0, false);
    ASSERT_EQ(DXGI_FORMAT_BC1_UNORM, first->GetFormat());
    EXPECT_TRUE(std::filesystem::exists(m_Dir / "cache" / "Cache.pak"));
    TexturePtr fromArchive = Texture::s_Create();
    // No entry name is passed, so the entry is found from the source path alone. BC1 in the result
    // shows that the converted texture was read and not the image file.
    EXPECT_TRUE(Ctrl().LoadFromCacheArchive(file.c_str(), *fromArchive, oxString()));
    EXPECT_EQ(DXGI_FORMAT_BC1_UNORM, fromArchive->GetFormat());
    EXPECT_EQ(8u, fromArchive->GetWidth());
}

TEST_F(TextureCtrlTest, AKeyFoundInAPackLoadsFromIt)
{
    // Packs are searched by cache key, not by file name: a DXT1 request finds the entry with the
    // _DXT1 suffix, a plain load the bare name. Neither image exists as a source file in the test
    // folder.
    RegisterPack({{"pk/wall.tga_DXT1", MakeTexture(128, mgColor(0, 0, 255))},
                  {"pk/floor.tga", MakeTexture(256, mgColor(1, 1, 1))}});
    // If the request posted a job it could not run now, and the width below would be that of a
    // placeholder, not 128.
    HoldWorkers();
    TexturePtr wall = Ctrl().GetTextureDXT1(oxString("pk/wall.tga"), 0, true);
    EXPECT_EQ(128u, wall->GetWidth()) << "read at once from the pack, no job";
    EXPECT_STREQ("pk/wall.tga_DXT1", wall->GetCacheKey()->c_str());
    mgTextureCtrlSettings half;
    half.m_fSizeFactor = 0.5f;
    Ctrl().PushSettings(half);
    TexturePtr floor = Ctrl().LoadTexture(oxString("pk/floor.tga"));
    Ctrl().PopSettings();
    // The stored 256 halved by the factor 0.5, so the size factor applies to pack contents too.
    EXPECT_EQ(128u, floor->GetWidth()) << "shrunk by the active factor";
    ReleaseWorkers();
}

TEST_F(TextureCtrlTest, ChangingTheFactorPostsTheJobThatFitsEachTexture)
{
    RegisterPack({{"pk/a.tga", MakeTexture(512, mgColor(1, 2, 3))}, {"pk/b.tga", MakeTexture(512, mgColor(3, 2, 1))}});
    const std::string file = WriteImage("source.tga", 256, 256, mgColor(7, 7, 7));
    // Four kinds of texture meet the same factor: one from a pack, one from a pack but not
    // rescalable, one converted from a source file, and a created one that has no file behind it.
    TexturePtr prepared = Ctrl().LoadTexture(oxString("pk/a.tga"));
    TexturePtr fixed = Ctrl().LoadTexture(oxString("pk/b.tga"), 0, false, false);
    TexturePtr converted = Ctrl().GetTextureDXT1(file.c_str(), 0, false);
    TexturePtr unnamed = Ctrl().CreateTexture(oxString("target"), 128, 128, DXGI_FORMAT_R8G8B8A8_UNORM, 0, false);
    struct Case
    {
        f32 m_fFactor;
        u32 m_uPrepared; // rescale going down, load going up
        u32 m_uConverted;
    };
    // The pack texture goes 512, 256, 128 and the converted one 256, 128, 64. The repeated 0.25
    // must not shrink them again, because the change is measured against the factor already
    // applied. Back at 1 the dropped levels no longer exist in memory, so the full size has to
    // come from the pack or the source again.
    const Case cases[] = {{0.5f, 256, 128}, {0.25f, 128, 64}, {0.25f, 128, 64}, {1.f, 512, 256}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_fFactor);
        Ctrl().SetSizeFactor(c.m_fFactor);
        // SetSizeFactor only posts the jobs; the widths can be relied on once they have ended.
        Ctrl().WaitForJobs();
        EXPECT_EQ(c.m_uPrepared, prepared->GetWidth());
        EXPECT_EQ(c.m_uConverted, converted->GetWidth());
        EXPECT_EQ(DXGI_FORMAT_BC1_UNORM, converted->GetFormat());
        // Neither the texture that is not rescalable nor the created one follows the factor.
        EXPECT_EQ(512u, fixed->GetWidth());
        EXPECT_EQ(128u, unnamed->GetWidth());
    }
}

TEST_F(TextureCtrlTest, TheDowngradeJobStopsAtSixtyFourAndTheDeserializeJobKeepsAMissingFileQuiet)
{
    struct Case
    {
        u32 m_uWidth, m_uHeight;
        f32 m_fCurrent, m_fWanted;
        u32 m_uWidthAfter, m_uHeightAfter;
    };
    // From 0.5 to 0.125 is a quarter, so two halvings: 1024 becomes 256. Halving ends as soon as a
    // side is 64 or less: 100 x 512 stops at 50 x 256, and 128 stops at 64 although three halvings
    // were asked for. A side can thus fall below 64, but is not halved again from there. Equal
    // factors change nothing.
    const Case cases[] = {{1024, 1024, 0.5f, 0.125f, 256, 256},
                          {100, 512, 0.5f, 0.125f, 50, 256},
                          {128, 128, 1.f, 0.125f, 64, 64},
                          {1024, 1024, 0.5f, 0.5f, 1024, 1024}};
    for (const Case& c : cases)
    {
        TexturePtr t = MakeTexture(c.m_uWidth, mgColor(1, 2, 3), c.m_uHeight);
        EXPECT_TRUE(mgJobDowngradeTexture::s_Create(oxString("t"), t, c.m_fCurrent, c.m_fWanted)->Run());
        EXPECT_EQ(c.m_uWidthAfter, t->GetWidth()) << c.m_uWidth << "x" << c.m_uHeight << " " << c.m_fWanted;
        EXPECT_EQ(c.m_uHeightAfter, t->GetHeight()) << c.m_uWidth << "x" << c.m_uHeight << " " << c.m_fWanted;
    }
    TexturePtr untouched = MakeTexture(8, mgColor(1, 2, 3));
    // Kept just to compare addresses. The job reports success for a missing file and must leave
    // the target's resource alone.
    ID3D11Texture2D* before = untouched->GetResource();
    EXPECT_TRUE(mgJobDeserializeTexture::s_Create((m_Dir / "none.dds").string().c_str(), untouched, 0.25f, 64)->Run());
    EXPECT_EQ(before, untouched->GetResource());
    // The plain factories give the defaults; such jobs have nothing to do.
    const boost::shared_ptr<mgJobDeserializeTexture> load = mgJobDeserializeTexture::s_Create();
    ASSERT_TRUE(load);
    EXPECT_TRUE(load->m_FileName.IsEmpty());
    EXPECT_FALSE(load->m_pTarget);
    EXPECT_EQ(load->m_fScale, 1.f);
    EXPECT_EQ(load->m_uMinSize, 64u);
    EXPECT_TRUE(load->Run());
    const boost::shared_ptr<mgJobDowngradeTexture> shrink = mgJobDowngradeTexture::s_Create();
    ASSERT_TRUE(shrink);
    EXPECT_TRUE(shrink->m_Name.IsEmpty());
    EXPECT_FALSE(shrink->m_pTarget);
    EXPECT_EQ(shrink->m_fCurrentScale, 1.f);
    EXPECT_EQ(shrink->m_fWantedScale, 1.f);
    EXPECT_TRUE(shrink->Run());
}

TEST_F(TextureCtrlTest, NormalMapsAndCombinedTexturesFallBackToTheMissingTexture)
{
    const std::string colour = WriteImage("colour.tga", 8, 8, mgColor(255, 0, 0));
    const std::string alpha = WriteImage("alpha.tga", 8, 8, mgColor(0, 128, 0));
    TexturePtr combined = Ctrl().GetCombinedTexture(colour.c_str(), alpha.c_str());
    EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, combined->GetFormat());
    // The key joins both file names and the kind, so the same colour image with another alpha
    // image is another texture.
    EXPECT_STREQ((colour + alpha + "_RGBA").c_str(), combined->GetCacheKey()->c_str());
    TexturePtr normal = Ctrl().GetNormalMap(colour.c_str());
    EXPECT_EQ(DXGI_FORMAT_BC3_UNORM, normal->GetFormat());
    // Here the missing texture object itself is returned, unlike the DXT requests, which return a
    // texture of their own that borrows its resource. A missing cube texture gives null instead,
    // so its caller has to check for that.
    EXPECT_EQ(Ctrl().GetMissingTexture(), Ctrl().GetCombinedTexture(colour.c_str(), oxString("nothing.tga")));
    EXPECT_EQ(Ctrl().GetMissingTexture(), Ctrl().GetNormalMap(oxString("nothing.tga")));
    EXPECT_EQ(nullptr, Ctrl().GetCubeTexture(oxString("nothing.dds")));
    TexturePtr missing = Ctrl().GetMissingTexture();
    ASSERT_TRUE(missing);
    EXPECT_EQ(4u, missing->GetWidth());
    EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, missing->GetFormat());
}

// Textures block-compressed before their chain is made (a normal map, a solid colour) hold at
// every level the texels of level 0 (all one colour, within the blocks' rounding), not zeros.
TEST_F(TextureCtrlTest, BlockCompressedTexturesHoldTheirColourAtEveryLevel)
{
    // The image has one colour, so its normal map is flat and one texel stands for the whole
    // level.
    const std::string image = WriteImage("bumps.tga", 16, 16, mgColor(200, 90, 40));
    const std::pair<const char*, TexturePtr> cases[] = {
        {"normal map", Ctrl().GetNormalMap(image.c_str())},
        {"solid colour", Ctrl().GetColorTexture(mgColor(10, 120, 230, 255))},
    };
    // Returns a level as tightly packed RGBA bytes, or nothing if it cannot be extracted,
    // converted or mapped; the callers assert on the size for that reason.
    auto texels = [](const Texture& t, u32 level) {
        std::vector<u8> out;
        SurfacePtr s = mgTextureUtils::ConvertFormat(t.ExtractMipLevel(level), DXGI_FORMAT_R8G8B8A8_UNORM);
        D3D11_MAPPED_SUBRESOURCE m{};
        if (!s || !s->Map(m) || !m.pData)
            return out;
        // A level under a block comes back in a block of 4 x 4: its own texels only.
        const u32 w = std::max(1u, t.GetWidth() >> level), h = std::max(1u, t.GetHeight() >> level);
        // Copied row by row, because RowPitch may be larger than the w * 4 bytes that belong to
        // the level.
        for (u32 y = 0; y < h; ++y)
            out.insert(out.end(), (const u8*)m.pData + (size_t)y * m.RowPitch,
                       (const u8*)m.pData + (size_t)y * m.RowPitch + (size_t)w * 4);
        s->Unmap();
        return out;
    };
    for (const auto& [what, texture] : cases)
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(texture && texture->GetResource());
        ASSERT_EQ(DXGI_FORMAT_BC3_UNORM, texture->GetFormat());
        // With a single level the loop below would run no check and the test would pass for
        // nothing.
        ASSERT_LT(1u, texture->GetMipLevels());
        const std::vector<u8> top = texels(*texture, 0);
        ASSERT_LE(4u, top.size());
        for (u32 level = 1; level < texture->GetMipLevels(); ++level)
        {
            const std::vector<u8> below = texels(*texture, level);
            ASSERT_FALSE(below.empty()) << "level " << level;
            int worst = 0;
            // t % 4 picks the channel, so each texel is compared with the first texel of level 0.
            // A level left at zero would be off by the full channel value, such as 230 for the
            // blue of the solid colour, far above the 4 allowed for block rounding.
            for (size_t t = 0; t < below.size(); ++t)
                worst = std::max(worst, std::abs((int)below[t] - (int)top[t % 4]));
            EXPECT_LE(worst, 4) << "level " << level;
        }
    }
}

TEST_F(TextureCtrlTest, VolumeTexturesHaveACacheOfTheirOwn)
{
    oxControlledCache<VolumeTexture>& cache = Ctrl().GetVolumeCache();
    EXPECT_STREQ("VolTextureCache", cache.GetName().c_str());
    EXPECT_EQ(0u, cache.GetMap().size()) << "the controller fills nothing in it";
    boost::shared_ptr<VolumeTexture> volume(new VolumeTexture());
    // The name is new to this cache, so Insert accepts it. The same name is then looked up in the
    // 2D cache, which would find it if both shared one map.
    ASSERT_TRUE(cache.Insert(oxString("noise"), volume));
    EXPECT_EQ(volume, cache.Find(oxString("noise")));
    EXPECT_EQ(nullptr, Ctrl().GetCache().Find(oxString("noise"))) << "the 2D cache is another";
}
