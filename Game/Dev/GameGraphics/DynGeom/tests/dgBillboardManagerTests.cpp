// The billboard manager: renderer keys, sharing and the macro set and vertex layout each request
// gets, the placement icons' material, atlas paths that are refused or do not load, the pass
// mask, clearing after rendering, the singleton, and an icon drawn for real on the GL back end.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Shader.h"
#include "dgBillboardManager.h"
#include "dgBillboardRenderer.h"
#include "../../Shader/tests/ggShaderTestFixture.h"
#include "mgGlPixelFixture.h"
#include "mgRenderContext.h"
#include "mmMatrix44.h"
#include "shdFXMacro.h"
#include "shdStdmat.h"
#include "taNamedAtlas.h"
#include "tfD3D11Control.h"

namespace
{
// Both paths are relative, as the manager refuses absolute ones. The last test opens the placement
// texture from the working directory, so the tests have to run where Data lies.
const char* const k_szPlacement = "Data/Interface/Icons/placement_atlas.xml";
const char* const k_szIcons = "Data/Interface/Icons/icon_atlas.xml";

class BillboardManager : public ggShaderTest
{
protected:
    BillboardManager() : ggShaderTest(u"BillboardManager") {}
    void SetUp() override
    {
        ggShaderTest::SetUp();
        m_pManager = dgBillboardManager::Create();
        m_pManager->Init();
        // Creating and initialising the manager may log messages of its own, and the tests below
        // count from zero.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the manager goes while the fixture it was created on is
        // still there.
        dgBillboardManager::Destroy();
        ggShaderTest::TearDown();
    }
    // The billboard defines of a macro set.
    static std::set<std::string> Defines(const ShaderDx11::shdFXMacroPtr& macros)
    {
        std::set<std::string> out;
        // The pointer is tested first on each turn, so a null macro set gives an empty result
        // instead of a crash. rfind with position 0 matches only names that begin with the prefix.
        for (u32 i = 0; macros && i < macros->GetCount(); ++i)
            if (std::string(macros->GetName(i)).rfind("BILLBOARD_", 0) == 0)
                out.insert(std::string(macros->GetName(i)) + "=" + macros->GetDefinition(i));
        return out;
    }
    static void AddIcon(dgBillboardRendererBase& renderer, const P3f& centre, f32 size)
    {
        // The cast is unchecked: the renderer must have been requested without the XY layout, as
        // in the calls below.
        dgBillboardQuad* quad = static_cast<dgBillboardRenderer&>(renderer).Draw();
        ASSERT_NE(nullptr, quad);
        quad->Set(centre, size, dgTexRect{0.f, 0.f, 0.25f, 1.f});
    }

    dgBillboardManager* m_pManager = nullptr;
};
} // namespace

TEST_F(BillboardManager, EachRequestGetsItsKeyMacrosAndLayout)
{
    struct Row
    {
        bool is3D, vertical, xy;
        const char* effect;
        const char* technique;
        // The asterisk stands for the atlas path, which is put in before the key is compared.
        const char* key;
        std::set<std::string> defines;
        bool xyLayout;
    };
    const std::string atlas = k_szIcons;
    // In 2D the vertical switch appears in the key but has no macro. The second row therefore
    // expects VERTICAL in its key and only the 2D and XY defines.
    const Row rows[] = {
        {false, false, false, "Icon", "tZTest", "Icon_tZTest_*_2D_NOT_VERTICAL_X", {"BILLBOARD_2D=1"}, false},
        {false,
         true,
         true,
         "Icon",
         "tZTest",
         "Icon_tZTest_*_2D_VERTICAL_XY",
         {"BILLBOARD_2D=1", "BILLBOARD_XY=1"},
         true},
        {true, false, false, "Icon", "tZTest", "Icon_tZTest_*_3D_NOT_VERTICAL_X", {"BILLBOARD_3D=1"}, false},
        // In 3D the XY switch counts for the macros only with the vertical one; the layout follows it.
        {true, false, true, "Icon", "tZTest", "Icon_tZTest_*_3D_NOT_VERTICAL_XY", {"BILLBOARD_3D=1"}, true},
        {true,
         true,
         false,
         "Icon",
         "tZTest",
         "Icon_tZTest_*_3D_VERTICAL_X",
         {"BILLBOARD_3D=1", "BILLBOARD_3D_VERTICAL=1"},
         false},
        {true,
         true,
         true,
         "Icon",
         "tZTest",
         "Icon_tZTest_*_3D_VERTICAL_XY",
         {"BILLBOARD_3D=1", "BILLBOARD_3D_VERTICAL=1", "BILLBOARD_XY=1"},
         true},
        // No effect and no technique: two underscores meet after the default effect's name.
        {false, false, false, "", nullptr, "Icon__DEFAULT_*_2D_NOT_VERTICAL_X", {"BILLBOARD_2D=1"}, false},
    };
    for (const Row& row : rows)
    {
        std::string key = row.key;
        key.replace(key.find('*'), 1, atlas);
        SCOPED_TRACE(key);
        EXPECT_EQ(key, dgBillboardManager::s_MakeKey(atlas.c_str(), row.is3D, row.vertical, row.xy, row.effect,
                                                     row.technique));
        EXPECT_EQ(row.defines, Defines(m_pManager->GetMacros(row.is3D, row.vertical, row.xy)));
        dgBillboardRendererBase* renderer =
            m_pManager->GetRenderer(atlas.c_str(), row.is3D, row.vertical, row.xy, row.effect, row.technique);
        ASSERT_NE(nullptr, renderer);
        EXPECT_EQ(row.xyLayout, renderer->IsXY());
        // The kind of renderer has to agree with the layout, because callers cast to the XY or the
        // plain type on the strength of the flag they passed.
        EXPECT_EQ(row.xyLayout, dynamic_cast<dgBillboardXYRenderer*>(renderer) != nullptr);
        // 8192 is 0x2000, a single bit. A renderer draws when the number of the pass has this bit.
        EXPECT_EQ(8192u, renderer->GetPassMask());
        EXPECT_EQ(dgBillboardManager::k_iChunkCapacity, renderer->GetChunkCapacity());
        EXPECT_EQ(row.technique, renderer->GetTechniqueName());
        ASSERT_TRUE(renderer->GetShader());
        EXPECT_TRUE(renderer->GetShader()->IsReady()) << "the effect compiles with these macros";
        EXPECT_EQ(renderer,
                  m_pManager->GetRenderer(atlas.c_str(), row.is3D, row.vertical, row.xy, row.effect, row.technique))
            << "an equal request shares the renderer";
    }
    // The seven rows have seven different keys, and asking for each of them twice has added no
    // renderer. The last row differs from the first only in its technique part, _DEFAULT in place
    // of tZTest.
    EXPECT_EQ(std::size(rows), m_pManager->GetRenderers().size());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(BillboardManager, AnotherTechniqueGetsItsOwnRendererOnTheSameAtlas)
{
    dgBillboardRendererBase* first = m_pManager->GetRenderer(k_szIcons, true, false, false, "Icon", "tZTest");
    dgBillboardRendererBase* second = m_pManager->GetRenderer(k_szIcons, true, false, false, "Icon", "tNoZTest");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    // The technique is part of the renderer's key but not of the atlas, which is found by its path
    // and shared.
    EXPECT_EQ(first->GetAtlas(), second->GetAtlas());
    EXPECT_EQ(m_pManager->FindAtlas(k_szIcons), first->GetAtlas());
    // The renderers are listed in the order in which they were first requested.
    EXPECT_EQ((oxVector<dgBillboardRendererBase*>{first, second}), m_pManager->GetRenderers());
}

TEST_F(BillboardManager, ThePlacementIconsGetTheirKeyAndTheAtlasTexture)
{
    // An empty effect name falls back to Icon, which shows in the key here and in the name of the
    // material below.
    const std::string key = dgBillboardManager::s_MakeKey(k_szPlacement, true, false, false, "", "tNoZTest");
    EXPECT_EQ(std::string("Icon_tNoZTest_") + k_szPlacement + "_3D_NOT_VERTICAL_X", key);
    dgBillboardRendererBase* renderer = m_pManager->GetRenderer(k_szPlacement, true, false, false, "", "tNoZTest");
    ASSERT_NE(nullptr, renderer);
    ASSERT_TRUE(renderer->GetShader());
    const boost::shared_ptr<shdStdmat>& material = renderer->GetShader()->GetMaterial();
    ASSERT_TRUE(material);
    EXPECT_STREQ("Icon", material->m_ShaderName.c_str());
    // The material's name joins the effect and the texture path with an underscore. The request
    // names the .xml atlas, the material the .tga texture that goes with it.
    EXPECT_STREQ("Icon_Data/Interface/Icons/placement_atlas.tga", material->m_Name.c_str());
    EXPECT_STREQ("Data/Interface/Icons/placement_atlas.tga", material->GetTextureFileName(shdESlot_DIFFUSE));
    const taNamedAtlas* atlas = renderer->GetAtlas();
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(4u, atlas->GetTextureRectCount());
    // The atlas has four cells, of which three are looked up by name. Their indices are the cells
    // that the last test reads from the texture itself.
    for (const auto& [name, index] : {std::pair{"FeedbackError", 0}, {"FeedbackWarning", 1}, {"FeedbackInfo", 2}})
        EXPECT_EQ(index, atlas->GetIconIndex(name)) << name;
}

TEST_F(BillboardManager, RefusedOrMissingAtlasesGiveNoRendererAndAnError)
{
    struct Row
    {
        const char* atlas;
        const char* error;
    };
    // The refused paths climb out with .. at the start or in the middle, start at the root, name a
    // drive or are empty. The last one is an acceptable path to a file that does not load, so it
    // gets the other message.
    const Row rows[] = {
        {"../outside/atlas.xml", "dgBillboardManager: the atlas path <../outside/atlas.xml> is refused"},
        {"Data/../../atlas.xml", "dgBillboardManager: the atlas path <Data/../../atlas.xml> is refused"},
        {"/etc/atlas.xml", "dgBillboardManager: the atlas path </etc/atlas.xml> is refused"},
        {"C:/atlas.xml", "dgBillboardManager: the atlas path <C:/atlas.xml> is refused"},
        {"", "dgBillboardManager: the atlas path <> is refused"},
        {"Data/Interface/Icons/missing_atlas.xml",
         "dgBillboardManager: the atlas <Data/Interface/Icons/missing_atlas.xml> does not load"},
    };
    for (const Row& row : rows)
    {
        m_Log.Clear();
        // A failure that was remembered would answer the second request without a message, so the
        // error has to be logged once for each attempt.
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_EQ(nullptr, m_pManager->GetRenderer(row.atlas, false, false, false, "Icon", nullptr)) << row.atlas;
        EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR, row.error)) << "nothing kept: the second request tries again";
        EXPECT_EQ(nullptr, m_pManager->FindAtlas(row.atlas));
    }
    EXPECT_TRUE(m_pManager->GetRenderers().empty());
}

TEST_F(BillboardManager, RenderersDrawOnlyInPassesOfTheirMaskAndClearAllEmptiesThem)
{
    dgBillboardRendererBase* icons = m_pManager->GetRenderer(k_szIcons, true, false, false, "Icon", "tNoZTest");
    dgBillboardRendererBase* placement = m_pManager->GetRenderer(k_szPlacement, false, false, false, "", "tZTest");
    ASSERT_NE(nullptr, icons);
    ASSERT_NE(nullptr, placement);
    struct Row
    {
        u32 pass;
        u32 chunks;
    };
    // One shared bit is enough: 0x2001 draws because it contains 0x2000. The last row has all the
    // lower sixteen bits except that one, 0xDFFF, and draws nothing.
    for (const Row& row : {Row{1, 0}, Row{0x1000, 0}, Row{0x2000, 2}, Row{0x2001, 2}, Row{0xFFFF & ~0x2000u, 0}})
    {
        // ClearAll empties the renderers at the end of each turn, so both get their icon again.
        // One icon fills one chunk in each, which makes two draws.
        AddIcon(*icons, P3f(0, 0, 0), 16.f);
        AddIcon(*placement, P3f(1, 1, 0), 8.f);
        mgRenderContext context;
        context.m_uPassNumber = row.pass;
        tfD3D11ClearCallLog();
        EXPECT_EQ(row.chunks, m_pManager->RenderAll(&context)) << row.pass;
        EXPECT_EQ(row.chunks, tfD3D11CountCalls("Draw")) << row.pass;
        // Rendering leaves the icons in place; it takes ClearAll to remove them. Without that call
        // they would be drawn again in the next frame.
        EXPECT_FALSE(icons->IsEmpty());
        m_pManager->ClearAll();
        for (dgBillboardRendererBase* renderer : m_pManager->GetRenderers())
            EXPECT_TRUE(renderer->IsEmpty()) << row.pass;
    }
    EXPECT_EQ(0u, m_pManager->RenderAll(nullptr)) << "no context, no pass";
}

TEST_F(BillboardManager, ASecondManagerIsReportedAndBecomesTheInstance)
{
    // The first manager gets a renderer, so that deleting it below happens with an atlas and a
    // renderer in use.
    ASSERT_NE(nullptr, m_pManager->GetRenderer(k_szIcons, false, false, false, "", nullptr));
    // Creating a second manager logs the assert but still goes through, and the instance pointer
    // moves to the new one.
    dgBillboardManager* second = dgBillboardManager::Create();
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "dgBillboardManager is a singleton", "ms_pInstance == NULL"));
    EXPECT_EQ(second, dgBillboardManager::s_GetInstance());
    // TearDown goes through the static Destroy and not through m_pManager, so the manager deleted
    // here is not deleted again.
    OX_DELETE(m_pManager);
    EXPECT_EQ(second, dgBillboardManager::s_GetInstance()) << "the older one leaves the instance alone";
    // Asked before its Init, the manager makes its macro sets first.
    dgBillboardRendererBase* renderer = second->GetRenderer(k_szIcons, true, false, false, "", "tNoZTest");
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ((std::set<std::string>{"BILLBOARD_3D=1"}), Defines(second->GetMacros(true, false, false)));
    EXPECT_TRUE(renderer->GetShader()->IsReady());
    // DeleteAll drops the atlases together with the renderers, so the path is no longer found
    // afterwards.
    second->DeleteAll();
    EXPECT_TRUE(second->GetRenderers().empty());
    EXPECT_EQ(nullptr, second->FindAtlas(k_szIcons));
}

namespace
{
class BillboardPixels : public mgGlPixelTestOn<ggShaderTest>
{
protected:
    BillboardPixels() : mgGlPixelTestOn<ggShaderTest>(u"BillboardPixels") {}
    void TearDown() override
    {
        // Each test on this fixture creates its own manager, so only the cleanup is done here,
        // again before the base fixture goes.
        dgBillboardManager::Destroy();
        mgGlPixelTestOn<ggShaderTest>::TearDown();
    }
};
} // namespace

TEST_F(BillboardPixels, AnIconCoversTheProjectedSquareOfItsSizeInItsCellColour)
{
    dgBillboardManager* manager = dgBillboardManager::Create();
    manager->Init();
    struct Row
    {
        const char* what;
        bool is3D, vertical, xy;
        bool level;   // the camera looks along the world's y, z up (else along its z)
        P2f half;     // the XY layout's half extents (the plain one: a size of 16)
        mgColor tint; // the XY layout's colour
        // Left and top are inside, right and bottom outside. A size of 16 about (36, 20) covers 28
        // to 44 across and 12 to 28 down; half extents of (12, 4) cover 24 to 48 and 16 to 24.
        u32 left, top, right, bottom;
        // The texture colour times the tint, written as Read returns a pixel: red, green, blue,
        // alpha. A tint of (0, 255, 255) takes the red out of 240,170,20 and leaves 0,170,20.
        const char* colour;
    };
    // The icon's centre is the world point (36, 20); one world unit is one pixel of the 64 x 64
    // viewport, so the world size and the pixel size agree.
    const Row rows[] = {
        {"3D: world units across the camera", true, false, false, false, P2f(8, 8), mgColor(), 28, 12, 44, 28,
         "240,170,20,255"},
        {"3D seen level", true, false, false, true, P2f(8, 8), mgColor(), 28, 12, 44, 28, "240,170,20,255"},
        {"3D vertical: upright about the world's z", true, true, false, true, P2f(8, 8), mgColor(), 28, 12, 44, 28,
         "240,170,20,255"},
        {"3D vertical XY", true, true, true, true, P2f(4, 8), mgColor(0, 255, 255, 255), 32, 12, 40, 28,
         "0,170,20,255"},
        {"2D: pixels of the viewport", false, false, false, false, P2f(8, 8), mgColor(), 28, 12, 44, 28,
         "240,170,20,255"},
        {"2D XY: half extents apart, times the colour", false, false, true, false, P2f(12, 4),
         mgColor(0, 255, 255, 255), 24, 16, 48, 24, "0,170,20,255"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The manager is kept over all rows, and each row's flags give a key of their own and so a
        // new renderer. Those of earlier rows still exist but are empty.
        dgBillboardRendererBase* renderer =
            manager->GetRenderer(k_szPlacement, row.is3D, row.vertical, row.xy, "", "tNoZTest");
        ASSERT_NE(nullptr, renderer);
        const taNamedAtlas* atlas = renderer->GetAtlas();
        ASSERT_NE(nullptr, atlas);
        const taTextureRect cell = atlas->GetTextureRect(atlas->GetIconIndex("FeedbackWarning"), true);
        // A patch of the warning disc's amber, texels 10 to 18 across and 28 to 36 down of its
        // cell of 64, clear of its ring and its sign.
        const f32 across = cell.m_fRight - cell.m_fLeft, down = cell.m_fBottom - cell.m_fTop;
        // With a single flat colour under the whole quad, filtering between texels cannot change
        // the result, so the pixels can be compared exactly.
        const dgTexRect rect{cell.m_fLeft + across * 10.f / 64.f, cell.m_fTop + down * 28.f / 64.f,
                             cell.m_fLeft + across * 18.f / 64.f, cell.m_fTop + down * 36.f / 64.f};

        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        // Cleared to transparent black, a pixel the quad does not touch reads 0,0,0,0 and cannot
        // be taken for an opaque one.
        target->SetClearColor(mgColor(0, 0, 0, 0));
        target->BeginScene(nullptr, true, true, false);
        // World x to the right and y down, one unit a pixel; the camera looks along its z.
        mmMatrix44 projection;
        // The translation is in elements 12 to 14. World x 36 becomes 36 / 32 - 1 = 0.125, which
        // is pixel 36 of 64; world y 20 becomes 1 - 20 / 32 = 0.375, which is pixel 20 from the
        // top.
        projection.SetZero();
        projection.m[0] = 1.f / 32.f;
        projection.m[5] = -1.f / 32.f;
        projection.m[12] = -1.f;
        projection.m[13] = 1.f;
        // Element 10 stays zero, so every point gets the depth 0.5. The point 5 units away in the
        // level view is neither clipped nor scaled.
        projection.m[14] = 0.5f;
        projection.m[15] = 1.f;
        // Seen level, the camera's right is the world's y, its up the world's z and it looks
        // along the world's x (where the effect's default axes would draw the quad edge-on): the
        // world point (5, 36, 20) is the camera point (36, 20, 5).
        mmMatrix44 level(true);
        // Starting from the identity, each group of four elements says where one world axis goes:
        // x to the camera's z, y to its x, z to its y. The diagonal ones have to be zeroed, or the
        // axes would mix.
        level.m[0] = 0.f;
        level.m[2] = 1.f;
        level.m[4] = 1.f;
        level.m[5] = 0.f;
        level.m[9] = 1.f;
        level.m[10] = 0.f;
        // The view is set for each row, the identity included, because the engine would otherwise
        // keep the level view of the row before.
        m_pEngine->SetViewMatrix(row.level ? level : mmMatrix44(true));
        m_pEngine->SetProjMatrix(projection);
        mgDevCtx()->ApplyRenderStates();
        // Both centres reach the camera at x 36 and y 20, so one expected rectangle serves either
        // view.
        const P3f centre = row.level ? P3f(5.f, 36.f, 20.f) : P3f(36.f, 20.f, 0.f);
        if (row.xy)
        {
            dgBillboardXYQuad* quad = static_cast<dgBillboardXYRenderer*>(renderer)->Draw();
            ASSERT_NE(nullptr, quad);
            quad->SetColour(row.tint);
            // All the vertices carry the same centre and half extents, and the effect spreads them
            // apart. The loop only reads m_iCorner, so the quad has to come from Draw with its
            // corners numbered.
            for (dgBillboardXYVertex& vertex : quad->m_aVertices)
            {
                vertex.m_Position = centre;
                vertex.m_HalfExtents = row.half;
                vertex.m_TexCoord = dgGetRectCorner(rect, vertex.m_iCorner);
            }
        }
        else
        {
            dgBillboardQuad* quad = static_cast<dgBillboardRenderer*>(renderer)->Draw();
            ASSERT_NE(nullptr, quad);
            // Set takes the whole width of 16, where the XY layout takes half extents; 16 here
            // matches P2f(8, 8) in the table.
            quad->Set(centre, 16.f, rect);
        }
        mgRenderContext context;
        // The pass number is the renderers' mask bit; with another one nothing would be drawn.
        context.m_uPassNumber = 8192;
        EXPECT_EQ(1u, manager->RenderAll(&context));
        // Without this the icon would still be drawn in the next rows, and the count of one chunk
        // would no longer hold.
        manager->ClearAll();
        target->EndScene();
        const auto pixels = Read(*target);
        // Stops here if the read gave no full image, because the loop below indexes 64 rows.
        ASSERT_EQ(64u, pixels.size());
        u32 wrong = 0;
        for (u32 y = 0; y < 64; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                const bool inside = x >= row.left && x < row.right && y >= row.top && y < row.bottom;
                const std::string expected = inside ? row.colour : "0,0,0,0";
                // The counter goes up for each wrong pixel, but only the first eight are printed.
                // A quad in the wrong place would otherwise flood the output with hundreds of
                // messages.
                if (pixels[y][x] != expected && wrong++ < 8)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << pixels[y][x] << " instead of " << expected;
            }
        EXPECT_EQ(0u, wrong);
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// The shipped placement feedback icons are discs of their colours with a white ring and a white
// sign in the middle, clear around them: a billboard shows a round sign, not a filled square.
TEST(PlacementIcons, EachFeedbackIconIsARingedDiscWithASignAndClearCorners)
{
    std::ifstream file("Data/Interface/Icons/placement_atlas.tga", std::ios::binary);
    ASSERT_TRUE(file.good());
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    constexpr size_t k_Header = 18, k_Width = 256, k_Height = 64;
    // An exact size, 18 + 256 * 64 * 4 = 65554 bytes, leaves no room for a palette, an identifier
    // or a footer. The texels start right behind the header, as the offsets below assume.
    ASSERT_EQ(k_Header + k_Width * k_Height * 4, bytes.size());
    // Byte 16 of a TGA header holds the bits per pixel; 32 means four bytes a texel.
    ASSERT_EQ(32, bytes[16]);
    // B, G, R, A of the texel at (x, y), the top row first.
    const auto texel = [&](size_t x, size_t y) {
        // Texel (14, 32) starts at 18 + (32 * 256 + 14) * 4 = 32842. Coordinates are not checked;
        // the largest used here are 189 across and 61 down, inside the image.
        const size_t at = k_Header + (y * k_Width + x) * 4;
        return std::array<unsigned, 4>{bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
    };
    const struct
    {
        const char* icon;
        size_t cell;      // its cell in placement_atlas.xml, 64 texels wide, in one row
        unsigned r, g, b; // the disc's colour
    } rows[] = {
        {"FeedbackError", 0, 220, 40, 40}, {"FeedbackWarning", 1, 240, 170, 20}, {"FeedbackInfo", 2, 40, 120, 230}};
    const std::array<unsigned, 4> white{255, 255, 255, 255};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.icon);
        // The cells lie side by side in one row, so only x moves: the third starts at texel 128.
        const size_t x0 = row.cell * 64, y0 = 0;
        // Only the alpha is compared near the corners, since the colour of a fully transparent
        // texel does not show.
        EXPECT_EQ(0u, texel(x0 + 2, y0 + 2)[3]);
        EXPECT_EQ(0u, texel(x0 + 61, y0 + 61)[3]);
        EXPECT_EQ(white, texel(x0 + 32, y0 + 32)); // the sign
        EXPECT_EQ(white, texel(x0 + 60, y0 + 32)); // the ring
        // The file stores blue first, so the table's colour is turned round: the warning disc is
        // expected as 20, 170, 240, 255. In that cell the point lies inside the patch the pixel
        // test draws.
        EXPECT_EQ((std::array<unsigned, 4>{row.b, row.g, row.r, 255}), texel(x0 + 14, y0 + 32));
    }
}
