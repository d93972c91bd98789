/*
 * Runs the two creation hooks of a transport line section, Create and PostCreate, on odd field
 * values and odd design texts. The fixture registers a section pool for the length of each test,
 * but the sections under test are plain locals. A design text is parsed into a document, and
 * Create gets that document together with its first child, the Class element.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "oxXML.h"
#include "stPsTransportLine.h"

namespace
{
class TransportLineSlots : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_oPool.SetName("TRANSPORTLINE");
        m_oPool.SetElementName("TransportLine");
        m_oPool.SetTypeId(2);
        m_oPool.Init();
    }
    void TearDown() override
    {
        // The pool goes first, while what the base fixture set up is still there.
        m_oPool.Exit();
        sbSimTest::TearDown();
    }

    tfRecordingLog m_oLog;
    ceTestWorld m_oWorld;
    ceTypedPrototypeSectionPool<stPsTransportLine> m_oPool;
};
} // namespace

// Whatever the section holds and whatever its design file says, neither hook reports a
// failed creation.
TEST_F(TransportLineSlots, CreateAndPostCreateAnswerTrueForAnyValues)
{
    const struct
    {
        const char* m_pszName;
        const char* m_pszDesign; // null: no document
        std::function<void(stPsTransportLine&)> m_fnValues;
    } rows[] = {
        {"defaults, no document", nullptr, [](stPsTransportLine&) {}},
        {"empty document", "<Class/>", [](stPsTransportLine&) {}},
        {"values of no road", nullptr,
         [](stPsTransportLine& s) {
             s.m_vDimension = P2f(-1.0f, 0.0f);
             s.m_vPavementWidth = P2f(1000.0f, -5.0f);
             s.m_fMaxLength = -3.0f;
             s.m_fMaxSlope = NAN;
             s.m_fMaxAngleBetweenSections = INFINITY;
             s.m_bAllowIntersection = s.m_bAllowSnap = false;
         }},
        {"design values out of range",
         "<Class><TransportLine><Dimension>0 -7</Dimension><MaxLength>-1</MaxLength>"
         "<MaxSlopeDeg>120</MaxSlopeDeg></TransportLine></Class>",
         [](stPsTransportLine&) {}},
        {"design values that are no numbers",
         "<Class><TransportLine><Dimension>wide</Dimension><AllowSnap>maybe</AllowSnap></TransportLine></Class>",
         [](stPsTransportLine&) {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pszName);
        stPsTransportLine section;
        row.m_fnValues(section);
        oxXML document;
        if (row.m_pszDesign)
        {
            // A text that does not parse ends the whole test, so a row may be odd in its values
            // but not in its markup.
            ASSERT_TRUE(document.Parse(row.m_pszDesign));
        }
        // Rows without a design hand Create two null pointers, so the hook has to cope with both
        // arguments missing.
        oxXML* given = row.m_pszDesign ? &document : nullptr;
        EXPECT_TRUE(section.Create(given, given ? given->GetFirstChild() : nullptr));
        EXPECT_TRUE(section.PostCreate());
    }
}

// The design file's values still reach the section; the answer does not depend on them.
TEST_F(TransportLineSlots, CreateReadsTheDesignValues)
{
    stPsTransportLine section;
    oxXML document;
    ASSERT_TRUE(document.Parse("<Class><TransportLine><Dimension>32 12</Dimension></TransportLine></Class>"));
    EXPECT_TRUE(section.Create(&document, document.GetFirstChild()));
    // The first number becomes x and the second y. Both differ from the default of 40 by 20, so an
    // unread element would show.
    EXPECT_EQ(P2f(32.0f, 12.0f), section.GetDimension());
}
