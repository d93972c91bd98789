// The text manager: queues drawn and emptied by the overlay pass, channels apart, world
// entries behind the camera giving nothing, the anchor bits and offset, the shadow copy, and
// the debug font's "8" drawn through the text shader and read back from the GL back end
// inside its glyph box only.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Effect.h"
#include "Shader.h"
#include "Texture.h"
#include "gtTextManager.h"
#include "gtTextRenderer.h"
#include "mgCamera.h"
#include "mgFontTestFixture.h"
#include "mgGlPixelFixture.h"

namespace
{
// Unequal sides, so that mixing up width and height in the projection shows in the expected
// pixels.
constexpr f32 k_fWidth = 200.f, k_fHeight = 100.f;

// A glyph quad read back in pixels: its columns, its rows (the output y negated), the y the
// text was drawn at (one line height below the quad's bottom), its depth and colour.
struct Glyph
{
    // All in the caller's downward y, so the top is smaller than the bottom.
    f32 m_fLeft, m_fRight, m_fTop, m_fBottom, m_fPenY, m_fDepth;
    mgColor m_Colour;
};
// Rebuilds the drawing coordinates from the stored quads. Vertices 0 and 2 are opposite corners,
// top left and bottom right, and so give the whole box.
std::vector<Glyph> GlyphsOf(const gtTextRenderer& renderer)
{
    u32 width = 0, line = 0;
    renderer.GetMaxCharSize(width, line);
    std::vector<Glyph> out;
    for (s32 i = 0; i < renderer.GetQuadCount(); ++i)
    {
        const gtTextQuad& quad = *renderer.GetQuad(i);
        const gtTextVertex& c0 = quad.m_aVertices[0];
        const gtTextVertex& c2 = quad.m_aVertices[2];
        out.push_back({c0.m_Position.x, c2.m_Position.x, -c0.m_Position.y, -c2.m_Position.y,
                       (f32)line - c2.m_Position.y, c0.m_Position.z, c0.m_Color});
    }
    return out;
}

// Gives each test a fresh manager with both fonts loaded and a simple view whose projections can
// be worked out by hand.
class TextManager : public mgFontTest
{
protected:
    TextManager() : mgFontTest(u"TextManager") {}
    void SetUp() override
    {
        mgFontTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // checked before going on.
        if (HasFatalFailure())
            return;
        gtTextManager::s_Create();
        m_pText = gtTextManager::s_GetInstance();
        ASSERT_NE(nullptr, m_pText);
        m_pText->CreateFonts();
        ASSERT_NE(nullptr, m_pText->GetRenderer(0)->GetFont()) << "Data/Fonte/debug.fnt";
        ASSERT_NE(nullptr, m_pText->GetRenderer(1)->GetFont()) << "Data/Fonte/balloon.fnt";
        // Camera at the origin looking down +z; clip space is the world's x and y.
        m_View.m_CameraPosition = P3f(0.f, 0.f, 0.f);
        m_View.m_ViewDirection = P3f(0.f, 0.f, 1.f);
        // With the identity matrix w stays 1 and the depth is the world z; left and top keep their
        // default of 0.
        m_View.m_ViewProj.SetIdentity();
        m_View.m_fWidth = k_fWidth;
        m_View.m_fHeight = k_fHeight;
    }
    void TearDown() override
    {
        // The manager goes before the base fixture takes down what its fonts and shader came from.
        gtTextManager::s_Destroy();
        mgFontTest::TearDown();
    }
    // Sets the flags directly instead of through gtTextEntry::Set, which would add E_WORLD, so a
    // test chooses exactly the bits it needs. Scene depth and offset keep their defaults of 0.
    static gtTextEntry Entry(const P3f& position, u8 flags, const char16_t* text)
    {
        gtTextEntry entry;
        entry.m_uFlags = flags;
        entry.m_Position = position;
        entry.m_Colour = mgColor(255, 255, 255, 255);
        entry.m_ShadowColour = mgColor(0, 0, 0, 255);
        entry.m_Text = oxUniString(text);
        return entry;
    }
    std::vector<Glyph> Glyphs(u32 channel) const { return GlyphsOf(*m_pText->GetRenderer(channel)); }

    gtTextManager* m_pText = nullptr;
    gtTextView m_View;
};

TEST_F(TextManager, QueuesAreDrawnByTheNextOverlayPassThenEmptied)
{
    // An overlay pass over empty queues comes first, so the entry below is queued after a finished
    // frame.
    m_pText->Render(m_View);
    m_pText->Clear();
    // Queued after this frame's overlay pass: nothing until the next one.
    m_pText->GetQueue(0)->Add(P3f(0.f, 0.f, 5.f), mgColor(255, 255, 255, 255), "88");
    // Adding to the queue writes no glyphs; that happens in Render.
    EXPECT_TRUE(Glyphs(0).empty());
    m_pText->Render(m_View);
    EXPECT_EQ(4u, Glyphs(0).size()) << "an added entry has its shadow copy: two glyphs twice";
    m_pText->Clear();
    EXPECT_TRUE(Glyphs(0).empty());
    EXPECT_TRUE(m_pText->GetQueue(0)->GetEntries().empty());
    // A further pass shows that the entry was really gone from the queue, not just its glyphs from
    // the batch.
    m_pText->Render(m_View);
    EXPECT_TRUE(Glyphs(0).empty());
}

// Records channel 0 drawn alone, then repeats the same entry with channel 1 busy and expects the
// same glyphs.
TEST_F(TextManager, ChannelOneLeavesChannelZeroAlone)
{
    const gtTextEntry entry = Entry(P3f(0.2f, 0.1f, 3.f), gtTextEntry::E_WORLD | gtTextEntry::E_CENTRE, u"8a");
    m_pText->GetQueue(0)->Add(entry);
    m_pText->Render(m_View);
    // Glyphs copies the values out, so they outlive the Clear that follows.
    const std::vector<Glyph> alone = Glyphs(0);
    m_pText->Clear();
    m_pText->GetQueue(0)->Add(entry);
    m_pText->GetQueue(1)->Add(Entry(P3f(0.f, 0.f, 2.f), gtTextEntry::E_WORLD | gtTextEntry::E_SHADOW, u"Hello"));
    m_pText->Render(m_View);
    ASSERT_EQ(alone.size(), Glyphs(0).size());
    for (size_t i = 0; i < alone.size(); ++i)
    {
        // Exact comparison is right here, because the same inputs go through the same arithmetic
        // twice.
        EXPECT_EQ(alone[i].m_fLeft, Glyphs(0)[i].m_fLeft);
        EXPECT_EQ(alone[i].m_fPenY, Glyphs(0)[i].m_fPenY);
        EXPECT_EQ(alone[i].m_fDepth, Glyphs(0)[i].m_fDepth);
    }
    EXPECT_EQ(10u, Glyphs(1).size()) << "five glyphs and their shadow";
}

TEST_F(TextManager, WorldEntriesLevelWithOrBehindTheCameraGiveNothing)
{
    // A NaN fails every comparison, so s_Emit must ask for "greater than 0" and negate it; a test
    // for "less than or equal to 0" would let this entry through.
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    // The distances along the view direction are -1, 0 and NaN. The second point is off to the
    // side but level with the camera, so it is rejected as well.
    for (const P3f& position : {P3f(0.f, 0.f, -1.f), P3f(3.f, 1.f, 0.f), P3f(0.f, 0.f, nan)})
    {
        gtTextRenderer& renderer = *m_pText->GetRenderer(0);
        gtTextManager::s_Emit(
            renderer, Entry(position, gtTextEntry::E_WORLD | gtTextEntry::E_SHADOW | gtTextEntry::E_CENTRE, u"88"),
            m_View);
        // No Clear is needed between rows, since each one must leave the batch empty.
        EXPECT_EQ(0, renderer.GetQuadCount()) << position.z;
    }
}

// Checks the order of the steps: project the point, shift by the measured size, then add the
// offset in pixels.
TEST_F(TextManager, AnchorBitsShiftTheTextThenTheOffsetMovesIt)
{
    u32 width = 0, height = 0;
    m_pText->GetTextSize(oxUniString(u"88"), 0, width, height);
    ASSERT_GT(width, 0u);
    ASSERT_GT(height, 0u);
    // (0.5, -0.5) projects to (150, 75) on the 200 x 100 viewport.
    struct Row
    {
        u8 bits;
        f32 shiftX, shiftY; // in text widths and heights
    };
    // Bit 1 centres, moving left by half the width; bit 2 raises, moving up by the full height; 3
    // does both.
    const Row rows[] = {{0, 0.f, 0.f}, {1, -0.5f, 0.f}, {2, 0.f, -1.f}, {3, -0.5f, -1.f}};
    for (const Row& row : rows)
    {
        gtTextRenderer& renderer = *m_pText->GetRenderer(0);
        renderer.Clear();
        gtTextEntry entry = Entry(P3f(0.5f, -0.5f, 4.f), (u8)(gtTextEntry::E_WORLD | row.bits), u"88");
        // Different values and signs for x and y, so swapped axes or a wrong sign would show.
        entry.m_Offset = P2f(3.f, -2.f);
        gtTextManager::s_Emit(renderer, entry, m_View);
        const std::vector<Glyph> glyphs = GlyphsOf(renderer);
        ASSERT_EQ(2u, glyphs.size());
        // For bits 3 and a text 20 wide and 16 high this expects x = 150 - 10 + 3 = 143, and the
        // next line y = 75 - 16 - 2 = 57.
        EXPECT_FLOAT_EQ(150.f + row.shiftX * (f32)width + 3.f, glyphs[0].m_fLeft) << (int)row.bits;
        EXPECT_FLOAT_EQ(75.f + row.shiftY * (f32)height - 2.f, glyphs[0].m_fPenY) << (int)row.bits;
        EXPECT_FLOAT_EQ(0.5f, glyphs[0].m_fDepth) << "no scene depth";
    }
}

// Runs each row with and without the shadow; the main copy must come out the same both times.
TEST_F(TextManager, ShadowAndDepthAndScreenEntries)
{
    struct Row
    {
        u8 flags, sceneDepth;
        P3f position;
        f32 left, top, depth; // of the main copy
    };
    const Row rows[] = {
        // A screen entry stays where it is, whatever the other bits and the offset.
        {gtTextEntry::E_CENTRE | gtTextEntry::E_RAISE, 1, P3f(12.f, 30.f, 0.25f), 12.f, 30.f, 0.25f},
        // The world point's depth, times 0.999.
        {gtTextEntry::E_WORLD, 1, P3f(0.f, 0.f, 0.5f), 100.f, 50.f, 0.5f * 0.999f},
    };
    for (const Row& row : rows)
    {
        // The shadow adds one glyph in front of the main one, so the count is 2 instead of 1.
        for (const bool shadow : {false, true})
        {
            gtTextRenderer& renderer = *m_pText->GetRenderer(0);
            renderer.Clear();
            gtTextEntry entry = Entry(row.position, (u8)(row.flags | (shadow ? gtTextEntry::E_SHADOW : 0)), u"8");
            entry.m_uSceneDepth = row.sceneDepth;
            // Set on each entry, though only the world row may move by it.
            entry.m_Offset = P2f(7.f, 7.f);
            gtTextManager::s_Emit(renderer, entry, m_View);
            const std::vector<Glyph> glyphs = GlyphsOf(renderer);
            ASSERT_EQ(shadow ? 2u : 1u, glyphs.size());
            // The shadow is emitted first, so the main copy is the last glyph in either case.
            const Glyph& main = glyphs.back();
            const f32 offset = row.flags & gtTextEntry::E_WORLD ? 7.f : 0.f;
            EXPECT_FLOAT_EQ(row.left + offset, main.m_fLeft);
            EXPECT_FLOAT_EQ(row.top + offset, main.m_fPenY);
            EXPECT_FLOAT_EQ(row.depth, main.m_fDepth);
            EXPECT_EQ(mgColor(255, 255, 255, 255), main.m_Colour);
            if (shadow)
            {
                // The shadow lies one pixel right and down, 0.01 lower in depth, and takes the
                // shadow colour instead of the text's.
                const Glyph& copy = glyphs[0];
                EXPECT_FLOAT_EQ(main.m_fLeft + 1.f, copy.m_fLeft);
                EXPECT_FLOAT_EQ(main.m_fPenY + 1.f, copy.m_fPenY);
                EXPECT_FLOAT_EQ(main.m_fDepth - 0.01f, copy.m_fDepth);
                EXPECT_EQ(mgColor(0, 0, 0, 255), copy.m_Colour);
            }
        }
    }
}

// The engine's view: the camera faces its target for right-handed cameras, perspective and
// orthographic, so world entries in front of it are drawn.
TEST_F(TextManager, TheEngineViewFacesTheCamerasTarget)
{
    // The two projections take different branches in s_FromEngine: perspective is judged by m[11],
    // orthographic by m[10].
    for (bool ortho : {false, true})
    {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        mgCamera camera;
        camera.m_bOrtho = ortho;
        camera.m_fOrthoHeight = 64.f;
        camera.m_fAspect = 1.f;
        camera.m_fNear = 1.f;
        camera.m_fFar = 200.f;
        // The camera sits 100 units back on the y axis and looks at the origin, so the expected
        // direction is +y.
        camera.m_Position = P3f(0.f, -100.f, 0.f);
        camera.m_Target = P3f(0.f, 0.f, 0.f);
        camera.m_Up = P3f(0.f, 0.f, 1.f);
        camera.Activate();
        const gtTextView view = gtTextView::s_FromEngine();
        EXPECT_NEAR(0.f, view.m_ViewDirection.x, 1e-5f);
        EXPECT_NEAR(1.f, view.m_ViewDirection.y, 1e-5f);
        EXPECT_NEAR(0.f, view.m_ViewDirection.z, 1e-5f);
        // The point is 11 above the target and 100 in front of the camera. With the direction
        // reversed its facing value would be -100 and s_Emit would drop it.
        m_pText->GetQueue(0)->Add(Entry(P3f(0.f, 0.f, 11.f), gtTextEntry::E_WORLD, u"A"));
        m_pText->Render(view);
        EXPECT_FALSE(Glyphs(0).empty());
        m_pText->Clear();
    }
}

TEST_F(TextManager, SecondInstanceIsReportedAndReplacesTheFirst)
{
    // Only asserts from the second s_Create may be counted.
    m_Log.Clear();
    gtTextManager::s_Create();
    EXPECT_EQ(1u, m_Log.CountAsserts());
    // The pointer taken in SetUp refers to the deleted instance, so it has to be fetched again.
    m_pText = gtTextManager::s_GetInstance();
    ASSERT_NE(nullptr, m_pText);
    EXPECT_EQ(nullptr, m_pText->GetQueue(0)) << "a fresh instance has empty slots";
    // Nonzero start values show that GetTextSize writes 0 itself when the channel has no renderer
    // yet.
    u32 width = 7, height = 7;
    m_pText->GetTextSize(oxUniString(u"8"), 0, width, height);
    EXPECT_EQ(0u, width + height);
    // The replacement becomes usable once its fonts are created, just like the first instance.
    m_pText->CreateFonts();
    m_pText->GetTextSize(oxUniString(u"8"), 0, width, height);
    EXPECT_GT(width, 0u);
}

typedef std::vector<std::vector<std::string>> Pixels;

// The same fixture with a render target that can be read back as pixels.
class TextManagerPixels : public mgGlPixelTestOn<TextManager>
{};

// Draws one glyph into a black 64 by 32 target, once with the shader and once without, and sorts
// the pixels by whether they fall in the glyph's box.
TEST_F(TextManagerPixels, DebugFontEightIsWhiteInsideItsGlyphBoxOnly)
{
    // The glyphs go through the "Text" effect, the font's page bound as its "TextTex".
    ASSERT_TRUE(m_pText->GetShader());
    WrapperDx11::Effect* effect = m_pText->GetShader()->GetEffect().get();
    ASSERT_NE(nullptr, effect);
    EXPECT_NE(std::string::npos, std::string(effect->GetFileName().c_str()).find("Text.fx"));
    EXPECT_TRUE(SUCCEEDED(effect->SetTexture("TextTex", m_pText->GetRenderer(0)->GetFont()->GetTexture())));
    EXPECT_EQ(m_pText->GetShader(), m_pText->GetRenderer(1)->GetMaterial()) << "one shader for both channels";

    struct Row
    {
        bool shader; // without it the renderer draws nothing at all
        // A low bound on the fully white pixels, so the test does not depend on the exact shape of
        // the glyph.
        u32 minWhite;
    };
    for (const Row& row : {Row{true, 5}, Row{false, 0}})
    {
        gtTextRenderer& renderer = *m_pText->GetRenderer(0);
        // A copy of the shared pointer, needed to give the material back after the row that
        // removes it.
        const auto shader = m_pText->GetShader();
        if (!row.shader)
            renderer.SetMaterial(nullptr);
        auto target = MakeTarget(64, 32, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 255));
        target->BeginScene(nullptr, true, false, false);
        // The glyph lies one line height above the point it is drawn at.
        u32 maxWidth = 0, line = 0;
        renderer.GetMaxCharSize(maxWidth, line);
        // Flags 0 make it a screen entry, so the view plays no part. The pen y is 8 + line - line
        // = 8, which puts the glyph's bottom edge at row 8.
        m_pText->GetQueue(0)->Add(Entry(P3f(20.f, 8.f + (f32)line, 0.f), 0, u"8"));
        m_pText->Render(m_View);
        target->EndScene();
        const Pixels pixels = Read(*target);
        // Holds in both rows: without a shader the glyph is still written to the batch, only not
        // drawn.
        ASSERT_EQ(1u, Glyphs(0).size());
        // Taken before Clear, which empties the batch the box is read from.
        const Glyph box = Glyphs(0)[0];
        m_pText->Clear();
        renderer.SetMaterial(shader);
        ASSERT_EQ(32u, pixels.size());
        u32 white = 0, outside = 0, lit = 0;
        for (u32 y = 0; y < 32; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                // Left and top belong to the box, right and bottom do not, so a glyph 8 wide
                // covers 8 columns.
                const bool inside = x >= box.m_fLeft && x < box.m_fRight && y >= box.m_fTop && y < box.m_fBottom;
                const bool dark = pixels[y][x] == Text(0, 0, 0, 255);
                if (!inside && !dark)
                    ++outside;
                if (!dark)
                    ++lit;
                // Full coverage is 15 of 16 steps: white is 240 on every channel.
                if (inside && pixels[y][x] == Text(240, 240, 240, 255))
                    ++white;
            }
        // Checked in both rows: no pixel outside the box may differ from the clear colour.
        EXPECT_EQ(0u, outside) << row.shader;
        if (row.minWhite)
            EXPECT_GE(white, row.minWhite) << "the eight's strokes";
        else
            EXPECT_EQ(0u, lit) << "nothing drawn without the text shader";
    }
}
} // namespace
