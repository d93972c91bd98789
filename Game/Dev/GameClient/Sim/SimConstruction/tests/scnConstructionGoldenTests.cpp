// Saved forms of the construction state, the CONSTRUCTION section, the manager
// and the gem state: current chunks round-trip byte for byte, older layouts
// (kept as golden files) are read.
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport/tfGolden.h"
#include "ceSaveTag.h"
#include "mpIterator.h"
#include "scTimer.h"
#include "scnConstructionTestSupport.h"

using namespace scnTestStates;

// Pairs each saved form with a golden file. A layout is first written and compared with its file,
// then the file itself is loaded, so both the writer and the reader are held to the stored bytes.
class ConstructionGolden : public scnConstructionTest
{
protected:
    static std::string Golden(const char* file) { return tfGoldenPath("SimConstruction", file); }
    static std::vector<u8> ReadGolden(const char* file)
    {
        std::vector<u8> bytes;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A failed read is reported and the test goes on with whatever bytes it
        // got.
        EXPECT_TRUE(tfReadGolden(Golden(file), bytes)) << file;
        return bytes;
    }
    // The objects a construction state's save names, in registration order.
    void Register(cbSave& save)
    {
        // References are saved as ids, so the writing and the reading side must both call this,
        // and before the chunk. Another order would make an id stand for a different object.
        save.RegisterObject(Tag("Zone"));
        save.RegisterObject(Tag("TypeFirm"));
        save.RegisterObject(m_pZone, ceSaveTag::E_PROTOTYPE);
        save.RegisterObject(m_pForced, ceSaveTag::E_PROTOTYPE);
    }
    // Has to run before Register, which passes both pointers on. A failed assertion here ends only
    // this helper and not the test that called it.
    void MakePrototypes()
    {
        m_pZone = DesignPrototype("firmplot", "ZAC_FIRM", "Zone TypeFirm");
        m_pForced = DesignPrototype("shop", "BUILDING", "Building");
        ASSERT_NE(m_pZone, nullptr);
        ASSERT_NE(m_pForced, nullptr);
    }
    // Writes an older layout with the writer and checks it against its golden file.
    static void ExpectOldLayout(const char* file, u16 version, const std::function<void(oxStreamIO&)>& write)
    {
        tfExpectGolden(Golden(file), Chunk(version, write));
    }

    ceEntityPrototype* m_pZone = nullptr;
    ceEntityPrototype* m_pForced = nullptr;
};

// Gives the saved fields values that differ from their defaults, so that one left out or read in
// another's place shows up after loading.
TEST_F(ConstructionGolden, StateCurrentChunkRoundTrips)
{
    MakePrototypes();
    // Set before the building reaches N, because that is when the completion turn and step are
    // taken from the timer. They must still read 7 and 3 after the later change to D.
    m_pTime->GetActiveTimer()->SetCounters(7, 3, 0);
    scnCoConstructionState* state = StateOf(NewBuilding({.constructing = 4.0f}));
    state->SetState(C);
    state->SetState(N);
    // Saved in the middle of demolition, so the chunk holds a running countdown: the 2.0 checked
    // as remaining time below.
    state->SetState(D);
    state->SetFromZoneConstruction({Tag("Zone"), Tag("TypeFirm")}, m_pZone);
    state->SetForcedPrototype(m_pForced);
    state->SetDeteriorationState(scnEDeteriorationState_Damaged);
    // The reserved fields have no use in this test but must survive a load and a save unchanged.
    state->m_fReserved0 = 1.5f;
    state->m_fReserved1 = -2.5f;
    state->m_pReservedPrototype = m_pZone;
    state->m_bZacFirmChecked = true;
    state->m_iZacNbClassPossible = 4;
    state->m_iZacFirmNbSimConditionOk = -5;
    state->m_iZacNbClassPossibleNotOverProd = 6;
    state->m_bZacSatisfFirmImmigrMinOk = true;
    scnSaveBench out;
    Register(out.Writer());
    ASSERT_TRUE(state->Serialize(*out.m_pStream, out.m_pSave.get()));
    const std::vector<u8> bytes = out.Written();
    tfExpectGolden(Golden("construction_state_v12.bin"), bytes);

    scnCoConstructionState* loaded = StateOf(NewBuilding({}));
    scnSaveBench in;
    // Loads the stored file and not the bytes just written, so that the reader is tested even if
    // the writer has changed.
    Register(in.Reader(ReadGolden("construction_state_v12.bin")));
    ASSERT_TRUE(loaded->Serialize(*in.m_pStream, in.m_pSave.get()));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(D, loaded->GetState());
    EXPECT_FLOAT_EQ(2.0f, loaded->GetRemainingTime());
    EXPECT_TRUE(loaded->IsFromZoneConstruction());
    // Compares tag pointers, so the loaded tags must be the very same objects and not just carry
    // equal names.
    EXPECT_EQ(state->GetZoneTags(), loaded->GetZoneTags());
    EXPECT_EQ(m_pZone, loaded->GetZonePrototype());
    EXPECT_EQ(m_pForced, loaded->GetForcedPrototype());
    EXPECT_EQ(m_pZone, loaded->m_pReservedPrototype);
    EXPECT_EQ(7u, loaded->GetCompletionTurn());
    EXPECT_EQ(3u, loaded->GetCompletionStep());
    EXPECT_EQ(scnEDeteriorationState_Damaged, loaded->GetDeteriorationState());
    EXPECT_FLOAT_EQ(1.5f, loaded->m_fReserved0);
    EXPECT_FLOAT_EQ(-2.5f, loaded->m_fReserved1);
    EXPECT_TRUE(loaded->m_bZacFirmChecked);
    EXPECT_EQ(4, loaded->m_iZacNbClassPossible);
    EXPECT_EQ(-5, loaded->m_iZacFirmNbSimConditionOk);
    EXPECT_EQ(6, loaded->m_iZacNbClassPossibleNotOverProd);
    EXPECT_TRUE(loaded->m_bZacSatisfFirmImmigrMinOk);
    // Saving the loaded state again must give the same bytes. This also covers whatever the single
    // checks above leave out.
    scnSaveBench again;
    Register(again.Writer());
    ASSERT_TRUE(loaded->Serialize(*again.m_pStream, again.m_pSave.get()));
    EXPECT_EQ(bytes, again.Written());
}

// Writes the layouts of versions 1, 2 and 10 by hand, as Serialize itself writes the current one.
// Fields that a version lacks must come out with their defaults: version 1 yields no tags, the
// Clean look and completion turn 0.
TEST_F(ConstructionGolden, StateOlderChunks)
{
    MakePrototypes();
    // Version 1: state, remaining time, zone flag.
    ExpectOldLayout("construction_state_v1.bin", 1, [](oxStreamIO& out) {
        Put<s32>(out, D);
        Put<f32>(out, 1.25f);
        Put<u8>(out, 1);
    });
    // Version 2: tag names (one the tag list lacks), then the same.
    ExpectOldLayout("construction_state_v2.bin", 2, [](oxStreamIO& out) {
        Put<s32>(out, C);
        Put<u32>(out, 3);
        Text(out, "Zone");
        // Skipped without an error: the table below expects only Zone and TypeFirm, with an error
        // count of 0. The name after it shows that reading goes on past the unknown one.
        Text(out, "NoLongerATag");
        Text(out, "TypeFirm");
        Put<f32>(out, 3.0f);
        Put<u8>(out, 1);
    });
    // Version 10: every field, prototypes by path (one leaves the data tree).
    auto upToNine = [](oxStreamIO& out, s32 state) {
        Put<s32>(out, state);
        Put<u32>(out, 1);
        Text(out, "TypeFirm");
        Put<f32>(out, 0.5f);
        Put<u8>(out, 0);
        Put<f32>(out, 9.0f); // reserved float
        Put<u32>(out, 0);    // reserved word
    };
    // Puts a flag byte before each prototype, with a path only where the flag is 1. Versions from
    // 11 on hold an id in these places.
    ExpectOldLayout("construction_state_v10.bin", 10, [&](oxStreamIO& out) {
        upToNine(out, N);
        Put<u8>(out, 0); // no reserved prototype
        Put<s32>(out, scnEDeteriorationState_Deserted);
        Put<f32>(out, 8.0f);
        Put<u32>(out, 11);
        Put<u32>(out, 12);
        Put<u8>(out, 1);
        // Differs in letter case from the path of the shop prototype and must still find it.
        Text(out, "Data/Design/Test/Shop.class");
        Put<u8>(out, 1);
        Put<s32>(out, 2);
        Put<s32>(out, 3);
        Put<u8>(out, 1);
        Put<s32>(out, 4);
        Put<u8>(out, 1);
        // The zone prototype. Its path climbs out of the data tree, so it loads as null, while the
        // rest of the chunk is kept.
        Text(out, "../outside.class");
    });
    const struct
    {
        const char* file;
        s32 state;
        f32 remaining;
        bool fromZone;
        std::vector<const char*> tags;
        s32 look;
        ceEntityPrototype* forced;
        u32 turn;
        // New errors of any text during the load: none for versions 1 and 2, two for the refused
        // path of version 10.
        size_t errors;
    } cases[] = {
        {"construction_state_v1.bin", D, 1.25f, true, {}, scnEDeteriorationState_Clean, nullptr, 0, 0},
        {"construction_state_v2.bin", C, 3.0f, true, {"Zone", "TypeFirm"}, scnEDeteriorationState_Clean, nullptr, 0, 0},
        // The path out of the data tree is refused by the entity manager and reported here.
        {"construction_state_v10.bin", N, 0.5f, false, {"TypeFirm"}, scnEDeteriorationState_Deserted, m_pForced, 11, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const size_t errors = m_pLog->Count(oxLogType_ERROR);
        scnCoConstructionState* loaded = StateOf(NewBuilding({}));
        scnSaveBench in;
        // No objects are registered here, since these versions name tags and prototypes by text
        // and hold no ids.
        in.Reader(ReadGolden(c.file));
        ASSERT_TRUE(loaded->Serialize(*in.m_pStream, in.m_pSave.get()));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(c.state, loaded->GetState());
        EXPECT_FLOAT_EQ(c.remaining, loaded->GetRemainingTime());
        EXPECT_EQ(c.fromZone, loaded->IsFromZoneConstruction());
        oxVector<ctTag*> tags;
        for (const char* name : c.tags)
            tags.push_back(Tag(name));
        EXPECT_EQ(tags, loaded->GetZoneTags());
        EXPECT_EQ(c.look, loaded->GetDeteriorationState());
        EXPECT_EQ(c.forced, loaded->GetForcedPrototype());
        EXPECT_EQ(nullptr, loaded->GetZonePrototype());
        EXPECT_EQ(c.turn, loaded->GetCompletionTurn());
        EXPECT_EQ(c.errors, m_pLog->Count(oxLogType_ERROR) - errors);
    }
}

// Version 11 already uses references but is older than what Serialize writes, so the test opens
// the chunk itself and calls SerializeFields with that version.
TEST_F(ConstructionGolden, StateVersion11ByReference)
{
    MakePrototypes();
    scnSaveBench out;
    cbSave& save = out.Writer();
    Register(save);
    {
        // The tag wraps the fields in a chunk of version 11. The braces end it before Written() is
        // called, so that the chunk is closed by then.
        cbSerializeTag tag(*out.m_pStream, 11);
        scnCoConstructionState* state = StateOf(NewBuilding({}));
        state->SetFromZoneConstruction({Tag("Zone")}, m_pZone);
        state->SetForcedPrototype(m_pForced);
        ASSERT_TRUE(state->SerializeFields(*out.m_pStream, &save, 11));
    }
    tfExpectGolden(Golden("construction_state_v11.bin"), out.Written());
    scnCoConstructionState* loaded = StateOf(NewBuilding({}));
    scnSaveBench in;
    // The same registration as on the writing side, without which the ids in the file would lead
    // nowhere.
    Register(in.Reader(ReadGolden("construction_state_v11.bin")));
    ASSERT_TRUE(loaded->Serialize(*in.m_pStream, in.m_pSave.get()));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(oxVector<ctTag*>({Tag("Zone")}), loaded->GetZoneTags());
    EXPECT_EQ(m_pZone, loaded->GetZonePrototype());
    EXPECT_EQ(m_pForced, loaded->GetForcedPrototype());
}

// Loads four versions of the section into new prototypes. What a version does not store must keep
// its default, such as the question before destroying, which only version 3 brings back as true.
TEST_F(ConstructionGolden, SectionChunks)
{
    ceEntityPrototype* prototype = MakePrototype({.constructing = 7.5f, .destroying = 3.25f});
    auto* section = static_cast<scnPsConstruction*>(prototype->GetSection(scnPsConstruction::E_SECTION_TYPE, false));
    section->m_bIsDestroyable = false;
    section->m_bIsAskForDestroyRequired = true;
    section->m_bIsZoneConstruction = true;
    // Set although it is not part of the chunk: the loaded section is expected to have an empty
    // placement type.
    section->m_strPlacementType = "Zone";
    scnSaveBench out;
    out.Writer();
    ASSERT_TRUE(section->Serialize(*out.m_pStream));
    const std::vector<u8> bytes = out.Written();
    tfExpectGolden(Golden("construction_section_v3.bin"), bytes);
    // Destroyable, zone construction and the two times. The question before destroying is not
    // among them.
    ExpectOldLayout("construction_section_v2.bin", 2, [](oxStreamIO& out) {
        Put<u8>(out, 0);
        Put<u8>(out, 1);
        Put<f32>(out, 6.0f);
        Put<f32>(out, 1.0f);
    });
    ExpectOldLayout("construction_section_v1.bin", 1, [](oxStreamIO& out) {
        Put<u8>(out, 0);
        Put<u8>(out, 1);
        Put<f32>(out, 6.0f);
        Put<f32>(out, 1.0f);
        // Must still be consumed, or the AtEnd check below would fail for this file.
        Put<u8>(out, 1); // dropped
    });
    {
        auto* source = static_cast<scnPsConstruction*>(MakePrototype({.constructing = 9.0f, .destroying = 4.0f})
                                                           ->GetSection(scnPsConstruction::E_SECTION_TYPE, false));
        source->m_bIsZoneConstruction = true;
        // Version 0 is not written field by field but by an iterator over a live section. The
        // expected row therefore follows from the source: times 9 and 4, zone set, destroyable
        // left at its default of true.
        ExpectOldLayout("construction_section_v0.bin", 0, [&](oxStreamIO& out) {
            mpIterator iterator;
            source->GetIterator(iterator);
            iterator.SerializeAll(out, 3);
        });
    }
    const struct
    {
        const char* file;
        bool destroyable, ask, zone;
        f32 constructing, destroying;
    } cases[] = {
        {"construction_section_v3.bin", false, true, true, 7.5f, 3.25f},
        {"construction_section_v2.bin", false, false, true, 6.0f, 1.0f},
        {"construction_section_v1.bin", false, false, true, 6.0f, 1.0f},
        {"construction_section_v0.bin", true, false, true, 9.0f, 4.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        auto* loaded =
            static_cast<scnPsConstruction*>(MakePrototype({})->GetSection(scnPsConstruction::E_SECTION_TYPE, false));
        scnSaveBench in;
        in.Reader(ReadGolden(c.file));
        ASSERT_TRUE(loaded->Serialize(*in.m_pStream));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(c.destroyable, loaded->IsDestroyable());
        EXPECT_EQ(c.ask, loaded->IsAskForDestroyRequired());
        EXPECT_EQ(c.zone, loaded->IsZoneConstruction());
        EXPECT_FLOAT_EQ(c.constructing, loaded->GetTimeStep(C));
        // U has no time of its own and uses that of C, while N takes none.
        EXPECT_FLOAT_EQ(c.constructing, loaded->GetTimeStep(U));
        EXPECT_FLOAT_EQ(c.destroying, loaded->GetTimeStep(D));
        EXPECT_FLOAT_EQ(0.0f, loaded->GetTimeStep(N));
        EXPECT_TRUE(loaded->GetPlacementType().IsEmpty());
        // Compares pointers, which is enough to pick the first row because c refers to the table's
        // own entries. Only the current version can be written back to the same bytes; an older
        // one would be saved in the new layout.
        if (c.file == cases[0].file)
        {
            scnSaveBench again;
            again.Writer();
            ASSERT_TRUE(loaded->Serialize(*again.m_pStream));
            EXPECT_EQ(bytes, again.Written());
        }
    }
}

TEST_F(ConstructionGolden, SectionDefaults)
{
    // A prototype without CONSTRUCTION gets the default section.
    scnCoConstructionState* state = StateOf(NewBuilding({.construction = false}));
    // The state must offer a section even here, so that its callers need no null check.
    ASSERT_NE(state->GetSection(), nullptr);
    EXPECT_TRUE(state->IsDestroyable());
    EXPECT_FALSE(state->IsAskForDestroyRequired());
    EXPECT_FLOAT_EQ(5.0f, state->GetSection()->GetTimeStep(C));
    EXPECT_FLOAT_EQ(2.0f, state->GetSection()->GetTimeStep(D));
    // Compared with each other and not with a number, as U has to follow C whatever the default
    // is.
    EXPECT_FLOAT_EQ(state->GetSection()->GetTimeStep(C), state->GetSection()->GetTimeStep(U));
    EXPECT_FLOAT_EQ(0.0f, state->GetSection()->GetTimeStep(N));
}

// The manager saves lists of references to states. The test checks the order after a load, that no
// state is listed twice, and that the two plot lists match the states that were loaded.
TEST_F(ConstructionGolden, ManagerChunks)
{
    // Their order matters: registered one after another they get ids 1, 2 and 3, so id n in a
    // chunk means states[n - 1].
    std::vector<scnCoConstructionState*> states;
    for (const char* pattern : {"ZAC_RESIDENCE", "ZAC_FIRM", "BUILDING"})
        states.push_back(StateOf(NewBuilding({.pattern = pattern})));
    ASSERT_EQ(1u, m_pManager->GetZacResidencePlots().size());
    ASSERT_EQ(1u, m_pManager->GetZacFirmPlots().size());
    auto registerAll = [&](cbSave& save) {
        for (scnCoConstructionState* state : states)
            save.RegisterObject(static_cast<ceComponent*>(state), ceSaveTag::E_COMPONENT);
    };
    scnSaveBench out;
    registerAll(out.Writer());
    ASSERT_TRUE(m_pManager->SceneSerialize(*out.m_pStream, *out.m_pSave));
    const std::vector<u8> bytes = out.Written();
    tfExpectGolden(Golden("construction_manager_v3.bin"), bytes);
    // Older chunks: the lists they hold, each a count and references.
    auto list = [](oxStreamIO& out, std::vector<u32> ids) {
        Put<u32>(out, (u32)ids.size());
        for (u32 id : ids)
            Put<u32>(out, id);
    };
    scnSaveBench v1;
    registerAll(v1.Writer());
    {
        cbSerializeTag tag(*v1.m_pStream, 1);
        // Ids 3 and 1 are states[2] and states[0], so the expected order is 2, 0: the order of the
        // chunk and not that in which the buildings were made. The firm plot is absent, which
        // gives 0 firm plots and 1 residence plot.
        list(*v1.m_pStream, {3, 1});
    }
    tfExpectGolden(Golden("construction_manager_v1.bin"), v1.Written());
    scnSaveBench v2;
    registerAll(v2.Writer());
    {
        cbSerializeTag tag(*v2.m_pStream, 2);
        // Version 2 holds two lists. Id 2 stands in both but must be listed once, so the result is
        // states[1] and states[2], with one firm plot and no residence plot.
        list(*v2.m_pStream, {2});
        list(*v2.m_pStream, {2, 3});
    }
    tfExpectGolden(Golden("construction_manager_v2.bin"), v2.Written());
    const struct
    {
        const char* file;
        std::vector<u32> order; // indices into states
        size_t firm, residence;
    } cases[] = {{"construction_manager_v3.bin", {0, 1, 2}, 1, 1},
                 {"construction_manager_v1.bin", {2, 0}, 0, 1},
                 {"construction_manager_v2.bin", {1, 2}, 1, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        m_pManager->Reset(0); // as before a load; the lists then come from the chunk
        scnSaveBench in;
        cbSave& load = in.Reader(ReadGolden(c.file));
        registerAll(load);
        ASSERT_TRUE(m_pManager->SceneSerialize(*in.m_pStream, load));
        EXPECT_TRUE(in.AtEnd());
        // The chunk yields only ids at first. They have to be turned into pointers before the
        // manager is told that loading is done, and the lists are checked after that.
        load.ResolvePointers(true);
        m_pManager->OnNotify(scnConstructionManager::E_NOTIFY_LOADED, 0, nullptr);
        std::vector<scnCoConstructionState*> expected;
        for (u32 index : c.order)
            expected.push_back(states[index]);
        const oxVector<scnCoConstructionState*>& listed = m_pManager->GetConstructionStates();
        // Copied into a std::vector so that both sides of the comparison have the same type.
        EXPECT_EQ(expected, std::vector<scnCoConstructionState*>(listed.begin(), listed.end()));
        EXPECT_EQ(c.firm, m_pManager->GetZacFirmPlots().size());
        EXPECT_EQ(c.residence, m_pManager->GetZacResidencePlots().size());
        // The current chunk only, by the same pointer comparison as for the sections; the older
        // ones would be written back as version 3.
        if (c.file == cases[0].file)
        {
            scnSaveBench again;
            registerAll(again.Writer());
            ASSERT_TRUE(m_pManager->SceneSerialize(*again.m_pStream, *again.m_pSave));
            EXPECT_EQ(bytes, again.Written());
        }
    }
}

// Here the version of the whole save file decides, not that of a chunk. A gem saved in C comes
// back in N from file version 24 and in C from version 25.
TEST_F(ConstructionGolden, GemByFileVersion)
{
    const struct
    {
        const char* file;
        s32 version;
        s32 state;
    } cases[] = {{"construction_gem_file24.bin", 24, N}, {"construction_gem_file25.bin", 25, C}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        scnCoConstructionState* gem = StateOf(NewBuilding({.pattern = "GEM"}));
        // Differs from the N expected for version 24, so the two outcomes cannot be confused.
        gem->SetState(C);
        scnSaveBench out;
        out.Writer(c.version);
        ASSERT_TRUE(gem->Serialize(*out.m_pStream, out.m_pSave.get()));
        const std::vector<u8> bytes = out.Written();
        tfExpectGolden(Golden(c.file), bytes);
        scnCoConstructionState* loaded = StateOf(NewBuilding({.pattern = "GEM"}));
        scnSaveBench in;
        // The reader must be given the version the file was written with, as the gem picks its
        // layout by it.
        in.Reader(ReadGolden(c.file), c.version);
        ASSERT_TRUE(loaded->Serialize(*in.m_pStream, in.m_pSave.get()));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(c.state, loaded->GetState());
        scnSaveBench again;
        again.Writer(c.version);
        ASSERT_TRUE(loaded->Serialize(*again.m_pStream, again.m_pSave.get()));
        // With version 24 the loaded gem is in N and no longer in the C that was written, so equal
        // bytes are required only from 25 on.
        if (c.version >= 25)
        {
            EXPECT_EQ(bytes, again.Written());
        }
    }
}
