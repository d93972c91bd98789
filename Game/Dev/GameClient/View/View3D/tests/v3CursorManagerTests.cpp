// The cursor manager: the cursors and cameras it makes, the input reaching the
// active cursor, the guarded switches, the requests and removals read a frame
// later, the selection messages, the arrow moves, and its scene chunk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <typeinfo>

#include "TestSupport/cbSettingsBody.h"
#include "TestSupport/tfGolden.h"
#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "cglLinks.h"
#include "cglTimeDesc.h"
#include "dbCursorManager.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxStreamBin.h"
#include "oxString.h"
#include "sbSimMessenger.h"
#include "v3CursorAvatar.h"
#include "v3CursorBuildingEditor.h"
#include "v3CursorCamera.h"
#include "v3CursorCameraAvatar.h"
#include "v3CursorCameraChase.h"
#include "v3CursorCameraEV.h"
#include "v3CursorCameraFlyby.h"
#include "v3CursorCameraGame.h"
#include "v3CursorCameraVisit.h"
#include "v3CursorEV.h"
#include "v3CursorLandscape.h"
#include "v3CursorManager.h"
#include "v3CursorParticles.h"
#include "v3CursorPlacement.h"
#include "v3CursorPlanetEditor.h"
#include "v3CursorPlay.h"
#include "v3CursorTestSupport.h"
#include "v3CursorVisit.h"
#include "vbActionMapManager.h"

namespace
{
// A manager whose cursors record their calls; its cameras are the real ones.
class RecordingCursorManager : public v3CursorManager
{
public:
    // The log belongs to the caller and has to outlive the manager, since every cursor made here
    // gets the pointer.
    RecordingCursorManager(const vcmViewContext* context, v3CallLog* log) : v3CursorManager(context), m_pLog(log) {}

    // The types in the order in which they were asked for, which is not the order of the indices.
    std::vector<s32> m_vCreated;

protected:
    v3Cursor* CreateCursor(s32 type) override
    {
        m_vCreated.push_back(type);
        return OX_NEW(1) v3RecordingCursor(m_pLog);
    }

private:
    v3CallLog* m_pLog;
};

// The stream is shared because cbSave takes it as a shared pointer while the test still needs it
// to read the bytes back.
std::shared_ptr<oxStreamBin> CursorWriter()
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    return out;
}
std::shared_ptr<oxStreamBin> CursorReader(const std::vector<u8>& bytes)
{
    auto in = std::make_shared<oxStreamBin>();
    in->CopyFromBuffer(bytes.data(), (u32)bytes.size());
    // Reading has to start at the first byte of the copy.
    in->Seek(0, oxStream::E_SEEK_BEGIN);
    in->SetSerializeMode(oxStreamIO::E_IO_READ);
    return in;
}
std::vector<u8> CursorBytes(oxStreamBin& written)
{
    const u8* p = static_cast<const u8*>(written.GetBuffer());
    return std::vector<u8>(p, p + written.GetSize());
}

// The keys the held-event poll finds down.
u32 g_uCursorKeyDown = 0;
// One key at most is down at a time, so a test moves the camera along a single axis.
bool CursorKeyDown(u32 key) { return key == g_uCursorKeyDown; }

// SetUp stops after Init and leaves ignition to the tests, because some of them check the manager
// before it or ignite it under different settings. The action mapper and the simulation messenger
// are started first and ended last, around the manager that uses them.
class CursorManager : public v3CursorWorldTest
{
protected:
    void SetUp() override
    {
        v3CursorWorldTest::SetUp();
        ASSERT_TRUE(m_oMapper.Init());
        ASSERT_TRUE(m_oSim.Init());
        m_oIgnition.m_pActionMapper = &m_oMapper;
        m_pManager = std::make_unique<RecordingCursorManager>(&m_oContext, &m_vCalls);
        ASSERT_TRUE(m_pManager->Init());
        // Drops whatever the cursors recorded during Init, so that a test sees only its own calls.
        m_vCalls.clear();
    }
    void TearDown() override
    {
        cglLinks::s_Get().m_pfnKeyDown = nullptr;
        g_uCursorKeyDown = 0;
        // One test replaces the manager by its own and leaves this pointer empty. Stop also runs
        // for a manager that was never ignited or that a test has stopped already, so it has to
        // bear both.
        if (m_pManager)
        {
            m_pManager->Stop();
            m_pManager->Exit();
            m_pManager.reset();
        }
        m_oSim.Exit();
        m_oMapper.Exit();
        v3CursorWorldTest::TearDown();
    }
    void Ignite()
    {
        // A failed assertion leaves only this helper and not the test that called it, which then
        // goes on with a manager that is not ignited.
        ASSERT_TRUE(m_pManager->Ignite(m_oIgnition));
        // The events of the tests are bound in the GAME map, so it has to be on the mapper before
        // they can reach a cursor.
        m_oMapper.PushActionMap(vbEActionMap_GAME);
        m_vCalls.clear();
    }
    // The cast holds because RecordingCursorManager makes nothing but recording cursors. The index
    // has to be in range, since the manager answers null for others and the result is dereferenced
    // at once.
    v3RecordingCursor& CursorAt(s32 type)
    {
        return *static_cast<v3RecordingCursor*>(m_pManager->GetCursorByIndex(type));
    }
    // An unknown path and a property without a variable both give "none", so a row can expect a
    // path to be absent without a null check of its own.
    std::string Property(const char* path)
    {
        mpProperty* property = m_pManager->GetProperty(path);
        mpBaseVariable* variable = property ? property->GetVariable(m_pManager.get()) : nullptr;
        if (!variable)
            return "none";
        oxString text;
        variable->ToString(text);
        return text.c_str();
    }
    size_t RangeAsserts() const
    {
        // Text and module both have to match, so asserts from elsewhere do not disturb the counts.
        return m_oLog.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ASSERT && r.m_sText == "Cursor index out of range" &&
                   r.m_sModule == "CURSORMANAGER";
        });
    }
    std::vector<u8> Save()
    {
        auto out = CursorWriter();
        cbSave save(37, 0);
        save.SetStream(out);
        EXPECT_TRUE(m_pManager->SceneSerialize(*out, save));
        return CursorBytes(*out);
    }
    bool Load(const std::vector<u8>& bytes)
    {
        auto in = CursorReader(bytes);
        cbSave load(37, 0);
        load.SetStream(in);
        const bool ok = m_pManager->SceneSerialize(*in, load);
        // Checked for refused chunks as well: a damaged one has to be passed over to its end, or
        // whatever follows it in a scene would be read from the wrong place.
        EXPECT_EQ(in->GetSize(), in->Tell()) << "the chunk is read to its end";
        return ok;
    }
    // A chunk of that version holding the given bytes.
    static std::vector<u8> Chunk(u16 version, const std::vector<u8>& body)
    {
        auto out = CursorWriter();
        {
            // The tag's scope closes before the bytes are taken, so whatever it writes when it
            // ends is part of them.
            cbSerializeTag tag(*out, version);
            if (!body.empty())
                out->Serialize((void*)body.data(), 1, (u32)body.size());
        }
        return CursorBytes(*out);
    }

    // Sets the static save version for the length of one test. Doing it in a constructor and
    // destructor puts it back to 0 even when SetUp or the test stops early, and it is in force
    // before the members declared below are made.
    struct SaveVersion
    {
        SaveVersion() { cbSave::s_uCurrentVersion = 21; }
        ~SaveVersion() { cbSave::s_uCurrentVersion = 0; }
    } m_oSaveVersion;
    vbActionMapManager m_oMapper;
    sbSimMessenger m_oSim;
    cmIgniteContext m_oIgnition;
    // Declared ahead of the manager and therefore destroyed after it, as the recording cursors
    // hold a pointer to this log.
    v3CallLog m_vCalls;
    std::unique_ptr<RecordingCursorManager> m_pManager;
};

TEST_F(CursorManager, InitMakesEveryCursorAndCameraNamedAndNumberedByItsType)
{
    // Type 8 is made before type 7, yet the loop below finds each cursor at the index of its own
    // type. The place in the list must come from the type and not from the order of creation.
    EXPECT_EQ((std::vector<s32>{0, 1, 2, 3, 4, 5, 6, 8, 7}), m_pManager->m_vCreated);
    ASSERT_EQ(9u, m_pManager->GetCursorCount());
    ASSERT_EQ(6u, m_pManager->GetCursorCameraCount());
    const char* const cursorNames[] = {"PLAY",          "PLACEMENT", "BUILDINGEDITOR", "LANDSCAPE", "EARTHVIEW",
                                       "PLANET_EDITOR", "AVATAR",    "VISIT",          "PARTICLES"};
    for (s32 i = 0; i < 9; ++i)
    {
        EXPECT_STREQ(cursorNames[i], m_pManager->GetCursorByIndex(i)->GetName().c_str());
        EXPECT_EQ(i, m_pManager->GetCursorByIndex(i)->GetId());
    }
    const char* const cameraNames[] = {"GAME", "FLYBY", "EARTHVIEW", "GAME_AVATAR", "GAME_CHASE", "GAME_VISIT"};
    const std::type_info* cameraClasses[] = {&typeid(v3CursorCameraGame),  &typeid(v3CursorCameraFlyby),
                                             &typeid(v3CursorCameraEV),    &typeid(v3CursorCameraAvatar),
                                             &typeid(v3CursorCameraChase), &typeid(v3CursorCameraVisit)};
    for (s32 i = 0; i < 6; ++i)
    {
        v3CursorCamera* camera = m_pManager->GetCursorCameraByIndex(i);
        EXPECT_STREQ(cameraNames[i], camera->GetName().c_str());
        EXPECT_EQ(i, camera->GetId());
        EXPECT_EQ(*cameraClasses[i], typeid(*camera)) << cameraNames[i];
    }
    // 9 is one past the last cursor. Asking for an index outside the range gives null, in contrast
    // to switching to one.
    EXPECT_EQ(nullptr, m_pManager->GetCursorByIndex(9));
    EXPECT_EQ(nullptr, m_pManager->GetCursorCameraByIndex(-1));
    // Nothing is active before Ignite.
    EXPECT_EQ(nullptr, m_pManager->GetCursorState());
    EXPECT_EQ(nullptr, m_pManager->GetCursorCamera());
    // The cursors' and cameras' properties under their type names.
    const struct
    {
        const char* m_szPath;
        const char* m_szValue;
    } rows[] = {{"CURSOR/PLAY/CursorId", "0"},
                {"CURSOR/PLACEMENT/CursorId", "1"},
                {"CURSOR/PARTICLES/CursorId", "8"},
                {"CURSORCAMERA/GAME/CursorId", "0"},
                {"CURSORCAMERA/GAME_VISIT/CursorId", "5"},
                {"CURSOR/COUNT/CursorId", "none"}};
    for (const auto& row : rows)
        EXPECT_EQ(row.m_szValue, Property(row.m_szPath)) << row.m_szPath;
}

TEST_F(CursorManager, TheGameMakesTheConcreteCursorOfEachType)
{
    // The manager and the view context are reached through statics, so the fixture's manager has
    // to be gone before another is made. Otherwise the checks below could not tell which of the
    // two had answered.
    m_pManager->Exit();
    m_pManager.reset();
    v3CursorManager manager(&m_oContext);
    ASSERT_TRUE(manager.Init());
    const std::type_info* classes[] = {
        &typeid(v3CursorPlay),      &typeid(v3CursorPlacement), &typeid(v3CursorBuildingEditor),
        &typeid(v3CursorLandscape), &typeid(v3CursorEV),        &typeid(v3CursorPlanetEditor),
        &typeid(v3CursorAvatar),    &typeid(v3CursorVisit),     &typeid(v3CursorParticles)};
    for (s32 i = 0; i < 9; ++i)
        EXPECT_EQ(*classes[i], typeid(*manager.GetCursorByIndex(i))) << i;
    EXPECT_EQ(&manager, v3CursorManager::s_FindInstance());
    EXPECT_EQ(&m_oContext, v3Cursor::s_GetViewContext());
    EXPECT_EQ(&m_oContext, v3CursorCamera::s_GetViewContext());
    // The concrete cursors leave the arrows to the camera.
    ASSERT_TRUE(manager.Ignite(m_oIgnition));
    camEvent right;
    // The right arrow, key 0x27. Half a second moves the camera by 0.5 along x, one unit per
    // second at the default speed.
    right.m_uCode = 0x12702;
    cglTimeDesc time;
    time.m_fDeltaTime = 0.5f;
    right.m_pTimeDesc = &time;
    manager.OnCursorArrow(right);
    EXPECT_FLOAT_EQ(0.5f, manager.GetCursorCamera()->GetPosition().x);
    // TearDown looks only at the fixture's own pointer, which is empty here, so this local manager
    // has to be stopped and ended by hand.
    manager.Stop();
    manager.Exit();
}

TEST_F(CursorManager, AfterIgnitionInputReachesThePlayCursorWithoutActivate)
{
    Ignite();
    ASSERT_EQ(&CursorAt(v3ECursorType_PLAY), m_pManager->GetCursorState());
    EXPECT_EQ(m_pManager->GetCursorCameraByIndex(v3ECursorCameraType_GAME), m_pManager->GetCursorCamera());
    // Modifiers do not stop these events: the left button with ALT, or its release with SHIFT,
    // gives the same call as without. An empty call stands for an event that is bound and taken
    // but leaves nothing in the log.
    const struct
    {
        u32 m_uCode;
        const char* m_szCall;
    } rows[] = {{0x20008, "PLAY:MouseDownLeft"},
                {0x20008 | camEEventFlag_ALT, "PLAY:MouseDownLeft"},
                {0x20009 | camEEventFlag_SHIFT, "PLAY:MouseUpLeft"},
                {0x2000D | camEEventFlag_CTRL, "PLAY:MouseDownRight"},
                {0x2000E, ""}, // the base's answer: nothing recorded
                {0x20004 | camEEventFlag_CTRL, "PLAY:MouseMove"},
                {0x20006, "PLAY:MouseMove"},
                {0x12E02, "PLAY:CursorSuppr"},
                {0x11B02, ""}};
    for (const auto& row : rows)
    {
        m_vCalls.clear();
        camEvent event;
        event.m_uCode = row.m_uCode;
        // True only says that some binding took the event. Which cursor method it reached is told
        // by the log.
        EXPECT_TRUE(m_oMapper.ProcessEvent(event)) << std::hex << row.m_uCode;
        EXPECT_EQ(row.m_szCall[0] ? v3CallLog{row.m_szCall} : v3CallLog{}, m_vCalls) << std::hex << row.m_uCode;
    }
    // An event nobody bound stays with the mapper.
    camEvent other;
    // The left button is bound plain and with ALT, but not with ALT and SHIFT together. The
    // modifiers have to match a binding exactly, so the mapper must answer false here.
    other.m_uCode = 0x20008 | camEEventFlag_ALT | camEEventFlag_SHIFT;
    EXPECT_FALSE(m_oMapper.ProcessEvent(other));
}

TEST_F(CursorManager, TheMousePositionReachesTheDisplayCursorEvenWithoutAnActiveCursor)
{
    dbCursorManager display;
    Ignite();
    m_pManager->SetCursor(v3ECursorType_BUILDINGEDITOR);
    EXPECT_EQ(dbCursorType_BUILDINGEDITOR, display.GetCursorType());
    camEvent move;
    move.m_uCode = 0x20004;
    move.m_iX = 12;
    move.m_iY = 34;
    m_pManager->OnMouseMove(move);
    EXPECT_EQ(P2s32(12, 34), display.GetCursorPosition());
    // After Stop no cursor is active. Mouse moves must still reach the display cursor, while a
    // button press has nobody to go to and is dropped without a call.
    m_pManager->Stop();
    m_vCalls.clear();
    // Only x is changed, so the 34 expected below is the y of the earlier move.
    move.m_iX = 56;
    m_pManager->OnMouseMove(move);
    EXPECT_EQ(P2s32(56, 34), display.GetCursorPosition());
    m_pManager->OnMouseDownLeft(move);
    EXPECT_TRUE(m_vCalls.empty());
}

TEST_F(CursorManager, ASwitchOutOfRangeIsReportedAndChangesNothing)
{
    Ignite();
    // 9 is the first index past the nine cursors, 1000 lies far beyond them, and -1 has to be
    // caught although it is smaller than the size.
    for (const s32 index : {9, -1, 1000})
    {
        m_vCalls.clear();
        const size_t before = RangeAsserts();
        m_pManager->SetCursor(index);
        EXPECT_EQ(before + 1, RangeAsserts()) << index;
        EXPECT_EQ(&CursorAt(v3ECursorType_PLAY), m_pManager->GetCursorState()) << index;
        EXPECT_TRUE(m_vCalls.empty()) << index;
        // There are only six cameras, so 9 and 1000 are replaced by 6, the first index that is out
        // of range for them; -1 is passed on as it is.
        m_pManager->SetCursorCamera(index < 9 ? index : 6);
        EXPECT_EQ(before + 2, RangeAsserts()) << index;
        EXPECT_EQ(m_pManager->GetCursorCameraByIndex(0), m_pManager->GetCursorCamera()) << index;
    }
    // The text is the same for cursors and cameras, so the failed condition is compared too, to
    // tell which of the two checks reported.
    EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, "Cursor index out of range", "_iCursor < m_vpCursor.size()"));
    EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, "Cursor index out of range", "_iCursor < m_vpCursorCamera.size()"));

    // A switch deactivates the old cursor and activates the new one, even when they are the same.
    m_vCalls.clear();
    m_pManager->SetCursor(v3ECursorType_PLACEMENT);
    m_pManager->SetCursor(v3ECursorType_PLACEMENT);
    EXPECT_EQ(
        (v3CallLog{"PLAY:Activate(0)", "PLACEMENT:Activate(1)", "PLACEMENT:Activate(0)", "PLACEMENT:Activate(1)"}),
        m_vCalls);
    m_pManager->SetCursorCamera(v3ECursorCameraType_FLYBY);
    EXPECT_EQ(m_pManager->GetCursorCameraByIndex(1), m_pManager->GetCursorCamera());
}

TEST_F(CursorManager, TheByNameSwitchesTakeValueNamesOrNumbersAndReportTheRest)
{
    Ignite();
    // A whole number in range is taken like a name, but "3x" is not read as 3. CURSOR is not the
    // name of a camera, and an empty name is refused like any other unknown one.
    const struct
    {
        bool m_bCamera;
        const char* m_szName;
        s32 m_iActive; // -1: refused
    } rows[] = {{false, "PLACEMENT", 1}, {false, "7", 7},    {false, "NOPE", -1},     {false, "3x", -1},
                {false, "", -1},         {true, "FLYBY", 1}, {true, "GAME_CHASE", 4}, {true, "CURSOR", -1},
                {true, "2", 2},          {false, "PLAY", 0}};
    // The last accepted index of each kind is carried over the rows. A refused name therefore has
    // to leave both active ones as they were, and a switch of the cursor must not touch the camera
    // or the other way round.
    s32 cursor = 0;
    s32 camera = 0;
    for (const auto& row : rows)
    {
        const bool ok =
            row.m_bCamera ? m_pManager->SetCursorCameraByName(row.m_szName) : m_pManager->SetCursorByName(row.m_szName);
        EXPECT_EQ(row.m_iActive >= 0, ok) << row.m_szName;
        if (row.m_iActive >= 0)
            (row.m_bCamera ? camera : cursor) = row.m_iActive;
        else
            EXPECT_TRUE(m_oLog.Has(oxLogType_ERROR_BUILD, std::string(row.m_bCamera ? "Unknown Cursor Camera name: <"
                                                                                    : "Unknown Cursor name: <") +
                                                              row.m_szName + ">"))
                << row.m_szName;
        EXPECT_EQ(m_pManager->GetCursorByIndex(cursor), m_pManager->GetCursorState()) << row.m_szName;
        EXPECT_EQ(m_pManager->GetCursorCameraByIndex(camera), m_pManager->GetCursorCamera()) << row.m_szName;
    }
}

TEST_F(CursorManager, ACursorRequestSwitchesAtTheNextFramesUpdate)
{
    Ignite();
    cglTimeDesc time;
    auto request = [this](const std::string& name) {
        cmeMessage message(vbEMessageType_REQUESTCURSORCHANGE);
        message.m_Name = name.c_str();
        m_oMessenger.Send(message);
    };
    request("PLACEMENT"); // frame N
    EXPECT_EQ(&CursorAt(v3ECursorType_PLAY), m_pManager->GetCursorState());
    m_pManager->Update(time); // still frame N: the request is not readable yet
    EXPECT_EQ(&CursorAt(v3ECursorType_PLAY), m_pManager->GetCursorState());
    // Messages sent in one frame become readable in the next, and this call makes the step between
    // them. Without it the request would stay unseen, as the Update before it has just shown.
    m_oMessenger.Update();
    m_vCalls.clear();
    m_pManager->Update(time); // frame N+1
    EXPECT_EQ(&CursorAt(v3ECursorType_PLACEMENT), m_pManager->GetCursorState());
    // The switch comes before the cursor's own update, so PLACEMENT is updated in the very frame
    // in which it becomes active, and PLAY is not updated again.
    EXPECT_EQ((v3CallLog{"PLAY:Activate(0)", "PLACEMENT:Activate(1)", "PLACEMENT:Update"}), m_vCalls);
    EXPECT_EQ("1", Property("CURSOR/PLACEMENT/CursorId"));

    // Names that do not parse are passed over without a word, however long.
    const size_t reports = m_oLog.CountTypes(~0);
    request("PLACEMENTS");
    request(std::string(4096, 'P'));
    // A request is stricter than SetCursorByName, which does accept a number such as "7".
    request("2"); // numbers are no value names here
    m_oMessenger.Update();
    m_pManager->Update(time);
    EXPECT_EQ(&CursorAt(v3ECursorType_PLACEMENT), m_pManager->GetCursorState());
    EXPECT_EQ(reports, m_oLog.CountTypes(~0));
}

TEST_F(CursorManager, AnEntityRemovedWhileSelectedByTwoCursorsGetsOneDeselection)
{
    Ignite();
    // Entity a is in the selections of two cursors, and neither of them is the active one. The
    // clean-up therefore has to go through all the cursors.
    CursorAt(v3ECursorType_PLACEMENT).Hold(VectorOf("ab"));
    CursorAt(v3ECursorType_LANDSCAPE).Hold(VectorOf("ca"));
    m_oSim.Send(cmeMessage(0, a()));
    // If the type were not looked at, c would be dropped from LANDSCAPE too; the last check
    // expects it to be still there.
    m_oSim.Send(cmeMessage(5, c())); // not a removal
    cglTimeDesc time;
    m_pManager->Update(time);
    EXPECT_TRUE(m_vMessages.empty()) << "the removal is read in the next frame";
    m_oSim.Update();
    m_vCalls.clear();
    m_pManager->Update(time);
    // Both cursors drop a and both get their OnDeselect, but the message about it goes out once
    // and not once per cursor. All of this comes before PLAY is updated, so the active cursor no
    // longer works with the removed entity.
    EXPECT_EQ((std::vector<std::string>{"D a"}), m_vMessages);
    EXPECT_EQ((v3CallLog{"PLACEMENT:OnDeselect", "LANDSCAPE:OnDeselect", "PLAY:Update"}), m_vCalls);
    EXPECT_EQ("b", Letters(CursorAt(v3ECursorType_PLACEMENT).GetSelection()));
    EXPECT_EQ("c", Letters(CursorAt(v3ECursorType_LANDSCAPE).GetSelection()));
}

TEST_F(CursorManager, SelectionMessagesReachTheActiveOrTheHoldingCursors)
{
    Ignite();
    m_pManager->SetCursor(v3ECursorType_PLACEMENT);
    // VISIT holds an entity without being active. This tells the two routes apart: a selection
    // goes to the active cursor, a deselection to each cursor that holds the entity.
    CursorAt(v3ECursorType_VISIT).Hold(VectorOf("d"));
    m_vCalls.clear();
    // A cursor's own change comes back to it through the messenger.
    CursorAt(v3ECursorType_PLACEMENT).SetSelection(ListOf("bd"));
    // One OnSelect for each of b and d, and none for VISIT, although it holds d already.
    EXPECT_EQ((v3CallLog{"PLACEMENT:OnSelect", "PLACEMENT:OnSelect"}), m_vCalls);
    EXPECT_EQ("bd", Letters(CursorAt(v3ECursorType_PLACEMENT).GetSelection()));
    m_vCalls.clear();
    // b stays selected, so there is no new OnSelect. Only d is given up, and both of its holders
    // hear of it.
    CursorAt(v3ECursorType_PLACEMENT).SelectOnly(b());
    EXPECT_EQ((v3CallLog{"PLACEMENT:OnDeselect", "VISIT:OnDeselect"}), m_vCalls);
    EXPECT_EQ("", Letters(CursorAt(v3ECursorType_VISIT).GetSelection()));

    const struct
    {
        s32 m_iType;
        // For a deselect-all this is the index of the cursor meant: 1 is PLACEMENT, and 6 is
        // AVATAR although it is not active. 9 is out of range, reaches nobody and leaves the one
        // assert counted at the end.
        s32 m_iParam;
        v3CallLog m_vCalls;
    } rows[] = {{vbEMessageType_ONDESELECTALL, 1, {"PLACEMENT:OnDeselectAll"}},
                {vbEMessageType_ONDESELECTALL, 6, {"AVATAR:OnDeselectAll"}},
                {vbEMessageType_ONDESELECTALL, 9, {}},
                {vbEMessageType_ONEDITABLEENTITY_ADDED, 0, {}},
                {vbEMessageType_REQUESTSTATECHANGE, 0, {}}};
    for (const auto& row : rows)
    {
        m_vCalls.clear();
        cmeMessage message(row.m_iType, nullptr);
        message.SetParam<s32>(0, row.m_iParam);
        m_oMessenger.Send(message);
        // Looked at right after Send with no Update between, so these messages are handled as they
        // are sent, unlike the cursor requests that wait for the next frame.
        EXPECT_EQ(row.m_vCalls, m_vCalls) << row.m_iType << "/" << row.m_iParam;
    }
    EXPECT_TRUE(CursorAt(v3ECursorType_PLACEMENT).GetSelection().empty());
    EXPECT_EQ(1u, RangeAsserts()) << "a deselect-all of no cursor is reported";
}

TEST_F(CursorManager, HeldArrowsMoveTheActiveCameraByTheFrameTimeUnlessTheCursorClaimsThem)
{
    Ignite();
    cglLinks::s_Get().m_pfnKeyDown = &CursorKeyDown;
    v3CursorCamera* camera = m_pManager->GetCursorCamera();
    // Right and left move along x, up and down along y, page up and page down along z.
    const struct
    {
        u32 m_uKey;
        P3f m_Axis;
    } keys[] = {{0x27, P3f(1, 0, 0)},  {0x25, P3f(-1, 0, 0)}, {0x26, P3f(0, 1, 0)},
                {0x28, P3f(0, -1, 0)}, {0x21, P3f(0, 0, 1)},  {0x22, P3f(0, 0, -1)}};
    for (const auto& key : keys)
    {
        g_uCursorKeyDown = key.m_uKey;
        // Two frame times show that the move grows with the time and is not a fixed step for each
        // call.
        for (const f32 dt : {0.016f, 0.033f})
        {
            // Back to the origin, so that the position afterwards is the move itself.
            camera->SetPosition(P3f(0, 0, 0));
            cglTimeDesc time;
            time.m_fDeltaTime = dt;
            m_oMapper.ProcessHeld(time);
            const P3f moved = camera->GetPosition();
            EXPECT_FLOAT_EQ(key.m_Axis.x * dt, moved.x) << std::hex << key.m_uKey << " " << dt;
            EXPECT_FLOAT_EQ(key.m_Axis.y * dt, moved.y) << std::hex << key.m_uKey << " " << dt;
            EXPECT_FLOAT_EQ(key.m_Axis.z * dt, moved.z) << std::hex << key.m_uKey << " " << dt;
        }
    }
    // The speed scales the move; another camera moves once it is the active one.
    camera->SetSpeed(10.f);
    g_uCursorKeyDown = 0x27;
    camera->SetPosition(P3f(0, 0, 0));
    cglTimeDesc frame;
    frame.m_fDeltaTime = 0.016f;
    m_oMapper.ProcessHeld(frame);
    // Speed 10 times 0.016 seconds is 0.16. The speed belongs to the one camera: the chase camera
    // below moves by a plain 0.016 in an equal frame while this one stays at 0.16.
    EXPECT_FLOAT_EQ(0.16f, camera->GetPosition().x);
    m_pManager->SetCursorCamera(v3ECursorCameraType_GAME_CHASE);
    m_oMapper.ProcessHeld(frame);
    EXPECT_FLOAT_EQ(0.16f, camera->GetPosition().x);
    EXPECT_FLOAT_EQ(0.016f, m_pManager->GetCursorCamera()->GetPosition().x);

    // A cursor that claims the arrows keeps the camera still.
    CursorAt(v3ECursorType_PLAY).m_bClaimsArrows = true;
    m_vCalls.clear();
    m_oMapper.ProcessHeld(frame);
    EXPECT_EQ((v3CallLog{"PLAY:CursorArrow"}), m_vCalls);
    // Still the 0.016 of the frame before: the cursor got the arrow and the camera did not.
    EXPECT_FLOAT_EQ(0.016f, m_pManager->GetCursorCamera()->GetPosition().x);
}

TEST_F(CursorManager, TheSceneChunkRestoresTheActiveCameraAndItsPositionNotTheCursor)
{
    Ignite();
    m_pManager->SetCursorCamera(v3ECursorCameraType_GAME_AVATAR);
    v3CursorCamera* avatar = m_pManager->GetCursorCamera();
    avatar->SetPosition(P3f(1.5f, -2.f, 30.f));
    m_pManager->SetCursor(v3ECursorType_PLACEMENT);
    const std::vector<u8> bytes = Save();
    tfExpectGolden(tfGoldenPath("View3D", "cursor_manager_v0.bin"), bytes);
    // The chunk's end: the index as 4 bytes, then the sixteen floats of the transform.
    ASSERT_GE(bytes.size(), 68u);
    const u8* body = bytes.data() + bytes.size() - 68;
    s32 index = 0;
    std::memcpy(&index, body, 4);
    EXPECT_EQ(3, index);
    f32 translation[3];
    // Skips the index and twelve floats; the translation is in elements 12 to 14 of the matrix.
    std::memcpy(translation, body + 4 + 12 * 4, 12);
    EXPECT_EQ(1.5f, translation[0]);
    EXPECT_EQ(30.f, translation[2]);

    // The position, the active camera and the cursor are all changed after saving, so that the
    // load has something to restore and the cursor shows that it is left alone.
    avatar->SetPosition(P3f(0, 0, 0));
    m_pManager->SetCursorCamera(v3ECursorCameraType_GAME);
    m_pManager->SetCursor(v3ECursorType_PLAY);
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(avatar, m_pManager->GetCursorCamera());
    EXPECT_EQ(P3f(1.5f, -2.f, 30.f), avatar->GetPosition());
    EXPECT_EQ(&CursorAt(v3ECursorType_PLAY), m_pManager->GetCursorState());
    // Saving now gives the same bytes although another cursor is active than at the first save, so
    // the cursor is not part of the chunk.
    EXPECT_EQ(bytes, Save());
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(CursorManager, ADamagedSceneChunkIsReportedAndTheActiveCameraStays)
{
    Ignite();
    m_pManager->SetCursorCamera(v3ECursorCameraType_GAME_CHASE);
    m_pManager->GetCursorCamera()->SetPosition(P3f(4, 5, 6));
    // Builds an index followed by the given number of equal floats. With 15 floats that is 64
    // bytes where 68 are needed, so the last element is cut off.
    auto body = [](s32 index, u32 floats, f32 fill) {
        std::vector<u8> out(4 + floats * 4);
        std::memcpy(out.data(), &index, 4);
        for (u32 i = 0; i < floats; ++i)
            std::memcpy(out.data() + 4 + i * 4, &fill, 4);
        return out;
    };
    // Most rows name camera 0 while the chase camera is active, so a partly applied chunk would
    // show as a switch. Index 6 is the first past the six cameras, and only a bad index raises the
    // range assert. The last row has a complete body and is refused for its version alone.
    const struct
    {
        const char* m_szCase;
        std::vector<u8> m_vBytes;
        size_t m_uRangeAsserts;
    } rows[] = {
        {"empty chunk", Chunk(0, {}), 0},
        {"two bytes", Chunk(0, {1, 0}), 0},
        {"index 6", Chunk(0, body(6, 16, 0.f)), 1},
        {"index -1", Chunk(0, body(-1, 16, 0.f)), 1},
        {"body cut short", Chunk(0, body(0, 15, 2.f)), 0},
        {"body not finite", Chunk(0, body(0, 16, std::nanf(""))), 0},
        {"later version", Chunk(1, body(0, 16, 2.f)), 0},
    };
    for (const auto& row : rows)
    {
        const size_t errors = m_oLog.Count(oxLogType_ERROR);
        const size_t asserts = RangeAsserts();
        EXPECT_FALSE(Load(row.m_vBytes)) << row.m_szCase;
        // At least one new error is asked for and not an exact number, since one damaged chunk may
        // be reported at more than one level.
        EXPECT_LT(errors, m_oLog.Count(oxLogType_ERROR)) << row.m_szCase;
        EXPECT_EQ(asserts + row.m_uRangeAsserts, RangeAsserts()) << row.m_szCase;
        EXPECT_EQ(m_pManager->GetCursorCameraByIndex(v3ECursorCameraType_GAME_CHASE), m_pManager->GetCursorCamera())
            << row.m_szCase;
        // Camera 0 has to remain at the origin. Had the rows filled with 2 been applied before the
        // refusal, it would now stand at 2, 2, 2.
        EXPECT_EQ(P3f(0, 0, 0), m_pManager->GetCursorCameraByIndex(0)->GetPosition()) << row.m_szCase;
        EXPECT_EQ(P3f(4, 5, 6), m_pManager->GetCursorCamera()->GetPosition()) << row.m_szCase;
    }
}

TEST_F(CursorManager, TheDeleteKeyEndsTheProgramOnlyWhenTheSettingAsksIt)
{
    ASSERT_TRUE(cbGlobalSettings::Create());
    struct ExitRecord
    {
        s32 m_iCalls = 0;
    } record;
    // The hook counts in place of ending the process, so the test survives the exit it asks for.
    // The lambda can capture nothing and gets its counter through the user pointer.
    oxSetExitProcessHook([](void* user, s32) { ++static_cast<ExitRecord*>(user)->m_iCalls; }, &record);
    camEvent suppr;
    suppr.m_uCode = 0x12E02;
    // Missing, the setting is made with its default and the key only reaches the cursor.
    Ignite();
    EXPECT_FALSE(m_pManager->IsCrashOnDelete());
    // Starts as true, so the false expected below must really have been read from the settings.
    bool stored = true;
    EXPECT_TRUE(cbGlobalSettings::s_GetInstance()->GetBool("Application/CrashOnSuppr", stored));
    EXPECT_FALSE(stored);
    m_pManager->OnCursorSuppr(suppr);
    EXPECT_EQ(0, record.m_iCalls);
    // The setting takes effect at ignition, so the manager is stopped, the new settings are
    // loaded, and only then is it ignited again.
    m_pManager->Stop();
    cbLoadSettingsBody("CursorSettings.cfg",
                       "<Application><CrashOnSuppr Type=\"oxBool\">1</CrashOnSuppr></Application>");
    Ignite();
    EXPECT_TRUE(m_pManager->IsCrashOnDelete());
    m_pManager->OnCursorSuppr(suppr);
    // The second Ignite cleared the log, so this is the call of the second key press alone. The
    // cursor still gets the key when the program is about to end.
    EXPECT_EQ((v3CallLog{"PLAY:CursorSuppr"}), m_vCalls);
    EXPECT_EQ(1, record.m_iCalls);
    // The counter is a local, so the hook must be gone before the test returns.
    oxSetExitProcessHook(nullptr, nullptr);
    cbGlobalSettings::Destroy();
}
} // namespace
