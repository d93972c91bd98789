#include "tfGFx.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "oxTextLines.h"
#include "tfD3D11.h"
#include "tfGFxControl.h"

namespace
{
struct KitState
{
    std::vector<std::string> log;
    std::vector<tfGFxInvocation> invocations;
    bool instanceFails = false;
    int live = 0;
    GFxSysAlloc* alloc = nullptr;
};

KitState& Kit()
{
    static KitState s_oKit;
    return s_oKit;
}

void Log(const std::string& entry) { Kit().log.push_back(entry); }

std::string Num(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return buffer;
}

// Blocks of the kit's own buffers go through the installed allocator.
void* KitAlloc(size_t size)
{
    if (GFxSysAlloc* alloc = Kit().alloc)
        return alloc->Alloc(size, 8);
    return std::malloc(size);
}

void KitFree(void* p, size_t size)
{
    if (!p)
        return;
    if (GFxSysAlloc* alloc = Kit().alloc)
        alloc->Free(p, size, 8);
    else
        std::free(p);
}

// A file over bytes it owns.
class DiskFile : public GFxFile
{
public:
    DiskFile(std::string path, std::vector<unsigned char> bytes) : m_sPath(std::move(path)), m_vBytes(std::move(bytes))
    {}
    const char* GetFilePath() override { return m_sPath.c_str(); }
    int GetLength() override { return (int)m_vBytes.size(); }
    int Tell() override { return m_iPos; }
    int Read(void* buffer, int n) override
    {
        const int count = n < 0 ? 0 : (n < BytesAvailable() ? n : BytesAvailable());
        if (count > 0)
            std::memcpy(buffer, m_vBytes.data() + m_iPos, (size_t)count);
        m_iPos += count;
        return count;
    }
    int SkipBytes(int n) override
    {
        const int count = n < 0 ? 0 : (n < BytesAvailable() ? n : BytesAvailable());
        m_iPos += count;
        return count;
    }
    int BytesAvailable() override { return (int)m_vBytes.size() - m_iPos; }
    int Seek(int offset, int origin) override
    {
        long long pos = origin == Seek_Cur   ? m_iPos + (long long)offset
                        : origin == Seek_End ? (long long)m_vBytes.size() - offset
                                             : (long long)offset;
        if (pos < 0)
            pos = 0;
        if (pos > (long long)m_vBytes.size())
            pos = (long long)m_vBytes.size();
        m_iPos = (int)pos;
        return m_iPos;
    }

private:
    std::string m_sPath;
    std::vector<unsigned char> m_vBytes;
    int m_iPos = 0;
};

// All bytes of a file, read through its interface.
bool ReadAll(GFxFile* file, std::string& out)
{
    const int length = file->GetLength();
    if (length < 0)
        return false;
    char* buffer = (char*)KitAlloc((size_t)length + 1);
    if (!buffer)
        return false;
    int total = 0;
    while (total < length)
    {
        const int got = file->Read(buffer + total, length - total);
        if (got <= 0)
            break;
        total += got;
    }
    out.assign(buffer, (size_t)total);
    KitFree(buffer, (size_t)length + 1);
    return true;
}

std::u16string FromUtf8(const std::string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char c = (unsigned char)text[i];
        unsigned code = 0xFFFD;
        size_t extra = 0;
        if (c < 0x80)
            code = c;
        else if ((c & 0xE0) == 0xC0)
            code = c & 0x1F, extra = 1;
        else if ((c & 0xF0) == 0xE0)
            code = c & 0x0F, extra = 2;
        else if ((c & 0xF8) == 0xF0)
            code = c & 0x07, extra = 3;
        size_t used = 1;
        for (size_t k = 0; k < extra; ++k)
        {
            if (i + used >= text.size() || ((unsigned char)text[i + used] & 0xC0) != 0x80)
            {
                code = 0xFFFD;
                break;
            }
            code = (code << 6) | ((unsigned char)text[i + used] & 0x3F);
            ++used;
        }
        i += used;
        if (code >= 0x10000 && code <= 0x10FFFF)
        {
            code -= 0x10000;
            out.push_back((char16_t)(0xD800 + (code >> 10)));
            out.push_back((char16_t)(0xDC00 + (code & 0x3FF)));
        }
        else
            out.push_back((char16_t)(code > 0xFFFF ? 0xFFFD : code));
    }
    return out;
}

void SetStateIn(std::vector<GFxState*>& states, GFxStateType type, GFxState* state)
{
    for (GFxState*& held : states)
    {
        if (held->GetStateType() == type)
        {
            if (state)
                state->AddRef();
            held->Release();
            held = state;
            if (!held)
                states.erase(states.begin() + (&held - states.data()));
            return;
        }
    }
    if (state)
    {
        state->AddRef();
        states.push_back(state);
    }
}

GFxState* GetStateIn(const std::vector<GFxState*>& states, GFxStateType type)
{
    for (GFxState* held : states)
        if (held->GetStateType() == type)
            return held;
    return nullptr;
}

void ReleaseStates(std::vector<GFxState*>& states)
{
    for (GFxState* held : states)
        held->Release();
    states.clear();
}

std::vector<std::string> Words(const std::string& line, size_t count, std::string& rest)
{
    std::vector<std::string> words;
    size_t pos = 0;
    while (words.size() < count)
    {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        if (pos >= line.size())
            break;
        size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        words.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    rest = pos < line.size() ? line.substr(pos) : std::string();
    return words;
}

bool ToFloat(const std::string& text, float& out)
{
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end && *end == 0 && !text.empty();
}
} // namespace

// ---- control ----
const std::vector<std::string>& tfGFxGetCallLog() { return Kit().log; }
void tfGFxClearCallLog()
{
    Kit().log.clear();
    Kit().invocations.clear();
}
const std::vector<tfGFxInvocation>& tfGFxGetInvocations() { return Kit().invocations; }
std::vector<std::string> tfGFxFindCalls(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& entry : Kit().log)
        if (entry.compare(0, prefix.size(), prefix) == 0)
            found.push_back(entry);
    return found;
}
void tfGFxSetInstanceFails(bool fails) { Kit().instanceFails = fails; }
int tfGFxGetLiveCount() { return Kit().live; }
void tfGFxReset()
{
    Kit().log.clear();
    Kit().invocations.clear();
    Kit().instanceFails = false;
    Kit().alloc = nullptr;
}

struct tfGFxViewAccess
{
    static void Fail(GFxMovieView* movie, const char* text)
    {
        movie->m_iAdvanceFault = text ? 1 : 2;
        movie->m_sAdvanceFault = text ? text : "";
    }
    static void Declare(GFxMovieView* movie, const char* name)
    {
        if (name && !movie->IsAvailable(name))
            movie->m_vFunctions.emplace_back(name);
    }
};

void tfGFxDeclareFunction(GFxMovieView* movie, const char* name)
{
    if (movie)
        tfGFxViewAccess::Declare(movie, name);
}

void tfGFxSendCommand(GFxMovieView* movie, const char* command, const char* args)
{
    if (!movie)
        return;
    if (auto* handler = static_cast<GFxFSCommandHandler*>(movie->GetState(GFxState_FSCommandHandler)))
        handler->Callback(movie, command, args);
}

void tfGFxFailNextAdvance(GFxMovieView* movie, const char* text)
{
    if (movie)
        tfGFxViewAccess::Fail(movie, text);
}

void GFxSetSysAlloc(GFxSysAlloc* alloc)
{
    Kit().alloc = alloc;
    Log(alloc ? "System.SetAllocator" : "System.ClearAllocator");
}
GFxSysAlloc* GFxGetSysAlloc() { return Kit().alloc; }

// ---- file opener ----
GFxFile* GFxFileOpener::OpenFile(const char* url)
{
    Log(std::string("FileOpener.Default ") + (url ? url : ""));
    if (!url)
        return nullptr;
    FILE* f = std::fopen(url, "rb");
    if (!f)
        return nullptr;
    std::vector<unsigned char> bytes;
    unsigned char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(f);
    return new DiskFile(url, std::move(bytes));
}

// ---- renderer ----
GFxRendererD3D11* GFxRendererD3D11::CreateRenderer()
{
    Log("Renderer.Create");
    return new GFxRendererD3D11();
}

GFxRendererD3D11::~GFxRendererD3D11() { Log("Renderer.Destroy"); }

bool GFxRendererD3D11::SetDependentVideoMode(ID3D11Device* device)
{
    Log(std::string("Renderer.SetDependentVideoMode ") + (device ? "device" : "null"));
    m_pDevice = device;
    return device != nullptr;
}

void GFxRendererD3D11::ReleaseResources()
{
    Log("Renderer.ReleaseResources");
    m_pDevice = nullptr;
}

void GFxRendererD3D11::GetRenderStats(Stats& out, bool reset)
{
    out = m_oStats;
    if (reset)
        m_oStats = Stats();
}

void GFxRendererD3D11::DrawRect()
{
    // Counted only: the renderer has no shaders or vertices of its own, and a draw on the
    // device would repeat the last vertices of whatever the frame drew before with its state.
    m_oStats.m_uTriangles += 2;
    m_oStats.m_uPrimitives += 1;
}

GFxRenderConfig::GFxRenderConfig(GFxRendererD3D11* renderer, unsigned flags)
    : GFxState(GFxState_RenderConfig)
    , m_pRenderer(renderer)
    , m_uFlags(flags)
{
    if (m_pRenderer)
        m_pRenderer->AddRef();
    Log("RenderConfig.Create " + Num(flags));
}

GFxRenderConfig::~GFxRenderConfig()
{
    if (m_pRenderer)
        m_pRenderer->Release();
}

void GFxRenderConfig::SetRenderer(GFxRendererD3D11* renderer)
{
    Log("RenderConfig.SetRenderer");
    if (renderer)
        renderer->AddRef();
    if (m_pRenderer)
        m_pRenderer->Release();
    m_pRenderer = renderer;
}

// ---- loader ----
GFxLoader::GFxLoader(bool jpegSupport, bool zlibSupport, GFxFileOpener* defaultOpener)
{
    ++Kit().live;
    Log(std::string("Loader.Create") + (jpegSupport ? " jpeg" : "") + (zlibSupport ? " zlib" : ""));
    if (defaultOpener)
        SetStateIn(m_vStates, GFxState_FileOpener, defaultOpener);
}

GFxLoader::~GFxLoader()
{
    ReleaseStates(m_vStates);
    --Kit().live;
    Log("Loader.Destroy");
}

void GFxLoader::SetState(GFxStateType type, GFxState* state)
{
    Log("Loader.SetState " + Num(type));
    SetStateIn(m_vStates, type, state);
}

GFxState* GFxLoader::GetState(GFxStateType type) const { return GetStateIn(m_vStates, type); }

GFxMovieDef* GFxLoader::CreateMovie(const char* url, unsigned flags)
{
    const std::string path = url ? url : "";
    Log("Loader.CreateMovie " + path + " " + Num(flags));
    GFxFileOpener* opener = static_cast<GFxFileOpener*>(GetState(GFxState_FileOpener));
    GFxFile* file = opener ? opener->OpenFile(path.c_str()) : nullptr;
    if (!file)
        return nullptr;
    std::string text;
    const bool read = ReadAll(file, text);
    file->Release();
    if (!read)
        return nullptr;

    GFxTranslator* translator = static_cast<GFxTranslator*>(GetState(GFxState_Translator));
    GFxMovieDef* def = new GFxMovieDef();
    def->m_sURL = path;
    for (GFxState* state : m_vStates)
        SetStateIn(def->m_vStates, state->GetStateType(), state);
    bool header = false;
    for (const std::string_view view : oxSplitLines(text, oxELineEnd_CRLF))
    {
        const std::string line(view);
        std::string rest;
        std::vector<std::string> head = Words(line, 1, rest);
        if (head.empty() || head[0][0] == '#')
            continue;
        bool good = false;
        if (head[0] == "movie")
        {
            std::vector<std::string> w = Words(rest, 2, rest);
            good = w.size() == 2 && ToFloat(w[0], def->m_fWidth) && ToFloat(w[1], def->m_fHeight);
            header = good;
        }
        else if (head[0] == "shape" || head[0] == "text")
        {
            std::vector<std::string> w = Words(rest, 5, rest);
            GFxMovieDef::Shape shape;
            float l, t, wd, ht;
            good = w.size() == 5 && ToFloat(w[1], l) && ToFloat(w[2], t) && ToFloat(w[3], wd) && ToFloat(w[4], ht);
            if (good)
            {
                shape.m_sName = w[0];
                shape.m_oRect = GFxRect{l, t, l + wd, t + ht};
                shape.m_bText = head[0] == "text";
                if (shape.m_bText)
                {
                    shape.m_sText = FromUtf8(rest);
                    std::u16string translated;
                    if (translator && translator->Translate(shape.m_sText, translated))
                        shape.m_sText = translated;
                }
                def->m_vShapes.push_back(shape);
            }
        }
        else if (head[0] == "var")
        {
            std::vector<std::string> w = Words(rest, 1, rest);
            good = w.size() == 1;
            if (good)
                def->m_vVariables.emplace_back(w[0], GFxValue(rest.c_str()));
        }
        else if (head[0] == "function")
        {
            std::vector<std::string> w = Words(rest, 1, rest);
            good = w.size() == 1 && rest.empty();
            if (good)
                def->m_vFunctions.push_back(w[0]);
        }
        else if (head[0] == "image")
        {
            good = !rest.empty();
            if (good)
            {
                GFxMovieDef::Image image;
                image.m_sReference = rest;
                if (GFxFile* imageFile = opener->OpenFile(rest.c_str()))
                {
                    image.m_iBytes = imageFile->GetLength();
                    imageFile->Release();
                }
                def->m_vImages.push_back(image);
            }
        }
        if (!good)
        {
            Log("Loader.BadLine " + path + " " + line);
            def->Release();
            return nullptr;
        }
    }
    if (!header)
    {
        Log("Loader.NoHeader " + path);
        def->Release();
        return nullptr;
    }
    return def;
}

// ---- movie definition and view ----
GFxMovieDef::GFxMovieDef() { ++Kit().live; }

GFxMovieDef::~GFxMovieDef()
{
    ReleaseStates(m_vStates);
    --Kit().live;
}

GFxMovieView* GFxMovieDef::CreateInstance(bool initFirstFrame)
{
    Log("Def.CreateInstance " + m_sURL + (initFirstFrame ? " 1" : " 0"));
    if (Kit().instanceFails)
        return nullptr;
    return new GFxMovieView(this);
}

GFxMovieView::GFxMovieView(GFxMovieDef* def)
    : m_pDef(def)
    , m_vShapes(def->m_vShapes)
    , m_vVariables(def->m_vVariables)
    , m_vFunctions(def->m_vFunctions)
{
    m_pDef->AddRef();
    ++Kit().live;
}

GFxMovieView::~GFxMovieView()
{
    ReleaseStates(m_vStates);
    Log(std::string("View.Destroy ") + Name());
    m_pDef->Release();
    --Kit().live;
}

const char* GFxMovieView::Name() const { return m_pDef->m_sURL.c_str(); }

void GFxMovieView::SetState(GFxStateType type, GFxState* state)
{
    Log(std::string("View.SetState ") + Name() + " " + Num(type));
    SetStateIn(m_vStates, type, state);
}

GFxState* GFxMovieView::GetState(GFxStateType type) const
{
    if (GFxState* own = GetStateIn(m_vStates, type))
        return own;
    return GetStateIn(m_pDef->m_vStates, type);
}

void GFxMovieView::SetViewport(int bufferWidth, int bufferHeight, int left, int top, int width, int height)
{
    Log(std::string("View.SetViewport ") + Name() + " " + Num(bufferWidth) + " " + Num(bufferHeight) + " " + Num(left) +
        " " + Num(top) + " " + Num(width) + " " + Num(height));
    m_oViewport = Viewport{bufferWidth, bufferHeight, left, top, width, height};
}

void GFxMovieView::SetBackgroundAlpha(float alpha)
{
    Log(std::string("View.SetBackgroundAlpha ") + Name() + " " + Num(alpha));
    m_fBackgroundAlpha = alpha;
}

void GFxMovieView::SetViewScaleMode(ScaleModeType mode)
{
    Log(std::string("View.SetViewScaleMode ") + Name() + " " + Num(mode));
    m_eScaleMode = mode;
}

void GFxMovieView::SetViewAlignment(AlignType align)
{
    Log(std::string("View.SetViewAlignment ") + Name() + " " + Num(align));
    m_eAlign = align;
}

void GFxMovieView::SetVisible(bool visible)
{
    Log(std::string("View.SetVisible ") + Name() + (visible ? " 1" : " 0"));
    m_bVisible = visible;
}

float GFxMovieView::Advance(float deltaSeconds, unsigned frameCatchUpCount)
{
    Log(std::string("View.Advance ") + Name() + " " + Num(deltaSeconds) + " " + Num(frameCatchUpCount));
    if (m_iAdvanceFault)
    {
        const int fault = m_iAdvanceFault;
        m_iAdvanceFault = 0;
        if (fault == 1)
            throw std::runtime_error(m_sAdvanceFault);
        throw 7;
    }
    m_fTime += deltaSeconds;
    ++m_uAdvanceCount;
    return 1.0f / 30.0f;
}

void GFxMovieView::Display()
{
    Log(std::string("View.Display ") + Name());
    GFxRenderConfig* config = static_cast<GFxRenderConfig*>(GetState(GFxState_RenderConfig));
    GFxRendererD3D11* renderer = config ? config->GetRenderer() : nullptr;
    if (!renderer)
        return;
    for (size_t i = 0; i < m_vShapes.size(); ++i)
        renderer->DrawRect();
}

void GFxMovieView::MapToMovie(float x, float y, float& mx, float& my) const
{
    const Viewport& v = m_oViewport;
    const float mw = m_pDef->m_fWidth;
    const float mh = m_pDef->m_fHeight;
    if (v.m_iWidth <= 0 || v.m_iHeight <= 0 || mw <= 0.0f || mh <= 0.0f)
    {
        mx = x;
        my = y;
        return;
    }
    float sx = 1.0f, sy = 1.0f;
    if (m_eScaleMode == SM_ExactFit)
    {
        sx = (float)v.m_iWidth / mw;
        sy = (float)v.m_iHeight / mh;
    }
    else if (m_eScaleMode == SM_ShowAll || m_eScaleMode == SM_NoBorder)
    {
        const float fx = (float)v.m_iWidth / mw;
        const float fy = (float)v.m_iHeight / mh;
        sx = sy = m_eScaleMode == SM_ShowAll ? (fx < fy ? fx : fy) : (fx > fy ? fx : fy);
    }
    // Centred in the viewport.
    const float ox = (float)v.m_iLeft + ((float)v.m_iWidth - mw * sx) * 0.5f;
    const float oy = (float)v.m_iTop + ((float)v.m_iHeight - mh * sy) * 0.5f;
    mx = (x - ox) / sx;
    my = (y - oy) / sy;
}

bool GFxMovieView::HitTest(float x, float y, HitTestType type) const
{
    Log(std::string("View.HitTest ") + Name() + " " + Num(x) + " " + Num(y) + " " + Num(type));
    float mx, my;
    MapToMovie(x, y, mx, my);
    if (type == HitTest_Bounds)
        return mx >= 0 && my >= 0 && mx < m_pDef->m_fWidth && my < m_pDef->m_fHeight;
    for (const GFxMovieDef::Shape& shape : m_vShapes)
        if (shape.m_oRect.Contains(mx, my))
            return true;
    return false;
}

void GFxMovieView::HandleEvent(const GFxEvent& e)
{
    Log(std::string("View.HandleEvent ") + Name() + " " + Num(e.m_eType) + " " + Num(e.m_fX) + " " + Num(e.m_fY) + " " +
        Num(e.m_iButton) + " " + Num(e.m_iWheelDelta) + " " + Num(e.m_uKeyCode) + " " + Num(e.m_uAscii) + " " +
        Num(e.m_uWideChar) + " " + Num(e.m_uModifiers));
    if (e.m_eType == GFxEvent::MouseDown)
    {
        float mx, my;
        MapToMovie(e.m_fX, e.m_fY, mx, my);
        m_sLastPressed.clear();
        m_iFocus = -1;
        for (size_t i = m_vShapes.size(); i-- > 0;)
        {
            if (m_vShapes[i].m_oRect.Contains(mx, my))
            {
                m_sLastPressed = m_vShapes[i].m_sName;
                if (m_vShapes[i].m_bText)
                    m_iFocus = (int)i;
                break;
            }
        }
    }
    else if (e.m_eType == GFxEvent::KeyDown && m_iFocus >= 0)
    {
        std::u16string& text = m_vShapes[(size_t)m_iFocus].m_sText;
        if (e.m_uKeyCode == 8)
        {
            if (!text.empty())
                text.pop_back();
        }
        else if (e.m_uWideChar >= 0x20)
            text.push_back((char16_t)e.m_uWideChar);
    }
}

void GFxMovieView::Restart()
{
    Log(std::string("View.Restart ") + Name());
    m_fTime = 0.0f;
    m_vShapes = m_pDef->m_vShapes;
    m_vVariables = m_pDef->m_vVariables;
    m_iFocus = -1;
}

void GFxFontLib::AddFontsFrom(GFxMovieDef* def, bool pin)
{
    if (!def)
        return;
    Log("FontLib.AddFontsFrom " + def->GetFileURL() + (pin ? " 1" : " 0"));
    m_vSources.push_back(def->GetFileURL());
}

bool GFxFontMap::MapFont(const char* name, const char* font, unsigned flags, float scale)
{
    const std::string key = name ? name : "";
    Log("FontMap.MapFont " + key + " " + (font ? font : "") + " " + Num(flags) + " " + Num(scale));
    if (GetFontMapping(key.c_str()))
        return false;
    Entry entry;
    entry.m_sName = key;
    entry.m_sFont = font ? font : "";
    entry.m_uFlags = flags;
    entry.m_fScale = scale;
    m_vEntries.push_back(entry);
    return true;
}

const GFxFontMap::Entry* GFxFontMap::GetFontMapping(const char* name) const
{
    for (const Entry& entry : m_vEntries)
        if (name && entry.m_sName == name)
            return &entry;
    return nullptr;
}

bool GFxMovieView::GetVariable(const char* path, std::string& value) const
{
    const std::string name = path ? path : "";
    if (name == "Selection.getFocus")
    {
        value = m_iFocus >= 0 ? "_level0." + m_vShapes[(size_t)m_iFocus].m_sName : "null";
        return true;
    }
    for (const auto& variable : m_vVariables)
    {
        if (variable.first == name)
        {
            value = variable.second.ToText();
            return true;
        }
    }
    return false;
}

bool GFxMovieView::GetVariable(GFxValue* value, const char* path) const
{
    std::string text;
    const GFxValue* stored = nullptr;
    const std::string name = path ? path : "";
    for (const auto& variable : m_vVariables)
        if (variable.first == name)
            stored = &variable.second;
    if (!value || (!stored && !GetVariable(path, text)))
        return false;
    const GFxValue found = stored ? *stored : GFxValue(text.c_str());
    if (value->GetType() == GFxValue::VT_ConvertString)
        value->SetString(found.ToText().c_str());
    else if (value->GetType() == GFxValue::VT_ConvertNumber)
    {
        if (found.IsNumber())
            *value = found;
        else
        {
            // A text converts when it reads whole as a number (blanks around it allowed).
            const char* begin = found.GetString();
            char* end = nullptr;
            const double number = std::strtod(begin, &end);
            while (end && (*end == ' ' || *end == '\t'))
                ++end;
            if (found.IsString() && end != begin && end && *end == '\0')
                value->SetNumber(number);
            else
                value->SetUndefined();
        }
    }
    else
        *value = found;
    return true;
}

void GFxMovieView::SetVariable(const char* path, const char* value)
{
    const std::string name = path ? path : "";
    if (name == "Selection.getFocus" || name == "Selection.setFocus")
    {
        Log(std::string("View.SetVariable ") + Name() + " " + name + " " + (value ? value : ""));
        m_iFocus = -1;
        for (size_t i = 0; i < m_vShapes.size(); ++i)
            if (value && m_vShapes[i].m_bText && "_level0." + m_vShapes[i].m_sName == value)
                m_iFocus = (int)i;
        return;
    }
    SetVariable(path, GFxValue(value));
}

void GFxMovieView::SetVariable(const char* path, const GFxValue& value, SetVarType type)
{
    const std::string name = path ? path : "";
    Log(std::string("View.SetVariable ") + Name() + " " + name + " " + value.ToText() +
        (type == SV_Normal ? "" : " " + Num((double)type)));
    for (auto& variable : m_vVariables)
    {
        if (variable.first == name)
        {
            variable.second = value;
            return;
        }
    }
    m_vVariables.emplace_back(name, value);
}

bool GFxMovieView::IsAvailable(const char* path) const
{
    if (!path)
        return false;
    for (const std::string& function : m_vFunctions)
        if (function == path)
            return true;
    for (const auto& variable : m_vVariables)
        if (variable.first == path)
            return true;
    return false;
}

std::string GFxValue::ToText() const
{
    if (m_eType == VT_String)
        return m_sString;
    if (m_eType != VT_Number)
        return std::string();
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.15g", m_dNumber);
    return buffer;
}

bool GFxMovieView::GetText(const char* name, std::u16string& text) const
{
    for (const GFxMovieDef::Shape& shape : m_vShapes)
    {
        if (shape.m_bText && name && shape.m_sName == name)
        {
            text = shape.m_sText;
            return true;
        }
    }
    return false;
}

bool GFxMovieView::Invoke(const char* method, const char* argFormat, ...)
{
    if (!method)
        return false;
    bool declared = false;
    for (const std::string& function : m_vFunctions)
        declared = declared || function == method;
    if (!declared)
    {
        Log(std::string("View.InvokeUnknown ") + Name() + " " + method);
        return false;
    }
    tfGFxInvocation call;
    call.m_sMovie = Name();
    call.m_sMethod = method;
    std::string entry = std::string("View.Invoke ") + Name() + " " + method;
    va_list list;
    va_start(list, argFormat);
    bool ok = true;
    for (const char* c = argFormat ? argFormat : ""; *c; ++c)
    {
        if (*c == ' ' || *c == ',')
            continue;
        if (c[0] != '%' || (c[1] != 's' && c[1] != 'd' && c[1] != 'f'))
        {
            ok = false;
            break;
        }
        if (c[1] == 's')
        {
            const char* text = va_arg(list, const char*);
            call.m_vArgs.push_back(text ? text : "");
        }
        else if (c[1] == 'd')
            call.m_vArgs.push_back(std::to_string(va_arg(list, int)));
        else
            call.m_vArgs.push_back(GFxValue(va_arg(list, double)).ToText());
        entry += " " + call.m_vArgs.back();
        ++c;
    }
    va_end(list);
    if (!ok)
        return false;
    Log(entry);
    Kit().invocations.push_back(std::move(call));
    return true;
}
