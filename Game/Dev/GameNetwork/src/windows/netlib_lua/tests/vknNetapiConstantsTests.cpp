// The constant table scripts see, against the record type ids the code uses.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "vknEContainer.h"
#include "vknNetapiConstants.h"

namespace
{
// Looks a name up and keeps the test running when it is missing: the miss is reported here, and
// -12345, a value no row of the table holds, makes the caller's comparison fail as well.
s32 Value(const char* name)
{
    const vknNetapiConstant* row = vknFindNetapiConstant(name);
    EXPECT_NE(row, nullptr) << name;
    return row ? row->m_iValue : -12345;
}
} // namespace

TEST(NetapiConstants, RowsAndNamedValues)
{
    u32 count = 0;
    const vknNetapiConstant* rows = vknGetNetapiConstants(count);
    // Pins the size of the expanded table, so a name lost or fused with its neighbour in the group
    // strings shows up even if no case below mentions it.
    EXPECT_EQ(count, 592u);
    // insert reports false for a name already in the set. Names must be unique because the lookup
    // stops at the first match and would hide a later row.
    std::set<std::string> names;
    for (u32 i = 0; i < count; ++i)
        EXPECT_TRUE(names.insert(rows[i].m_pName).second) << "twice: " << rows[i].m_pName;
    EXPECT_STREQ(rows[0].m_pName, "_VKNETWORKAPI_H_INCLUDED_");
    EXPECT_STREQ(rows[count - 1].m_pName, "E_PROGRAM_FILES");
    EXPECT_EQ(rows[count - 1].m_iValue, 5);

    // Picks the places where counting is not plain: shared values (FAILED_FIRST and
    // FAILED_MAXQUOTA are both 4), counting on after a jump (BAD_CONTRACT_STATE=101 leads to
    // MAXVALUE 113) and values set outright.
    const struct
    {
        const char* m_pName;
        s32 m_iValue;
    } cases[] = {
        {"___VKLOGINSERVICE_START", 25},
        {"___VKLOGINSERVICE_END", 60},
        {"bacCDSEStatus_FAILED_FIRST", 4},
        {"bacCDSEStatus_FAILED_MAXQUOTA", 4},
        {"bacCDSEStatus_FAILED_TIMEOUT", 5},
        {"bacCDSEStatus_FAILED_LAST", 9},
        {"bacCDSEStatus_FAILED_OTHER_ERROR", 9},
        {"bacCDSEStatus_COUNT", 10},
        {"bacCitySaveEStatus_CLIENT_QUERY", 256},
        {"traAlertState_CONTRACT_REACTIVATED", 12},
        {"traAlertState_BAD_CONTRACT_STATE", 101},
        {"traAlertState_MAXVALUE", 113},
        {"VKNETWORK_API_VERSION", 100},
        {"_VKNCONTAINER_H_INCLUDED_", 1},
        {"vknEContainer_vkLoginService_NotifyLogin", 45},
        {"vknEContainer_COUNT", 211},
        {"DESERIALIZEBUFFERSIZE", 512},
        {"ECSC_COUNT", 13},
        {"traContractState_MAXVALUE", 17},
        {"__bacDEFAULTPARAM_MAX_FILESIZE", 4194304},
        {"mnuCitySaveMacro_EMAX_NUM_GP", 50},
        {"TRA_HISTORY_ITEMS_PER_LEVEL", 12},
        {"VKSIMSERVICE_DLL_IF_H_INCLUDED_", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Value(c.m_pName), c.m_iValue) << c.m_pName;

    const vknNetapiConstant* delimiter = vknFindNetapiConstant("SERIALIZEDELIMITER");
    ASSERT_NE(delimiter, nullptr);
    EXPECT_EQ(delimiter->m_eKind, vknNetapiConstant::E_KIND_CHARACTER);
    EXPECT_EQ(std::string(1, (char)delimiter->m_iValue), ";");
    // Exactly one row may be published as text; the comparison adds 1 for each match.
    u32 characters = 0;
    for (u32 i = 0; i < count; ++i)
        characters += rows[i].m_eKind == vknNetapiConstant::E_KIND_CHARACTER;
    EXPECT_EQ(characters, 1u);
}

TEST(NetapiConstants, Variables)
{
    u32 count = 0;
    const vknNetapiVariable* vars = vknGetNetapiVariables(count);
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(vars[0].m_pName, "traResourceType_INVALIDVALUE");
    EXPECT_EQ(vars[0].m_iValue, 0);
    EXPECT_STREQ(vars[1].m_pName, "traResourceType_MAXVALUE");
    EXPECT_EQ(vars[1].m_iValue, 21);
    // The variables are kept out of the constants, so the name search must not find them.
    EXPECT_EQ(vknFindNetapiConstant("traResourceType_MAXVALUE"), nullptr);
}

TEST(NetapiConstants, RecordTypeIdsMatchTheTable)
{
    u32 count = 0;
    const vknEContainerValue* values = vknGetContainerValues(count);
    // Without this an empty list would let the loop below pass without checking anything.
    ASSERT_GT(count, 0u);
    for (u32 i = 0; i < count; ++i)
        EXPECT_EQ(Value(values[i].m_pName), values[i].m_iValue) << values[i].m_pName;
    // Services whose definitions are still empty contribute only their markers.
    EXPECT_EQ(Value("___VKTRADINGSERVICE_START"), (s32)___VKTRADINGSERVICE_START);
    // The count follows the last marker directly: ___VKSIMSERVICE_END is 210, so this is 211.
    EXPECT_EQ(Value("vknEContainer_COUNT"), (s32)vknEContainer_COUNT);
}
