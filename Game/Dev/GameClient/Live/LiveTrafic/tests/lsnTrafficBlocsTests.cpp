// The traffic blocs' definitions read from bloc elements, both bloc factories over the
// behaviour types, the kind test and the kind bases' definition accessors; then the blocs
// started in a track behaviour made from a scene file of tests/data: the kind bases resolve
// their actor through the behaviour, and the INIT blocs hand over to the next case by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../LiveEngine/tests/lenBlocTestSupport.h"
#include "../../LiveSaynete/tests/lsnSayneteTestWorld.h"
#include "TestSupport/tfGolden.h"
#include "cbPools.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lenBloc_Switch.h"
#include "lsnActorStatic.h"
#include "lsnActorVehicle.h"
#include "lsnBehaviour.h"
#include "lsnBehaviour_C.h"
#include "lsnBehaviour_S.h"
#include "lsnBloc.h"
#include "lsnBlocDefinition.h"
#include "lsnDBPrototype.h"
#include "lsnDBSaynete.h"
#include "lsnPrototype.h"
#include "lsnSayneteManager.h"
#include "lsnTrackAttachement.h"
#include "lsnTrackKit.h"
#include "lsnTrafficBlocsKit.h"
#include "oxMem.h"
#include "oxXML.h"

namespace
{
// The factory test expects this text once in the log for a type without a definition, so it has to
// follow the wording of the message that s_Create logs.
const char* const kCreationFailed = "[lenBlocDefinition] s_Create : bloc definition creation failed!";

// Owner for definitions a test makes for itself. The bloc keeps a pointer to the same definition,
// so a test destroys its bloc before the owner goes out of scope.
typedef lsnTrafficDefinitionOwner DefinitionHolder;

// Fixture that keeps what has to outlive a test's checks: the blocs, their definitions and the
// track attachement the behaviours are made on. They depend on one another, so the release order
// in TearDown matters.
class TrafficBlocs : public lsnTrafficBlocsWorld
{
protected:
    void SetUp() override
    {
        lsnTrafficBlocsWorld::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so it is looked up
        // here before the kit is used.
        if (HasFatalFailure())
            return;
        // Two junctions 100 apart on x, joined by a track given the same length of 100.
        strJunctionBase* a = m_Kit.Junction(P3f(0.0f, 0.0f, 0.0f));
        strJunctionBase* b = m_Kit.Junction(P3f(100.0f, 0.0f, 0.0f));
        m_ptrAttachement =
            lsnTrackAttachement::s_Create(m_Kit.Track(a, b, 100.0f, m_pParams), OX_NEW(10) lsnTrackAttachement());
        // On failure gtest skips the test body but still calls TearDown, which then works on empty
        // lists and a null attachement.
        ASSERT_TRUE(m_ptrAttachement);
        // Drops whatever the set-up logged. Some tests count log entries up to their end without
        // clearing first, and would count these too.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // Users go before what they use: the blocs point to their definitions and to the
        // behaviours they were started in, so they are destroyed first.
        for (lenBloc* bloc : m_vBlocs)
            lenBloc::s_Destroy(bloc);
        for (lenBlocDefinition* definition : m_vDefinitions)
            lenBlocDefinition::s_Destroy(definition);
        // The behaviours were made with the attachement's raw pointer, so they go before it is
        // reset.
        m_vBehaviours.clear();
        m_ptrAttachement.reset();
        lsnTrafficBlocsWorld::TearDown();
    }
    static lsnActorPtr Vehicle()
    {
        // A new actor at each call, so two calls give two addresses and a test can tell by pointer
        // which one was resolved.
        lsnActorPtr actor(new lsnActorVehicle());
        actor->SetPrototype(lsnPrototypePtr(new lsnPrototype_Vehicle()));
        return actor;
    }
    // A cabin behaviour: a vehicle behaviour that the vehicle and cabin INIT blocs run in.
    lsnBehaviour_V* Behaviour() { return MakeBehaviour<lsnBehaviour_C>(m_ptrAttachement.get(), false); }
    // A behaviour the INIT bloc of the type runs in: a skier's (a pedestrian's too) for the
    // pedestrian and skier kinds, else a cabin's.
    lsnBehaviour* BehaviourFor(lenEBlocType type)
    {
        if (type == lenEBlocType_P_INIT || type == lenEBlocType_S_INIT)
            return MakeBehaviour<lsnBehaviour_S>(m_ptrAttachement.get(), false);
        return Behaviour();
    }
    lenBlocDefinition* Definition(lenEBlocType type)
    {
        // The fixture keeps the definition until TearDown, because the blocs made from it are kept
        // until then as well. Callers must not destroy it.
        m_vDefinitions.push_back(lenBlocDefinition::s_Create(type, nullptr));
        return m_vDefinitions.back();
    }
    // A switch over the INIT definition whose second case is a probe of that name.
    lenBloc_Switch* Program(lenBlocDefinition_Switch& program, lenBlocDefinition& probeDefinition, lenProbeBloc*& probe)
    {
        lenBloc_Switch* bloc = OX_NEW(E_POOL_LIVE) lenBloc_Switch();
        // Init builds the runtime children from the definition, here the INIT bloc as case 0. The
        // probe has to be added afterwards to become case 1, the index the hand-over test expects.
        bloc->Init(&program);
        probe = OX_NEW(E_POOL_LIVE) lenProbeBloc();
        // The probe is found by the name of this definition, which is not a child of the program.
        // Both definitions belong to the caller and have to outlive the returned bloc.
        probe->Init(&probeDefinition);
        bloc->AddChild(probe);
        // The switch alone is listed, not the probe it holds, which must not be destroyed a second
        // time.
        m_vBlocs.push_back(bloc);
        return bloc;
    }

    // The tree read from the document's first element into a plain root.
    static void Read(const char* text, lenBlocDefinition& root)
    {
        oxXML document;
        // A fatal assertion here leaves Read but not the calling test, so callers assert the child
        // count of the root before they use its children.
        ASSERT_TRUE(document.Parse(text)) << text;
        ASSERT_NE(nullptr, document.GetFirstChild());
        // False reads from the element, true writes to it. The document ends with this function
        // while the tests go on using the root.
        EXPECT_TRUE(root.SerializeXML(document.GetFirstChild(), false));
    }

    lsnTrackAttachementPtr m_ptrAttachement;
    std::vector<lenBloc*> m_vBlocs;
    std::vector<lenBlocDefinition*> m_vDefinitions;
};
} // namespace

TEST_F(TrafficBlocs, EveryBehaviourTypeGoesToTheTrafficFactories)
{
    // One row per type. Where the name is null both factories have to refuse the type, and the
    // other two columns are not looked at.
    const struct
    {
        lenEBlocType m_eType;
        const char* m_szName; // null: no definition
        bool m_bRuntime;
        lenEBlocType m_eKind; // the kind IsKindOf answers true for
    } cases[] = {
        {lenEBlocType_BEHAVIOUR, nullptr, false, lenEBlocType_UNDEFINED},
        {lenEBlocType_V, nullptr, false, lenEBlocType_UNDEFINED},
        {lenEBlocType_V_INIT, "v_init", true, lenEBlocType_V},
        {lenEBlocType_V_DRIVE, "v_drive", true, lenEBlocType_V},
        {lenEBlocType_V_STOP, "v_stop", true, lenEBlocType_V},
        {lenEBlocType_V_END, nullptr, false, lenEBlocType_UNDEFINED},
        {lenEBlocType_P, nullptr, false, lenEBlocType_UNDEFINED},
        {lenEBlocType_P_INIT, "p_init", true, lenEBlocType_P},
        {lenEBlocType_P_WALK, "p_walk", true, lenEBlocType_P},
        {lenEBlocType_P_ANIMATION, "p_animation", true, lenEBlocType_P},
        {lenEBlocType_P_END, nullptr, false, lenEBlocType_UNDEFINED},
        {lenEBlocType_C, nullptr, false, lenEBlocType_UNDEFINED},
        {lenEBlocType_C_INIT, "c_init", true, lenEBlocType_C},
        {lenEBlocType_C_DRIVE, "c_drive", true, lenEBlocType_C},
        {lenEBlocType_C_SKI_DRIVE, "c_drive", true, lenEBlocType_C},
        {lenEBlocType_C_END, nullptr, false, lenEBlocType_UNDEFINED},
        {lenEBlocType_S, nullptr, false, lenEBlocType_UNDEFINED},
        {lenEBlocType_S_INIT, "s_init", true, lenEBlocType_S},
        {lenEBlocType_S_SKI, "s_ski", true, lenEBlocType_S},
        {lenEBlocType_S_END, nullptr, false, lenEBlocType_UNDEFINED},
    };
    const lenEBlocType kinds[] = {lenEBlocType_V, lenEBlocType_P, lenEBlocType_C, lenEBlocType_S};
    for (const auto& c : cases)
    {
        const std::string what = std::to_string((int)c.m_eType);
        // Cleared for each row, so that the counts of 1 and 0 below belong to this type alone.
        m_Log.Clear();
        DefinitionHolder definition(lenBlocDefinition::s_Create(c.m_eType, nullptr));
        if (!c.m_szName)
        {
            EXPECT_FALSE(definition) << what;
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, kCreationFailed)) << what;
            // The bloc factory refuses the same types as the definition factory. It is called
            // directly, as there is no definition to pass.
            EXPECT_EQ(nullptr, lsnBloc::s_Create(c.m_eType, nullptr)) << what;
            continue;
        }
        // Fatal, because the checks that follow dereference the definition.
        ASSERT_TRUE(definition) << what;
        EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << what;
        // The type is compared besides the name because C_DRIVE and C_SKI_DRIVE share the name
        // "c_drive" and differ by type.
        EXPECT_EQ(c.m_eType, definition->GetType()) << what;
        EXPECT_STREQ(c.m_szName, definition->GetName().c_str()) << what;
        EXPECT_TRUE(definition->IsKindOf(lenEBlocType_BEHAVIOUR)) << what;
        EXPECT_TRUE(definition->IsKindOf(c.m_eType)) << what;
        // Exactly one of the four kinds may answer true: V_STOP is a V and must deny P, C and S.
        for (lenEBlocType kind : kinds)
            EXPECT_EQ(kind == c.m_eKind, definition->IsKindOf(kind)) << what << " in " << (int)kind;
        lenBloc* bloc = lenBloc::s_Create(c.m_eType, definition.get());
        EXPECT_EQ(c.m_bRuntime, bloc != nullptr) << what;
        if (bloc)
        {
            EXPECT_EQ(c.m_eType, bloc->GetType()) << what;
            EXPECT_EQ(definition.get(), bloc->GetDefinition()) << what;
            EXPECT_NE(nullptr, dynamic_cast<lsnBloc*>(bloc)) << what;
        }
        // Destroyed within the iteration, while the owner still holds the definition the bloc
        // points to.
        lenBloc::s_Destroy(bloc);
    }
}

TEST_F(TrafficBlocs, PropertiesOfTheDefinitionsReadFromBlocElements)
{
    lenBlocDefinition root(lenEBlocType_DEFINITION);
    // The four blocs cover a stop with defaults, a stop with both values set, a reference
    // inherited from the kind, and a reference on a type that does not take one.
    Read("<code>"
         "<bloc><type>V_STOP</type></bloc>"
         "<bloc><type>V_STOP</type><timeout>2.5</timeout><reference>driver</reference></bloc>"
         "<bloc><type>C_SKI_DRIVE</type><reference>lift</reference></bloc>"
         "<bloc><type>C_INIT</type><reference>ignored</reference></bloc>"
         "</code>",
         root);
    ASSERT_EQ(4u, root.GetChildCount());
    // The casts check the class made for each type, and a null from a wrong class stops the test
    // at the assertion below.
    const auto* stopDefault = dynamic_cast<const lsnBlocDefinition_V_Stop*>(root.GetChild(0));
    const auto* stop = dynamic_cast<const lsnBlocDefinition_V_Stop*>(root.GetChild(1));
    const auto* ski = dynamic_cast<const lsnBlocDefinition_C_SkiDrive*>(root.GetChild(2));
    const auto* init = dynamic_cast<const lsnBlocDefinition_C_Init*>(root.GetChild(3));
    ASSERT_TRUE(stopDefault && stop && ski && init);
    // The first bloc has no timeout element, so this is the default. 8 and 2.5 are exact in
    // binary, which allows a plain comparison of floats.
    EXPECT_EQ(8.0f, stopDefault->GetTimeout());
    EXPECT_EQ(2.5f, stop->GetTimeout());
    EXPECT_STREQ("driver", stop->GetReference().c_str());
    EXPECT_STREQ("", stopDefault->GetReference().c_str());
    // The ski drive keeps the drive's name and reads the kind's reference.
    EXPECT_STREQ("c_drive", ski->GetName().c_str());
    EXPECT_STREQ("lift", ski->GetReference().c_str());
    // c_init has no "reference": the element's one is not read.
    EXPECT_EQ(nullptr, root.GetChild(3)->GetProperty("reference"));
    // Shows that the lookup does find properties on this definition, so the null for "reference"
    // means that this one is absent.
    EXPECT_NE(nullptr, root.GetChild(3)->GetProperty("type"));
    EXPECT_NE(nullptr, root.GetChild(2)->GetProperty("reference"));
    EXPECT_EQ(nullptr, root.GetChild(2)->GetProperty("timeout"));
    EXPECT_STREQ("", init->GetReference().c_str());
}

TEST_F(TrafficBlocs, AKindBaseReportsADefinitionOfAnotherKindAndGivesNone)
{
    // The pedestrian definition is the wrong kind for the three types in the table, and the
    // vehicle one is wrong for the pedestrian bloc at the end.
    DefinitionHolder walk(lenBlocDefinition::s_Create(lenEBlocType_P_WALK, nullptr));
    DefinitionHolder init(lenBlocDefinition::s_Create(lenEBlocType_V_INIT, nullptr));
    ASSERT_TRUE(walk && init);
    const struct
    {
        lenEBlocType m_eType;
        const char* m_szCondition;
        const char* m_szMessage;
    } cases[] = {
        {lenEBlocType_V_INIT, "( m_pDefinition->IsKindOf( lenEBlocType_V ) )",
         "[lsnBloc_V] GetDefinition : Corruption!"},
        {lenEBlocType_C_INIT, "( m_pDefinition->IsKindOf( lenEBlocType_C ) )",
         "[lsnBloc_C] GetDefinition : Corruption!"},
        {lenEBlocType_S_INIT, "( m_pDefinition->IsKindOf( lenEBlocType_S ) )",
         "[lsnBloc_S] GetDefinition : Corruption!"},
    };
    for (const auto& c : cases)
    {
        m_Log.Clear();
        // The factory makes a bloc of the asked type even with a definition of another kind. The
        // mismatch shows when GetDefinition is called.
        lenBloc* bloc = lenBloc::s_Create(c.m_eType, walk.get());
        ASSERT_NE(nullptr, bloc);
        const lenBlocDefinition* given = nullptr;
        if (auto* v = dynamic_cast<lsnBloc_V*>(bloc))
            given = v->GetDefinition();
        else if (auto* cabin = dynamic_cast<lsnBloc_C*>(bloc))
            given = cabin->GetDefinition();
        else if (auto* s = dynamic_cast<lsnBloc_S*>(bloc))
            given = s->GetDefinition();
        EXPECT_EQ(nullptr, given) << c.m_szMessage;
        // The pointer was null from the start, so this log entry is what proves that the accessor
        // ran and refused the definition.
        EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, c.m_szMessage, c.m_szCondition)) << c.m_szMessage;
        lenBloc::s_Destroy(bloc);
    }
    // A pedestrian bloc with a pedestrian definition reports nothing; with a vehicle one it does.
    lenBloc* pedestrian = lenBloc::s_Create(lenEBlocType_P_INIT, walk.get());
    ASSERT_NE(nullptr, pedestrian);
    // Cleared after the bloc is made, so that the count covers the accessor alone. The log then
    // holds no assert when the mismatched bloc is tried.
    m_Log.Clear();
    EXPECT_EQ(walk.get(), static_cast<lsnBloc_P*>(pedestrian)->GetDefinition());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ASSERT));
    lenBloc::s_Destroy(pedestrian);
    pedestrian = lenBloc::s_Create(lenEBlocType_P_INIT, init.get());
    ASSERT_NE(nullptr, pedestrian);
    EXPECT_EQ(nullptr, static_cast<lsnBloc_P*>(pedestrian)->GetDefinition());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lsnBloc_P] GetDefinition : Corruption!",
                          "( m_pDefinition->IsKindOf( lenEBlocType_P ) )"));
    lenBloc::s_Destroy(pedestrian);
}

TEST_F(TrafficBlocs, WithoutATrafficBehaviourAKindBaseEndsAtOnce)
{
    const lenEBlocType types[] = {lenEBlocType_V_INIT, lenEBlocType_P_INIT, lenEBlocType_C_INIT, lenEBlocType_S_INIT};
    for (lenEBlocType type : types)
    {
        DefinitionHolder definition(lenBlocDefinition::s_Create(type, nullptr));
        lenBloc* bloc = lenBloc::s_Create(type, definition.get());
        ASSERT_NE(nullptr, bloc);
        bloc->Start(nullptr);
        // Started without a behaviour, the bloc is finished at its first Update rather than left
        // running.
        EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime)) << (int)type;
        EXPECT_FALSE(static_cast<lsnBloc*>(bloc)->GetBehaviour());
        lenBloc::s_Destroy(bloc);
    }
}

TEST_F(TrafficBlocs, TheKindBasesResolveTheirActorThroughTheBehaviour)
{
    // Both actors are held for the whole test, and the table compares their raw addresses.
    const lsnActorPtr x0 = Vehicle();
    const lsnActorPtr driver = Vehicle();
    // An unbound reference falls back to "x0". "nobody" is not bound in any row, and "driver" is
    // left out in the last one, so both resolve to x0.
    const struct
    {
        lenEBlocType m_eType;
        const char* m_szReference; // set on the definition; null: left empty
        bool m_bDriver;            // whether "driver" is bound
        const lsnActor* m_pExpected;
    } cases[] = {
        {lenEBlocType_V_INIT, "driver", true, driver.get()},
        {lenEBlocType_V_INIT, "nobody", true, x0.get()},
        {lenEBlocType_P_INIT, "driver", true, driver.get()},
        {lenEBlocType_S_INIT, "driver", true, driver.get()},
        // c_init cannot carry a reference: the behaviour's fall-back for "" answers.
        {lenEBlocType_C_INIT, nullptr, true, x0.get()},
        {lenEBlocType_V_INIT, "driver", false, x0.get()},
    };
    for (const auto& c : cases)
    {
        lsnBehaviour* behaviour = BehaviourFor(c.m_eType);
        ASSERT_NE(nullptr, behaviour);
        behaviour->SetBinding("x0", x0);
        if (c.m_bDriver)
            behaviour->SetBinding("driver", driver);
        lenBlocDefinition* definition = Definition(c.m_eType);
        if (c.m_szReference)
        {
            // A cabin definition matches none of these casts. The reference is set before the bloc
            // starts, since the actor must be resolved once OnStart has returned.
            if (auto* v = dynamic_cast<lsnBlocDefinition_V*>(definition))
                v->SetReference(c.m_szReference);
            if (auto* p = dynamic_cast<lsnBlocDefinition_P*>(definition))
                p->SetReference(c.m_szReference);
            if (auto* s = dynamic_cast<lsnBlocDefinition_S*>(definition))
                s->SetReference(c.m_szReference);
        }
        lenBloc* bloc = lenBloc::s_Create(c.m_eType, definition);
        ASSERT_NE(nullptr, bloc);
        m_vBlocs.push_back(bloc);
        bloc->Start(behaviour);
        // Called directly so that its answer can be read: true when an actor was found, false when
        // there is none.
        EXPECT_TRUE(bloc->OnStart()) << (int)c.m_eType;
        EXPECT_EQ(behaviour, static_cast<lsnBloc*>(bloc)->GetBehaviour());
        // No row expects null, so a bloc that matches none of the casts fails the comparison.
        const lsnActor* resolved = nullptr;
        if (auto* v = dynamic_cast<lsnBloc_V*>(bloc))
            resolved = v->GetActor().get();
        else if (auto* p = dynamic_cast<lsnBloc_P*>(bloc))
            resolved = p->GetActor().get();
        else if (auto* cabin = dynamic_cast<lsnBloc_C*>(bloc))
            resolved = cabin->GetActor().get();
        else if (auto* s = dynamic_cast<lsnBloc_S*>(bloc))
            resolved = s->GetActor().get();
        EXPECT_EQ(c.m_pExpected, resolved) << (int)c.m_eType;
    }
    // A behaviour without actors: every kind base ends at once.
    lsnBehaviour_V* empty = Behaviour();
    ASSERT_NE(nullptr, empty);
    for (lenEBlocType type : {lenEBlocType_V_INIT, lenEBlocType_P_INIT, lenEBlocType_C_INIT, lenEBlocType_S_INIT})
    {
        lenBloc* bloc = lenBloc::s_Create(type, Definition(type));
        ASSERT_NE(nullptr, bloc);
        m_vBlocs.push_back(bloc);
        bloc->Start(empty);
        EXPECT_FALSE(bloc->OnStart()) << (int)type;
    }
    // The log was last cleared in SetUp, so this covers the whole test: neither a fall-back nor a
    // missing actor may raise an assert.
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ASSERT));
}

TEST_F(TrafficBlocs, AnInitBlocHandsOverToItsKindsNextCaseByName)
{
    // The name is the probe's, not the one the INIT bloc asks for. V_INIT asks for "v_drive",
    // which also finds "V_DRIVE" since letter case is ignored, but not "drive".
    const struct
    {
        lenEBlocType m_eType;
        const char* m_szCase; // the probe's name
        bool m_bHandsOver;
    } cases[] = {
        {lenEBlocType_V_INIT, "v_drive", true},
        {lenEBlocType_V_INIT, "V_DRIVE", true},
        {lenEBlocType_P_INIT, "p_walk", true},
        {lenEBlocType_C_INIT, "c_drive", true},
        {lenEBlocType_S_INIT, "s_ski", true},
        // No case of that name: the switch reports it, names nothing and ends with the INIT bloc.
        {lenEBlocType_V_INIT, "drive", false},
        {lenEBlocType_C_INIT, "v_drive", false},
    };
    for (const auto& c : cases)
    {
        m_Log.Clear();
        lsnBehaviour* behaviour = BehaviourFor(c.m_eType);
        ASSERT_NE(nullptr, behaviour);
        behaviour->SetBinding("x0", Vehicle());
        // The program and the probe's definition live for one iteration, which is why the switch
        // is destroyed at the end of the loop body.
        lenBlocDefinition_Switch program;
        program.AddChild(lenBlocDefinition::s_Create(c.m_eType, nullptr));
        lenBlocDefinition probeDefinition(lenEBlocType_DEFINITION);
        probeDefinition.SetName(c.m_szCase);
        lenProbeBloc* probe = nullptr;
        lenBloc_Switch* bloc = Program(program, probeDefinition, probe);
        // One case built from the INIT definition plus the probe. With another count, index 1
        // below would not be the probe.
        ASSERT_EQ(2u, bloc->GetChildCount());
        bloc->Start(behaviour);
        // The first Update runs the INIT bloc, which names the next case. On a match the switch is
        // still running and already stands on case 1.
        const lenEBlocStatus status = bloc->Update(m_oTime);
        const std::string what = std::to_string((int)c.m_eType) + " " + c.m_szCase;
        if (c.m_bHandsOver)
        {
            EXPECT_EQ(lenEBlocStatus_RUNNING, status) << what;
            EXPECT_EQ(1u, bloc->GetCurrentCase()) << what;
            // A further Update lets the switch run the case it was handed to, and the probe must
            // have been started once in all.
            bloc->Update(m_oTime);
            EXPECT_EQ(1, probe->m_iStarts) << what;
            EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << what;
        }
        else
        {
            EXPECT_EQ(lenEBlocStatus_DONE, status) << what;
            EXPECT_EQ(0, probe->m_iStarts) << what;
            // The message quotes the name asked for, not the probe's: the C_INIT row has a probe
            // called "v_drive", but the switch reports "c_drive".
            const char* next = c.m_eType == lenEBlocType_V_INIT ? "v_drive" : "c_drive";
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR_BUILD,
                                      std::string("[lenBloc_Switch] s_SwitchCase : switch case out of range in "
                                                  "expression '") +
                                          next + "'"))
                << what;
        }
        lenBloc::s_Destroy(bloc);
        // Taken off the list so that TearDown does not destroy the switch again.
        m_vBlocs.pop_back();
    }
}

TEST_F(TrafficBlocs, BehaviourProgramsReadAndWrittenBackAreByteEqual)
{
    for (const char* name :
         {"saynete/behaviour_v.saynete", "saynete/behaviour_c.saynete", "saynete/behaviour_lift.saynete"})
    {
        // Opened as binary so that line ends are not translated, as the text is compared byte for
        // byte at the end.
        std::ifstream file(tfGoldenPath("LiveTrafic", name), std::ios::binary);
        ASSERT_TRUE(file) << name;
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        lenBlocDefinition root(lenEBlocType_DEFINITION);
        Read(text.c_str(), root);
        ASSERT_EQ(1u, root.GetChildCount()) << name;
        const lenBlocDefinition* program = root.GetChild(0);
        ASSERT_EQ(lenEBlocType_SWITCH, program->GetType()) << name;
        for (u32 i = 0; i < program->GetChildCount(); ++i)
            EXPECT_TRUE(program->GetChild(i)->IsKindOf(lenEBlocType_BEHAVIOUR)) << name << " " << i;
        // The writing starts from a new document with an element "code", so the output comes from
        // the definitions alone and not from the parsed text.
        oxXML document;
        oxXMLElement* code = document.AddChild("code");
        EXPECT_TRUE(root.SerializeXML(code, true));
        oxString written;
        // The files have to be stored in this same compact form, or the byte comparison fails even
        // when the content is equal.
        ASSERT_TRUE(code->Write(written, true, 0, oxEXMLOutput_COMPACT));
        EXPECT_EQ(text, std::string(written.c_str())) << name;
    }
    // The log is not cleared between the files, so this covers the reading and writing of all
    // three.
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}
