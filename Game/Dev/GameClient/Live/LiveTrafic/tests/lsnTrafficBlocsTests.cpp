// The traffic blocs' definitions read from bloc elements, both bloc factories over the
// behaviour types, the kind test and the kind bases' definition accessors.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../LiveEngine/tests/lenBlocTestSupport.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lsnBloc.h"
#include "lsnBlocDefinition.h"
#include "oxXML.h"

namespace
{
const char* const kCreationFailed = "[lenBlocDefinition] s_Create : bloc definition creation failed!";

class TrafficBlocs : public lenBlocTest
{
protected:
    // The tree read from the document's first element into a plain root.
    static void Read(const char* text, lenBlocDefinition& root)
    {
        oxXML document;
        ASSERT_TRUE(document.Parse(text)) << text;
        ASSERT_NE(nullptr, document.GetFirstChild());
        EXPECT_TRUE(root.SerializeXML(document.GetFirstChild(), false));
    }
};

struct lsnDefinitionDeleter
{
    void operator()(lenBlocDefinition* definition) const { lenBlocDefinition::s_Destroy(definition); }
};
typedef std::unique_ptr<lenBlocDefinition, lsnDefinitionDeleter> DefinitionHolder;
} // namespace

TEST_F(TrafficBlocs, EveryBehaviourTypeGoesToTheTrafficFactories)
{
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
        {lenEBlocType_V_DRIVE, "v_drive", false, lenEBlocType_V},
        {lenEBlocType_V_STOP, "v_stop", false, lenEBlocType_V},
        {lenEBlocType_V_END, nullptr, false, lenEBlocType_UNDEFINED},
        {lenEBlocType_P, nullptr, false, lenEBlocType_UNDEFINED},
        {lenEBlocType_P_INIT, "p_init", true, lenEBlocType_P},
        {lenEBlocType_P_WALK, "p_walk", false, lenEBlocType_P},
        {lenEBlocType_P_ANIMATION, "p_animation", false, lenEBlocType_P},
        {lenEBlocType_P_END, nullptr, false, lenEBlocType_UNDEFINED},
        {lenEBlocType_C, nullptr, false, lenEBlocType_UNDEFINED},
        {lenEBlocType_C_INIT, "c_init", true, lenEBlocType_C},
        {lenEBlocType_C_DRIVE, "c_drive", false, lenEBlocType_C},
        {lenEBlocType_C_SKI_DRIVE, "c_drive", false, lenEBlocType_C},
        {lenEBlocType_C_END, nullptr, false, lenEBlocType_UNDEFINED},
        {lenEBlocType_S, nullptr, false, lenEBlocType_UNDEFINED},
        {lenEBlocType_S_INIT, "s_init", true, lenEBlocType_S},
        {lenEBlocType_S_SKI, "s_ski", false, lenEBlocType_S},
        {lenEBlocType_S_END, nullptr, false, lenEBlocType_UNDEFINED},
    };
    const lenEBlocType kinds[] = {lenEBlocType_V, lenEBlocType_P, lenEBlocType_C, lenEBlocType_S};
    for (const auto& c : cases)
    {
        const std::string what = std::to_string((int)c.m_eType);
        m_oLog.Clear();
        DefinitionHolder definition(lenBlocDefinition::s_Create(c.m_eType, nullptr));
        if (!c.m_szName)
        {
            EXPECT_FALSE(definition) << what;
            EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, kCreationFailed)) << what;
            EXPECT_EQ(nullptr, lsnBloc::s_Create(c.m_eType, nullptr)) << what;
            continue;
        }
        ASSERT_TRUE(definition) << what;
        EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ASSERT)) << what;
        EXPECT_EQ(c.m_eType, definition->GetType()) << what;
        EXPECT_STREQ(c.m_szName, definition->GetName().c_str()) << what;
        EXPECT_TRUE(definition->IsKindOf(lenEBlocType_BEHAVIOUR)) << what;
        EXPECT_TRUE(definition->IsKindOf(c.m_eType)) << what;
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
        lenBloc::s_Destroy(bloc);
    }
}

TEST_F(TrafficBlocs, PropertiesOfTheDefinitionsReadFromBlocElements)
{
    lenBlocDefinition root(lenEBlocType_DEFINITION);
    Read("<code>"
         "<bloc><type>V_STOP</type></bloc>"
         "<bloc><type>V_STOP</type><timeout>2.5</timeout><reference>driver</reference></bloc>"
         "<bloc><type>C_SKI_DRIVE</type><reference>lift</reference></bloc>"
         "<bloc><type>C_INIT</type><reference>ignored</reference></bloc>"
         "</code>",
         root);
    ASSERT_EQ(4u, root.GetChildCount());
    const auto* stopDefault = dynamic_cast<const lsnBlocDefinition_V_Stop*>(root.GetChild(0));
    const auto* stop = dynamic_cast<const lsnBlocDefinition_V_Stop*>(root.GetChild(1));
    const auto* ski = dynamic_cast<const lsnBlocDefinition_C_SkiDrive*>(root.GetChild(2));
    const auto* init = dynamic_cast<const lsnBlocDefinition_C_Init*>(root.GetChild(3));
    ASSERT_TRUE(stopDefault && stop && ski && init);
    EXPECT_EQ(8.0f, stopDefault->GetTimeout());
    EXPECT_EQ(2.5f, stop->GetTimeout());
    EXPECT_STREQ("driver", stop->GetReference().c_str());
    EXPECT_STREQ("", stopDefault->GetReference().c_str());
    // The ski drive keeps the drive's name and reads the kind's reference.
    EXPECT_STREQ("c_drive", ski->GetName().c_str());
    EXPECT_STREQ("lift", ski->GetReference().c_str());
    // c_init has no "reference": the element's one is not read.
    EXPECT_EQ(nullptr, root.GetChild(3)->GetProperty("reference"));
    EXPECT_NE(nullptr, root.GetChild(3)->GetProperty("type"));
    EXPECT_NE(nullptr, root.GetChild(2)->GetProperty("reference"));
    EXPECT_EQ(nullptr, root.GetChild(2)->GetProperty("timeout"));
    EXPECT_STREQ("", init->GetReference().c_str());
}

TEST_F(TrafficBlocs, AKindBaseReportsADefinitionOfAnotherKindAndStillGivesIt)
{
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
        m_oLog.Clear();
        lenBloc* bloc = lenBloc::s_Create(c.m_eType, walk.get());
        ASSERT_NE(nullptr, bloc);
        const lenBlocDefinition* given = nullptr;
        if (auto* v = dynamic_cast<lsnBloc_V*>(bloc))
            given = v->GetDefinition();
        else if (auto* cabin = dynamic_cast<lsnBloc_C*>(bloc))
            given = cabin->GetDefinition();
        else if (auto* s = dynamic_cast<lsnBloc_S*>(bloc))
            given = s->GetDefinition();
        EXPECT_EQ(walk.get(), given) << c.m_szMessage;
        EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, c.m_szMessage, c.m_szCondition)) << c.m_szMessage;
        lenBloc::s_Destroy(bloc);
    }
    // A pedestrian bloc with a pedestrian definition reports nothing; with a vehicle one it does.
    lenBloc* pedestrian = lenBloc::s_Create(lenEBlocType_P_INIT, walk.get());
    ASSERT_NE(nullptr, pedestrian);
    m_oLog.Clear();
    EXPECT_EQ(walk.get(), static_cast<lsnBloc_P*>(pedestrian)->GetDefinition());
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ASSERT));
    lenBloc::s_Destroy(pedestrian);
    pedestrian = lenBloc::s_Create(lenEBlocType_P_INIT, init.get());
    ASSERT_NE(nullptr, pedestrian);
    EXPECT_EQ(init.get(), static_cast<lsnBloc_P*>(pedestrian)->GetDefinition());
    EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, "[lsnBloc_P] GetDefinition : Corruption!",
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
        EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime)) << (int)type;
        EXPECT_FALSE(static_cast<lsnBloc*>(bloc)->GetBehaviour());
        lenBloc::s_Destroy(bloc);
    }
}
