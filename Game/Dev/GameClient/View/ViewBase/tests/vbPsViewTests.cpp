// The VIEW section: texts read from a design file (missing ones stay empty), a chunk of
// version 1 holding the ten texts in order, a chunk of version 0 read through the property
// tree, both byte for byte against their golden files, and damaged chunks refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "mpIterator.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "vbPsView.h"

namespace
{
// The ten texts in stored order.
std::vector<std::string> Texts(const vbPsView& s)
{
    return {s.m_sPanel.c_str(),     s.m_sNameKey.c_str(),   s.m_sNameKeySim.c_str(), s.m_sDescriptionKey.c_str(),
            s.m_sParam1Key.c_str(), s.m_sValue1Key.c_str(), s.m_sParam2Key.c_str(),  s.m_sValue2Key.c_str(),
            s.m_sParam3Key.c_str(), s.m_sValue3Key.c_str()};
}

void Fill(vbPsView& s)
{
    s.m_sPanel = "ShopPanel";
    s.m_sNameKey = "SHOP_NAME";
    s.m_sNameKeySim = "SHOP_NAME_SIM";
    s.m_sDescriptionKey = "SHOP_DESC";
    s.m_sParam1Key = "P1";
    s.m_sValue1Key = "V1";
    s.m_sParam2Key = "P2";
    s.m_sValue2Key = "V2";
    s.m_sParam3Key = "P3";
    s.m_sValue3Key = "";
}

std::vector<unsigned char> ViewChunkBytes(oxStreamBin& out)
{
    const auto* data = (const unsigned char*)out.GetBuffer();
    return std::vector<unsigned char>(data, data + out.GetSize());
}
} // namespace

class ViewSection : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_Pool.SetName("VIEW");
        m_Pool.SetElementName("View");
        m_Pool.SetTypeId(vbPsView::E_SECTION_TYPE);
        m_Pool.Init();
    }
    void TearDown() override
    {
        m_Pool.Exit();
        sbSimTest::TearDown();
    }
    std::unique_ptr<vbPsView> FromText(const char* text)
    {
        oxXML document;
        EXPECT_TRUE(document.Parse(text));
        oxXMLElement* root = cePrototypeSectionPool::s_RootOf(&document);
        oxXMLElement* element = root ? root->FindPath("View") : nullptr;
        return std::unique_ptr<vbPsView>(dynamic_cast<vbPsView*>(m_Pool.CreateSection(&document, element)));
    }
    // The section's chunk as the current version writes it.
    static std::vector<unsigned char> Written(vbPsView& section)
    {
        auto out = NewWriter();
        EXPECT_TRUE(section.Serialize(*out));
        return ViewChunkBytes(*out);
    }
    // A chunk of version 0: the section's property tree, as older data stored it.
    static std::vector<unsigned char> WrittenV0(vbPsView& section)
    {
        auto out = NewWriter();
        {
            cbSerializeTag tag(*out, 0);
            mpIterator iterator;
            section.GetIterator(iterator);
            EXPECT_TRUE(iterator.IsValid() && iterator.SerializeAll(*out, 3));
        }
        return ViewChunkBytes(*out);
    }
    static bool Read(vbPsView& section, const std::vector<unsigned char>& bytes)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        return section.Serialize(*in);
    }

    ceTypedPrototypeSectionPool<vbPsView> m_Pool;
};

TEST_F(ViewSection, DesignFileTextsAndMissingPathsStayEmpty)
{
    struct Case
    {
        const char* m_szFile;
        std::vector<std::string> m_vTexts;
    };
    const Case cases[] = {
        {"<Class><View><Panel>Shop</Panel><NameKey>SHOP</NameKey><Value3Key>V3</Value3Key></View></Class>",
         {"Shop", "SHOP", "", "", "", "", "", "", "", "V3"}},
        {"<Class><View><NameKeySim>S</NameKeySim><DescriptionKey>D</DescriptionKey><Param2Key>P2</Param2Key>"
         "<Value2Key>V2</Value2Key></View></Class>",
         {"", "", "S", "D", "", "", "P2", "V2", "", ""}},
        {"<Class><View/></Class>", std::vector<std::string>(10)},
        {"<Class><Placement/></Class>", std::vector<std::string>(10)},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<vbPsView> section = FromText(c.m_szFile);
        ASSERT_NE(section, nullptr) << c.m_szFile;
        EXPECT_EQ(Texts(*section), c.m_vTexts) << c.m_szFile;
    }
    // The interface reads them by path.
    std::unique_ptr<vbPsView> section = FromText("<Class><View><NameKey>SHOP</NameKey></View></Class>");
    ASSERT_NE(section->GetProperty("View/NameKey"), nullptr);
    ASSERT_NE(section->GetProperty("View/Value3Key"), nullptr);
}

TEST_F(ViewSection, ChunksOfBothVersionsRestoreEveryTextAndMatchTheirGoldens)
{
    vbPsView filled;
    Fill(filled);
    struct Case
    {
        const char* m_szGolden;
        std::vector<unsigned char> m_vBytes;
    };
    const Case cases[] = {
        {"view_section_v1.bin", Written(filled)},
        {"view_section_v0.bin", WrittenV0(filled)},
    };
    for (const Case& c : cases)
    {
        tfExpectGolden(tfGoldenPath("ViewBase", c.m_szGolden), c.m_vBytes);
        vbPsView loaded;
        loaded.m_sPanel = "stale";
        ASSERT_TRUE(Read(loaded, c.m_vBytes)) << c.m_szGolden;
        EXPECT_EQ(Texts(loaded), Texts(filled)) << c.m_szGolden;
        // Written again, a section read from either version gives the current chunk.
        EXPECT_EQ(Written(loaded), cases[0].m_vBytes) << c.m_szGolden;
    }
    // The two versions differ: version 0 is the property tree, not the ten texts.
    EXPECT_NE(cases[0].m_vBytes, cases[1].m_vBytes);
}

TEST_F(ViewSection, DamagedChunksAreRefused)
{
    vbPsView filled;
    Fill(filled);
    const std::vector<unsigned char> good = Written(filled);
    // Cut inside the texts: the chunk's size no longer fits its stream.
    std::vector<unsigned char> cut(good.begin(), good.begin() + good.size() / 2);
    vbPsView a;
    EXPECT_FALSE(Read(a, cut));
    // A text length far past the bytes present is refused before anything is reserved.
    vbPsView empty;
    std::vector<unsigned char> huge = Written(empty);
    ASSERT_GE(huge.size(), 4u);
    const size_t first = huge.size() - 10 * 5; // ten texts of length field 4 and terminator 1
    huge[first + 0] = 0xff;
    huge[first + 1] = 0xff;
    huge[first + 2] = 0xff;
    huge[first + 3] = 0x7f;
    vbPsView b;
    EXPECT_FALSE(Read(b, huge));
}
