/*
 * Checks how restrictions treat values: limits clamp them, enums refuse unknown words, and file
 * restrictions share records. Restrictions come from the shared manager and are set up by
 * SetBounds, by XML attributes or by a pattern text. They are then tried through a variable's
 * SetValue or directly with Check and Correct.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <climits>

#include "mpGenre.h"
#include "mpRestriction.h"
#include "mpTreeTestSupport.h"
#include "oxXML.h"

class mpRestrictionTest : public mpTreeTest
{};

TEST_F(mpRestrictionTest, LimitClampTable)
{
    mpRestrictionManager* manager = mpRestrictionManager::s_GetInstance();
    ASSERT_NE(nullptr, manager);
    // The odd spelling is deliberate: kinds are found without regard to case.
    mpRestrictionPtr s = manager->CreateRestriction("limit_S32");
    static_cast<mpLimitS32Restriction*>(s.get())->SetBounds(-5, 5);
    mpRestrictionPtr u = manager->CreateRestriction("Limit_u32");
    static_cast<mpLimitU32Restriction*>(u.get())->SetBounds(0, 10);
    struct Case
    {
        s64 m_Set;
        s64 m_Stored;
    } sCases[] = {{9, 5}, {-7, -5}, {3, 3}};
    for (const Case& c : sCases)
    {
        mpDynVariable<s32> v(0, 0);
        v.SetRestriction(s);
        v.SetValue((s32)c.m_Set);
        EXPECT_EQ((s32)c.m_Stored, *v.GetValuePtr()) << c.m_Set;
    }
    mpDynVariable<u32> w(0, 0);
    w.SetRestriction(u);
    // Read as signed, this value would be -1 and end up at the lower bound. The expected 10 shows
    // that the comparison is unsigned.
    w.SetValue(UINT_MAX);
    EXPECT_EQ(10u, *w.GetValuePtr());
}

TEST_F(mpRestrictionTest, LimitWithMissingBoundIsReportedAndDoesNotClampToZero)
{
    oxXML doc;
    ASSERT_TRUE(doc.Parse("<V Restriction=\"Limit_f32\" Min=\"-1\"/>"));
    mpRestrictionPtr r = mpRestrictionManager::s_GetInstance()->CreateRestriction("Limit_f32");
    // Mode 1 reads the attributes. The result is false because Max is missing, but the Min that
    // was read stays in force.
    EXPECT_FALSE(r->SerializeXML(doc.GetFirstChild(), 1));
    bool reported = false;
    for (const auto& rec : m_Log.m_Records)
        reported |= rec.m_sText.find("missing bound \"Max\"") != std::string::npos;
    EXPECT_TRUE(reported);
    mpDynVariable<f32> v(0.0f, 0);
    v.SetRestriction(r);
    v.SetValue(42.0f);
    // A missing Max taken as 0 would turn 42 into 0. The Min still works, as -3 becomes -1 below.
    EXPECT_EQ(42.0f, *v.GetValuePtr());
    v.SetValue(-3.0f);
    EXPECT_EQ(-1.0f, *v.GetValuePtr());
}

TEST_F(mpRestrictionTest, EnumValsOrderAndCheck)
{
    oxXML doc;
    ASSERT_TRUE(doc.Parse("<V Restriction=\"Enum\" Vals=\"b|A|c\"/>"));
    mpRestrictionPtr r = mpRestrictionManager::s_GetInstance()->CreateRestriction("Enum");
    ASSERT_TRUE(r->SerializeXML(doc.GetFirstChild(), 1));
    oxXML out;
    oxXMLElement* e = out.AddChild("V");
    r->SerializeXML(e, 3);
    EXPECT_STREQ("Enum", e->FindAttribute("Restriction")->GetValue());
    // The values are written back sorted, not in the order "b|A|c" in which they were read.
    EXPECT_STREQ("A|b|c", e->FindAttribute("Vals")->GetValue());
    oxString a("a"), z("z");
    EXPECT_TRUE(r->Check(&a));
    EXPECT_FALSE(r->Check(&z));
}

TEST_F(mpRestrictionTest, FilePatternsShareOneRecord)
{
    mpRestrictionManager* manager = mpRestrictionManager::s_GetInstance();
    mpRestrictionPtr a = manager->GetFileRestriction(oxString("./Data"), "sg");
    // Folder case, the trailing slash and the pattern's spelling all differ, yet the record must
    // be the same object.
    mpRestrictionPtr b = manager->GetFileRestriction(oxString("./data/"), "*.sg");
    mpRestrictionPtr c = manager->GetFileRestriction(oxString("./Data"), ".sg");
    auto* fa = static_cast<mpFileRestriction*>(a.get());
    EXPECT_STREQ("*.sg", fa->GetPatterns()[0].c_str());
    EXPECT_EQ(fa->GetData(), static_cast<mpFileRestriction*>(b.get())->GetData());
    EXPECT_EQ(fa->GetData(), static_cast<mpFileRestriction*>(c.get())->GetData());
    oxString empty;
    EXPECT_TRUE(a->Check(&empty));
    EXPECT_FALSE(a->Correct(&empty));
}
