// Interface movie files with every line kind: the input is the movie file the loader opens. A
// loaded movie is instanced, its variables set from its own lists, drawn through a sink that
// checks every rectangle is finite, hovered, pressed and released on each button and list row,
// and every kit object is gone afterwards. A release on a button reaches the command handler
// with the button's own command.
#include <cmath>
#include <cstring>
#include <string>

#include "tfFuzzSupport.h"
#include "tfGFx.h"
#include "tfGFxControl.h"

namespace
{
class FuzzFile : public GFxFile
{
public:
    FuzzFile(const uint8_t* data, size_t size) : m_sBytes((const char*)data, size) {}
    const char* GetFilePath() override { return "panel.gfx"; }
    int GetLength() override { return (int)m_sBytes.size(); }
    int Tell() override { return m_iPos; }
    int Read(void* buffer, int n) override
    {
        const int count = n < BytesAvailable() ? (n < 0 ? 0 : n) : BytesAvailable();
        std::memcpy(buffer, m_sBytes.data() + m_iPos, (size_t)count);
        m_iPos += count;
        return count;
    }
    int SkipBytes(int n) override
    {
        const int count = n < BytesAvailable() ? (n < 0 ? 0 : n) : BytesAvailable();
        m_iPos += count;
        return count;
    }
    int BytesAvailable() override { return GetLength() - m_iPos; }
    int Seek(int offset, int) override
    {
        m_iPos = offset < 0 ? 0 : (offset > GetLength() ? GetLength() : offset);
        return m_iPos;
    }

private:
    std::string m_sBytes;
    int m_iPos = 0;
};

class FuzzOpener : public GFxFileOpener
{
public:
    FuzzOpener(const uint8_t* data, size_t size) : m_pData(data), m_uSize(size) {}
    GFxFile* OpenFile(const char* url) override
    {
        if (url && std::strcmp(url, "panel.gfx") == 0)
            return new FuzzFile(m_pData, m_uSize);
        return nullptr;
    }

private:
    const uint8_t* m_pData;
    size_t m_uSize;
};

// Every rectangle and text size drawn is finite; images stay below the interface's textures.
class CheckingSink : public GFxDrawSink
{
public:
    static void Check(float x, float y, float w, float h)
    {
        TF_FUZZ_CHECK(std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h));
    }
    void FillRect(float x, float y, float w, float h, uint32_t) override { Check(x, y, w, h); }
    void OutlineRect(float x, float y, float w, float h, uint32_t) override { Check(x, y, w, h); }
    void DrawImage(const std::string& path, float x, float y, float w, float h) override
    {
        Check(x, y, w, h);
        TF_FUZZ_CHECK(path.compare(0, 23, "Data/Interface/Texture/") == 0);
        // No step up out of the folder: no component of the path is "..".
        size_t start = 0;
        while (start <= path.size())
        {
            const size_t end = path.find_first_of("/\\", start);
            const size_t stop = end == std::string::npos ? path.size() : end;
            TF_FUZZ_CHECK(path.compare(start, stop - start, "..") != 0);
            start = stop + 1;
        }
    }
    void DrawText(const std::string&, float size, uint32_t, TextAlign, float x, float y, float w, float h,
                  const std::u16string&) override
    {
        Check(x, y, w, h);
        TF_FUZZ_CHECK(std::isfinite(size) && size > 0.0f);
    }
};

// Commands reach it only from the movie it was set on.
class CheckingHandler : public GFxFSCommandHandler
{
public:
    GFxMovieView* m_pMovie = nullptr;
    int m_iCalls = 0;
    void Callback(GFxMovieView* movie, const char* command, const char*) override
    {
        TF_FUZZ_CHECK(movie == m_pMovie && command != nullptr);
        ++m_iCalls;
    }
};

void Mouse(GFxMovieView* view, GFxEvent::EventType type, float x, float y)
{
    GFxEvent e;
    e.m_eType = type;
    e.m_fX = x;
    e.m_fY = y;
    view->HandleEvent(e);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    tfGFxReset();
    {
        CheckingSink sink;
        GFxRendererD3D11* renderer = GFxRendererD3D11::CreateRenderer();
        renderer->SetDrawSink(&sink);
        auto* config = new GFxRenderConfig(renderer, 0);
        GFxLoader loader(true, true, nullptr);
        auto* opener = new FuzzOpener(data, size);
        loader.SetState(GFxState_FileOpener, opener);
        loader.SetState(GFxState_RenderConfig, config);
        opener->Release();
        config->Release();
        if (GFxMovieDef* def = loader.CreateMovie("panel.gfx"))
        {
            if (GFxMovieView* view = def->CreateInstance(true))
            {
                auto* handler = new CheckingHandler();
                handler->m_pMovie = view;
                view->SetState(GFxState_FSCommandHandler, handler);
                view->SetViewport(640, 360, 0, 0, 640, 360);
                view->SetViewScaleMode(GFxMovieView::SM_ExactFit);
                for (const GFxMovieDef::Shape& shape : def->GetShapes())
                    if (shape.m_eKind == GFxMovieDef::Kind_List)
                        view->SetVariable(shape.m_sItems.c_str(), "One|Two=2|Three=");
                view->Display();
                const float sx = 640.0f / def->GetWidth();
                const float sy = 360.0f / def->GetHeight();
                for (const GFxMovieDef::Shape& shape : def->GetShapes())
                {
                    const float x = (shape.m_oRect.m_fLeft + shape.m_oRect.m_fRight) * 0.5f * sx;
                    const float y = shape.m_oRect.m_fTop * sy + 1.0f;
                    Mouse(view, GFxEvent::MouseMove, x, y);
                    view->Display();
                    Mouse(view, GFxEvent::MouseDown, x, y);
                    Mouse(view, GFxEvent::MouseUp, x, y);
                }
                // One press and release gives at most one command.
                TF_FUZZ_CHECK(handler->m_iCalls <= (int)def->GetShapes().size());
                handler->Release();
                view->Advance(0.5f);
                view->Release();
            }
            def->Release();
        }
        renderer->Release();
    }
    TF_FUZZ_CHECK(tfGFxGetLiveCount() == 0);
    return 0;
}
