/*
 * Runs the kit from end to end on a small panel movie read from disk: a loader with its states
 * makes a definition, the definition makes views, and the views answer variables, hit tests, key
 * presses, calls and drawing. What happened is read back from call logs and counters that all
 * tests share, so the fixture resets them around each test. The tests hold raw reference-counted
 * pointers and must drop each reference they own before TearDown, which expects no live object.
 * Tests that check log positions or draw counts clear the log first, after the setup calls.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tfD3D11.h"
#include "tfD3D11Control.h"
#include "tfGFx.h"
#include "tfGFxControl.h"

namespace
{
// The folder macro and the file name are joined into one literal at compile time, so the pointer
// stays valid for the whole run.
const char* PanelPath() { return TF_TEST_DATA_DIR "/panel.txt"; }

// Upper-cases the text and counts its calls.
class UpperTranslator : public GFxTranslator
{
public:
    int m_iCalls = 0;
    bool Translate(const std::u16string& text, std::u16string& result) override
    {
        ++m_iCalls;
        result = text;
        // Only a to z are changed, by taking 32 from the code; a sign such as & stays as it is.
        for (char16_t& c : result)
            if (c >= u'a' && c <= u'z')
                c = (char16_t)(c - 32);
        return true;
    }
};

// Records what it is asked to open and falls back to the disk.
class RecordingOpener : public GFxFileOpener
{
public:
    std::vector<std::string> m_vOpened;
    GFxFile* OpenFile(const char* url) override
    {
        // The name is recorded before the open is tried, so a file that cannot be opened is listed
        // too.
        m_vOpened.push_back(url);
        return GFxFileOpener::OpenFile(url);
    }
};

// Starts each test from a reset kit and checks at the end that nothing was left alive.
struct GfxFixture : ::testing::Test
{
    void SetUp() override { tfGFxReset(); }
    // The panel's movie read through a file opener and one view of it (def null when the
    // movie does not load).
    static GFxMovieView* OpenPanel(GFxLoader& loader, GFxMovieDef*& def)
    {
        auto* opener = new GFxFileOpener();
        loader.SetState(GFxState_FileOpener, opener);
        // The loader keeps its own hold on the opener, which CreateMovie needs just below.
        opener->Release();
        def = loader.CreateMovie(PanelPath());
        // Definition and view both belong to the caller, who has to release the two of them.
        return def ? def->CreateInstance(true) : nullptr;
    }
    void TearDown() override
    {
        // Loaders are locals of the test body and are gone by now, so whatever is still counted is
        // a reference that the test did not release.
        EXPECT_EQ(tfGFxGetLiveCount(), 0);
        tfGFxReset();
    }
};

TEST_F(GfxFixture, LoadReadsShapesTextsVariablesAndImagesThroughTheStates)
{
    // The test keeps its own references to both objects, because it reads their records while the
    // loader uses them. They are dropped after the inner block has ended the loader.
    auto* opener = new RecordingOpener();
    auto* translator = new UpperTranslator();
    {
        GFxLoader loader(true, true, nullptr);
        loader.SetState(GFxState_FileOpener, opener);
        loader.SetState(GFxState_Translator, translator);
        GFxMovieDef* def = loader.CreateMovie(PanelPath());
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->GetWidth(), 200.0f);
        ASSERT_EQ(def->GetShapes().size(), 3u);
        EXPECT_EQ(def->GetShapes()[2].m_sText, u"&NAME");
        // The panel has three shapes, but the translator is asked only once.
        EXPECT_EQ(translator->m_iCalls, 1);
        // The movie file is opened first and the image it names second, both through the same
        // opener.
        ASSERT_EQ(opener->m_vOpened.size(), 2u);
        EXPECT_EQ(opener->m_vOpened[1], "icons/a.dds");
        ASSERT_EQ(def->GetImages().size(), 1u);
        // The image counts as -1 bytes, and the movie loads all the same.
        EXPECT_EQ(def->GetImages()[0].m_iBytes, -1);

        GFxMovieView* view = def->CreateInstance(true);
        ASSERT_NE(view, nullptr);
        std::string value;
        EXPECT_TRUE(view->GetVariable("Panel.title", value));
        EXPECT_EQ(value, "Main panel");
        // With nothing focused this path still succeeds and gives the text "null", whereas an
        // unknown name below returns false.
        EXPECT_TRUE(view->GetVariable("Selection.getFocus", value));
        EXPECT_EQ(value, "null");
        EXPECT_FALSE(view->GetVariable("Nothing.here", value));
        // The view sees the loader's translator.
        EXPECT_EQ(view->GetState(GFxState_Translator), translator);
        view->Release();
        def->Release();
    }
    opener->Release();
    translator->Release();
}

TEST_F(GfxFixture, BadFilesGiveNoDefinition)
{
    GFxLoader loader(false, false, new GFxFileOpener());
    // The opener was created inside the constructor call, so no local pointer is left to release.
    // It is fetched back from the loader and cast to its counted base to drop the reference that
    // came with new.
    static_cast<GFxRefCountBase*>(loader.GetState(GFxState_FileOpener))->Release();
    EXPECT_EQ(loader.CreateMovie(TF_TEST_DATA_DIR "/missing.txt"), nullptr);
    EXPECT_EQ(loader.CreateMovie(TF_TEST_DATA_DIR "/bad.txt"), nullptr);
    // Both loads give null, but together they leave a single entry for a bad line.
    EXPECT_EQ(tfGFxFindCalls("Loader.BadLine").size(), 1u);
}

TEST_F(GfxFixture, HitTestsFollowTheViewportAndScaleMode)
{
    GFxLoader loader(false, false, nullptr);
    auto* opener = new GFxFileOpener();
    loader.SetState(GFxState_FileOpener, opener);
    opener->Release();
    GFxMovieDef* def = loader.CreateMovie(PanelPath());
    ASSERT_NE(def, nullptr);
    GFxMovieView* view = def->CreateInstance(true);
    struct Case
    {
        GFxMovieView::ScaleModeType mode;
        float x, y;
        bool hit;
    };
    // Viewport 400x200: exact fit doubles both axes; no scale centres the 200x100 movie at (100, 50).
    const Case cases[] = {
        {GFxMovieView::SM_ExactFit, 30, 30, true},   // movie (15, 15): ok
        {GFxMovieView::SM_ExactFit, 130, 30, false}, // movie (65, 15): gap between buttons
        {GFxMovieView::SM_ExactFit, 150, 30, true},  // movie (75, 15): cancel
        {GFxMovieView::SM_NoScale, 115, 65, true},   // movie (15, 15)
        {GFxMovieView::SM_NoScale, 15, 15, false},   // left of the movie
        {GFxMovieView::SM_NoScale, 299, 149, false}, // bottom right corner, no shape
    };
    // The viewport is set once and only the mode changes in the loop, so each hit test has to use
    // the mode in force at that moment. The last case is movie (199, 99), still inside the movie
    // but over no shape.
    view->SetViewport(400, 200, 0, 0, 400, 200);
    for (const Case& c : cases)
    {
        view->SetViewScaleMode(c.mode);
        EXPECT_EQ(view->HitTest(c.x, c.y), c.hit) << c.mode << " " << c.x << "," << c.y;
    }
    view->Release();
    def->Release();
}

TEST_F(GfxFixture, ClicksFocusTextFieldsAndKeysEditThem)
{
    GFxLoader loader(false, false, nullptr);
    auto* opener = new GFxFileOpener();
    loader.SetState(GFxState_FileOpener, opener);
    opener->Release();
    GFxMovieDef* def = loader.CreateMovie(PanelPath());
    ASSERT_NE(def, nullptr);
    GFxMovieView* view = def->CreateInstance(true);
    GFxEvent down;
    down.m_eType = GFxEvent::MouseDown;
    down.m_fX = 20;
    down.m_fY = 55;
    // The press alone moves the focus; no release is sent.
    view->HandleEvent(down);
    std::string focus;
    view->GetVariable("Selection.getFocus", focus);
    // The focus is given as a full path with _level0 in front, while GetText below takes the bare
    // name.
    EXPECT_EQ(focus, "_level0.name");
    GFxEvent key;
    key.m_eType = GFxEvent::KeyDown;
    key.m_uKeyCode = 'A';
    // The character, not the key code, is what gets inserted: the code is 'A' but the text gains a
    // small a.
    key.m_uWideChar = u'a';
    view->HandleEvent(key);
    key.m_uKeyCode = 8;
    key.m_uWideChar = 8;
    // The backspace event is prepared here but sent only after the next check, so that check sees
    // the typed letter alone.
    GFxEvent back = key;
    std::u16string text;
    view->GetText("name", text);
    EXPECT_EQ(text, u"&NAMEa");
    view->HandleEvent(back);
    view->GetText("name", text);
    EXPECT_EQ(text, u"&NAME");
    // A press on a button takes the focus away.
    down.m_fX = 20;
    // This point is on the ok button, which takes presses but holds no text focus.
    down.m_fY = 15;
    view->HandleEvent(down);
    EXPECT_EQ(view->GetLastPressedShape(), "ok");
    view->GetVariable("Selection.getFocus", focus);
    EXPECT_EQ(focus, "null");
    view->Release();
    def->Release();
}

TEST_F(GfxFixture, AdvanceFaultsAreThrownOnceAndTheLogKeepsTheArguments)
{
    GFxLoader loader(false, false, nullptr);
    auto* opener = new GFxFileOpener();
    loader.SetState(GFxState_FileOpener, opener);
    opener->Release();
    GFxMovieDef* def = loader.CreateMovie(PanelPath());
    ASSERT_NE(def, nullptr);
    GFxMovieView* view = def->CreateInstance(true);
    // Cleared after loading, so that entry 0 is the first Advance.
    tfGFxClearCallLog();
    tfGFxFailNextAdvance(view, "broken");
    EXPECT_THROW(view->Advance(0.5f, 2), std::runtime_error);
    // A fault lasts for one call, so it is set again. With a text the exception must be a
    // runtime_error; with null any exception will do.
    tfGFxFailNextAdvance(view, nullptr);
    EXPECT_ANY_THROW(view->Advance(0.5f, 2));
    view->Advance(0.25f, 2);
    // The two faulted calls of 0.5 add nothing to the time.
    EXPECT_EQ(view->GetTime(), 0.25f);
    // The faulted calls are logged as well, which puts the successful one at index 2.
    ASSERT_EQ(tfGFxGetCallLog().size(), 3u);
    // Appended in place: GCC 12 at -O2 reports a false bounds fault when the
    // temporary of a long concatenation is moved.
    std::string expected = "View.Advance ";
    expected += PanelPath();
    expected += " 0.25 2";
    EXPECT_EQ(tfGFxGetCallLog()[2], expected);
    // From here on new instances are refused with null; the view made earlier can still be
    // released as usual.
    tfGFxSetInstanceFails(true);
    EXPECT_EQ(def->CreateInstance(true), nullptr);
    view->Release();
    def->Release();
}

TEST_F(GfxFixture, DisplayCountsEachShapeWithoutDrawingOnTheDevice)
{
    tfD3D11Reset();
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &device,
                                nullptr, &context),
              S_OK);
    GFxRendererD3D11* renderer = GFxRendererD3D11::CreateRenderer();
    // The renderer gets its device before the render config hands it to the loader.
    EXPECT_TRUE(renderer->SetDependentVideoMode(device));
    auto* config = new GFxRenderConfig(renderer, GFxRenderConfig::RF_EdgeAA);
    GFxLoader loader(false, false, nullptr);
    auto* opener = new GFxFileOpener();
    loader.SetState(GFxState_FileOpener, opener);
    loader.SetState(GFxState_RenderConfig, config);
    opener->Release();
    config->Release();
    GFxMovieDef* def = loader.CreateMovie(PanelPath());
    ASSERT_NE(def, nullptr);
    GFxMovieView* view = def->CreateInstance(true);
    // Calls made while setting up are dropped, so the count below covers Display alone.
    tfD3D11ClearCallLog();
    view->Display();
    // The device keeps the frame's state: no draw of the frame's bound vertices.
    EXPECT_EQ(tfD3D11CountCalls("Draw"), 0u);
    GFxRendererD3D11::Stats stats;
    renderer->GetRenderStats(stats, true);
    EXPECT_EQ(stats.m_uPrimitives, 3u);
    // Two triangles are counted for each of the three shapes.
    EXPECT_EQ(stats.m_uTriangles, 6u);
    // The read above passed true and so emptied the counters; this one finds zero.
    renderer->GetRenderStats(stats, false);
    EXPECT_EQ(stats.m_uPrimitives, 0u);
    view->Release();
    def->Release();
    // The renderer gives up its resources before the context and the device are released.
    renderer->ReleaseResources();
    renderer->Release();
    context->Release();
    device->Release();
}
} // namespace

namespace
{
TEST_F(GfxFixture, InvokeLogsTypedArgumentsAndRefusesUnknownItems)
{
    GFxLoader loader(false, false, nullptr);
    GFxMovieDef* def = nullptr;
    GFxMovieView* view = OpenPanel(loader, def);
    ASSERT_NE(def, nullptr);
    ASSERT_NE(view, nullptr);
    tfGFxClearCallLog();
    // Each % item takes one further argument, and a null text is recorded as an empty one.
    EXPECT_TRUE(view->Invoke("AddItem", "%s %d %s", "a b", -3, nullptr));
    EXPECT_TRUE(view->Invoke("Clear", ""));
    // Items separated by commas, doubles among them.
    EXPECT_TRUE(view->Invoke("AddItem", "%d, %s, %f", 4, "x", 0.25));
    // A whole double is written without decimals, so 1.0 is recorded as "1", while 0.25 above
    // keeps its digits.
    EXPECT_TRUE(view->Invoke("AddItem", "%f", 1.0));
    // An item of another kind, a missing method and a function the movie does not declare call nothing.
    EXPECT_FALSE(view->Invoke("AddItem", "%x", 1));
    EXPECT_FALSE(view->Invoke(nullptr, "%d", 1));
    EXPECT_FALSE(view->Invoke("Remove", ""));
    const std::vector<tfGFxInvocation>& calls = tfGFxGetInvocations();
    // Seven calls were made, but the three refused ones leave no entry here or in the call log.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].m_sMovie, PanelPath());
    EXPECT_EQ(calls[0].m_sMethod, "AddItem");
    EXPECT_EQ(calls[0].m_vArgs, (std::vector<std::string>{"a b", "-3", ""}));
    EXPECT_TRUE(calls[1].m_vArgs.empty());
    EXPECT_EQ(calls[2].m_vArgs, (std::vector<std::string>{"4", "x", "0.25"}));
    EXPECT_EQ(calls[3].m_vArgs, (std::vector<std::string>{"1"}));
    EXPECT_EQ(tfGFxFindCalls("View.Invoke ").size(), 4u);
    // A function declared on the view is called from then on, and survives a restart.
    tfGFxDeclareFunction(view, "Remove");
    view->Restart();
    EXPECT_TRUE(view->Invoke("Remove", ""));
    view->Release();
    def->Release();
}

// A game's interface calls the kit every frame for as long as it runs: the logs keep its
// latest calls in order and stay bounded however many there were.
TEST_F(GfxFixture, TheLogsKeepTheLatestCallsInOrderAndStayBoundedOverALongRun)
{
    GFxLoader loader(false, false, nullptr);
    GFxMovieDef* def = nullptr;
    GFxMovieView* view = OpenPanel(loader, def);
    ASSERT_NE(def, nullptr);
    ASSERT_NE(view, nullptr);
    tfGFxClearCallLog();
    // Far more calls than the upper bound of 16384, so old entries have to be dropped on the way.
    const int calls = 100000;
    for (int i = 0; i < calls; ++i)
        ASSERT_TRUE(view->Invoke("AddItem", "%d", i));
    const std::vector<std::string>& log = tfGFxGetCallLog();
    const std::vector<tfGFxInvocation>& invocations = tfGFxGetInvocations();
    // The size may lie anywhere between the two bounds, so entries can be dropped in blocks
    // instead of one at a time.
    EXPECT_LE(log.size(), 16384u);
    EXPECT_GE(log.size(), 8192u);
    ASSERT_FALSE(invocations.empty());
    EXPECT_LE(invocations.size(), 16384u);
    EXPECT_GE(invocations.size(), 8192u);
    // The last call is the last entry, and the entries before it follow one another.
    ASSERT_EQ(1u, invocations.back().m_vArgs.size());
    EXPECT_EQ(std::to_string(calls - 1), invocations.back().m_vArgs[0]);
    const int first = std::stoi(invocations.front().m_vArgs.at(0));
    // Each argument is the call's own number, so the oldest one kept tells how many must follow.
    // With 10,000 entries left, the first would have to be 90,000; a gap would break the sum.
    EXPECT_EQ((size_t)(calls - first), invocations.size());
    EXPECT_NE(std::string::npos, log.back().find(std::to_string(calls - 1)));
    view->Release();
    def->Release();
}

TEST_F(GfxFixture, VariablesHoldNumbersOrTextsAndConvertOnRequest)
{
    GFxLoader loader(false, false, nullptr);
    auto* opener = new GFxFileOpener();
    loader.SetState(GFxState_FileOpener, opener);
    opener->Release();
    GFxMovieDef* def = loader.CreateMovie(PanelPath());
    ASSERT_NE(def, nullptr);
    GFxMovieView* view = def->CreateInstance(true);
    ASSERT_NE(view, nullptr);
    view->SetVariable("n", GFxValue(2.5));
    view->SetVariable("whole", GFxValue(250.0));
    view->SetVariable("digits", GFxValue(" 12.5 "));
    view->SetVariable("word", GFxValue("abc"));
    // Each row gives a path, the kind asked for and what must come back. A text that is no number
    // is still found but turns Undefined, while a missing name returns false and leaves the value
    // as the request it was.
    const struct
    {
        const char* m_szPath;
        bool m_bNumber; // ask for a number, else for a text
        bool m_bFound;
        GFxValue::ValueType m_eType;
        double m_dNumber;
        const char* m_szText;
    } rows[] = {
        {"n", true, true, GFxValue::VT_Number, 2.5, ""},
        {"n", false, true, GFxValue::VT_String, 0.0, "2.5"},
        {"whole", false, true, GFxValue::VT_String, 0.0, "250"},
        {"digits", true, true, GFxValue::VT_Number, 12.5, ""},
        {"word", true, true, GFxValue::VT_Undefined, 0.0, ""},
        {"word", false, true, GFxValue::VT_String, 0.0, "abc"},
        {"Panel.title", false, true, GFxValue::VT_String, 0.0, "Main panel"},
        {"missing", true, false, GFxValue::VT_ConvertNumber, 0.0, ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szPath);
        GFxValue value;
        // The wanted kind is set on the value itself before the call, and GetVariable replaces it
        // with the result.
        if (row.m_bNumber)
            value.SetConvertNumber();
        else
            value.SetConvertString();
        EXPECT_EQ(row.m_bFound, view->GetVariable(&value, row.m_szPath));
        EXPECT_EQ(row.m_eType, value.GetType());
        EXPECT_EQ(row.m_dNumber, value.GetNumber());
        EXPECT_STREQ(row.m_szText, value.GetString());
    }
    // Asking for no conversion gives the stored kind; the text reader formats numbers.
    GFxValue stored;
    EXPECT_TRUE(view->GetVariable(&stored, "n"));
    EXPECT_TRUE(stored.IsNumber());
    std::string text;
    EXPECT_TRUE(view->GetVariable("whole", text));
    EXPECT_EQ("250", text);
    EXPECT_TRUE(view->IsAvailable("n"));
    // Functions count as available too: AddItem is one the movie declares, and Remove is not
    // declared in this test.
    EXPECT_TRUE(view->IsAvailable("AddItem"));
    EXPECT_FALSE(view->IsAvailable("Remove"));
    EXPECT_FALSE(view->IsAvailable(nullptr));
    view->Release();
    def->Release();
}
} // namespace
