/*
 * Checks the link between a service name and its one-byte index in both directions. Ids built from
 * text are looked up in the name table and keep their text even when nothing matches. Index 0
 * belongs to the default id with an empty name, 1 to 8 to the table's names, and 9 to an id whose
 * name was not found.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "phmServiceId.h"
#include "rzcException.h"

TEST(phmServiceId, GlobalsCarryTheirServiceNumbers)
{
    struct Case
    {
        const phmServiceId* m_pId;
        const char* m_pName;
        u8 m_uIndex;
    } cases[] = {
        {&gServId_BACKUPANTICHEAT, "BACKUPANTICHEAT", 1},
        {&gServId_LOGIN, "LOGIN", 3},
        {&gServId_CHAT, "CHAT", 2},
        {&gServId_TRADING, "TRADING", 5},
        {&gServId_MAINMENU, "MAINMENU", 4},
        {&gServId_UPDATECITY, "UPDATECITY", 6},
        {&gServId_UPDATECLIENT, "UPDATECLIENT", 7},
        {&gServId_SIM, "SIM", 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        EXPECT_EQ(c.m_uIndex, c.m_pId->GetIndex());
        EXPECT_STREQ(c.m_pName, c.m_pId->GetName());
        // Goes back from index to name, so a table entry in the wrong place fails even when the
        // global id is right.
        EXPECT_STREQ(c.m_pName, phmServiceId::s_GetTableName(c.m_uIndex));
    }
}

TEST(phmServiceId, NamesOutsideTheTableAreUnknown)
{
    const std::string sixteen(16, 'X');
    struct Case
    {
        const char* m_pName;
        u8 m_uIndex;
        std::string m_sStored;
    } cases[] = {
        {"LOGIN", 3, "LOGIN"},
        {"login", 9, "login"},   // exact comparison
        {"LOGIN ", 9, "LOGIN "}, // no trimming
        {"", 9, ""},             // the empty name is not searched
        {nullptr, 9, ""},
        {sixteen.c_str(), 9, sixteen},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName ? c.m_pName : "(null)");
        const phmServiceId id(c.m_pName);
        EXPECT_EQ(c.m_uIndex, id.GetIndex());
        // GetName has to return a real pointer even for the null row, because comparing a
        // std::string with a null char pointer is undefined.
        EXPECT_EQ(c.m_sStored, id.GetName());
    }
}

TEST(phmServiceId, NameLongerThanTheFieldIsRefused)
{
    // Appended in place: GCC 12 at -O2 reports a false bounds fault when the
    // temporary of a concatenation is moved.
    std::string seventeen = "LOGIN";
    // 5 + 12 = 17 characters, one more than the longest name accepted.
    seventeen.append(12, 'Y');
    EXPECT_THROW(phmServiceId id(seventeen.c_str()), rzFormatException);
}

TEST(phmServiceId, DefaultAndComparison)
{
    const phmServiceId none;
    EXPECT_EQ(0, none.GetIndex());
    EXPECT_STREQ("", none.GetName());
    // Index 0 has an empty table name, while an index past the table gives null, so callers must
    // tell the two apart.
    EXPECT_STREQ("", phmServiceId::s_GetTableName(0));
    EXPECT_EQ(nullptr, phmServiceId::s_GetTableName(9));

    const phmServiceId copy(gServId_CHAT);
    EXPECT_EQ(gServId_CHAT, copy);
    EXPECT_STREQ("CHAT", copy.GetName());
    EXPECT_NE(gServId_CHAT, gServId_LOGIN);
    EXPECT_TRUE(gServId_CHAT < gServId_LOGIN); // by index: 2 < 3
    EXPECT_FALSE(gServId_LOGIN < gServId_CHAT);
}
