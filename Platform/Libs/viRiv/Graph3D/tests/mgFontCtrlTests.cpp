#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "mgEngineDx.h"
#include "mgFontCtrl.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxMem.h"
#include "TestSupport/tfTestSupport.h"

namespace
{
// Little-endian font file writer.
struct FontBytes
{
    std::vector<uint8_t> m_v;
    FontBytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_v.push_back((uint8_t)(v >> (8 * i)));
        return *this;
    }
    FontBytes& U16(uint16_t v)
    {
        m_v.push_back((uint8_t)v);
        m_v.push_back((uint8_t)(v >> 8));
        return *this;
    }
};

// A 4 x 2 bitmap font of 'A' and 'B' (height 12, ascent 10, largest glyph 7 x 12).
std::vector<uint8_t> SmallFont(uint32_t version = 1, uint32_t maxHeight = 12)
{
    FontBytes b;
    b.U32(version).U32(4).U32(2).U32(12).U32(10).U32(7).U32(maxHeight).U32(2);
    b.U16(u'A').U16(u'B');
    b.U32(2);
    b.U16(0).U16(0).U16(2).U16(2);
    b.U16(2).U16(0).U16(4).U16(2);
    for (int i = 0; i < 8; ++i)
        b.U16(0xFFFF);
    return b.m_v;
}

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = std::string(tfTestTempRoot()) + "/" + name;
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    return path;
}

class FontTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pEngine = OX_NEW(2) mgEngineDx();
        m_pEngine->CreateControllers();
    }
    void TearDown() override { OX_DELETE(m_pEngine); }

    tfRecordingLog m_Log;
    mgEngineDx* m_pEngine = nullptr;
};
} // namespace

TEST_F(FontTest, LoadsTheGlyphTableOfAFontFile)
{
    mgFontCtrl* ctrl = m_pEngine->GetFontCtrl();
    ASSERT_NE(nullptr, ctrl);
    const std::string path = WriteFile("debug.fnt", SmallFont());
    mgFontDx* font = ctrl->LoadFont(path.c_str(), 256, 1, 1, false);
    ASSERT_NE(nullptr, font) << (m_Log.m_Records.empty() ? "" : m_Log.m_Records.back().m_sText);
    EXPECT_EQ(256u, font->GetTextureSize());
    EXPECT_EQ(1u, font->GetStyleFlags());
    EXPECT_EQ(1u, font->GetMaxTextures());
    EXPECT_FALSE(font->IsPreloaded());
    EXPECT_EQ(12u, font->GetFontHeight());
    EXPECT_EQ(10u, font->GetAscent());
    EXPECT_EQ(7u, font->GetMaxCharWidth());
    EXPECT_EQ(12u, font->GetMaxCharHeight());
    EXPECT_EQ(2u, font->GetGlyphCount());
    mgFontDx::Glyph g;
    ASSERT_TRUE(font->GetGlyph(u'B', g));
    EXPECT_EQ(2, g.m_uX0);
    EXPECT_EQ(4, g.m_uX1);
    EXPECT_EQ(2, g.m_uY1);
    EXPECT_FALSE(font->GetGlyph(u'C', g));
    EXPECT_TRUE(ctrl->Owns(font));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));

    m_pEngine->SetFont(font);
    EXPECT_EQ(font, m_pEngine->GetFont());
    m_pEngine->ReleaseDevice(); // fonts go with the engine's resources
    EXPECT_EQ(0u, ctrl->GetFontCount());
    EXPECT_EQ(nullptr, m_pEngine->GetFont());
}

TEST_F(FontTest, BadFontFilesGiveNullAndAnError)
{
    std::vector<uint8_t> cut = SmallFont();
    cut.resize(40); // inside the rectangle table
    std::vector<uint8_t> forged = SmallFont();
    forged[28] = 0xFF; // a character count far past the end
    forged[29] = 0xFF;
    std::vector<uint8_t> mismatch = SmallFont();
    mismatch[36] = 3; // the rectangle count differs from the character count
    const std::string root = tfTestTempRoot();
    const std::string missing = root + "/Data/Fonte/none.fnt";
    struct Case
    {
        const char* m_pName;
        std::string m_sPath;
        std::string m_sMessage; // empty: any error of the engine's module
    };
    const Case cases[] = {
        {"missing", missing, "can't open file " + missing},
        {"version", WriteFile("v2.fnt", SmallFont(2)), "Incorrect font version, (" + root + "/v2.fnt)"},
        {"empty", WriteFile("empty.fnt", {}), "Incorrect font version, (" + root + "/empty.fnt)"},
        {"cut", WriteFile("cut.fnt", cut), ""},
        {"forged", WriteFile("forged.fnt", forged), ""},
        {"mismatch", WriteFile("mismatch.fnt", mismatch), ""},
        {"no name", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        m_Log.Clear();
        EXPECT_EQ(nullptr, m_pEngine->GetFontCtrl()->LoadFont(c.m_sPath.c_str(), 256, 1, 1, false));
        bool found = false;
        for (const tfRecordingLog::Record& r : m_Log.m_Records)
            found |= r.m_iType == oxLogType_ERROR && r.m_sModule == "GRAPH3D" &&
                     (c.m_sMessage.empty() || r.m_sText == c.m_sMessage);
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(0u, m_pEngine->GetFontCtrl()->GetFontCount());
}

TEST_F(FontTest, NullDebugFontIsReportedAndIgnored)
{
    const std::string path = WriteFile("debug2.fnt", SmallFont());
    mgFontDx* font = m_pEngine->GetFontCtrl()->LoadFont(path.c_str(), 256, 1, 1, false);
    ASSERT_NE(nullptr, font);
    m_pEngine->SetFont(font);
    m_pEngine->SetFont(nullptr);
    const tfRecordingLog::Record* r = m_Log.Find(oxLogType_ASSERT, "_pFont is a NULL pointer");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("_pFont", r->m_sCondition);
    EXPECT_EQ(font, m_pEngine->GetFont());
}

TEST_F(FontTest, TheControllerDestroysItsFonts)
{
    mgFontCtrl* ctrl = m_pEngine->GetFontCtrl();
    const std::string first = WriteFile("h12.fnt", SmallFont());
    mgFontDx* font = ctrl->LoadFont(first.c_str(), 256, 0, 1, true);
    ASSERT_NE(nullptr, font);
    ctrl->DestroyFont(font);
    EXPECT_EQ(0u, ctrl->GetFontCount());
    EXPECT_FALSE(ctrl->Owns(font));
}
