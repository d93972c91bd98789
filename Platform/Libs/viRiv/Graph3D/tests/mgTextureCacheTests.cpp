/*
 * Exercises the per-folder texture archive, Cache.pak, through mgTextureCacheManager: looking up
 * before anything is stored, storing the same name twice, and opening an archive that is absent or
 * broken. The fixture gives each process its own temporary folder and fixes the time zone, so
 * stored dates compare exactly. A test gets its cache object from a manager; a second manager
 * stands for a fresh reader, since it shares no open state with the first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <unistd.h>

#include "Texture.h"
#include "mgEngineDx.h"
#include "mgEngineTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "mgTextureCache.h"
#include "oxDate.h"
#include "oxFileZipDir.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "tfD3D11Control.h"
#include "tfWin32Control.h"

using WrapperDx11::Texture;
using WrapperDx11::TexturePtr;

namespace
{
class TextureCacheTest : public mgEngineTest
{
protected:
    TextureCacheTest() : mgEngineTest(u"TextureCacheTestClass") {}
    void SetUp() override
    {
        // setenv changes only the variable; tzset makes the C library read it again. Both come
        // before the engine starts, so dates do not depend on the zone of the machine.
        setenv("TZ", "UTC", 1);
        tzset();
        mgEngineTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so it has to be
        // asked for here.
        if (HasFatalFailure())
            return;
        m_Dir = std::filesystem::temp_directory_path() / ("texcache_" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left. The folder is not created
        // here, because one test checks that GetArchive or the lookups make it.
        std::filesystem::remove_all(m_Dir);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_Dir);
        mgEngineTest::TearDown();
    }
    static TexturePtr Solid(DXGI_FORMAT format, u32 size)
    {
        TexturePtr t = Texture::s_Create();
        EXPECT_TRUE(t->Create(size, size, format, 1, WrapperDx11::TextureUsage_DEFAULT));
        return t;
    }
    static oxDate At(u32 h, u32 m, u32 s)
    {
        oxDate d;
        d.Set(2024, 5, 6, h, m, s);
        return d;
    }
    // Counts by walking the archive, so duplicate names count separately. An archive that cannot
    // be opened counts as 0.
    size_t EntryCount(const std::string& archive)
    {
        oxFileZipDir zip;
        if (!zip.Open(archive.c_str(), "r"))
            return 0;
        size_t n = 0;
        for (bool more = zip.GoToFirstFile(); more; more = zip.GoToNextFile())
            ++n;
        return n;
    }
    std::filesystem::path m_Dir;
};
} // namespace

TEST_F(TextureCacheTest, LookupBeforeAnyStoreMakesOnlyTheFolder)
{
    mgTextureCacheManager manager;
    const std::string folder = (m_Dir / "rock").string();
    boost::shared_ptr<mgTextureCache> cache = manager.GetArchive(folder.c_str());
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache, manager.GetArchive(folder.c_str()));
    EXPECT_FALSE(cache->HasEntry("data/tex/rock.tga.dds"));
    oxDate d;
    EXPECT_FALSE(cache->GetEntryDate("rock.tga.dds", d));
    TexturePtr t = Texture::s_Create();
    EXPECT_FALSE(cache->LoadEntry("rock.tga.dds", *t));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(std::filesystem::exists(folder + "/Cache.pak"));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(TextureCacheTest, LaterStoreWinsAndBothEntriesStay)
{
    mgTextureCacheManager manager;
    boost::shared_ptr<mgTextureCache> cache = manager.GetArchive(m_Dir.string().c_str());
    // Read once so this thread holds a reader that the stores must drop.
    EXPECT_FALSE(cache->HasEntry("rock.tga.dds"));
    ASSERT_TRUE(cache->StoreEntry("cache/data/tex/rock.tga.dds", *Solid(DXGI_FORMAT_BC1_UNORM, 8), At(9, 0, 0)));
    EXPECT_TRUE(cache->HasEntry("other/rock.tga.dds"));
    // Folders and either slash are dropped from the name, so this is rock.tga.dds again. The
    // format, size and date all differ from the first store, which lets the checks below tell
    // which entry was read.
    ASSERT_TRUE(cache->StoreEntry("cache\\data\\tex\\rock.tga.dds", *Solid(DXGI_FORMAT_BC3_UNORM, 16), At(10, 0, 3)));
    EXPECT_EQ(2u, EntryCount((m_Dir / "Cache.pak").string()));
    // A fresh reader on another archive object sees the second entry.
    mgTextureCacheManager other;
    boost::shared_ptr<mgTextureCache> fresh = other.GetArchive(m_Dir.string().c_str());
    oxDate d;
    ASSERT_TRUE(fresh->GetEntryDate("rock.tga.dds", d));
    EXPECT_EQ(10u, d.GetHour());
    EXPECT_EQ(0u, d.GetMinute());
    EXPECT_EQ(2u, d.GetSecond()); // zip times keep two seconds
    TexturePtr loaded = Texture::s_Create();
    // Lookup ignores case as well.
    ASSERT_TRUE(fresh->LoadEntry("ROCK.TGA.DDS", *loaded));
    EXPECT_EQ(DXGI_FORMAT_BC3_UNORM, loaded->GetFormat());
    EXPECT_EQ(16u, loaded->GetWidth());
}

TEST_F(TextureCacheTest, ArchiveWithoutLoadIsReported)
{
    mgTextureCache cache;
    // Without Load there is no file name, so Open asserts and returns null.
    EXPECT_EQ(nullptr, cache.Open(true));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "call Load() first", "m_Filename.empty() == false"));
    // A file that is not a zip behaves as a missing archive, with its message.
    std::filesystem::create_directories(m_Dir);
    FILE* f = std::fopen((m_Dir / "Cache.pak").string().c_str(), "wb");
    std::fputs("not a zip", f);
    std::fclose(f);
    mgTextureCacheManager manager;
    boost::shared_ptr<mgTextureCache> broken = manager.GetArchive(m_Dir.string().c_str());
    EXPECT_FALSE(broken->HasEntry("rock.tga.dds"));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "failed to open texture cache archive : <"));
}
