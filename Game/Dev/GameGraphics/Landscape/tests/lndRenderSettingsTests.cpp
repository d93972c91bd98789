// The landscape render settings (construction values, technique by render mode, the relief
// variant) and the landscape and material paths built from level names (confined names only).
#include <gtest/gtest.h>

#include "TestSupport/tfRecordingLog.h"
#include "lgReliefRenderSettings.h"
#include "lndPaths.h"

namespace
{
// A fresh object holds no shader settings and no event manager, so code that reads either before
// its setter has run must expect null.
TEST(LndRenderSettings, ConstructionValues)
{
    const lndRenderSettings settings;
    EXPECT_EQ(0u, settings.GetByte());
    // Comparing the packed values checks all four channels at once, alpha included.
    EXPECT_EQ(mgColor(191, 235, 251, 255).GetARGB(), settings.GetTopColor().GetARGB());
    EXPECT_EQ(mgColor(57, 87, 98, 255).GetARGB(), settings.GetBottomColor().GetARGB());
    EXPECT_EQ(1, settings.GetDisplayFlag());
    EXPECT_EQ(0, settings.GetRenderMode());
    EXPECT_EQ(nullptr, settings.GetShaderSettings());
    EXPECT_EQ(nullptr, settings.GetEventManager());
}

TEST(LndRenderSettings, TechniqueByRenderModeAndRelief)
{
    struct Case
    {
        s32 mode;
        bool relief;
        const char* base;
        const char* game;
    };
    // Modes 1 to 3 have a technique of their own, and the tested values outside that range, 7 and
    // -1, fall back to "t0". Relief wins over the mode in the derived class: mode 1 with relief
    // gives "tReliefLandscape", while the base still answers "tWireframe".
    const Case cases[] = {
        {0, false, "t0", "t0"},
        {1, false, "tWireframe", "tWireframe"},
        {2, false, "tSimInfosTextureLandscapeEditor", "tSimInfosTextureLandscapeEditor"},
        {3, false, "tMaterialEdit", "tMaterialEdit"},
        {7, false, "t0", "t0"},
        {-1, false, "t0", "t0"},
        {1, true, "tWireframe", "tReliefLandscape"},
        {0, true, "t0", "tReliefLandscape"},
    };
    for (const Case& c : cases)
    {
        // New objects for each row, so no mode or relief carries over from the row before.
        lndRenderSettings base;
        lgReliefRenderSettings game;
        base.SetRenderMode(c.mode);
        game.SetRenderMode(c.mode);
        game.SetRelief(c.relief);
        EXPECT_STREQ(c.base, base.GetTechniqueName()) << c.mode;
        // Through the base class, as the terrain shader asks.
        const lndRenderSettings& asBase = game;
        // This holds only while GetTechniqueName is virtual; otherwise the relief rows would give
        // the base's name.
        EXPECT_STREQ(c.game, asBase.GetTechniqueName()) << c.mode << " relief " << c.relief;
    }
}

TEST(LndRenderSettings, NullEventManagerIsAnAssertionAndStored)
{
    tfRecordingLog log;
    lgReliefRenderSettings settings;
    // Any non-null address will do here, as the test only compares it and never uses it as a
    // manager.
    settings.SetEventManager(reinterpret_cast<lndEventManager*>(&settings));
    EXPECT_EQ(reinterpret_cast<lndEventManager*>(&settings), settings.GetEventManager());
    // Null replaces the stored pointer even though it raises the assertion, so a manager can be
    // detached this way.
    settings.SetEventManager(nullptr);
    EXPECT_EQ(nullptr, settings.GetEventManager());
    // One assertion over both calls means the non-null call raised none.
    EXPECT_EQ(1u, log.CountAsserts());
    // The condition is matched as text, so renaming the setter's parameter breaks this count.
    EXPECT_EQ(1u, log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sModule == "CORE" && r.m_sCondition == "_pEventManager";
    }));
}

TEST(LndRenderSettings, PathsOfConfinedNamesOnly)
{
    EXPECT_STREQ("Data/Gfx/Landscape/", lndGetLandscapeFolder().c_str());
    EXPECT_STREQ("Data/Gfx/Landscape/Materials/", lndGetMaterialFolder().c_str());
    struct Case
    {
        const char* name;
        const char* landscape; // "" when refused
        const char* material;
    };
    // A subfolder is accepted. Refused are steps to the parent, also in mid-name, a leading slash
    // or backslash, a drive prefix and the empty name.
    const Case cases[] = {
        {"Island", "Data/Gfx/Landscape/Island.land", "Data/Gfx/Landscape/Materials/Island.xml"},
        {"Sub/Hills", "Data/Gfx/Landscape/Sub/Hills.land", "Data/Gfx/Landscape/Materials/Sub/Hills.xml"},
        {"../x", "", ""},
        {"a/../../x", "", ""},
        {"/etc/passwd", "", ""},
        {"\\x", "", ""},
        {"C:x", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        // A log for each row, so the count below covers just its two calls.
        tfRecordingLog log;
        EXPECT_STREQ(c.landscape, lndGetLandscapePath(c.name).c_str()) << c.name;
        EXPECT_STREQ(c.material, lndGetMaterialPath(c.name).c_str()) << c.name;
        // An empty expected path marks a refused name. Both builders then log an error, so "../x"
        // gives 2 and "Island" 0.
        EXPECT_EQ(*c.landscape ? 0u : 2u, log.CountFrom(oxLogType_ERROR, "LANDSCAPE")) << c.name;
    }
}

TEST(LndRenderSettings, LevelFilesGiveTheirLandscapeName)
{
    struct Case
    {
        const char* file;
        const char* name;
    };
    // Folder and extension match in any case, and the name between them keeps its own. A file
    // outside the folder, or with nothing between the two, comes back unchanged.
    const Case cases[] = {
        {"Data/Gfx/Landscape/DefaultLandscape.land", "DefaultLandscape"},
        {"data/gfx/landscape/Sub/Island.LAND", "Sub/Island"},
        {"Island", "Island"},
        {"Data/Gfx/Landscape/.land", "Data/Gfx/Landscape/.land"},
        {"Data/Gfx/Other/Island.land", "Data/Gfx/Other/Island.land"},
        {"Data/Gfx/Landscape/../x.land", "../x"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, lndGetLandscapeName(c.file).c_str()) << c.file;
    // What is left is still confined before it becomes a path.
    tfRecordingLog log;
    // The name comes out as "../x", which the path builder refuses.
    EXPECT_STREQ("", lndGetLandscapePath(lndGetLandscapeName("Data/Gfx/Landscape/../x.land")).c_str());
    EXPECT_STREQ("Data/Gfx/Landscape/DefaultLandscape.land",
                 lndGetLandscapePath(lndGetLandscapeName("Data/Gfx/Landscape/DefaultLandscape.land")).c_str());
}
} // namespace
