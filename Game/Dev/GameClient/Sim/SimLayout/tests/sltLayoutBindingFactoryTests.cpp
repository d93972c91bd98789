// The binding factory (pools, free lists, clones) and layout instances
// (expansion, cloning, sections, filters, look-ups).
#include <boost/make_shared.hpp>

#include "oxLog.h"
#include "sltLayoutBindingFilter.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntrySubLayout.h"
#include "sltLayoutFactory.h"
#include "sltLayoutFileWorld.h"
#include "sltLayoutInstance.h"

namespace
{
// Gives the tests below the factory reached through m_pLayouts. Each test drives it by hand: it
// creates bindings, releases them and reads back the records and the free counts per type. Several
// tests expect exact free counts, so they rely on the free lists being empty when the test body
// starts.
class LayoutBindingFactory : public sltLayoutFileWorld
{
protected:
    sltLayoutFactory& Factory() { return *m_pLayouts->GetFactory(); }
};

// Releasing b1 and then b2 must hand back b2 first and b1 second. The free list works as a stack,
// so the binding released last is the next one reused.
TEST_F(LayoutBindingFactory, ReleasedBindingsComeBackLastInFirstOut)
{
    sltLayoutFactory& factory = Factory();
    // Walks the types by value from 0 up to COUNT, so a type added in front of COUNT is covered
    // without touching the test.
    for (s32 t = 0; t < (s32)sltELayoutEntryBindingType_COUNT; ++t)
    {
        const auto type = (sltELayoutEntryBindingType)t;
        sltLayoutEntryBinding* b1 = factory.CreateBinding(type);
        sltLayoutEntryBinding* b2 = factory.CreateBinding(type);
        ASSERT_NE(nullptr, b1);
        EXPECT_TRUE(b1->IsType(type));
        EXPECT_EQ(type, b1->GetBindingType());
        const s32 i1 = b1->GetFactoryIndex(), i2 = b2->GetFactoryIndex();
        EXPECT_NE(i1, i2);
        // A release answers the record index of the binding it took. The index is kept signed on
        // the binding and unsigned in the factory, hence the casts.
        EXPECT_EQ((u32)i1, factory.ReleaseBinding(b1));
        EXPECT_EQ((u32)i2, factory.ReleaseBinding(b2));
        EXPECT_TRUE(factory.GetRecord((u32)i1)->m_bReleased);
        // Free bindings are counted per type. Exactly two must be waiting here, and none once both
        // have been taken out again at the end of the pass.
        EXPECT_EQ(2u, factory.GetFreeCount(type));
        EXPECT_EQ(b2, factory.CreateBinding(type));
        EXPECT_EQ(b1, factory.CreateBinding(type));
        // The record index belongs to the binding and not to its place in the free list, so it
        // survives the round trip although the two came back in reverse order.
        EXPECT_EQ(i1, b1->GetFactoryIndex());
        EXPECT_EQ(i2, b2->GetFactoryIndex());
        EXPECT_FALSE(factory.GetRecord((u32)i1)->m_bReleased);
        EXPECT_EQ(0u, factory.GetFreeCount(type));
    }
}

// Release drops the shared data but resets neither the entry nor the section index. Whoever takes
// a binding from the factory has to set the fields it relies on, because old values may still be
// there.
TEST_F(LayoutBindingFactory, ReusedBindingKeepsItsFieldsButNotItsSharedData)
{
    sltLayoutFactory& factory = Factory();
    std::unique_ptr<sltLayoutEntry> entry(m_pLayouts->CreateEntry(sltELayoutEntryType_DUMMY));
    sltLayoutEntryBinding* b = factory.CreateBinding(sltELayoutEntryBindingType_SECTION);
    b->Bind(nullptr, entry.get());
    static_cast<sltLayoutEntryBindingSection*>(b)->SetSectionIndex(4);
    auto data = boost::make_shared<int>(7);
    b->SetSharedData(data);
    factory.ReleaseBinding(b);
    // The count is back to 1 right after the release and before the reuse, so a binding waiting in
    // the free list does not keep its data alive.
    EXPECT_EQ(1, data.use_count());
    EXPECT_EQ(b, factory.CreateBinding(sltELayoutEntryBindingType_SECTION));
    EXPECT_EQ(entry.get(), b->GetEntry());
    EXPECT_EQ(4, static_cast<sltLayoutEntryBindingSection*>(b)->GetSectionIndex());
    EXPECT_FALSE(b->GetSharedData());
}

// A clone takes over the entry, parent, clone index and shared data of its source, but gets a
// record of its own, so that it can be released separately.
TEST_F(LayoutBindingFactory, ClonesCopyEveryFieldButTheirRecord)
{
    sltLayoutFactory& factory = Factory();
    std::unique_ptr<sltLayoutEntry> entry(m_pLayouts->CreateEntry(sltELayoutEntryType_DUMMY));
    oxVector<sltLayoutEntryBinding*> parents;
    auto* sub =
        static_cast<sltLayoutEntryBindingSubLayout*>(factory.CreateBinding(sltELayoutEntryBindingType_SUBLAYOUT));
    sub->Bind(nullptr, entry.get());
    // The vector is empty, so index 3 names no slot. That does no harm here, since the test
    // compares the stored address and index and never looks the parent up.
    sub->SetParent(&parents, 3);
    sub->SetCloneIndex(9);
    auto data = boost::make_shared<int>(1);
    sub->SetSharedData(data);
    auto* clone = static_cast<sltLayoutEntryBindingSubLayout*>(factory.CloneBinding(sub));
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(sub->GetFactoryIndex(), clone->GetFactoryIndex());
    EXPECT_EQ(entry.get(), clone->GetEntry());
    EXPECT_EQ(&parents, clone->GetParentVector());
    EXPECT_EQ(3u, *clone->GetParentIndex());
    EXPECT_EQ(9u, clone->GetCloneIndex());
    // The pointers are equal: both bindings hold the same object, not a copy of it.
    EXPECT_EQ(data, clone->GetSharedData());
    auto* link = static_cast<sltLayoutEntryBindingLink*>(factory.CreateBinding(sltELayoutEntryBindingType_LINK));
    link->SetLinkedBinding(sub);
    // A link answers its linked binding as its parent. The cloned link still points at sub itself;
    // cloning a link does not clone what it links to.
    EXPECT_EQ(sub, factory.CloneBinding(link)->GetParentBinding());
    EXPECT_EQ(nullptr, factory.CloneBinding(nullptr));
}

TEST_F(LayoutBindingFactory, FaultsAreReportedAndTouchNothing)
{
    sltLayoutFactory& factory = Factory();
    // 0xFFFFFFFF is the answer of a refused release, here for null and further down for a binding
    // that is already free.
    EXPECT_EQ(0xFFFFFFFFu, factory.ReleaseBinding(nullptr));
    EXPECT_EQ(1u, m_Log.CountAsserts("Binding is NULL."));
    const u32 records = factory.GetRecordCount();
    // Each bad type gives null and one logged error, three in all, and must not leave a half-made
    // record behind, which the record count checks.
    for (s32 bad : {-1, 4, 99})
        EXPECT_EQ(nullptr, factory.CreateBinding((sltELayoutEntryBindingType)bad)) << bad;
    EXPECT_EQ(records, factory.GetRecordCount());
    EXPECT_EQ(3u, m_Log.CountTypes(oxLogType_ERROR));
    // A second release of one binding is refused: it would hand it out twice.
    sltLayoutEntryBinding* b = factory.CreateBinding(sltELayoutEntryBindingType_BASE);
    factory.ReleaseBinding(b);
    EXPECT_EQ(0xFFFFFFFFu, factory.ReleaseBinding(b));
    // The count is 1 and not 2: the binding stands in the free list once, so two later calls
    // cannot receive the same one.
    EXPECT_EQ(1u, factory.GetFreeCount(sltELayoutEntryBindingType_BASE));
    // Exit destroys what the factory made: the shared data goes with it.
    sltLayoutFactory own;
    // A second factory is used because Exit ends its working life, and the fixture still needs its
    // own. Init and Ignite run before the first binding is made.
    own.Init();
    own.Ignite();
    auto data = boost::make_shared<int>(3);
    own.CreateBinding(sltELayoutEntryBindingType_LINK)->SetSharedData(data);
    EXPECT_TRUE(own.Exit());
    EXPECT_EQ(1, data.use_count());
    // After Exit the factory makes nothing more and answers null.
    EXPECT_EQ(nullptr, own.CreateBinding(sltELayoutEntryBindingType_BASE));
}

// Definitions built in the test: dummies and sub-layouts with borrowed definitions.
class LayoutBindingInstance : public sltLayoutFileWorld
{
protected:
    sltLayoutEntry* Dummy(sltLayoutDefinition& definition, const char* id)
    {
        sltLayoutEntry* entry = m_pLayouts->CreateEntry(sltELayoutEntryType_DUMMY);
        entry->SetID(oxString(id));
        definition.AddEntry(entry);
        return entry;
    }
    sltLayoutEntrySubLayout* Sub(sltLayoutDefinition& definition, const char* id, sltLayoutDefinition* included)
    {
        auto* entry = static_cast<sltLayoutEntrySubLayout*>(m_pLayouts->CreateEntry(sltELayoutEntryType_SUBLAYOUT));
        entry->SetID(oxString(id));
        entry->SetIncludedDefinition(included);
        definition.AddEntry(entry);
        return entry;
    }
    // "ID:parent" per binding ("-" for a null, parent -1 for the top level).
    static std::string Shape(const oxVector<sltLayoutEntryBinding*>& bindings)
    {
        // The parent number is a slot in the same vector, with nulls counted. In "X:-1 S:-1 Y:1"
        // the parent of Y is S, which stands in slot 1.
        std::string out;
        for (sltLayoutEntryBinding* b : bindings)
        {
            if (!out.empty())
                out += " ";
            if (!b)
            {
                out += "-";
                continue;
            }
            // An entry without an ID prints as nothing before the colon, which is how the section
            // bindings show up as ":-1" in the transfer test.
            out += b->GetEntry() ? b->GetEntry()->GetID().c_str() : "?";
            s32 parent = -1;
            if (b->IsType(sltELayoutEntryBindingType_SUBLAYOUT))
            {
                auto* sub = static_cast<sltLayoutEntryBindingSubLayout*>(b);
                // The index is printed just when the binding refers to this very vector. A binding
                // still tied to another vector prints -1, so a missed re-parenting shows in the
                // string.
                parent = sub->GetParentVector() == &bindings ? (s32)*sub->GetParentIndex() : -1;
            }
            out += ":" + std::to_string(parent);
        }
        return out;
    }
};

TEST_F(LayoutBindingInstance, SubLayoutsExpandInPlaceByBindingAndByCloning)
{
    sltLayoutDefinition d, e, f;
    Dummy(d, "X");
    Sub(d, "S", &e);
    Dummy(e, "Y");
    Sub(e, "T", &f);
    Dummy(e, "Z");
    Dummy(f, "W");
    // Depth first: X is slot 0 and S slot 1, so Y and T get parent 1. T lands in slot 3, which
    // makes it the parent of W, and Z goes back to parent 1.
    const std::string expected = "X:-1 S:-1 Y:1 T:1 W:3 Z:1";
    sltLayoutInstance bound;
    EXPECT_TRUE(bound.Instantiate(nullptr, &d));
    EXPECT_EQ(&d, bound.GetDefinition());
    EXPECT_EQ(expected, Shape(bound.GetBindings()));
    EXPECT_TRUE(bound.GetBindings()[0]->IsType(sltELayoutEntryBindingType_BASE));
    // With prepared instances the same shape comes from clones.
    f.ComputeBounds();
    e.ComputeBounds();
    ASSERT_NE(nullptr, e.GetPreparedInstance());
    // Parents in the prepared instance count from its own start. W has parent 1 here; copied
    // behind X and S it moves by two slots and has parent 3.
    EXPECT_EQ("Y:-1 T:-1 W:1 Z:-1", Shape(e.GetPreparedInstance()->GetBindings()));
    sltLayoutInstance cloned;
    cloned.Instantiate(nullptr, &d);
    EXPECT_EQ(expected, Shape(cloned.GetBindings()));
    // The shapes match but the bindings differ slot by slot, so the two instances do not share
    // any.
    for (size_t i = 0; i < cloned.GetBindings().size(); ++i)
        EXPECT_NE(bound.GetBindings()[i], cloned.GetBindings()[i]);
    // A null definition leaves the instance empty.
    EXPECT_FALSE(cloned.Instantiate(nullptr, nullptr));
    // The instance held six bindings before this call, so a failed Instantiate also drops what was
    // there.
    EXPECT_TRUE(cloned.GetBindings().empty());
}

TEST_F(LayoutBindingInstance, ClonesFindTheirParentsInTheDestination)
{
    sltLayoutDefinition e, f;
    Dummy(e, "Y");
    Sub(e, "T", &f);
    Dummy(f, "W");
    e.ComputeBounds();
    oxVector<sltLayoutEntryBinding*> into(10, nullptr);
    sltLayoutInstance user;
    // The clones are appended behind the ten null slots, and 4 is the parent slot for the top
    // level of the copied instance. Slot 4 is null here, as just the index is checked.
    user.CloneBindings(*e.GetPreparedInstance(), into, 4);
    ASSERT_EQ(13u, into.size());
    EXPECT_EQ(4u, *static_cast<sltLayoutEntryBindingSubLayout*>(into[10])->GetParentIndex());
    EXPECT_EQ(4u, *static_cast<sltLayoutEntryBindingSubLayout*>(into[11])->GetParentIndex());
    // T was slot 1 in the prepared instance and is now 10 + 1 = 11, so W must point there. Y and T
    // were at the top level and take the 4 passed in.
    EXPECT_EQ(11u, *static_cast<sltLayoutEntryBindingSubLayout*>(into[12])->GetParentIndex());
    for (u32 i = 10; i < 13; ++i)
        EXPECT_EQ(0u, into[i]->GetCloneIndex());
    // The vector holds plain pointers and belongs to no instance, so the test itself gives the
    // clones back.
    for (u32 i = 10; i < 13; ++i)
        m_pLayouts->GetFactory()->ReleaseBinding(into[i]);
}

// Accepts the indices it is given; applies only when asked to.
class sltIndexFilter : public sltLayoutBindingFilter
{
public:
    sltIndexFilter(bool applies, std::vector<u32> kept) : m_bApplies(applies), m_vKept(std::move(kept)) {}
    bool IsAccepted(u32 index) override { return std::find(m_vKept.begin(), m_vKept.end(), index) != m_vKept.end(); }
    bool PrepareInstance(sltLayoutInstance& instance) override
    {
        // When the filter is not to apply, the base preparation is skipped and the false answer
        // makes FilterBindings leave the instance alone.
        return m_bApplies && sltLayoutBindingFilter::PrepareInstance(instance);
    }
    bool m_bApplies;
    std::vector<u32> m_vKept;
};

TEST_F(LayoutBindingInstance, FilteringLeavesNullsWhereBindingsWere)
{
    sltLayoutDefinition d;
    Dummy(d, "A");
    Dummy(d, "B");
    Dummy(d, "C");
    sltLayoutInstance instance;
    instance.Instantiate(nullptr, &d);
    // This filter accepts no index at all. If it were applied, all three bindings would go, so the
    // unchanged shape shows that the answer of PrepareInstance is obeyed.
    sltIndexFilter idle(false, {});
    instance.FilterBindings(idle);
    EXPECT_EQ("A:-1 B:-1 C:-1", Shape(instance.GetBindings()));
    const u32 freeBefore = m_pLayouts->GetFactory()->GetFreeCount(sltELayoutEntryBindingType_BASE);
    sltIndexFilter keepB(true, {1});
    instance.FilterBindings(keepB);
    // Rejected slots become null and are not closed up, so B keeps slot 1 and parent indices
    // elsewhere would stay right.
    EXPECT_EQ("- B:-1 -", Shape(instance.GetBindings()));
    // The two rejected bindings go back to the factory and are not just dropped from the vector.
    EXPECT_EQ(freeBefore + 2, m_pLayouts->GetFactory()->GetFreeCount(sltELayoutEntryBindingType_BASE));
}

TEST_F(LayoutBindingInstance, FindBindingLooksAtSiblingsFirstWithoutCase)
{
    sltLayoutDefinition d, e, f;
    Sub(d, "S", &e);
    Sub(d, "Lamp", &f);
    Dummy(e, "Lamp");
    Dummy(e, "Bench");
    Dummy(f, "W");
    sltLayoutInstance instance;
    instance.Instantiate(nullptr, &d);
    const oxVector<sltLayoutEntryBinding*>& b = instance.GetBindings();
    // Slots: 0 S, 1 Lamp and 2 Bench inside S, 3 the outer Lamp, 4 W inside it. "s" from W finds
    // no sibling, climbs to the Lamp in slot 3 and meets S beside it. The search climbs but does
    // not go down into other sub-layouts, so "Bench" from S finds nothing.
    ASSERT_EQ("S:-1 Lamp:0 Bench:0 Lamp:-1 W:3", Shape(b));
    struct Case
    {
        const char* m_szId;
        u32 m_uStart;
        s32 m_iFound; // -1: none
    } cases[] = {
        {"lamp", 2, 1},   // the sibling before the match at the top level
        {"BENCH", 1, 2},  // without case
        {"s", 4, 0},      // further up, through the working copies
        {"Lamp", 0, 3},   // from the top level: the top level only
        {"Bench", 0, -1}, //
        {"Nothing", 2, -1},
    };
    for (const Case& c : cases)
    {
        sltLayoutEntryBinding* found = instance.FindBinding(oxString(c.m_szId), b[c.m_uStart]);
        EXPECT_EQ(c.m_iFound < 0 ? nullptr : b[(u32)c.m_iFound], found) << c.m_szId << " from " << c.m_uStart;
    }
    EXPECT_EQ(nullptr, instance.FindBinding(oxString("Lamp"), nullptr));
    int tag = 0;
    // The deleter does nothing because tag lives on the stack; the shared pointer just lends its
    // address to the binding.
    b[2]->SetSharedData(boost::shared_ptr<void>(&tag, [](void*) {}));
    // The start is found through its shared data: &tag leads to Bench, whose sibling Lamp in slot
    // 1 wins over the one in slot 3. The address of d is the data of no binding, so that search
    // gives null.
    EXPECT_EQ(b[1], instance.FindBindingOf(oxString("lamp"), &tag));
    EXPECT_EQ(nullptr, instance.FindBindingOf(oxString("lamp"), &d));
}

TEST_F(LayoutBindingInstance, TransferSectionsRebuildsTheNamedSectionsAndMovesTheOthers)
{
    sltLayoutDefinition two, one;
    Dummy(two, "Y");
    Dummy(two, "Z");
    Dummy(one, "W");
    auto record = [](s32 section, sltLayoutDefinition* definition) {
        sltSectionPlacement r;
        r.m_iSectionIndex = section;
        r.m_Placement.m_pDefinition = definition;
        return r;
    };
    sltLayoutInstance source;
    source.InstantiateSections(nullptr, {record(0, &two), record(1, &two), record(2, &two)});
    EXPECT_EQ(3u, source.GetOwnDefinition().GetEntries().size());
    // Each section has a head followed by its contents, so three sections of three bindings put
    // the heads in slots 0, 3 and 6.
    EXPECT_EQ(":-1 Y:0 Z:0 :-1 Y:3 Z:3 :-1 Y:6 Z:6", Shape(source.GetBindings()));
    sltLayoutInstance target;
    const u32 count = 3;
    // With a count of 3, section 5 is out of range: its record is logged and skipped, while the
    // call still succeeds for section 1.
    EXPECT_TRUE(source.TransferSections(nullptr, {record(1, &one), record(5, &one)}, target, count));
    EXPECT_EQ(1u, m_Log.CountTypes(oxLogType_ERROR)); // the record of section 5
    // The rebuilt section has two bindings instead of three, so the head behind it slides from
    // slot 6 to 5 and its children must follow.
    EXPECT_EQ(":-1 Y:0 Z:0 :-1 W:3 :-1 Y:5 Z:5", Shape(target.GetBindings()));
    // Moved bindings leave nulls in the source. The replaced section stays in its old slots, so
    // its parent index 3 still holds.
    EXPECT_EQ("- - - :-1 Y:3 Z:3 - - -", Shape(source.GetBindings()));
    // The moved sections' entries and the new one; the replaced section's entry
    // stays with the bindings left in the source.
    EXPECT_EQ(3u, target.GetOwnDefinition().GetEntries().size());
    ASSERT_EQ(1u, source.GetOwnDefinition().GetEntries().size());
    EXPECT_EQ(source.GetBindings()[3]->GetEntry(), source.GetOwnDefinition().GetEntries()[0]);
    // A wanted section that had no bindings is added at the end.
    sltLayoutInstance sparse, rebuilt;
    sparse.InstantiateSections(nullptr, {record(0, &one)});
    sparse.TransferSections(nullptr, {record(2, &two)}, rebuilt, count);
    // Section 1 has neither bindings nor a record and leaves no gap, so the head of section 2
    // comes directly behind W, in slot 2.
    EXPECT_EQ(":-1 W:0 :-1 Y:2 Z:2", Shape(rebuilt.GetBindings()));
}
} // namespace
