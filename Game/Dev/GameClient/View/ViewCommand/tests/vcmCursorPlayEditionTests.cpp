/*
 * Runs the play cursor command and the base class of the edition commands against the fixture's
 * recording receivers. The cursor tests set the pick hits or the scene kind on m_Receivers,
 * execute a command and read the selection or the picking flag back. The edition test uses a
 * command that counts its Do and Undo calls and a history that keeps the copies it is handed. That
 * history registers itself when constructed, so the point at which it is declared decides which
 * commands find one.
 */
#include "vcmViewTestReceivers.h"

#include "oxXML.h"
#include "vcmCommandCursorPlay.h"
#include "vcmCommandEdition.h"
#include "vcmEditionHistory.h"

TEST_F(vcmViewCommandFixture, CursorPlayAcceptsItsEventsOnly)
{
    struct Case
    {
        // The event name is matched without regard to case, as the lower-case row shows; a number
        // such as "0" is refused, not taken as an event.
        const char* first;
        const char* second;
        bool ok;
        // Parsed from the second parameter: "42" gives 42, while a file name or no parameter gives
        // 0.
        u32 ticket;
        const char* param;
    } cases[] = {
        {"MouseDownLeft", nullptr, true, 0, ""},
        {"supprwithticket", "42", true, 42, "42"},
        {"SupprWithTicket", "", true, 0, ""},
        {"Upgrade", "Data/Design/B.class", true, 0, "Data/Design/B.class"},
        {"SetMode", "x", false, 0, ""},
        {"SetOptions", nullptr, false, 0, ""},
        {"0", nullptr, false, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first);
        vcmCommandCursorPlay command(&m_Desc);
        ASSERT_EQ(c.ok, InitWith(command, c.first, c.second));
        // A refused command has no values worth reading, so the getters are checked for accepted
        // events alone.
        if (!c.ok)
            continue;
        EXPECT_EQ(c.ticket, command.GetTicket());
        EXPECT_STREQ(c.param, command.GetParam1().c_str());
        EXPECT_FLOAT_EQ(2.0f, command.GetRayOrigin().y);
    }
}

TEST_F(vcmViewCommandFixture, CursorPlayLeftClickStopsAtTheGroundAndDeselects)
{
    ceEntity* building = vcmFakeEntity(9);
    // The ground hit carries an entity too, so if the click selects nothing, the reason is the
    // component type and not a missing entity.
    vcmPickHit ground;
    ground.m_iKind = vcmPickHit::E_KIND_COMPONENT;
    ground.m_iComponentType = vcmCommandCursorPlay::E_COMPONENT_LANDSCAPE;
    ground.m_pEntity = vcmFakeEntity(8);
    vcmPickHit hit;
    hit.m_iKind = vcmPickHit::E_KIND_ENTITY;
    hit.m_pEntity = building;

    // Something is selected beforehand; otherwise a click that did nothing would look the same as
    // one that deselects.
    m_Receivers.m_Selection[vcmECursorKind_PLAY] = {vcmFakeEntity(7)};
    m_Receivers.m_Hits = {ground, hit};
    vcmCommandCursorPlay click(&m_Desc);
    ASSERT_TRUE(InitWith(click, "MouseDownLeft", nullptr));
    EXPECT_TRUE(click.Execute());
    EXPECT_EQ(nullptr, m_Receivers.GetFirstSelected(vcmECursorKind_PLAY));

    // The same command runs again without a new Init: the hits are looked up at Execute, so with
    // the ground gone the building is now reached.
    m_Receivers.m_Hits = {hit};
    EXPECT_TRUE(click.Execute());
    EXPECT_EQ(building, m_Receivers.GetFirstSelected(vcmECursorKind_PLAY));

    m_Receivers.m_Journal.clear();
    vcmCommandCursorPlay deselect(&m_Desc);
    ASSERT_TRUE(InitWith(deselect, "Deselect", nullptr));
    EXPECT_TRUE(deselect.Execute());
    EXPECT_EQ(nullptr, m_Receivers.GetFirstSelected(vcmECursorKind_PLAY));
    m_Receivers.m_Journal.clear();
    EXPECT_TRUE(deselect.Execute()); // nothing selected: no selection change
    EXPECT_TRUE(m_Receivers.m_Journal.empty());
}

namespace
{
class vcmTestEdition : public vcmCommandEdition
{
public:
    vcmTestEdition(ccmCommandDesc* desc, bool record) : vcmCommandEdition(desc, record) {}
    ccmCommand* Clone() override { return OX_NEW(E_POOL) vcmTestEdition(m_pDesc, true); }
    vcmCommandEdition* Duplicate() override
    {
        // The true given here is not final: CopyEditionFields brings over the source's record
        // state. The counters are not part of the base class and start at 0.
        vcmTestEdition* copy = OX_NEW(E_POOL) vcmTestEdition(m_pDesc, true);
        copy->CopyEditionFields(*this);
        return copy;
    }
    bool Do() override
    {
        ++m_iDone;
        return true;
    }
    bool Undo() override
    {
        ++m_iUndone;
        return true;
    }
    int m_iDone = 0;
    int m_iUndone = 0;
};

// Owns what Append receives and deletes it at the end, so a test must not delete a recorded copy
// itself.
class vcmTestHistory : public vcmEditionHistory
{
public:
    vcmTestHistory() { s_Register(this); }
    ~vcmTestHistory() override
    {
        for (vcmCommandEdition* copy : m_vRecorded)
            OX_DELETE(copy);
    }
    void Append(vcmCommandEdition* copy) override { m_vRecorded.push_back(copy); }
    std::vector<vcmCommandEdition*> m_vRecorded;
};
} // namespace

TEST_F(vcmViewCommandFixture, CursorPlaySwitchesActorPickingOnOnlyAroundItsGameScenePick)
{
    for (const bool game : {true, false})
    {
        SCOPED_TRACE(game);
        m_Receivers.m_bGameScene = game;
        // Preset to the opposite of the expected value, so the check fails if the pick never took
        // place.
        m_Receivers.m_bActorPickingAtPick = !game;
        vcmCommandCursorPlay click(&m_Desc);
        ASSERT_TRUE(InitWith(click, "MouseDownLeft", nullptr));
        EXPECT_TRUE(click.Execute());
        EXPECT_EQ(game, m_Receivers.m_bActorPickingAtPick);
        EXPECT_FALSE(m_Receivers.m_bActorPicking) << "off again after the pick";
    }
}

TEST_F(vcmViewCommandFixture, EditionRecordsOnlyWhenAskedAndUndoComesFromTheRecord)
{
    // Stands before the history on purpose: a recording command that finds none must fail without
    // calling Do.
    vcmTestEdition orphan(&m_Desc, true);
    EXPECT_FALSE(orphan.Execute()); // no history: nothing done
    EXPECT_EQ(0, orphan.m_iDone);

    vcmTestEdition copy(&m_Desc, false);
    EXPECT_TRUE(copy.Execute()); // a copy runs without a history
    EXPECT_EQ(1, copy.m_iDone);

    vcmTestHistory history;
    // Built as not recording; Init is what switches recording on.
    vcmTestEdition posted(&m_Desc, false);
    ASSERT_TRUE(posted.Init(nullptr, nullptr));
    EXPECT_TRUE(posted.IsRecord());
    EXPECT_TRUE(posted.Execute());
    ASSERT_EQ(1u, history.m_vRecorded.size());
    EXPECT_NE(&posted, history.m_vRecorded[0]); // a copy is kept, not the command
    EXPECT_FALSE(history.m_vRecorded[0]->IsRecord());
    EXPECT_STREQ("TEST", posted.GetTypeName());

    // The Undo value 1 makes Execute call Undo in place of Do. No Init is called on this command,
    // so the history stays at one copy.
    oxXML doc;
    ASSERT_TRUE(doc.Parse("<Command>TEST<Undo>1</Undo></Command>"));
    vcmTestEdition replayed(&m_Desc, false);
    ASSERT_TRUE(replayed.Serialize(doc.GetFirstChild(), true));
    EXPECT_TRUE(replayed.Execute());
    EXPECT_EQ(1, replayed.m_iUndone);
    EXPECT_EQ(0, replayed.m_iDone);
    EXPECT_EQ(1u, history.m_vRecorded.size());

    // A direct duplicate still records, unlike the copy in the history. It belongs to the caller,
    // hence the delete.
    vcmCommandEdition* duplicate = posted.Duplicate();
    EXPECT_TRUE(static_cast<vcmTestEdition*>(duplicate)->IsRecord());
    EXPECT_FALSE(duplicate->IsUndo());
    OX_DELETE(duplicate);
}
