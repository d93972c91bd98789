// Resource types from the resource list: the prototype's fields, its matching
// through replacement links, and the manager's loading of both design files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfTestSupport.h"
#include "cbXMLBank.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxXML.h"
#include "srsResourceManager.h"
#include "srsResourceParams.h"
#include "srsResourceType.h"
#include "srsResourceTypeProto.h"

namespace
{
// The percentages end up in the manager's rate thresholds. MissingFilesAndNodes cuts single levels
// out of this text by their plain tags, so the tags must stay without attributes.
constexpr const char* kPriceLevels = "<pricelevels><verylow><percent>200</percent></verylow><low><percent>125</percent>"
                                     "</low><medium><percent>100</percent></medium><high><percent>80</percent></high>"
                                     "<veryhigh><percent>50</percent></veryhigh></pricelevels>";
// One citizen range that names only food. WriteFiles wraps it in the consumption node, next to the
// price levels.
constexpr const char* kConsumption = "<citizenrange min=\"0\" max=\"1000\"><resources><food>100</food></resources>"
                                     "<threshold/></citizenrange>";

// The tag is what names the type, so its spelling matters: a node tagged Water makes a type called
// water.
std::string ResourceNode(const char* tag, const std::string& body)
{
    return std::string("<") + tag + ">" + body + "</" + tag + ">";
}

// Every field a type needs, with the find mode given.
std::string FullBody(const char* mode)
{
    // Availability and quality are left out because a type loads without them; a case that wants
    // them appends them. The mode is inserted unchecked, which lets a case pass a name that no
    // mode has.
    return std::string("<MarketInternalPrice>6.5</MarketInternalPrice><MarketMinPrice>2</MarketMinPrice>"
                       "<MarketMaxPrice>40</MarketMaxPrice><MarketBaseQty>12</MarketBaseQty><FindResource>") +
           mode + "</FindResource>";
}

class ResourceTypeTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(cbXMLBank::Create());
        // Naming the folder after the running test keeps the tests from sharing files, and
        // clearing it first removes what an interrupted run may have left.
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Folder = std::filesystem::path(tfTestTempRoot()) / (std::string("srstypes_") + info->name());
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        m_Consumption = (m_Folder / "consumption.xml").string();
        m_List = (m_Folder / "list.xml").string();
    }
    void TearDown() override
    {
        cbXMLBank::Destroy();
        std::filesystem::remove_all(m_Folder);
        sbSimTest::TearDown();
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a load reads it. An existing file is overwritten.
    void Write(const std::string& path, const std::string& text) const { std::ofstream(path) << text; }
    void WriteFiles(const std::string& list, const std::string& levels = kPriceLevels) const
    {
        Write(m_Consumption,
              "<resources><consumption>" + std::string(kConsumption) + "</consumption>" + levels + "</resources>");
        Write(m_List, "<resources><list>" + list + "</list></resources>");
    }
    bool Load(srsResourceManager& manager)
    {
        // Starting with a new bank means that no document kept from an earlier load can answer for
        // a file that has since been rewritten. MissingFilesAndNodes needs this, because it loads
        // the same two paths once per case.
        cbXMLBank::Destroy();
        cbXMLBank::Create();
        return manager.LoadResourceFiles(m_Consumption.c_str(), m_List.c_str());
    }
    // Loads one node without a manager. The source name has to be set before Load, because the
    // error texts of Load quote it.
    static bool LoadProto(srsResourceTypeProto& proto, const std::string& node)
    {
        oxXML document;
        EXPECT_TRUE(document.Parse(node.c_str()));
        const oxXMLElement* element = document.GetFirstChild();
        EXPECT_NE(element, nullptr);
        proto.SetSourceName(element ? element->GetName() : "");
        // The expectation above does not stop the function, so a missing element is caught here
        // and counts as a failed load.
        return element && proto.Load(*element);
    }

    tfRecordingLog m_Log;
    std::filesystem::path m_Folder;
    std::string m_Consumption;
    std::string m_List;
};
} // namespace

TEST_F(ResourceTypeTest, PrototypeFieldsFromTheNode)
{
    // What stands in the brackets after "file" is the source name in lower case, not a path on
    // disk.
    const std::string missingFind = "srsResourceTypeProto::Load missing or invalid <FindResource> in file <water>";
    const struct
    {
        const char* what;
        std::string node;
        bool loads;
        // Runs for failed loads too, so a case can state which values such a load leaves behind.
        std::function<void(const srsResourceTypeProto&)> check;
        std::string error;
    } cases[] = {
        {"all fields",
         ResourceNode("Water", FullBody("BYROAD") + "<MarketAvailable>0</MarketAvailable><Quality>3</Quality>"), true,
         [](const srsResourceTypeProto& p) {
             // The node is tagged Water, so the name is the tag turned to lower case.
             EXPECT_STREQ(p.GetName().c_str(), "water");
             EXPECT_STREQ(p.GetKey().c_str(), "LATER");
             EXPECT_FALSE(p.m_bMarketAvailable);
             EXPECT_EQ(p.m_iQuality, 3);
             EXPECT_FLOAT_EQ(p.m_fMarketInternalPrice, 6.5f);
             EXPECT_FLOAT_EQ(p.m_fMarketMinPrice, 2.0f);
             EXPECT_FLOAT_EQ(p.m_fMarketMaxPrice, 40.0f);
             EXPECT_EQ(p.m_iMarketBaseQty, 12);
             EXPECT_EQ(p.GetFindResource(), srsEFindResource_BYROAD);
         },
         ""},
        {"no availability or quality", ResourceNode("Water", FullBody("INCITY")), true,
         [](const srsResourceTypeProto& p) {
             // With the two optional nodes absent, the type counts as available on the market and
             // has quality 0.
             EXPECT_TRUE(p.m_bMarketAvailable);
             EXPECT_EQ(p.m_iQuality, 0);
             EXPECT_EQ(p.GetFindResource(), srsEFindResource_INCITY);
         },
         ""},
        {"empty price text",
         ResourceNode("Water", "<MarketInternalPrice></MarketInternalPrice>"
                               "<MarketMinPrice>1</MarketMinPrice><MarketMaxPrice>9</MarketMaxPrice>"
                               "<MarketBaseQty>0</MarketBaseQty><FindResource>BYSHAPE</FindResource>"),
         true, [](const srsResourceTypeProto& p) { EXPECT_FLOAT_EQ(p.m_fMarketInternalPrice, 5.0f); }, ""},
        {"no find mode",
         ResourceNode("Water", "<MarketInternalPrice>7</MarketInternalPrice><MarketMinPrice>1</MarketMinPrice>"
                               "<MarketMaxPrice>9</MarketMaxPrice><MarketBaseQty>4</MarketBaseQty>"),
         false,
         [](const srsResourceTypeProto& p) {
             // Load fails on the absent find mode, yet the price and quantity given in the node
             // are stored. A caller therefore cannot take a failed prototype to be untouched.
             EXPECT_FLOAT_EQ(p.m_fMarketInternalPrice, 7.0f);
             EXPECT_EQ(p.m_iMarketBaseQty, 4);
         },
         missingFind},
        {"no minimum price", ResourceNode("Water", "<MarketInternalPrice>7</MarketInternalPrice>"), false,
         [](const srsResourceTypeProto& p) { EXPECT_FLOAT_EQ(p.m_fMarketMinPrice, 1.0f); },
         "srsResourceTypeProto::Load missing or invalid <MarketMinPrice> in file <water>"},
        {"a mode of no name keeps the default", ResourceNode("Water", FullBody("BYAIR")), true,
         [](const srsResourceTypeProto& p) { EXPECT_EQ(p.GetFindResource(), srsEFindResource_BYSHAPE); }, ""},
    };
    // The table shows which gaps are tolerated. An absent minimum price or find mode makes the
    // load fail, with the minimum price staying at 1. An empty internal price loads and gives 5,
    // and an unknown mode name loads and leaves BYSHAPE.
    for (const auto& c : cases)
    {
        // Without this, an error logged by one case would make a later case that expects none
        // fail.
        m_Log.Clear();
        srsResourceTypeProto proto;
        EXPECT_EQ(LoadProto(proto, c.node), c.loads) << c.what;
        c.check(proto);
        if (c.error.empty())
            EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD), 0u) << c.what;
        else
            EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, c.error)) << c.what;
    }
}

// Paths asked of the type reach its own state as well as its prototype: the 70 written to the
// prototype's maximum price comes back under _FixedMaxPrice.
TEST_F(ResourceTypeTest, PropertiesReachPrototypeAndState)
{
    srsResourceType type("Wood");
    type.GetProto().m_fMarketMaxPrice = 70.0f;
    type.GetProto().SetFindResource(srsEFindResource_INCITY);
    const struct
    {
        const char* path;
        const char* text;
    } cases[] = {{"Name", "wood"}, {"_FixedMaxPrice", "70"}, {"ResourceSearch", "INCITY"}, {"HealthState", "Normal"}};
    for (const auto& c : cases)
    {
        mpProperty* node = type.GetProperty(c.path);
        // The property only describes the field; the variable is obtained for the type passed in.
        // A path that leads nowhere gives null and is caught by the assertion below.
        mpBaseVariable* variable = node ? node->GetVariable(&type) : nullptr;
        ASSERT_NE(variable, nullptr) << c.path;
        oxString text;
        variable->ToString(text);
        // The expected text only has to occur in the answer, so the number of decimals does not
        // matter: both "70" and "70.000" would pass.
        EXPECT_NE(std::string(text.c_str()).find(c.text), std::string::npos) << c.path << ": " << text.c_str();
    }
}

// A prototype matches its own name and the names it can reach by following links of one list from
// end to end. Links work in one direction, so a matches b but b does not match a, and names are
// compared with their case, so "A" is not "a".
TEST_F(ResourceTypeTest, MatchingThroughReplacementLinks)
{
    srsResourceTypeProto a, b, c, d;
    a.SetName("a");
    b.SetName("b");
    c.SetName("c");
    d.SetName("d");
    // The record carries the target's name and a pointer to it. The pointer is set by hand because
    // these prototypes belong to no manager. It stays valid because the prototypes are locals that
    // live until the test ends.
    const auto link = [](srsResourceTypeProto& from, srsResourceTypeProto& to, bool second) {
        srsResourceTypeReplacement record(to.GetName());
        record.m_pLinkedProto = &to;
        (second ? from.m_vSecondReplacements : from.m_vFirstReplacements).push_back(record);
    };
    link(a, b, true);  // a -> b (second list)
    link(b, c, true);  // b -> c (second list)
    link(a, d, false); // a -> d (first list)
    link(d, c, false); // d -> c (first list)
    // e reaches f in one step of the first list, but g would need a step of the first list
    // followed by one of the second, so g must not match. Compare a, which reaches c through
    // either list without mixing them.
    srsResourceTypeProto e, f, g;
    e.SetName("e");
    f.SetName("f");
    g.SetName("g");
    link(e, f, false); // e -> f (first), f -> g (second): a mixed chain
    link(f, g, true);
    // Asking x for "food" finds that name nowhere on the loop. The search must still end, so it
    // cannot simply follow links until they run out.
    srsResourceTypeProto x, y;
    x.SetName("x");
    y.SetName("y");
    link(x, y, true); // a cycle x -> y -> x
    link(y, x, true);
    const struct
    {
        const srsResourceTypeProto* proto;
        const char* name;
        bool matches;
    } cases[] = {
        {&a, "a", true},  {&a, "b", true}, {&a, "c", true}, {&a, "d", true},     {&a, "e", false}, {&e, "f", true},
        {&e, "g", false}, {&x, "y", true}, {&y, "x", true}, {&x, "food", false}, {&b, "a", false}, {&a, "A", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.proto->MatchesResource(oxFixedString(c.name)), c.matches)
            << c.proto->GetName().c_str() << " " << c.name;
}

TEST_F(ResourceTypeTest, ManagerLoadsTheList)
{
    // Water has an internal price but no minimum price, so it is rejected. It stands between two
    // complete types to show that one bad node does not stop the rest of the list from loading.
    WriteFiles(ResourceNode("Food", FullBody("BYSHAPE")) +
               ResourceNode("Water", "<MarketInternalPrice>1</MarketInternalPrice>") +
               ResourceNode("Goods", FullBody("BYROAD")));
    srsResourceManager manager;
    ASSERT_TRUE(Load(manager));
    ASSERT_EQ(manager.GetResourceTypeCount(), 2u);
    // Two messages are logged for the one bad node. The manager quotes the tag as written together
    // with the path of the list file, while the prototype quotes its own name in lower case.
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Can't load resource <Water> in file <" + m_List + ">"));
    EXPECT_TRUE(
        m_Log.Has(oxLogType_ERROR, "srsResourceTypeProto::Load missing or invalid <MarketMinPrice> in file <water>"));
    const oxFixedString food("food");
    EXPECT_EQ(manager.FindResourceByName(food), manager.GetResourceTypes()[0]);
    // FindResourceByName compares the name exactly and so misses "Food", whereas FindResourceType
    // ignores case and finds the type under "FOOD".
    EXPECT_EQ(manager.FindResourceByName(oxFixedString("Food")), nullptr);
    EXPECT_EQ(manager.FindResourceType("FOOD"), manager.GetResourceTypes()[0]);
    // Indices count the loaded types, not the nodes in the file: the rejected Water leaves no gap,
    // so goods is 1 rather than 2. An unknown name gives -1, which has to be checked before the
    // result is used as an index.
    EXPECT_EQ(manager.GetResourceIndexByName(oxFixedString("goods")), 1);
    EXPECT_EQ(manager.GetResourceIndexByName(oxFixedString("water")), -1);
    EXPECT_FLOAT_EQ(manager.m_fResourceRateThresholdVeryLow, 200.0f);
    EXPECT_FLOAT_EQ(manager.m_fResourceRateThresholdMedium, 100.0f);
    EXPECT_FLOAT_EQ(manager.m_fResourceRateThresholdVeryHigh, 50.0f);
    EXPECT_NE(manager.GetResourceParams(), nullptr);
}

TEST_F(ResourceTypeTest, MissingFilesAndNodes)
{
    const std::string list = ResourceNode("Food", FullBody("BYSHAPE"));
    const std::string full = "<resources><list>" + list + "</list></resources>";
    const std::string levels = kPriceLevels;
    // Cuts one level out of the price levels. For "low" the opening tag has 5 characters and the
    // closing tag one more, so the cut ends 5 + 1 characters after the closing tag starts. The
    // brackets in the search keep "low" from matching inside "verylow".
    const auto without = [&](const char* node) {
        std::string text = levels;
        const std::string open = std::string("<") + node + ">";
        const size_t start = text.find(open);
        const size_t end = text.find(std::string("</") + node + ">", start) + open.size() + 1;
        return text.erase(start, end - start);
    };
    // The consumption texts here contain no consumption node, yet the last three cases still
    // expect a message about the list file. Leaving that node out therefore does not stop the load
    // before the list is reached.
    const struct
    {
        const char* what;
        std::string consumption; // empty: no file
        std::string listFile;    // empty: no file
        std::string message;     // %c: the consumption file, %l: the list file
    } cases[] = {
        {"no consumption file", "", full, "Can't load <%c>"},
        {"no resources node", "<other/>", full, "Can't find <resources> node in file <%c>"},
        {"no price levels", "<resources/>", full, "Can't find <pricelevels> node in file <%c>"},
        {"no verylow", "<resources>" + without("verylow") + "</resources>", full,
         "Can't find <verylow> node in file <%c>"},
        {"no low", "<resources>" + without("low") + "</resources>", full, "Can't find <low> node in file <%c>"},
        {"no medium", "<resources>" + without("medium") + "</resources>", full,
         "Can't find <medium> node in file <%c>"},
        {"no high", "<resources>" + without("high") + "</resources>", full, "Can't find <high> node in file <%c>"},
        {"no veryhigh", "<resources>" + without("veryhigh") + "</resources>", full,
         "Can't find <veryhigh> node in file <%c>"},
        {"no list file", "<resources>" + levels + "</resources>", "", "Can't load <%l>"},
        {"no list resources", "<resources>" + levels + "</resources>", "<other/>",
         "Can't find <resources> node in file <%l>"},
        {"no list", "<resources>" + levels + "</resources>", "<resources/>", "Can't find <list> node in file <%l>"},
    };
    for (const auto& c : cases)
    {
        srsResourceManager manager;
        // A type added beforehand makes it visible whether a failed load has touched the manager's
        // list.
        manager.AddResourceType("old");
        // Both files go before each case; otherwise a case without a file would find the one
        // written by the case before it.
        std::filesystem::remove(m_Consumption);
        std::filesystem::remove(m_List);
        if (!c.consumption.empty())
            Write(m_Consumption, c.consumption);
        if (!c.listFile.empty())
            Write(m_List, c.listFile);
        // The log is emptied just before the load, so the message found below must come from this
        // case.
        m_Log.Clear();
        EXPECT_FALSE(Load(manager)) << c.what;
        // The paths are known only while the test runs, so the two-character marks in the table
        // are replaced here.
        std::string message = c.message;
        if (message.find("%c") != std::string::npos)
            message.replace(message.find("%c"), 2, m_Consumption);
        if (message.find("%l") != std::string::npos)
            message.replace(message.find("%l"), 2, m_List);
        EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, message)) << c.what;
        // The old types stay.
        ASSERT_EQ(manager.GetResourceTypeCount(), 1u) << c.what;
        EXPECT_STREQ(manager.GetResourceTypes()[0]->GetName().c_str(), "old") << c.what;
    }
}

// Reads the game's own design files from a path relative to the working directory, so the test has
// to be started in the folder that contains Data.
TEST_F(ResourceTypeTest, GameListLoads)
{
    const std::filesystem::path data = std::filesystem::current_path() / "Data/Design/Resource";
    srsResourceManager manager;
    ASSERT_TRUE(manager.LoadResourceFiles((data / "cityresourcesconsumption.xml").string().c_str(),
                                          (data / "ressources.xml").string().c_str()));
    // This covers the whole list, while the table below looks at three types only. A bad node
    // anywhere in either file shows up here if it logs an error.
    EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD), 0u);
    const struct
    {
        const char* name;
        // Goods is INCITY in the design file, unlike the BYROAD used by the lists written in these
        // tests. A change of mode in the design data has to be repeated here.
        srsEFindResource mode;
    } cases[] = {
        {"food", srsEFindResource_BYSHAPE}, {"goods", srsEFindResource_INCITY}, {"energy", srsEFindResource_INCITY}};
    for (const auto& c : cases)
    {
        const srsResourceType* type = manager.FindResourceByName(oxFixedString(c.name));
        ASSERT_NE(type, nullptr) << c.name;
        EXPECT_EQ(type->GetProto().GetFindResource(), c.mode) << c.name;
        u32 quantity = 0;
        // The current consumption is asked for after an update, so the update has to come first.
        // Only the presence of a figure is checked, not its amount, which leaves the design files
        // free to change the quantities.
        manager.GetResourceParams()->UpdateConsumption(10);
        EXPECT_TRUE(manager.GetResourceParams()->GetCurrentConsumption(type->GetName(), quantity)) << c.name;
    }
}
