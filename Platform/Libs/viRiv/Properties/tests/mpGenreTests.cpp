// Genres: where a variable's value lives, binding, clones and storage sharing.
#include <functional>
#include <string>
#include <vector>

#include "mpTestHelpers.h"
#include "mpTestRestriction.h"

namespace
{
class mpGenreTest : public mpPropertyTest
{};

struct Depot
{
    s32 m_iWorkers = 0;
    f32 m_fHeight = 0;
    oxString m_sName;
    oxString m_sOwner;
    int m_iSetterCalls = 0;
    int m_iGetterCalls = 0;
    // Starts as true, so it turns false only if SetName ran while the watched variable no longer
    // had the INHERITED flag.
    bool m_bInheritedAtSet = true;
    mpBaseVariable* m_pWatched = nullptr;

    const oxString& GetName() const { return m_sName; }
    void SetName(const oxString& name)
    {
        ++m_iSetterCalls;
        if (m_pWatched)
            m_bInheritedAtSet = m_pWatched->HasFlag(mpEFlag_INHERITED);
        m_sName = name;
    }
    // Returns by value, unlike GetName, so a variable built on it has no lasting string to point
    // at and has to keep the result somewhere. The read cache test depends on this.
    oxString GetOwner() { return m_sOwner; }
    void SetOwner(oxString owner) { m_sOwner = owner; }
    s32 GetWorkers()
    {
        ++m_iGetterCalls;
        return m_iWorkers;
    }
    void SetWorkers(s32 workers)
    {
        ++m_iSetterCalls;
        m_iWorkers = workers;
    }
};

typedef mpSVariable<s32, Depot> WorkersVar;
typedef const oxString& (Depot::*NameGetter)() const;
typedef void (Depot::*NameSetter)(const oxString&);
typedef mpProtectedVariable<oxString, Depot, NameGetter, NameSetter> NameVar;
typedef mpProtectedVariable<s32, Depot, s32 (Depot::*)(), void (Depot::*)(s32)> ProtectedWorkersVar;

// The variable knows the member but no object yet. A test has to call SetInstance before a value
// can be read or written.
mpVarHolder MakeWorkers(u32 flags = 0)
{
    return mpHold(mpNewObject<WorkersVar>(MP_SOURCE_LINE, &Depot::m_iWorkers, flags));
}
mpVarHolder MakeName(u32 flags = 0)
{
    return mpHold(mpNewObject<NameVar>(MP_SOURCE_LINE, &Depot::GetName, &Depot::SetName, flags));
}
mpVarHolder MakeProtectedWorkers(u32 flags = 0)
{
    return mpHold(mpNewProtectedVariable<Depot>(&Depot::GetWorkers, &Depot::SetWorkers, flags, MP_SOURCE_LINE));
}

// A value reached through two callables.
struct Slope
{
    P2f m_Range[3];
};
// Holds a pointer, so copies of the callable made for clones reach the same Slope, which has to
// outlive them.
struct SlopeGet
{
    Slope* slope;
    u32 index;
    P2f operator()() const { return slope->m_Range[index]; }
};
struct SlopeSet
{
    Slope* slope;
    u32 index;
    void operator()(const P2f& value) const { slope->m_Range[index] = value; }
};
typedef mpFunctorVariable<P2f, SlopeGet, SlopeSet> SlopeVar;
mpVarHolder MakeSlope(Slope& slope, u32 index, u32 flags = 0)
{
    return mpHold(mpNewObject<SlopeVar>(MP_SOURCE_LINE, SlopeGet{&slope, index}, SlopeSet{&slope, index}, flags));
}
} // namespace

TEST_F(mpGenreTest, GenresAndInstances)
{
    s32 value = 0;
    Slope slope;
    Depot building;
    struct Case
    {
        const char* what;
        mpVarHolder variable;
        mpEGenre genre;
        bool needsInstance;
    };
    Case cases[] = {
        {"ref", mpMakeRef<s32>(&value), mpEGenre_Ref, false},      {"dyn", mpMakeDyn<s32>(3), mpEGenre_Dyn, false},
        {"static", MakeWorkers(), mpEGenre_Static, true},          {"protected", MakeName(), mpEGenre_Protected, true},
        {"functor", MakeSlope(slope, 0), mpEGenre_Functor, false},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.genre, c.variable->GetGenre());
        EXPECT_EQ(c.needsInstance, c.variable->NeedsInstance());
    }
    // Binding a variable that needs no instance changes nothing.
    for (int i : {0, 1, 4})
    {
        // The indexes 0, 1 and 4 pick the ref, dyn and functor rows, so reordering the table means
        // changing them too.
        mpBaseVariable* v = cases[i].variable.get();
        oxString before;
        v->ToString(before);
        v->SetInstance(&building);
        EXPECT_EQ(before.c_str(), mpText(v));
        EXPECT_EQ(0u, AssertCount());
    }
}

TEST_F(mpGenreTest, CloneOfAnOwningVariableIsAReference)
{
    mpVarHolder owner = mpMakeDyn<oxString>(oxString("first"), mpEFlag_CDATA);
    // The clone points at the value inside the owner, so the owner has to live longer. Here it
    // does: locals are destroyed in reverse order and the clone is declared later.
    mpVarHolder clone = mpHold(owner->Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(mpEGenre_Ref, clone->GetGenre());
    EXPECT_EQ(mpEFlag_CDATA, clone->GetFlags());
    EXPECT_TRUE(clone->FromString(oxString("second")));
    EXPECT_EQ("second", mpText(owner.get()));
    EXPECT_TRUE(owner->FromString(oxString("third")));
    EXPECT_EQ("third", mpText(clone.get()));
    EXPECT_TRUE(owner->SharesStorageWith(clone.get()));
    EXPECT_TRUE(clone->SharesStorageWith(owner.get()));
    // An owner never shares with itself nor with another owner.
    EXPECT_FALSE(owner->SharesStorageWith(owner.get()));
    // CreateDynVariable is the way to get an independent value: it copies "third" into storage of
    // its own, so it shares with neither the owner nor the owner's clone.
    mpVarHolder copy = mpHold(owner->CreateDynVariable());
    EXPECT_EQ(mpEGenre_Dyn, copy->GetGenre());
    EXPECT_EQ("third", mpText(copy.get()));
    EXPECT_FALSE(owner->SharesStorageWith(copy.get()));
    EXPECT_FALSE(copy->SharesStorageWith(clone.get()));
    // Reference variables on the same value share.
    mpVarHolder second = mpHold(clone->CreateRefVariable());
    EXPECT_TRUE(second->SharesStorageWith(clone.get()));
    EXPECT_TRUE(second->SharesStorageWith(owner.get()));
}

TEST_F(mpGenreTest, DynamicDefaults)
{
    mpVarHolder text = mpHold(mpNewObject<mpDynVariable<oxString>>(MP_SOURCE_LINE, 0u));
    EXPECT_EQ("", mpText(text.get()));
    mpVarHolder fixed = mpHold(mpNewObject<mpDynVariable<oxFixedString>>(MP_SOURCE_LINE, 0u));
    EXPECT_TRUE(mpValueOf<oxFixedString>(fixed.get()) == oxFixedString(""));
    EXPECT_TRUE(mpValueOf<oxFixedString>(fixed.get()).IsEmpty());
    // Built from flags alone, without a value, the variable must still start at zero in each
    // component instead of holding what was in the memory.
    mpVarHolder point = mpHold(mpNewObject<mpDynVariable<P3f>>(MP_SOURCE_LINE, 0u));
    EXPECT_EQ("0,0,0", mpText(point.get()));
    mpVarHolder number = mpHold(mpNewObject<mpDynVariable<f64>>(MP_SOURCE_LINE, 0u));
    EXPECT_EQ("0", mpText(number.get()));
}

TEST_F(mpGenreTest, MemberVariablesFollowTheirBinding)
{
    Depot a, b;
    a.m_iWorkers = 10;
    b.m_iWorkers = 20;
    mpVarHolder v = MakeWorkers();
    v->SetInstance(&a);
    EXPECT_EQ("10", mpText(v.get()));
    // The clone takes over the binding as it is at this moment. Binding the original to b
    // afterwards does not move it, so 11 written through the clone lands in a.
    mpVarHolder clone = mpHold(v->Clone());
    v->SetInstance(&b);
    EXPECT_EQ("20", mpText(v.get()));
    // The clone stays on the first object.
    EXPECT_EQ("10", mpText(clone.get()));
    EXPECT_TRUE(clone->FromString(oxString("11")));
    EXPECT_EQ(11, a.m_iWorkers);
    EXPECT_EQ(20, b.m_iWorkers);
}

TEST_F(mpGenreTest, StorageSharingOfMemberVariables)
{
    Depot a, b;
    mpVarHolder v = MakeWorkers();
    mpVarHolder w = MakeWorkers();
    EXPECT_TRUE(v->SharesStorageWith(w.get())); // both unbound, same member
    v->SetInstance(&a);
    w->SetInstance(&b);
    EXPECT_FALSE(v->SharesStorageWith(w.get()));
    w->SetInstance(&a);
    EXPECT_TRUE(v->SharesStorageWith(w.get()));

    // The reference made from it designates the member but is another genre.
    mpVarHolder ref = mpHold(v->CreateRefVariable());
    // The reference holds the address of a's member and no longer knows about binding. After v
    // moves to b, writing 33 through the reference still changes a.
    ASSERT_TRUE(ref);
    EXPECT_EQ(mpEGenre_Ref, ref->GetGenre());
    EXPECT_FALSE(v->SharesStorageWith(ref.get()));
    EXPECT_FALSE(ref->SharesStorageWith(v.get()));
    v->SetInstance(&b);
    EXPECT_TRUE(ref->FromString(oxString("33")));
    EXPECT_EQ(33, a.m_iWorkers);

    mpVarHolder height = mpHold(mpNewObject<mpSVariable<f32, Depot>>(MP_SOURCE_LINE, &Depot::m_fHeight, 0u));
    // Both are member variables of Depot, but they designate different members of different types,
    // so being unbound alike is not enough to share.
    EXPECT_FALSE(height->SharesStorageWith(v.get()));

    // Accessor variables share when getter, setter and object are the same.
    mpVarHolder n1 = MakeName();
    mpVarHolder n2 = MakeName();
    EXPECT_TRUE(n1->SharesStorageWith(n2.get()));
    n1->SetInstance(&a);
    EXPECT_FALSE(n1->SharesStorageWith(n2.get()));
    // An accessor gives no address to refer to, so the reference variable is again an accessor
    // variable, bound to the same object as n1.
    mpVarHolder n3 = mpHold(n1->CreateRefVariable());
    EXPECT_EQ(mpEGenre_Protected, n3->GetGenre());
    EXPECT_TRUE(n1->SharesStorageWith(n3.get()));

    // A functor variable shares only with itself.
    Slope slope;
    mpVarHolder f = MakeSlope(slope, 1);
    mpVarHolder fClone = mpHold(f->Clone());
    EXPECT_TRUE(f->SharesStorageWith(f.get()));
    EXPECT_FALSE(f->SharesStorageWith(fClone.get()));
}

TEST_F(mpGenreTest, StandAloneCopiesOfMemberVariables)
{
    struct Case
    {
        const char* what;
        // A factory and not a finished variable, so each case gets a fresh, unbound one after the
        // log was cleared.
        std::function<mpVarHolder()> make;
        const char* boundText;
    };
    const Case cases[] = {
        {"static", [] { return MakeWorkers(mpEFlag_CDATA); }, "42"},
        {"protected", [] { return MakeName(mpEFlag_CDATA); }, "Town hall"},
    };
    Depot building;
    building.m_iWorkers = 42;
    building.m_sName = "Town hall";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Log.Clear();
        mpVarHolder v = c.make();
        // The copy is expected to carry this same restriction, next to the flags. It is attached
        // before the first copy is taken because the copy sees only what is set at that time.
        const mpRestrictionPtr restriction(new mpTestRefuseAll<s32>());
        v->SetRestriction(restriction);
        // Unbound: the default value, with flags and restriction, and no report.
        mpVarHolder unbound = mpHold(v->CreateDynVariable());
        ASSERT_TRUE(unbound);
        EXPECT_EQ(mpEGenre_Dyn, unbound->GetGenre());
        oxString text;
        EXPECT_TRUE(unbound->ToString(text));
        // Full type 3 is s32, which prints 0 as its default. The number comes from the variable's
        // type, so the check holds without knowing which row is running.
        EXPECT_STREQ(v->GetFullType() == 3 ? "0" : "", text.c_str());
        EXPECT_EQ(mpEFlag_CDATA, unbound->GetFlags());
        EXPECT_EQ(restriction, unbound->GetRestriction());
        EXPECT_EQ(0u, AssertCount());
        // Bound: the object's value.
        v->SetInstance(&building);
        // Binding changes where the copy takes its value from: now it is read from building, so
        // the rows give 42 and "Town hall".
        mpVarHolder bound = mpHold(v->CreateDynVariable());
        EXPECT_EQ(c.boundText, mpText(bound.get()));
        EXPECT_EQ(0u, AssertCount());
    }
}

TEST_F(mpGenreTest, UnboundMemberVariablesStopAfterTheReport)
{
    struct Case
    {
        const char* what;
        std::function<mpVarHolder()> make;
    };
    const Case cases[] = {
        {"static", [] { return MakeWorkers(); }},
        {"protected", [] { return MakeProtectedWorkers(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Log.Clear();
        mpVarHolder v = c.make();
        // The cast requires an s32 variable, which is why the protected row uses the workers
        // accessors and not the name.
        mpVariable<s32>* typed = static_cast<mpVariable<s32>*>(v.get());
        EXPECT_EQ(nullptr, typed->GetValuePtr());
        ASSERT_EQ(1u, AssertCount());
        EXPECT_EQ("No Instance", m_Log.Last()->m_sText);
        EXPECT_EQ("m_pInstance != 0", m_Log.Last()->m_sCondition);
        EXPECT_EQ("CORE", m_Log.Last()->m_sModule);
        // Each refused access reports once, so the count goes from 1 to 2. The reports do not stop
        // the program: the call returns false and touches nothing.
        EXPECT_FALSE(typed->SetValue(5));
        EXPECT_EQ(2u, AssertCount());
        oxString text("x");
        EXPECT_FALSE(v->ToString(text));
        EXPECT_STREQ("x", text.c_str());
        s32 n = 0;
        EXPECT_FALSE(v->GetAsS32(n));
        EXPECT_TRUE(v->FromString(oxString("5"))); // parsed; the store is refused
        mpVarHolder other = mpMakeDyn<s32>(5);
        // The other variable also holds 5, the number just parsed. A comparison with an unbound
        // variable must be false and a copy from it must leave the 5 in place.
        EXPECT_FALSE(v->IsEqual(other.get()));
        EXPECT_FALSE(other->Copy(v.get()));
        EXPECT_EQ(5, mpValueOf<s32>(other.get()));
    }
    // The plain reference of an unbound member is refused.
    mpVarHolder v = MakeWorkers();
    m_Log.Clear();
    // Without an object the member has no address to refer to, so the result is null and reported.
    // CreateDynVariable differs: unbound, it gives a default value without a report.
    EXPECT_EQ(nullptr, v->CreateRefVariable());
    EXPECT_EQ(1u, AssertCount());
}

TEST_F(mpGenreTest, AccessorVariablesShareOneReadCache)
{
    Depot building;
    building.m_sName = "North";
    building.m_sOwner = "South";
    // Two fields with accessors of the same types share one instantiation, hence one cache.
    typedef mpProtectedVariable<oxString, Depot, oxString (Depot::*)(), void (Depot::*)(oxString)> Owner;
    mpVarHolder first = mpHold(mpNewObject<Owner>(MP_SOURCE_LINE, &Depot::GetOwner, &Depot::SetOwner, 0u));
    mpVarHolder second = mpHold(mpNewObject<Owner>(MP_SOURCE_LINE, &Depot::GetOwner, &Depot::SetOwner, 0u));
    Depot other;
    other.m_sOwner = "East";
    first->SetInstance(&building);
    second->SetInstance(&other);
    const oxString* a = static_cast<mpVariable<oxString>*>(first.get())->GetValuePtr();
    const oxString* b = static_cast<mpVariable<oxString>*>(second.get())->GetValuePtr();
    // Reading the second variable overwrote what the first pointer shows, hence "East" through
    // both. A pointer from GetValuePtr of such a variable is good until the next read by a
    // variable of the same instantiation; copy the string to keep it.
    EXPECT_EQ(a, b);
    EXPECT_STREQ("East", a->c_str());

    // Comparing and copying read the first value before the second.
    EXPECT_FALSE(first->IsEqual(second.get()));
    // Comparing the two returned pointers directly would compare one string with itself and find
    // "South" equal to "East". The test is made in both directions because the value read last is
    // the one left in the cache.
    EXPECT_FALSE(second->IsEqual(first.get()));
    EXPECT_TRUE(second->Copy(first.get()));
    EXPECT_STREQ("South", other.m_sOwner.c_str());
    EXPECT_TRUE(first->IsEqual(second.get()));
}

TEST_F(mpGenreTest, AccessorSetterRunsOnlyForAcceptedValues)
{
    Depot building;
    building.m_sName = "Old";
    mpVarHolder v = MakeName(mpEFlag_READONLY | mpEFlag_INHERITED);
    // From here on SetName looks at the variable's flags while it runs, which shows whether
    // INHERITED was removed before or after the store.
    building.m_pWatched = v.get();
    v->SetInstance(&building);
    EXPECT_FALSE(static_cast<mpVariable<oxString>*>(v.get())->SetValue(oxString("New")));
    // The refusal has to come before the call, since a setter may do more than store. The counter
    // shows that it did not run, which the unchanged name alone would not prove.
    EXPECT_EQ(0, building.m_iSetterCalls);
    EXPECT_FALSE(v->FromString(oxString("New")));
    EXPECT_EQ(0, building.m_iSetterCalls);
    EXPECT_STREQ("Old", building.m_sName.c_str());

    v->ClearFlag(mpEFlag_READONLY);
    EXPECT_TRUE(v->FromString(oxString("New")));
    EXPECT_EQ(1, building.m_iSetterCalls);
    EXPECT_FALSE(building.m_bInheritedAtSet); // cleared before the setter ran
    EXPECT_STREQ("New", building.m_sName.c_str());
}

TEST_F(mpGenreTest, FunctorVariablesReachTheirTarget)
{
    Slope slope;
    slope.m_Range[2] = P2f(1, 2);
    mpVarHolder v = MakeSlope(slope, 2, mpEFlag_LUA);
    EXPECT_EQ(16, v->GetFullType());
    EXPECT_EQ("1,2", mpText(v.get()));
    // Components may be separated by ';' or ',' when read, while ToString prints them with ','.
    EXPECT_TRUE(v->FromString(oxString("3;4")));
    EXPECT_EQ(3.0f, slope.m_Range[2].x);
    EXPECT_EQ(4.0f, slope.m_Range[2].y);
    EXPECT_EQ(0.0f, slope.m_Range[1].x);

    mpVarHolder copy = mpHold(v->CreateDynVariable());
    EXPECT_EQ(mpEGenre_Dyn, copy->GetGenre());
    EXPECT_EQ("3,4", mpText(copy.get()));
    EXPECT_EQ(mpEFlag_LUA, copy->GetFlags());
    // A functor variable has no address to refer to either. The new one carries copies of the
    // callables, which hold the same Slope pointer and index, so writing 5,6 through it changes
    // the same point.
    mpVarHolder clone = mpHold(v->CreateRefVariable());
    EXPECT_EQ(mpEGenre_Functor, clone->GetGenre());
    EXPECT_TRUE(clone->FromString(oxString("5,6")));
    EXPECT_EQ(5.0f, slope.m_Range[2].x);

    // A read-only functor variable never calls its setter.
    v->SetFlag(mpEFlag_READONLY);
    // True tells only that the text was parsed. The store was refused, so x stays 5, and callers
    // cannot take the result as proof of a change.
    EXPECT_TRUE(v->FromString(oxString("7,8")));
    EXPECT_EQ(5.0f, slope.m_Range[2].x);

    // Plain functions and lambdas work as well.
    static bool s_Flag = false;
    // s_Flag is static, so both lambdas can use it without a capture and neither holds a pointer
    // that could outlive its target.
    auto get = [] { return s_Flag; };
    auto set = [](bool value) { s_Flag = value; };
    mpVarHolder flag = mpHold(mpNewFunctorVariable(get, set, 0, MP_SOURCE_LINE));
    EXPECT_EQ(8, flag->GetFullType());
    EXPECT_TRUE(flag->FromString(oxString("1")));
    EXPECT_TRUE(s_Flag);
}

TEST_F(mpGenreTest, ProtectedCopyIsBoundToTheSameObject)
{
    Depot a, b;
    a.m_iWorkers = 4;
    b.m_iWorkers = 8;
    mpVarHolder v = MakeProtectedWorkers();
    EXPECT_EQ(3, v->GetFullType());
    v->SetInstance(&a);
    mpVarHolder clone = mpHold(v->Clone());
    v->SetInstance(&b);
    EXPECT_EQ("4", mpText(clone.get()));
    EXPECT_EQ("8", mpText(v.get()));
    EXPECT_FALSE(v->IsEqual(clone.get()));
    // The clone is still bound to a and v is bound to b, so the copy reads 4 through a's getter
    // and stores it through b's setter, replacing the 8.
    EXPECT_TRUE(v->Copy(clone.get()));
    EXPECT_EQ(4, b.m_iWorkers);
}

namespace
{
// A text restriction: texts opening with 'x' fail the check and are corrected to "fixed".
class mpTestTextFixer : public mpRestriction<oxString>
{
public:
    s32 GetKind() const override { return 97; }
    const char* GetName() const override { return "TestTextFixer"; }
    // Looks at the first character only. An empty string passes, because c_str() then gives the
    // closing zero, which is not 'x'.
    bool Check(const void* value) override { return static_cast<const oxString*>(value)->c_str()[0] != 'x'; }
    // Replaces the whole text and returns true to say that the value can now be stored. The new
    // text opens with 'f' and so passes Check itself.
    bool Correct(void* value) override
    {
        *static_cast<oxString*>(value) = "fixed";
        return true;
    }
};
} // namespace

// A text read into a string of each plain genre: stored whole, refused when read-only,
// checked and corrected by a text restriction, the quoted empty text read as empty, the
// variable's own value read back unchanged; the text given stays as it was.
TEST_F(mpGenreTest, StringsReadFromTextInThePlainGenres)
{
    struct Case
    {
        const char* what;
        const char* text;
        u32 flags;
        bool fixer;
        // What FromString must return. A corrected text counts as accepted even though another
        // text is stored, so the result and the stored text are checked separately.
        bool accepted;
        const char* stored;
    } cases[] = {
        {"whole text", " a b ", mpEFlag_INHERITED, false, true, " a b "},
        {"read-only", "new", mpEFlag_READONLY, false, false, "old"},
        {"checked, passes", "abc", 0, true, true, "abc"},
        {"checked, corrected", "xyz", 0, true, true, "fixed"},
        {"quoted empty", "\"\"", 0, false, true, ""},
        {"empty", "", 0, false, true, ""},
        {"longer than the old", "a text longer than sixteen characters", 0, false, true,
         "a text longer than sixteen characters"},
    };
    for (const Case& c : cases)
        for (int genre = 0; genre < 3; ++genre)
        {
            // Genre 0 owns its string, 1 refers to a local string and 2 reaches a member of depot.
            // Each starts as "old", so one table serves the three.
            SCOPED_TRACE(std::string(c.what) + " genre " + std::to_string(genre));
            Depot depot;
            depot.m_sOwner = "old";
            oxString referenced("old");
            mpVarHolder v =
                genre == 0 ? mpMakeDyn<oxString>(oxString("old"), c.flags)
                : genre == 1
                    ? mpMakeRef<oxString>(&referenced, c.flags)
                    : mpHold(mpNewObject<mpSVariable<oxString, Depot>>(MP_SOURCE_LINE, &Depot::m_sOwner, c.flags));
            // Needed by the member variable only; the other two ignore the binding, so no case
            // distinction is made here.
            v->SetInstance(&depot);
            if (c.fixer)
                v->SetRestriction(mpRestrictionPtr(new mpTestTextFixer()));
            const oxString text(c.text);
            EXPECT_EQ(c.accepted, v->FromString(text));
            EXPECT_EQ(c.stored, mpText(v.get()));
            EXPECT_STREQ(c.text, text.c_str());
            if (c.flags & mpEFlag_INHERITED)
            {
                // An accepted text makes the value the variable's own, so INHERITED is cleared; a
                // refused one would have to leave the flag set.
                EXPECT_EQ(!c.accepted, v->HasFlag(mpEFlag_INHERITED));
            }
            // The variable's own value read back.
            const oxString same = *static_cast<mpVariable<oxString>*>(v.get())->GetValuePtr();
            // The argument is a reference to the very string that FromString is about to write.
            // Clearing or moving the target before the text has been read would lose it, so the
            // expected text was copied beforehand.
            EXPECT_EQ(!(c.flags & mpEFlag_READONLY),
                      v->FromString(*static_cast<mpVariable<oxString>*>(v.get())->GetValuePtr()));
            EXPECT_STREQ(same.c_str(), mpText(v.get()).c_str());
        }
}
