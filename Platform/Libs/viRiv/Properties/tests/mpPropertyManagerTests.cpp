// Property manager: life cycle, the registry of the 49 type names, the list of sets.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "mpPropertyManager.h"
#include "mpRestrictionManager.h"
#include "mpTreeTestSupport.h"

namespace
{
// The registered names, in registration order.
const char* const s_TypeNames[] = {
    "oxBool",
    "oxString",
    "oxVector<oxString>",
    "oxUniString",
    "oxVector<oxUniString>",
    "oxFixedString",
    "oxVector<oxFixedString>",
    "s32",
    "oxVector<s32>",
    "f32",
    "oxVector<f32>",
    "s64",
    "oxVector<s64>",
    "u64",
    "oxVector<u64>",
    "u32",
    "oxVector<u32>",
    "long",
    "oxVector<long>",
    "s16",
    "oxVector<s16>",
    "u16",
    "oxVector<u16>",
    "s8",
    "oxVector<s8>",
    "u8",
    "oxVector<u8>",
    "f64",
    "oxVector<f64>",
    "mgColor",
    "oxVector<mgColor>",
    "P4f",
    "oxVector<P4f>",
    "P3f",
    "oxVector<P3f>",
    "P2f",
    "oxVector<P2f>",
    "P4u32",
    "oxVector<P4u32>",
    "P3u32",
    "oxVector<P3u32>",
    "P2u32",
    "oxVector<P2u32>",
    "P4s32",
    "oxVector<P4s32>",
    "P3s32",
    "oxVector<P3s32>",
    "P2s32",
    "oxVector<P2s32>",
};
// Stops the build when the list and the manager's count differ in length. Spelling is checked at
// run time, where each name is created.
static_assert(OX_ARRAY_COUNT(s_TypeNames) == mpPropertyManager::E_REGISTERED_TYPE_COUNT);

// Applies convert to each character, so "oxVector<s32>" becomes "OXVECTOR<S32>" with toupper. The
// cast to unsigned char is needed because toupper and tolower are undefined for negative values
// other than EOF.
std::string Cased(const char* name, int (*convert)(int))
{
    std::string out = name;
    for (char& c : out)
        c = (char)convert((unsigned char)c);
    return out;
}

// A set that records the order in which sets are deleted.
class TracedSet : public mpPropertyTree
{
public:
    TracedSet(std::vector<int>& log, int id) : m_Log(log), m_Id(id) {}
    // Writes the id at destruction, which makes the order of deletion visible. The log is held by
    // reference and must outlive the set.
    ~TracedSet() override { m_Log.push_back(m_Id); }

private:
    std::vector<int>& m_Log;
    int m_Id;
};

// A small class with a property set of its own, used to try the class accessor together with the
// manager's check.
class Gadget
{
    MP_DECLARE_PROPERTY_SET(Gadget)
public:
    s32 m_iLevel = 0;
};
} // namespace

MP_IMPLEMENT_PROPERTY_SET(Gadget)
void Gadget::s_FillPropertySet(mpPropertySet<Gadget>& set) { set.AddVariable("Level", &Gadget::m_iLevel, 0u); }

namespace
{
class mpPropertyManagerTest : public mpTreeTest
{
protected:
    // Asks for the instance on each call. Some tests destroy and recreate the manager, and a
    // stored pointer would then dangle.
    mpPropertyManager* Manager() { return mpPropertyManager::s_GetInstance(); }
};

TEST_F(mpPropertyManagerTest, CreatesEveryRegisteredTypeInBothLetterCases)
{
    mpPropertyManager* manager = Manager();
    ASSERT_EQ(49u, manager->GetCreatorCount());
    for (const char* name : s_TypeNames)
    {
        // The type name is compared with the registered spelling, so asking for "OXBOOL" must
        // still give a variable that calls itself "oxBool".
        const std::string spellings[] = {name, Cased(name, &toupper), Cased(name, &tolower)};
        for (const std::string& spelling : spellings)
        {
            mpBaseVariable* variable = manager->CreateVariable(spelling.c_str());
            ASSERT_NE(nullptr, variable) << spelling;
            EXPECT_STREQ(name, variable->GetTypeName()) << spelling;
            EXPECT_EQ(mpGetTypeNumber(name), variable->GetFullType()) << spelling;
            EXPECT_EQ(mpEGenre_Dyn, variable->GetGenre()) << spelling;
            EXPECT_EQ(0u, variable->GetFlags()) << spelling;
            EXPECT_FALSE(variable->GetRestriction()) << spelling;
            EXPECT_FALSE(variable->NeedsInstance()) << spelling;
            // The caller owns what CreateVariable returns. Each of the 147 variables, 49 names in
            // three spellings, is deleted here.
            OX_DELETE(variable);
        }
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(mpPropertyManagerTest, UnregisteredNamesGiveNull)
{
    // Besides unknown names the list has near misses, such as a trailing blank and an unclosed
    // bracket, so a lookup that trimmed or matched a prefix would be caught.
    const char* names[] = {"Enum",  "enum", "oxVector<oxBool>", "oxVector<Enum>", "",
                           nullptr, "bool", "oxVector",         "f32 ",           "oxVector<f32",
                           "P5f"};
    // Taken before the loop so that the comparison after it shows a refused name leaves no
    // allocation behind and raises no assert.
    const u32 blocks = PropertyBlocks();
    for (const char* name : names)
        EXPECT_EQ(nullptr, Manager()->CreateVariable(name)) << (name ? name : "(null)");
    EXPECT_EQ(blocks, PropertyBlocks());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(mpPropertyManagerTest, CreatedVariablesStartEmptyOrZero)
{
    mpBaseVariable* text = Manager()->CreateVariable("oxString");
    // Starts out non-empty so that the check proves ToString replaced the text. Without this, a
    // call that wrote nothing would pass too.
    oxString out("not replaced");
    ASSERT_TRUE(text->ToString(out));
    EXPECT_STREQ("", out.c_str());
    EXPECT_EQ(12, text->GetFullType());

    mpBaseVariable* points = Manager()->CreateVariable("oxVector<P3f>");
    // The constant is larger than the s32 maximum and needs the cast to match the signed full
    // type, which is negative here.
    EXPECT_EQ((s32)0x8000000F, points->GetFullType());
    EXPECT_TRUE(points->IsVector());
    s32 count = -1;
    // Read as a number, a vector gives its element count: 0 when newly created. The start value of
    // -1 shows that it was written.
    ASSERT_TRUE(points->GetAsS32(count));
    EXPECT_EQ(0, count);

    for (const char* name : {"s32", "u64", "f64", "long", "oxBool", "u8"})
    {
        mpBaseVariable* number = Manager()->CreateVariable(name);
        oxString zero;
        number->ToString(zero);
        EXPECT_STREQ("0", zero.c_str()) << name;
        OX_DELETE(number);
    }
    mpBaseVariable* fixed = Manager()->CreateVariable("oxfixedstring");
    oxString fixedText("x");
    fixed->ToString(fixedText);
    EXPECT_STREQ("", fixedText.c_str());
    OX_DELETE(text);
    OX_DELETE(points);
    OX_DELETE(fixed);
}

TEST_F(mpPropertyManagerTest, RegisteringTypesTwiceKeeps49Names)
{
    Manager()->RegisterTypes();
    EXPECT_EQ(49u, Manager()->GetCreatorCount());
    oxVString names;
    Manager()->GetTypeNames(names);
    ASSERT_EQ(49u, names.size());
    // Each name must be strictly less than the next, ignoring case. That checks the sorting and
    // also rules out two entries that differ in letter case alone.
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_TRUE(names[i - 1].LessNoCase(names[i])) << names[i].c_str();
}

TEST_F(mpPropertyManagerTest, SecondCreateKeepsTheFirstInstance)
{
    mpPropertyManager* first = Manager();
    mpRestrictionManager* restrictions = mpRestrictionManager::s_GetInstance();
    // Passing false asks for a manager without restrictions. The refused call must not act on
    // that: the restriction manager compared below has to be the same one as before.
    mpPropertyManager::Create(false);
    EXPECT_EQ(first, Manager());
    EXPECT_EQ(49u, Manager()->GetCreatorCount());
    EXPECT_EQ(restrictions, mpRestrictionManager::s_GetInstance());
    const mpTreeTestLog::Record* r = m_Log.FindAssert("Property Manager instance already created");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("0 == ms_pInstance", r->m_sCondition);
    EXPECT_EQ("CORE", r->m_sModule);
}

TEST_F(mpPropertyManagerTest, RestrictionManagerOnlyOnRequest)
{
    ASSERT_NE(nullptr, Manager()->GetRestrictionManager());
    EXPECT_EQ(Manager()->GetRestrictionManager(), mpRestrictionManager::s_GetInstance());
    // The restriction manager goes down together with the property manager, so the null seen after
    // Create(false) cannot be a leftover from before.
    mpPropertyManager::Destroy();
    EXPECT_EQ(nullptr, mpRestrictionManager::s_GetInstance());

    mpPropertyManager::Create(false);
    EXPECT_EQ(nullptr, Manager()->GetRestrictionManager());
    EXPECT_EQ(nullptr, mpRestrictionManager::s_GetInstance());
    // Types are registered on the new manager before CreateVariable is used, which shows that
    // creating variables does not depend on a restriction manager.
    Manager()->RegisterTypes();
    mpBaseVariable* variable = Manager()->CreateVariable("u32");
    EXPECT_NE(nullptr, variable);
    OX_DELETE(variable);
}

TEST_F(mpPropertyManagerTest, DestroyDeletesSetsLastRegisteredFirst)
{
    // Declared ahead of the sets and kept until the end, since their destructors write to it
    // during Destroy.
    std::vector<int> deleted;
    for (int id = 1; id <= 3; ++id)
        Manager()->AddPropertySet(OX_NEW(38) TracedSet(deleted, id), nullptr);
    EXPECT_EQ(3u, Manager()->GetPropertySetCount());
    // Taken after the three sets exist, so the difference measured below comes from Destroy alone.
    const u32 baseline = oxMem::s_GetInstance()->GetAllocatorLiveBlocks(0);

    mpPropertyManager::Destroy();
    EXPECT_EQ((std::vector<int>{3, 2, 1}), deleted);
    EXPECT_EQ(nullptr, mpPropertyManager::ms_pInstance);
    EXPECT_EQ(baseline - 1, oxMem::s_GetInstance()->GetAllocatorLiveBlocks(0)); // the restriction manager

    // Clears the log so that the record found below must come from the second Destroy, which
    // reports the absent instance and returns.
    m_Log.Clear();
    mpPropertyManager::Destroy();
    const mpTreeTestLog::Record* r = m_Log.FindAssert("Property Manager instance not created");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("0 != ms_pInstance", r->m_sCondition);
}

TEST_F(mpPropertyManagerTest, CheckingAnUnregisteredSetReports)
{
    // Lives on the stack, so RegisterPropertySet may only check it. Were it recorded, the manager
    // would later delete an object that was not allocated with new.
    mpPropertyTree stray;
    Manager()->RegisterPropertySet<Gadget>(&stray);
    const mpTreeTestLog::Record* r = m_Log.FindAssert("PSet should be already registered");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("find(m_oPropertySets.begin(),m_oPropertySets.end(),_pPSet) != m_oPropertySets.end()", r->m_sCondition);
    EXPECT_EQ(0u, Manager()->GetPropertySetCount());

    // The class's accessor records its set once; checking it then reports nothing.
    m_Log.Clear();
    mpPropertySet<Gadget>* set = Gadget::s_GetPropertySet();
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(set, Gadget::s_GetPropertySet());
    Manager()->RegisterPropertySet<Gadget>(set);
    EXPECT_EQ(1u, Manager()->GetPropertySetCount());
    EXPECT_EQ(0u, m_Log.CountAsserts());

    // A set recorded twice is kept once (so it is deleted once).
    mpPropertyTree* owned = OX_NEW(38) mpPropertyTree();
    Manager()->AddPropertySet(owned, nullptr);
    Manager()->AddPropertySet(owned, nullptr);
    // Two sets: the one Gadget's accessor recorded and this one, despite its two calls. A second
    // entry would make Destroy delete the same pointer twice.
    EXPECT_EQ(2u, Manager()->GetPropertySetCount());
}

// Would answer any name with a string variable. If CreateVariable consulted it, the request for
// "Unknown" below would no longer give null.
mpBaseVariable* FallbackText(const oxVString&) { return mpNewObject<mpDynVariable<oxString>>(MP_SOURCE_LINE, 0u); }

TEST_F(mpPropertyManagerTest, FallbackCreatorIsNeverUsedByCreateVariable)
{
    EXPECT_EQ(nullptr, Manager()->GetFallbackCreator());
    Manager()->SetFallbackCreator(&FallbackText);
    EXPECT_EQ(&FallbackText, Manager()->GetFallbackCreator());
    EXPECT_EQ(nullptr, Manager()->CreateVariable("Unknown"));
}
} // namespace
