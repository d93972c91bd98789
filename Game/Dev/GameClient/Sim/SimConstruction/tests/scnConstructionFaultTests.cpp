// Bad input and re-entrance: each fault is reported (or harmless) and changes
// nothing it must not.
#include <gtest/gtest.h>

#include <functional>

#include <lua.hpp>

#include "ceSaveTag.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "splPlayerManager.h"
#include "scnConstructionTestSupport.h"

using namespace scnTestStates;

using ConstructionFault = scnConstructionTest;

// Each refused value must add exactly one error of its text and leave the state, the look and the
// message list as they were. The cases share one building, so a value that slipped through would
// also upset the cases after it.
TEST_F(ConstructionFault, BadValuesAreRefused)
{
    scnCoConstructionState* state = StateOf(NewBuilding({.display = true}));
    state->SetState(N);
    // Counted after SetState(N), so that whatever this first change announces does not enter the
    // comparison.
    const size_t messages = m_vMessages.size();
    const struct
    {
        const char* what;
        std::function<void()> act;
        const char* error;
    } cases[] = {
        {"state past the states", [&] { state->SetState(scnEConstructionState_COUNT); }, "is no construction state"},
        {"negative state", [&] { state->SetState(-1); }, "is no construction state"},
        {"deterioration past its values", [&] { state->SetDeteriorationState(3); }, "is no deterioration state"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, because the first two share their error text and the second
        // starts from a count that already includes the first.
        const size_t errors = Errors(c.error);
        c.act();
        EXPECT_EQ(errors + 1, Errors(c.error));
        EXPECT_EQ(N, state->GetState());
        EXPECT_EQ(scnEDeteriorationState_Clean, state->GetDeteriorationState());
        EXPECT_EQ(messages, m_vMessages.size());
    }
}

// Separates two refusals by their error text: a path that is no design file, and a design path or
// keyword that leads to no prototype. In both the entity must keep its prototype, stay in E and
// not be marked as coming from a zone.
TEST_F(ConstructionFault, AlterationOnlyToDesignFiles)
{
    DesignPrototype("shop", "BUILDING", "Building");
    // This file really exists, outside the design folder. The two config.class cases are therefore
    // refused for where the path leads and not because nothing is there.
    std::ofstream(m_Root / "data/config.class") << "<Class><Entity><Type>BUILDING</Type></Entity></Class>";
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"../../etc/passwd", "is not a design file"},
        {"/data/design/test/shop.class", "is not a design file"},
        {"data/design/../config.class", "is not a design file"},
        {"data/config.class", "is not a design file"},
        {"data/design/test/missing.class", "no prototype for"},
        {"FORCED", "no prototype for"}, // no forced prototype set
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A new building per case, so that an alteration let through in one case cannot hide in
        // the next.
        ceEntity* entity = NewBuilding({});
        ceEntityPrototype* before = entity->GetPrototype();
        const size_t errors = Errors(c.error);
        StateOf(entity)->ForceAlterEntity(oxString(c.text));
        EXPECT_EQ(errors + 1, Errors(c.error));
        EXPECT_EQ(before, entity->GetPrototype());
        EXPECT_EQ(E, StateOf(entity)->GetState());
        EXPECT_FALSE(StateOf(entity)->IsFromZoneConstruction());
    }
    // Empty text: nothing at all.
    ceEntity* entity = NewBuilding({});
    // Counts errors of every text, as empty input has to be silent and not merely avoid the two
    // messages above.
    const size_t errors = m_pLog->Count(oxLogType_ERROR);
    StateOf(entity)->ForceAlterEntity(oxString());
    EXPECT_EQ(errors, m_pLog->Count(oxLogType_ERROR));
}

// Two kinds of damage are told apart. A state or look out of range is replaced by a default and
// the load still succeeds, while a chunk that is too new, too short or announces more than it
// holds makes Serialize return false. Either way one error is logged.
TEST_F(ConstructionFault, DamagedStateChunks)
{
    // Writes the fields in the order the loader takes them, since nothing in the stream names a
    // field. The result ends where a version 5 chunk ends, so the same body under version 6 runs
    // out of bytes and serves as the cut short case.
    auto body = [](s32 state, s32 look) {
        // Captures by value because the returned writer outlives the call that made it, and with
        // it the two parameters.
        return [=](oxStreamIO& out) {
            Put<s32>(out, state);
            Put<u32>(out, 0); // no zone tag name
            Put<f32>(out, 1.0f);
            Put<u8>(out, 0);
            Put<f32>(out, 0.0f);
            Put<u32>(out, 0);
            Put<u8>(out, 0); // no reserved prototype
            Put<s32>(out, look);
            Put<f32>(out, 0.0f);
        };
    };
    const struct
    {
        const char* what;
        std::vector<u8> bytes;
        bool ok;
        s32 state;
        s32 look;
        const char* error;
    } cases[] = {
        {"state 9 loads as EMPTY", Chunk(5, body(9, 1)), true, E, scnEDeteriorationState_Damaged, "loads as EMPTY"},
        {"deterioration 5 loads as Clean", Chunk(5, body(3, 5)), true, D, scnEDeteriorationState_Clean,
         "loads as Clean"},
        {"newer chunk", Chunk(13, body(3, 1)), false, N, scnEDeteriorationState_Clean, "is newer than"},
        {"cut short", Chunk(6, body(3, 1)), false, N, scnEDeteriorationState_Clean, "damaged construction state"},
        {"tag names past the bytes",
         Chunk(2,
               [](oxStreamIO& out) {
                   Put<s32>(out, 1);
                   // Announces 1,073,741,824 names with no byte behind them, so the count has to
                   // be refused against what is left of the chunk.
                   Put<u32>(out, 0x40000000u);
               }),
         false, N, scnEDeteriorationState_Clean, "tag names cannot fit"},
        {"prototype path past the bytes",
         Chunk(7,
               [&](oxStreamIO& out) {
                   body(3, 1)(out);
                   // Version 7 goes on after the common body with two completion words, then a
                   // flag that a forced prototype path follows.
                   Put<u32>(out, 0);
                   Put<u32>(out, 0);
                   Put<u8>(out, 1);
                   // The length of the path, 2,147,483,632 characters, of which none follow.
                   Put<u32>(out, 0x7FFFFFF0u);
               }),
         false, N, scnEDeteriorationState_Clean, "damaged construction state"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        scnCoConstructionState* state = StateOf(NewBuilding({}));
        // A new building stands in E, which is also what a bad state loads as. Starting from N
        // makes an untouched state distinguishable from one that was reset.
        state->SetState(N);
        const size_t errors = Errors(c.error);
        scnSaveBench in;
        in.Reader(c.bytes);
        EXPECT_EQ(c.ok, state->Serialize(*in.m_pStream, in.m_pSave.get()));
        EXPECT_EQ(errors + 1, Errors(c.error));
        EXPECT_EQ(c.state, state->GetState());
        EXPECT_EQ(c.look, state->GetDeteriorationState());
        // The bodies carry a remaining time of 1.0, which the cut short chunk delivers before it
        // fails. Finding 0 here shows that fields read before the failure are not kept.
        if (!c.ok)
        {
            EXPECT_FLOAT_EQ(0.0f, state->GetRemainingTime());
        }
    }
}

// A reference whose id belongs to an object of another class must become null with an error,
// without failing the load or disturbing the references after it.
TEST_F(ConstructionFault, ReferencesResolveOnlyToTheirClass)
{
    ceEntityPrototype* shop = DesignPrototype("shop", "BUILDING", "Building");
    scnCoConstructionState* other = StateOf(NewBuilding({}));
    // Save ids 1 (a component) and 2 (a prototype), then a chunk naming 1 as the
    // forced prototype and 2 as the zone prototype.
    std::vector<u8> bytes = {1, 0, 0, 0, 2, 0, 0, 0};
    // Version 12 holds prototypes as ids of four bytes, so the reserved prototype is a whole word
    // here where the older body has a single flag byte.
    const std::vector<u8> chunk = Chunk(12, [](oxStreamIO& out) {
        Put<s32>(out, N);
        Put<u32>(out, 0); // no zone tag
        Put<f32>(out, 0.0f);
        Put<u8>(out, 0);
        Put<f32>(out, 0.0f);
        Put<u32>(out, 0);
        Put<u32>(out, 0); // no reserved prototype
        Put<s32>(out, 0);
        Put<f32>(out, 0.0f);
        Put<u32>(out, 0);
        Put<u32>(out, 0);
        // The forced prototype, naming the component: the wrong class, so it ends as null.
        Put<u32>(out, 1);
        Put<u8>(out, 0);
        Put<s32>(out, 0);
        Put<s32>(out, 0);
        Put<u8>(out, 0);
        Put<s32>(out, 0);
        // The zone prototype, naming the shop. It comes last, so it also shows that the refused
        // reference left the stream in step.
        Put<u32>(out, 2);
    });
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    scnCoConstructionState* loaded = StateOf(NewBuilding({}));
    scnSaveBench in;
    cbSave& load = in.Reader(bytes);
    // These two calls follow the order of the ids at the front of the bytes, component first, and
    // must come before the chunk is read.
    load.RegisterObject(static_cast<ceComponent*>(other), ceSaveTag::E_COMPONENT);
    load.RegisterObject(shop, ceSaveTag::E_PROTOTYPE);
    const size_t errors = m_pLog->Count(oxLogType_ERROR);
    ASSERT_TRUE(loaded->Serialize(*in.m_pStream, &load));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(nullptr, loaded->GetForcedPrototype());
    EXPECT_EQ(shop, loaded->GetZonePrototype());
    EXPECT_LT(errors, m_pLog->Count(oxLogType_ERROR));
}

// A refused chunk must leave its owner as it was: the section keeps its default values and the
// manager keeps its list of states.
TEST_F(ConstructionFault, DamagedSectionAndManagerChunks)
{
    auto sectionBody = [](oxStreamIO& out) {
        Put<u8>(out, 0);
        Put<u8>(out, 0);
        Put<f32>(out, 1.0f);
        Put<f32>(out, 1.0f);
        Put<u8>(out, 1);
    };
    const struct
    {
        const char* what;
        std::vector<u8> bytes;
        const char* error;
    } sections[] = {
        {"newer section", Chunk(4, sectionBody), "is newer than"},
        {"section cut short", Chunk(3, [](oxStreamIO& out) { Put<u8>(out, 0); }), "damaged CONSTRUCTION section"},
        {"section with no finite time",
         Chunk(2,
               [](oxStreamIO& out) {
                   Put<u8>(out, 0);
                   Put<u8>(out, 0);
                   // The bit pattern of a quiet NaN, written as a word in the place of the
                   // constructing time.
                   Put<u32>(out, 0x7FC00000u);
                   Put<f32>(out, 1.0f);
               }),
         "damaged CONSTRUCTION section"},
    };
    for (const auto& c : sections)
    {
        SCOPED_TRACE(c.what);
        auto* section =
            static_cast<scnPsConstruction*>(MakePrototype({})->GetSection(scnPsConstruction::E_SECTION_TYPE, false));
        const size_t errors = Errors(c.error);
        scnSaveBench in;
        in.Reader(c.bytes);
        EXPECT_FALSE(section->Serialize(*in.m_pStream));
        EXPECT_EQ(errors + 1, Errors(c.error));
        // The first byte of each chunk is 0, which would turn destroyable off, and the
        // constructing time would no longer be 5. Both still have their defaults, so nothing was
        // taken over from a chunk that failed halfway.
        EXPECT_TRUE(section->IsDestroyable());
        EXPECT_FLOAT_EQ(5.0f, section->GetTimeStep(C));
    }
    // Gives the manager one listed state, so that a failed load has something it could lose.
    scnCoConstructionState* kept = StateOf(NewBuilding({}));
    const struct
    {
        const char* what;
        std::vector<u8> bytes;
        const char* error;
    } managers[] = {
        {"newer manager chunk", Chunk(4, [](oxStreamIO& out) { Put<u32>(out, 0); }), "is newer than"},
        {"more states than bytes", Chunk(1, [](oxStreamIO& out) { Put<u32>(out, 0x10000000u); }), "states cannot fit"},
        {"list cut short", Chunk(2, [](oxStreamIO& out) { Put<u32>(out, 0); }), "damaged chunk"},
    };
    for (const auto& c : managers)
    {
        SCOPED_TRACE(c.what);
        const size_t errors = Errors(c.error);
        scnSaveBench in;
        in.Reader(c.bytes);
        EXPECT_FALSE(m_pManager->SceneSerialize(*in.m_pStream, *in.m_pSave));
        EXPECT_EQ(errors + 1, Errors(c.error));
        // Loading ends with this notice even after a failed chunk. It must not swap the list for
        // an empty or half-read one, so the single state is checked after it.
        m_pManager->OnNotify(scnConstructionManager::E_NOTIFY_LOADED, 0, nullptr);
        ASSERT_EQ(1u, m_pManager->GetConstructionStates().size());
        EXPECT_EQ(kept, m_pManager->GetConstructionStates()[0]);
    }
    // A gem wrapper newer than its version.
    scnCoConstructionState* gem = StateOf(NewBuilding({.pattern = "GEM"}));
    scnSaveBench in;
    // The gem state has an outer chunk with a version of its own, and 1 is already too new for it.
    in.Reader(Chunk(1, [](oxStreamIO& out) { Put<u32>(out, 0); }));
    const size_t errors = Errors("is newer than");
    EXPECT_FALSE(gem->Serialize(*in.m_pStream, in.m_pSave.get()));
    EXPECT_EQ(errors + 1, Errors("is newer than"));
}

// The manager has to bear its list shrinking and growing while it walks it: one state's message
// removes a state still to be visited and adds another in the same frame.
TEST_F(ConstructionFault, UpdateSurvivesChangesMadeByListeners)
{
    ceEntity* first = NewBuilding({.constructing = 1.0f});
    ceEntity* second = NewBuilding({.constructing = 1.0f});
    StateOf(first)->SetState(C);
    StateOf(second)->SetState(C);
    ceEntity* added = nullptr;
    // Lets the listener act once, so that messages sent by its own changes do not start it again.
    bool armed = true;
    // When the first opens, a listener pulls down the second and places a new building.
    m_pMessenger->Connect([&](const cmeMessage& message) {
        if (!armed || message.GetType() != scnCoConstructionState::E_MESSAGE_STATE_CHANGED ||
            message.GetData() != first)
            return;
        armed = false;
        second->Disable();
        second->Destroy();
        added = NewBuilding({.constructing = 1.0f});
        StateOf(added)->SetState(C);
    });
    // A step of 2.0 exceeds the building time of 1.0, so the first building opens and sets off the
    // listener in the middle of the update.
    m_pManager->Update(Frame(2.0f));
    EXPECT_EQ(N, StateOf(first)->GetState());
    ASSERT_NE(added, nullptr);
    EXPECT_FLOAT_EQ(1.0f, StateOf(added)->GetRemainingTime()); // waits for the next frame
    // The first and the added building; the destroyed one has left the list.
    EXPECT_EQ(2u, m_pManager->GetConstructionStates().size());
    m_pManager->Update(Frame(2.0f));
    EXPECT_EQ(N, StateOf(added)->GetState());
}

// Names and handles must reach the Lua functions as arguments. The zone name is made so that
// pasting it into Lua source would run part of it.
TEST_F(ConstructionFault, ScriptCallsGetValuesNotCode)
{
    csScriptManager* scripts = csScriptManager::s_CreateInstance();
    ASSERT_NE(nullptr, scripts);
    splPlayerManager players;
    ASSERT_TRUE(players.Init());
    cmIgniteContext context;
    players.Ignite(context);
    // Each function appends its arguments to one table, which records the order of the calls as
    // well as their values.
    ASSERT_TRUE(scripts->GetLuaState()->DoString(
        "calls = {} injected = false "
        "function OnBuildingBeginConstructing(h, name) calls[#calls + 1] = 'begin:' .. h .. ':' .. name end "
        "function OnBuildingConstructed(h, name) calls[#calls + 1] = 'done:' .. h .. ':' .. name end "
        "function OnBuildingBeginDestroying(h, name) calls[#calls + 1] = 'down:' .. h .. ':' .. name end"));
    sbSimLinks& links = sbSimLinks::s_Get();
    links.m_pfnEntityHandle = [](ceEntity*) -> u32 { return 42; };
    // Inside a quoted argument this text would close the string and the call, set injected to true
    // and comment out the rest of the line.
    links.m_pfnZoneName = [](ceEntity*) { return std::string("x\") injected = true --"); };
    ceEntity* entity = NewBuilding({});
    // C, N and D each call one function. E adds no entry, so three calls are expected from four
    // changes.
    for (s32 state : {C, N, D, E})
        StateOf(entity)->SetState(state);
    // A disabled entity calls nothing.
    scnCoConstructionState* state = StateOf(entity);
    entity->Disable();
    state->SetState(N);
    lua_State* L = scripts->GetLuaState()->GetCState();
    ASSERT_TRUE(scripts->GetLuaState()->DoString("result = table.concat(calls, '|')"));
    lua_getglobal(L, "result");
    // Only the finished building passes the zone name; the other two calls get an empty name. The
    // disabled entity's change to N would have shown as a fourth entry.
    EXPECT_STREQ("begin:42:|done:42:x\") injected = true --|down:42:", lua_tostring(L, -1));
    lua_getglobal(L, "injected");
    EXPECT_FALSE(lua_toboolean(L, -1));
    // Both globals were pushed above, so two values are popped to leave the Lua stack balanced.
    lua_pop(L, 2);
    // The links are shared by the whole process, so the hooks are cleared before another test can
    // meet them.
    links.m_pfnEntityHandle = nullptr;
    links.m_pfnZoneName = nullptr;
    players.Exit();
    csScriptManager::s_DestroyInstance();
}
