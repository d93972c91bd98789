#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "ebCoEditedPrototype.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxStreamBin.h"

namespace
{
// The component's values as one comparable record.
struct EditedValues
{
    oxString m_sModel, m_sPlaceholder, m_sFundamentModel;
    P2f m_vCollision, m_vLine;
    f32 m_fHeight;
    bool m_bAdjust, m_bUse;
    bool operator==(const EditedValues& o) const
    {
        return m_sModel == o.m_sModel && m_sPlaceholder == o.m_sPlaceholder &&
               m_sFundamentModel == o.m_sFundamentModel && m_vCollision == o.m_vCollision && m_vLine == o.m_vLine &&
               m_fHeight == o.m_fHeight && m_bAdjust == o.m_bAdjust && m_bUse == o.m_bUse;
    }
};

// Gives the tests the members the editor's setters fill.
class EditedPrototypeProbe : public ebCoEditedPrototype
{
public:
    void Fill()
    {
        m_strDisplayModel = "data/gfx/building/b_test.sgbin";
        m_strPlaceholder = "data/gfx/placeholder/b_aahop_t1.sgbin";
        m_strFundamentModel = "data/gfx/building/b_socle.sgbin";
        m_vCollisionShapeDimension = P2f(12.0f, 8.0f);
        m_vTransportLineDimension = P2f(40.0f, 20.0f);
        m_fCollisionShapeHeight = 6.5f;
        m_bUndefinedAdjustHeight = true;
        m_bFundamentUse = true;
    }
    EditedValues Values() const
    {
        return {
            m_strDisplayModel,         m_strPlaceholder,        m_strFundamentModel,      m_vCollisionShapeDimension,
            m_vTransportLineDimension, m_fCollisionShapeHeight, m_bUndefinedAdjustHeight, m_bFundamentUse};
    }
};
} // namespace

struct EditedPrototype : ::testing::Test
{
    EditedPrototype()
    {
        m_pPool = m_oWorld.AddPool<EditedPrototypeProbe>("EBCOEDITEDPROTOTYPE", ebCoEditedPrototype::E_COMPONENT_TYPE);
        m_pComponent = static_cast<EditedPrototypeProbe*>(m_pPool->CreateComponent(nullptr, nullptr));
        m_pComponent->Fill();
        m_oLog.Clear();
    }
    ~EditedPrototype() override { m_pPool->DestroyComponent(m_pComponent); }

    tfStringTableLog m_oLog;
    ceTestWorld m_oWorld;
    ceComponentPool* m_pPool = nullptr;
    EditedPrototypeProbe* m_pComponent = nullptr;
};

TEST_F(EditedPrototype, HooksAnswerWithoutTouchingTheValues)
{
    const EditedValues before = m_pComponent->Values();
    EXPECT_EQ(m_pPool, m_pComponent->GetPool());
    EXPECT_TRUE(m_pComponent->OnCreate(nullptr, nullptr));
    m_pComponent->OnEnable(true);
    m_pComponent->OnEnable(false);
    EXPECT_TRUE(m_pComponent->Values() == before);
    EXPECT_TRUE(m_oLog.m_Records.empty());
}

// The two write accessors store what they are given and change nothing else.
TEST_F(EditedPrototype, PropertyWritesStoreOnly)
{
    const struct
    {
        const char* m_pszPath;
        const char* m_pszText;
        std::function<void(EditedValues&)> m_fnExpected;
    } rows[] = {
        {"Display/Fundament/Use", "0", [](EditedValues& v) { v.m_bUse = false; }},
        {"Display/Fundament/Use", "1", [](EditedValues& v) { v.m_bUse = true; }},
        // The flag takes the byte it is given: 256 has a zero low byte.
        {"Display/Fundament/Use", "256", [](EditedValues& v) { v.m_bUse = false; }},
        {"EntityPosition/CollisionShape/Height", "-3.25", [](EditedValues& v) { v.m_fHeight = -3.25f; }},
        {"EntityPosition/CollisionShape/Height", "1000", [](EditedValues& v) { v.m_fHeight = 1000.0f; }},
        {"Layouts/UndefinedAdjustHeight", "0", [](EditedValues& v) { v.m_bAdjust = false; }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_pszPath) + " = " + row.m_pszText);
        EditedValues expected = m_pComponent->Values();
        row.m_fnExpected(expected);
        mpProperty* property = m_pComponent->GetProperty(row.m_pszPath);
        ASSERT_NE(nullptr, property);
        mpBaseVariable* variable = property->GetVariable(m_pComponent);
        ASSERT_NE(nullptr, variable);
        EXPECT_TRUE(variable->FromString(oxString(row.m_pszText)));
        EXPECT_TRUE(m_pComponent->Values() == expected);
        oxString read;
        EXPECT_TRUE(variable->ToString(read));
        oxString again;
        EXPECT_TRUE(property->GetVariable(m_pComponent)->ToString(again));
        EXPECT_EQ(read, again);
    }
    EXPECT_TRUE(m_oLog.m_Records.empty());
}

// A save holds nothing of the component: nothing is written, nothing is read, and the
// values stay as they were.
TEST_F(EditedPrototype, SerializeWritesAndReadsNothing)
{
    const EditedValues before = m_pComponent->Values();
    cbSave save(30, 0);
    for (cbSave* withSave : {static_cast<cbSave*>(nullptr), &save})
    {
        SCOPED_TRACE(withSave ? "with a save" : "without a save");
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        EXPECT_TRUE(m_pComponent->Serialize(out, withSave));
        EXPECT_EQ(0u, out.GetSize());

        oxStreamBin in;
        const u8 bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
        in.CopyFromBuffer(bytes, sizeof(bytes));
        in.Seek(0, oxStream::E_SEEK_BEGIN);
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        EXPECT_TRUE(m_pComponent->Serialize(in, withSave));
        EXPECT_EQ(0u, in.Tell());
        EXPECT_TRUE(m_pComponent->Values() == before);
    }
}
