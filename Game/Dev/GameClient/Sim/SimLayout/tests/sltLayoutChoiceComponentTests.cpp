// The layouts component: the reproducible draw among the searched candidates,
// tag changes, the hooks of the layout manager and the announcements of a new
// layout.
#include "cmBaseManager.h"
#include "cmeMessage.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxRandom.h"
#include "sltLayoutComponentWorld.h"

namespace
{
// A component whose tag search refuses every candidate.
class sltRefusingLayouts : public sltCoLayouts
{
public:
    // Emptying the list leaves the draw nothing to choose from, although the component does hold a
    // candidate.
    void SearchCandidates(oxVector<sltLayoutDefinition*>& candidates, bool) override { candidates.clear(); }
};

// Records the layout notifications and what the former instance held then.
class sltLayoutNotificationRecorder : public cmBaseManager
{
public:
    // The list is held by reference, so it has to outlive the recorder.
    explicit sltLayoutNotificationRecorder(std::vector<std::string>& events) : m_rEvents(events)
    {
        m_sName = "sltLayoutNotificationRecorder";
    }
    // Writes "notification N", where N is the binding count of the former instance, read from the
    // data pointer while the notification runs; a null pointer counts as 0. If the announcing
    // component holds no instance at that moment, "no current layout" is written first.
    void OnNotify(s32 type, s32, void* data) override
    {
        if (type != sltCoLayouts::E_LAYOUT_CHANGED)
            return;
        const auto* old = static_cast<const sltLayoutInstance*>(data);
        const sltCoLayouts* announcing = sltCoLayouts::s_GetAnnouncing();
        if (announcing && !announcing->GetLayoutInstance())
            m_rEvents.push_back("no current layout");
        m_rEvents.push_back("notification " + std::to_string(old ? old->GetBindings().size() : 0));
    }

private:
    std::vector<std::string>& m_rEvents;
};
} // namespace

class LayoutChoiceComponent : public sltLayoutComponentWorld
{};

TEST_F(LayoutChoiceComponent, DrawIsReproducible)
{
    std::vector<std::string> paths;
    // Layout i gets i + 1 entries, so the number of bindings alone tells which candidate was
    // built: layout 3 yields 4.
    for (u32 i = 0; i < 5; ++i)
    {
        paths.push_back("house_" + std::to_string(i) + ".layout");
        Layout(paths.back().c_str(), "", std::vector<sltELayoutEntryType>(i + 1, sltELayoutEntryType_DUMMY));
    }
    sltCoLayouts* layouts = LayoutsOf(Building(paths));
    ASSERT_EQ(5u, layouts->GetCandidates().size());
    for (u32 seed : {0u, 1u, 0x5eed1234u, 0xFFFFFFFFu, 77u})
    {
        SCOPED_TRACE(seed);
        layouts->SetSeed(seed);
        // A second generator with the same seed predicts the draw: its first number modulo the
        // five candidates is the index expected. A first number of 13 would mean index 3 and an
        // instance of 4 bindings.
        oxRandom reference(seed);
        const u32 expected = reference.Next() % 5u;
        layouts->Rebuild(false);
        EXPECT_EQ(layouts->GetCandidates()[expected], layouts->GetCurrentLayout());
        ASSERT_NE(nullptr, layouts->GetLayoutInstance());
        EXPECT_EQ(expected + 1u, layouts->GetLayoutInstance()->GetBindings().size());
        // A build adds to the messages, so an unchanged count shows that the repeated call kept
        // the instance.
        const size_t messages = m_vMessages.size();
        layouts->Rebuild(false);
        EXPECT_EQ(layouts->GetCandidates()[expected], layouts->GetCurrentLayout());
        // Nothing changed: no second build.
        EXPECT_EQ(messages, m_vMessages.size());
    }
}

TEST_F(LayoutChoiceComponent, RefusedCandidatesLeaveNoLayout)
{
    sltLayoutDefinition* definition = Layout("refused.layout", "", {sltELayoutEntryType_DUMMY});
    // These components live on the stack and belong to no entity, so the test calls OnDestroy
    // itself at the end.
    sltRefusingLayouts layouts;
    layouts.AddCandidate(definition);
    // The Error is logged once per call, with either argument, which gives the count of 2 below.
    layouts.Rebuild(false);
    layouts.Rebuild(true);
    EXPECT_EQ(nullptr, layouts.GetLayoutInstance());
    EXPECT_EQ(nullptr, layouts.GetCurrentLayout());
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR, "[sltCoLayouts] : Definition Filter failed."));
    // Without candidates there is nothing to report.
    sltCoLayouts empty;
    empty.Rebuild(true);
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR, "[sltCoLayouts] : Definition Filter failed."));
    layouts.OnDestroy();
    empty.OnDestroy();
}

TEST_F(LayoutChoiceComponent, TagsTextInAnotherCaseDoesNotRebuild)
{
    Layout("text.layout", "", {sltELayoutEntryType_DUMMY});
    sltCoLayouts* layouts = LayoutsOf(Building({"text.layout"}));
    // The semicolon separates tags, so this text sets two of them.
    layouts->SetTagsText(oxString("Res;Old"));
    EXPECT_EQ(TagsOf({"Res", "Old"}).GetTags(), layouts->GetTags(false).GetTags());
    // The count is taken after the first text, so it isolates the later ones: no message for the
    // same letters in another case, exactly one for a different tag.
    const size_t messages = m_vMessages.size();
    layouts->SetTagsText(oxString("res;OLD"));
    EXPECT_EQ(messages, m_vMessages.size());
    layouts->SetTagsText(oxString("Com"));
    EXPECT_EQ(messages + 1, m_vMessages.size());
    EXPECT_EQ(TagsOf({"Com"}).GetTags(), layouts->GetTags(true).GetTags());
}

// "Tag" reads and writes the tags text with the setter's rules. The CONDITIONS
// section's set has no variable, so nothing answers under "MenuCondition".
TEST_F(LayoutChoiceComponent, PropertySetTagAndMenuCondition)
{
    Layout("prop.layout", "", {sltELayoutEntryType_DUMMY});
    sltCoLayouts* layouts = LayoutsOf(Building({"prop.layout"}));
    layouts->SetTagsText(oxString("Res"));
    mpProperty* tagNode = layouts->GetProperty("Tag");
    ASSERT_NE(nullptr, tagNode);
    mpBaseVariable* tag = tagNode->GetVariable(layouts);
    ASSERT_NE(nullptr, tag);
    oxString text;
    ASSERT_TRUE(tag->ToString(text));
    EXPECT_STREQ("Res", text.c_str());

    const size_t messages = m_vMessages.size();
    // FromString reports success even when the text differs only in case and nothing is rebuilt.
    ASSERT_TRUE(tag->FromString(oxString("RES")));
    EXPECT_EQ(messages, m_vMessages.size()) << "same text in another case";
    ASSERT_TRUE(tag->FromString(oxString("Com;Old")));
    EXPECT_EQ(messages + 1, m_vMessages.size());
    EXPECT_EQ(TagsOf({"Com", "Old"}).GetTags(), layouts->GetTags(false).GetTags());

    // "MenuCondition" is a node without a variable of its own.
    mpProperty* menu = layouts->GetProperty("MenuCondition");
    // Passes for a missing node as well as for a node without a variable; either way there is no
    // value to read or write.
    EXPECT_EQ(nullptr, menu ? menu->GetVariable(layouts) : nullptr);
    EXPECT_EQ(nullptr, layouts->GetProperty("Tags"));
}

TEST_F(LayoutChoiceComponent, MergeTags)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> held, merged, expected;
    };
    const std::vector<Case> cases = {
        {"ancestor of a held tag: held stays", {"ResLow"}, {"Res"}, {"ResLow"}},
        {"same group: replaced", {"Old"}, {"New"}, {"New"}},
        {"held itself", {"Old", "Res"}, {"Old"}, {"Old", "Res"}},
        {"other family: appended", {"Old"}, {"Res"}, {"Old", "Res"}},
        {"below a held tag: appended", {"Res"}, {"ResLow"}, {"Res", "ResLow"}},
        {"into nothing", {}, {"Com", "Old"}, {"Com", "Old"}},
        {"the group's tag is replaced in place", {"Old", "Res"}, {"New"}, {"New", "Res"}},
    };
    Layout("merge.layout", "", {sltELayoutEntryType_DUMMY});
    sltCoLayouts* layouts = LayoutsOf(Building({"merge.layout"}));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The third argument chooses between replacing and merging. The first call replaces, which
        // wipes what the previous row left on the shared component; the second merges. In the last
        // row Old and Res are held, New takes the place of Old because both are of one group, and
        // Res stays.
        layouts->SetTags(TagsOf(c.held), false, false);
        layouts->SetTags(TagsOf(c.merged), false, true);
        EXPECT_EQ(TagsOf(c.expected).GetTags(), layouts->GetTags(false).GetTags());
    }
}

TEST_F(LayoutChoiceComponent, ManagerHooks)
{
    Layout("hook.layout", "", {sltELayoutEntryType_DUMMY, sltELayoutEntryType_TREE});
    ceEntity* plain = Building({"hook.layout"});
    ceEntity* site = Building({"hook.layout"}, true);
    // This is a reference to the manager's own list, so the release further down shows up in it
    // without asking again.
    const oxVector<sltCoLayouts*>& listed = m_pLayouts->GetLayoutComponents();
    ASSERT_EQ(2u, listed.size());
    EXPECT_EQ(LayoutsOf(plain), listed[0]);
    EXPECT_EQ(LayoutsOf(site), listed[1]);
    // Built at once without construction state; listed but not built with one.
    EXPECT_NE(nullptr, LayoutsOf(plain)->GetLayoutInstance());
    EXPECT_EQ(nullptr, LayoutsOf(site)->GetLayoutInstance());
    EXPECT_EQ(2u, CountKind(LayoutsOf(plain), sltELayoutEntryType_TREE) +
                      CountKind(LayoutsOf(plain), sltELayoutEntryType_DUMMY));
    // Releasing the entity must also take its component off the list; otherwise the manager would
    // keep a pointer to a component that is gone.
    m_pEntities->ReleaseEntity(plain);
    ASSERT_EQ(1u, listed.size());
    EXPECT_EQ(LayoutsOf(site), listed[0]);
}

TEST_F(LayoutChoiceComponent, NotificationThenMessageWithTheOldInstanceAlive)
{
    Layout("a.layout", "", {sltELayoutEntryType_DUMMY, sltELayoutEntryType_DUMMY, sltELayoutEntryType_DUMMY});
    Layout("b.layout", "", {sltELayoutEntryType_DUMMY});
    ceEntity* entity = Building({"a.layout"});
    sltCoLayouts* layouts = LayoutsOf(entity);
    ASSERT_EQ(3u, layouts->GetLayoutInstance()->GetBindings().size());
    std::vector<std::string> events;
    sltLayoutNotificationRecorder recorder(events);
    recorder.Register();
    // Only the message about this entity counts; a change of another component would otherwise add
    // to the events.
    boost::signals2::connection connection = m_pMessenger->Connect([&](const cmeMessage& message) {
        if (message.GetType() == sltCoLayouts::E_LAYOUT_CHANGED && message.GetData() == entity)
            events.push_back("message");
    });
    layouts->SetDefinition(m_pLayouts->GetLayout("b.layout"));
    // The lambda and the recorder both write to the local events, so both are cut off before the
    // comparison.
    connection.disconnect();
    recorder.Unregister();
    // The 3 is the count of a.layout, so the old instance could still be read during the
    // notification, and that came before the message.
    EXPECT_EQ((std::vector<std::string>{"notification 3", "message"}), events);
    EXPECT_EQ(1u, layouts->GetLayoutInstance()->GetBindings().size());
}

TEST_F(LayoutChoiceComponent, DestroyingTheComponentAnnouncesItsLayoutGone)
{
    Layout("a.layout", "", {sltELayoutEntryType_DUMMY, sltELayoutEntryType_DUMMY});
    ceEntity* entity = Building({"a.layout"});
    ASSERT_EQ(2u, LayoutsOf(entity)->GetLayoutInstance()->GetBindings().size());
    std::vector<std::string> events;
    sltLayoutNotificationRecorder recorder(events);
    recorder.Register();
    // Called on the component directly while the entity stays, so the events come from this call
    // alone.
    LayoutsOf(entity)->OnDestroy();
    recorder.Unregister();
    // The decorations of the former layout are taken down while its bindings still exist.
    EXPECT_EQ((std::vector<std::string>{"no current layout", "notification 2"}), events);
    // The announcing component is known only during the announcement; a pointer left set would
    // refer to a destroyed component.
    EXPECT_EQ(nullptr, sltCoLayouts::s_GetAnnouncing());
}
