// The one live instance of a manager class: the reports of a second instance and
// of an instance that dies while it is not the instance, with their conditions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "cmManagerInstance.h"

namespace
{
// The default kind: a second instance is reported and the first keeps its place.
struct cmKeptInstance : public cmManagerInstance<cmKeptInstance>
{
    static constexpr const char* s_szInstanceName = "cmKeptInstance";
    static constexpr const char* s_szInstanceModule = "CoreManager";
};

// A manager with its own text, whose newer instance takes the place.
struct cmReplacedInstance : public cmManagerInstance<cmReplacedInstance>
{
    static constexpr const char* s_szInstanceName = "cmReplacedInstance";
    static constexpr const char* s_szInstanceModule = "APPLI";
    static constexpr const char* s_szInstanceTaken = "[cmReplacedInstance] Corruption!";
    static constexpr bool s_bInstanceReplaced = true;
};

struct InstanceRow
{
    const char* m_pModule;
    const char* m_pSecondText;         // constructor of a second instance
    const char* m_pNotTheInstanceText; // destructor of the one that is not the instance
    bool m_bSecondTakesThePlace;
};

// First made, second made, then the one that is not the instance dies, then the other.
template <class M>
void CheckInstanceReports(const InstanceRow& row)
{
    tfRecordingLog log;
    {
        auto first = std::make_unique<M>();
        EXPECT_EQ(0u, log.CountAsserts()); // a lone instance is no fault
        EXPECT_EQ(first.get(), M::s_FindInstance());

        auto second = std::make_unique<M>();
        ASSERT_EQ(1u, log.CountAsserts());
        EXPECT_TRUE(log.Has(oxLogType_ASSERT, row.m_pSecondText, "( NULL == ms_pInstance )"));
        EXPECT_EQ(1u, log.CountFrom(oxLogType_ASSERT, row.m_pModule));
        M* const owner = row.m_bSecondTakesThePlace ? second.get() : first.get();
        EXPECT_EQ(owner, M::s_FindInstance());

        log.Clear();
        if (row.m_bSecondTakesThePlace)
            first.reset();
        else
            second.reset();
        ASSERT_EQ(1u, log.CountAsserts());
        EXPECT_TRUE(log.Has(oxLogType_ASSERT, row.m_pNotTheInstanceText, "( this == ms_pInstance )"));
        EXPECT_EQ(1u, log.CountFrom(oxLogType_ASSERT, row.m_pModule));
        EXPECT_EQ(owner, M::s_FindInstance()); // the instance keeps its place

        log.Clear();
    }
    EXPECT_EQ(0u, log.CountAsserts()); // the instance itself dies quietly
    EXPECT_EQ(nullptr, M::s_FindInstance());
}

TEST(cmManagerInstance, SecondInstanceAndForeignDeathAreReportedWithTheirConditions)
{
    CheckInstanceReports<cmKeptInstance>(
        {"CoreManager", "cmKeptInstance: an instance exists already", "cmKeptInstance: not the instance", false});
}

TEST(cmManagerInstance, ReplacingManagerReportsItsOwnTextBothTimes)
{
    CheckInstanceReports<cmReplacedInstance>(
        {"APPLI", "[cmReplacedInstance] Corruption!", "[cmReplacedInstance] Corruption!", true});
}
} // namespace
