/*
 * Writes the live camera properties as text through their paths, reads them back, and checks that
 * a copy carries the same values. LiveVariable resolves a path to the variable of one given
 * record.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport/tfStringTable.h"
#include "lsnCameraData.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"

namespace
{
mpBaseVariable* LiveVariable(lsnCameraData& data, const char* path)
{
    // The set belongs to the class, not to a record, so it is made on first use and must exist
    // before a path is looked up.
    if (!lsnCameraData::ms_pPropertySet)
        lsnCameraData::s_CreatePropertySet();
    mpProperty* property = data.GetProperty(path);
    return property ? property->GetVariable(&data) : nullptr;
}
} // namespace

TEST(lsnCameraData, ItsPathsReadTheTextFormsAndACopyKeepsEveryField)
{
    tfEnsureStringTable();
    lsnCameraData data;
    EXPECT_FALSE(data.IsAnyVisible());
    // The mode is written twice, by name and then by number: 1 reads back as STATIC. That later
    // row decides the mode the copy must hold.
    const struct
    {
        const char* path;
        const char* text;
        const char* written;
    } rows[] = {
        {"Radius", "12.5", "12.5"},       {"Ambiance/Mode", "DYNAMIC", "DYNAMIC"},
        {"Ambiance/Mode", "1", "STATIC"}, {"Ambiance/ID", "harbour", "harbour"},
        {"SayneteVisible", "1", "1"},     {"VehicleVisible", "1", "1"},
        {"PedestrianVisible", "1", "1"},  {"AutofillEnabled", "1", "1"},
        {"DistanceMax", "900", "900"},
    };
    for (const auto& row : rows)
    {
        mpBaseVariable* variable = LiveVariable(data, row.path);
        ASSERT_NE(nullptr, variable) << row.path;
        ASSERT_TRUE(variable->FromString(oxString(row.text))) << row.path;
        oxString written;
        ASSERT_TRUE(variable->ToString(written)) << row.path;
        EXPECT_STREQ(row.written, written.c_str()) << row.path;
    }
    EXPECT_EQ(nullptr, data.GetProperty("Ambiance/Volume"));
    const lsnCameraData copy = data;
    EXPECT_FLOAT_EQ(12.5f, copy.m_fRadius);
    EXPECT_EQ(lmdEAmbianceMode_STATIC, copy.m_eAmbianceMode);
    EXPECT_STREQ("harbour", copy.m_sAmbianceId.c_str());
    EXPECT_TRUE(copy.m_bSayneteVisible && copy.m_bVehicleVisible && copy.m_bPedestrianVisible &&
                copy.m_bAutofillEnabled);
    EXPECT_EQ(900u, copy.m_uDistanceMax);
    // One flag is enough, and the other two are false here.
    lsnCameraData onlyPedestrians;
    onlyPedestrians.m_bPedestrianVisible = true;
    EXPECT_TRUE(onlyPedestrians.IsAnyVisible());
}
