// The game-graphics property files: an object's properties registered with the empty root into
// a set of the read's own, the file's values read into them (keys it lacks keep theirs), a file
// that is missing or does not read answered false, reported by LoadFile alone; and the atlases
// read through it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "ggXMLSerializer.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxString.h"
#include "taAtlas.h"

namespace
{
class ggTestSettings
{
public:
    virtual ~ggTestSettings() = default;
    virtual void RegisterProperties(mpPropertyTree& set, const char* root)
    {
        m_vRoots.push_back(root ? root : "(null)");
        const std::string base = root ? root : "";
        set.BindVariable((base + "Size").c_str(), &m_uSize, 0u, "");
        set.BindVariable((base + "Group/Scale").c_str(), &m_fScale, 0u, "");
    }
    u32 m_uSize = 4;
    f32 m_fScale = 1.5f;
    std::vector<std::string> m_vRoots;
};

class GraphicsPropertyFile : public testing::Test
{
protected:
    static std::string Write(const std::string& name, const char* body)
    {
        const std::string path = std::string(tfTestTempRoot()) + "/" + name;
        std::ofstream out(path);
        out << body;
        return path;
    }

    tfStringTableLog m_Log;
};
} // namespace

TEST_F(GraphicsPropertyFile, TheObjectsPropertiesAreReadUnderTheFilesRootElement)
{
    const std::string good = Write("good.xml", "<?xml version=\"1.0\"?>\n<Settings><Size>12</Size></Settings>\n");
    const std::string broken = Write("broken.xml", "<Settings><Size>12</Si");
    const std::string missing = std::string(tfTestTempRoot()) + "/no_such_settings.xml";
    const struct
    {
        const char* m_szCase;
        const std::string& m_sPath;
        bool m_bFile;
        bool m_bLoaded;
        u32 m_uSize;
    } rows[] = {
        {"Load of a file", good, false, true, 12},
        {"LoadFile of a file", good, true, true, 12},
        {"Load of a missing file", missing, false, false, 4},
        {"LoadFile of a missing file", missing, true, false, 4},
        {"LoadFile of a file that does not read", broken, true, false, 4},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_Log.Clear();
        ggTestSettings settings;
        const bool loaded = row.m_bFile ? ggXMLSerializer::LoadFile(settings, row.m_sPath.c_str())
                                        : ggXMLSerializer::Load(settings, row.m_sPath.c_str());
        EXPECT_EQ(row.m_bLoaded, loaded);
        EXPECT_EQ(row.m_uSize, settings.m_uSize);
        EXPECT_EQ(1.5f, settings.m_fScale) << "a key the file lacks keeps its value";
        const std::string report = "failed to access file <" + row.m_sPath + ">";
        const bool reported = row.m_bFile && !row.m_bLoaded;
        EXPECT_EQ(reported ? 1u : 0u, m_Log.Count(oxLogType_ERROR, report.c_str()));
        EXPECT_EQ(reported ? 1u : 0u, m_Log.CountFrom(oxLogType_ERROR, "GG"));
        if (row.m_bLoaded)
        {
            EXPECT_EQ((std::vector<std::string>{""}), settings.m_vRoots) << "registered once, with the empty root";
        }
    }
}

// A plain atlas file that cannot be opened is reported on "GG" as the serialiser reports it,
// and leaves the atlas empty.
TEST_F(GraphicsPropertyFile, AnAtlasThatCannotBeOpenedIsReportedOnTheGGChannel)
{
    taAtlas atlas;
    const std::string missing = std::string(tfTestTempRoot()) + "/no_such_plain_atlas.xml";
    EXPECT_FALSE(atlas.Load(missing.c_str()));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, ("failed to access file <" + missing + ">").c_str()));
    EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "GG"));
    EXPECT_EQ(0u, atlas.GetTextureRectCount());
}
