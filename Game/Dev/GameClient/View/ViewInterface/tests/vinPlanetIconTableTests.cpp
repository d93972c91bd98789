// The planet icon table: ids of removed icons come back last freed first, lookups outside the
// slots or of removed icons answer null, nothing is made without a factory, a new factory
// removes every icon and the same one keeps them; the billboards take the factory's sizes
// and rectangles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "vinPlanetIconTable.h"

namespace
{
// A factory over a real icon renderer that counts what it was asked and gives a fixed
// rectangle to the name "City".
class vinTestIconFactory : public vinIconRendererFactory
{
public:
    vinTestIconFactory() : vinIconRendererFactory(m_oRenderer) { m_oRenderer.SetSize(20.0f); }
    dgTexRect GetIconRect(const char* name) const override
    {
        return std::string(name) == "City" ? dgTexRect{0.25f, 0.5f, 0.5f, 0.75f} : dgTexRect{0.f, 0.f, 1.f, 1.f};
    }
    void BuildIcon(vinIconEntry& entry, const char* name, const P3f& position) override
    {
        ++m_iBuilt;
        vinIconRendererFactory::BuildIcon(entry, name, position);
    }
    void ReleaseIcon(vinIconEntry& entry) override
    {
        ++m_iReleased;
        vinIconRendererFactory::ReleaseIcon(entry);
    }

    diIconRenderer m_oRenderer;
    int m_iBuilt = 0;
    int m_iReleased = 0;
};
} // namespace

class PlanetIconTable : public sbSimTest
{
protected:
    void TearDown() override
    {
        m_Table.Clear();
        sbSimTest::TearDown();
    }
    s32 Add() { return m_Table.Add("City", P3f(1.0f, 0.0f, 0.0f)); }

    vinTestIconFactory m_Factory;
    vinTestIconFactory m_Other;
    // Declared after the factories: its icons go before their renderers.
    vinPlanetIconTable m_Table;
};

TEST_F(PlanetIconTable, RemovedIdsComeBackLastFreedFirst)
{
    m_Table.SetFactory(&m_Factory);
    for (s32 i = 0; i < 6; ++i)
        ASSERT_EQ(Add(), i);
    m_Table.Remove(3);
    m_Table.Remove(5);
    EXPECT_EQ(Add(), 5);
    EXPECT_EQ(Add(), 3);
    EXPECT_EQ(Add(), 6) << "no free id left: a new slot";
    EXPECT_EQ(m_Table.GetSlotCount(), 7u);
    EXPECT_EQ(m_Table.GetIconCount(), 7u);
    for (s32 id = 0; id < 7; ++id)
        EXPECT_EQ(m_Table.Get(id)->GetId(), id);
}

TEST_F(PlanetIconTable, LookupsOutsideTheSlotsOrOfRemovedIconsAnswerNull)
{
    m_Table.SetFactory(&m_Factory);
    Add();
    Add();
    m_Table.Remove(0);
    const s32 slots = (s32)m_Table.GetSlotCount();
    struct Case
    {
        s32 m_iId;
        bool m_bValid;
    };
    const Case cases[] = {{-1, false}, {slots, false}, {slots + 100, false}, {0, false}, {1, true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_Table.Get(c.m_iId) != nullptr, c.m_bValid) << c.m_iId;
        EXPECT_EQ(m_Table.IsValid(c.m_iId), c.m_bValid) << c.m_iId;
    }
    // Setting on ids that are no icon changes nothing and touches no slot.
    m_Table.SetSize(-1, 3.0f);
    m_Table.SetIcon(slots, "City");
    m_Table.SetVisible(0, true);
    m_Table.Remove(0);
    m_Table.Remove(-1);
    EXPECT_EQ(m_Factory.m_iReleased, 1);
}

TEST_F(PlanetIconTable, WithoutAFactoryNothingIsMade)
{
    EXPECT_EQ(Add(), -1);
    EXPECT_EQ(m_Table.GetSlotCount(), 0u);
    EXPECT_EQ(m_Table.GetIconCount(), 0u);
    EXPECT_EQ(m_Table.Get(0), nullptr);
}

TEST_F(PlanetIconTable, ANewFactoryRemovesEveryIconTheSameOneKeepsThem)
{
    m_Table.SetFactory(&m_Factory);
    Add();
    Add();
    m_Table.SetFactory(&m_Factory);
    EXPECT_EQ(m_Table.GetIconCount(), 2u);
    EXPECT_EQ(m_Factory.m_iReleased, 0);
    m_Table.SetFactory(&m_Other);
    EXPECT_EQ(m_Table.GetIconCount(), 0u);
    EXPECT_EQ(m_Factory.m_iReleased, 2);
    EXPECT_EQ(m_Table.Get(0), nullptr);
    // The freed ids stay for the new factory's icons, last freed first.
    EXPECT_EQ(Add(), 1);
    EXPECT_EQ(m_Other.m_iBuilt, 1);
    m_Table.SetFactory(nullptr);
    EXPECT_EQ(m_Table.GetIconCount(), 0u);
    EXPECT_EQ(Add(), -1);
}

TEST_F(PlanetIconTable, BillboardsTakeTheFactorysSizeRectanglesAndVisibility)
{
    m_Table.SetFactory(&m_Factory);
    const s32 id = m_Table.Add("Town", P3f(0.0f, 1.0f, 0.0f));
    vinIconEntry* entry = m_Table.Get(id);
    ASSERT_NE(entry, nullptr);
    dgBillboardQuad* quad = entry->GetGeometryBuffer();
    ASSERT_NE(quad, nullptr) << "the renderer's batch has room";
    EXPECT_TRUE(entry->IsVisible());
    for (const dgBillboardVertex& v : quad->m_aVertices)
    {
        EXPECT_FLOAT_EQ(v.m_fHalfSize, 10.0f);
        EXPECT_FLOAT_EQ(v.m_Position.y, 1.0f);
    }
    m_Table.SetSize(id, 8.0f);
    m_Table.SetIcon(id, "City");
    quad = entry->GetGeometryBuffer();
    for (const dgBillboardVertex& v : quad->m_aVertices)
    {
        EXPECT_FLOAT_EQ(v.m_fHalfSize, 4.0f);
        EXPECT_TRUE(v.m_TexCoord.x == 0.25f || v.m_TexCoord.x == 0.5f) << v.m_TexCoord.x;
        EXPECT_TRUE(v.m_TexCoord.y == 0.5f || v.m_TexCoord.y == 0.75f) << v.m_TexCoord.y;
    }
    EXPECT_FLOAT_EQ(entry->GetSize(), 8.0f);
    m_Table.SetVisible(id, false);
    EXPECT_FALSE(entry->IsVisible());
    EXPECT_FALSE(entry->IsShown());
    m_Table.SetVisible(id, true);
    EXPECT_TRUE(entry->IsShown());
}
