// The simulation's property files read through its class property sets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestSupport/sbSimTestFixture.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "oxXML.h"
#include "sbPropertyXML.h"
#include "sbScene.h"

namespace
{
// Class sets are registered with a property manager, which frees them at the end. It has a
// restriction manager, as the game's has, so file properties get their file-name filters.
class sbPropertyManagerEnvironment : public ::testing::Environment
{
public:
    // A manager that already exists is used as it is. The flag records whether this environment
    // made one, so that TearDown destroys only its own.
    void SetUp() override
    {
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(true);
            m_bCreated = true;
        }
    }
    // gtest runs this after the last test, so class property sets registered during the tests stay
    // valid up to then.
    void TearDown() override
    {
        if (m_bCreated && mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
    }

private:
    bool m_bCreated = false;
};

::testing::Environment* const s_pSbPropertyEnvironment =
    ::testing::AddGlobalTestEnvironment(new sbPropertyManagerEnvironment);

class sbPropertyXMLTest : public sbSimTest
{};
} // namespace

TEST_F(sbPropertyXMLTest, SceneDimensionIsAReadOnlyPropertyReadFromTheFile)
{
    // Three finite numbers, parted by spaces or commas, are taken. Two, four, or an infinite one
    // reject the value as a whole, so 4096, 4096, 1 stays in all three fields rather than a part
    // of the text.
    const struct
    {
        const char* text;
        f32 x, y, z;
    } cases[] = {
        {"<GAME><SceneDimension>100 200 3</SceneDimension></GAME>", 100, 200, 3},
        {"<GAME><SceneDimension>100,200,3</SceneDimension></GAME>", 100, 200, 3},
        {"<GAME><SceneDimension>100 200</SceneDimension></GAME>", 4096, 4096, 1},
        {"<GAME><SceneDimension>1 2 3 4</SceneDimension></GAME>", 4096, 4096, 1},
        {"<GAME><SceneDimension>inf 2 3</SceneDimension></GAME>", 4096, 4096, 1},
        {"<GAME/>", 4096, 4096, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        oxXML document;
        ASSERT_TRUE(document.Parse(c.text));
        sbSceneCreationSettings settings;
        // Read succeeds even for a bad or missing dimension; only the values tell the cases apart.
        EXPECT_TRUE(settings.Read(document.GetFirstChild()));
        EXPECT_EQ(c.x, settings.GetSceneDimension().m_fX);
        EXPECT_EQ(c.y, settings.GetSceneDimension().m_fY);
        EXPECT_EQ(c.z, settings.GetSceneDimension().m_fZ);
    }
    mpPropertySet<sbSceneCreationSettings>* set = sbGetClassPropertySet<sbSceneCreationSettings>();
    ASSERT_NE(nullptr, set);
    mpProperty* node = set->FindByPath("SceneDimension");
    ASSERT_NE(nullptr, node);
    sbSceneCreationSettings settings;
    // The property node belongs to the class set, so it is given an object to get a variable for;
    // a freshly made settings object is enough for the flag check.
    mpBaseVariable* variable = node->GetVariable(&settings);
    ASSERT_NE(nullptr, variable);
    EXPECT_TRUE(variable->HasFlag(mpEFlag_READONLY));
    EXPECT_TRUE(mpPropertyManager::s_GetInstance()->IsRegistered(set));
}
