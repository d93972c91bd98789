/*
 * Loads line-based movie texts, runs them as views and writes calls into a log that tests can
 * read. A loader gets the text from its file opener and parses it into a definition of shapes,
 * variables and functions. Each view copies these, so input and typed text change that view alone.
 * Display sends visible shapes through one scale and offset to the draw sink, and HandleEvent uses
 * the inverse to find what was clicked and call the command handler. The log, the live count and
 * the allocator are shared by the whole kit.
 */
#include "tfGFx.h"

#include <cmath>
#include <cstddef>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "oxLog.h"
#include "oxPath.h"
#include "oxRepeatedReport.h"
#include "oxTextLines.h"
#include "tfD3D11.h"
#include "tfGFxControl.h"

namespace
{
// live goes up in the constructors of loaders, definitions and views and down in their
// destructors, so 0 means none is left. alloc is borrowed, not owned; null means malloc and free.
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

// The logs keep the latest calls in order: a running game calls the kit every frame, so
// once full the older half goes (a test's calls stay far below the limit).
enum : size_t
{
    E_LOG_KEPT = 16384,
};

// Makes room before an entry is added. At 16384 entries the first 8192 go, so the costly shift
// happens once in 8192 calls and not on each. An index into the log kept by a caller is off after
// that.
template <class T>
void KeepLatest(std::vector<T>& entries)
{
    if (entries.size() >= E_LOG_KEPT)
        entries.erase(entries.begin(), entries.begin() + (std::ptrdiff_t)(E_LOG_KEPT / 2));
}

void Log(const std::string& entry)
{
    KeepLatest(Kit().log);
    Kit().log.push_back(entry);
}

// Keeps six significant digits: 0.5 gives "0.5", but 1234567 gives "1.23457e+06". Texts compared
// with the log must be written the same way.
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

// Uses the allocator installed now, not the one that gave the block. ReadAll takes and returns its
// block within one call; a block kept longer would need its allocator kept with it.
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
        // At position 90 of 100 bytes, a Read of 20 gives 10 and the next gives 0, which ReadAll
        // takes as the end.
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
        // Worked out in 64 bits so that position plus offset can't overflow before the clamp. From
        // the end the offset counts backwards: 10 in a file of 100 bytes gives 90.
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
    // One byte more than the length, because malloc(0) may give null, which would make an empty
    // file look like a failure.
    char* buffer = (char*)KitAlloc((size_t)length + 1);
    if (!buffer)
        return false;
    int total = 0;
    while (total < length)
    {
        // Read may give less than was asked for. A result of 0 or less ends the loop, and out then
        // holds just the bytes that came.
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
            // A byte that doesn't continue the sequence isn't counted in used, so it is decoded
            // again on its own: C3 41 gives U+FFFD and then 'A'.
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
            // Code points above U+FFFF need two units. U+1F600 less 0x10000 is 0xF600; its upper
            // bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
            code -= 0x10000;
            out.push_back((char16_t)(0xD800 + (code >> 10)));
            out.push_back((char16_t)(0xDC00 + (code & 0x3FF)));
        }
        else
            out.push_back((char16_t)(code > 0xFFFF ? 0xFFFD : code));
    }
    return out;
}

// Keeps at most one state of each type, with a reference to it. A null state removes the entry of
// that type.
void SetStateIn(std::vector<GFxState*>& states, GFxStateType type, GFxState* state)
{
    for (GFxState*& held : states)
    {
        if (held->GetStateType() == type)
        {
            // The new reference comes before the old one is dropped; when the same object is set
            // again, releasing first could delete it.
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

// Takes up to count words split at blanks and tabs and leaves what follows in rest. Finding fewer
// is no error here, so callers check the size.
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
    // line and rest may be the same string, as in Words(rest, 1, rest). That works because rest is
    // written only here, when line is no longer needed.
    rest = pos < line.size() ? line.substr(pos) : std::string();
    return words;
}

const char* const kGfxModule = "GFX";
// Where placed images are found, below the working folder.
const char* const kInterfaceTextures = "Data/Interface/Texture/";

// The whole text has to be the number: for "12px" strtof stops at 'p' and the result is false.
// "inf" and "nan" pass, so callers check the range.
bool ToFloat(const std::string& text, float& out)
{
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end && *end == 0 && !text.empty();
}

// A finite number no further from 0 than the movie's bound.
bool ToCoordinate(const std::string& text, float& out)
{
    return ToFloat(text, out) && std::isfinite(out) && std::fabs(out) <= GFxMovieDef::s_fMaxCoordinate;
}

// At most 40 bytes of an outside word, for a message.
std::string Clip(const std::string& text) { return text.size() > 40 ? text.substr(0, 40) + "..." : text; }

// "RRGGBB" (opaque) or "RRGGBBAA", with or without a leading '#'.
bool ToColour(std::string text, uint32_t& out)
{
    if (!text.empty() && text[0] == '#')
        text.erase(0, 1);
    if (text.size() != 6 && text.size() != 8)
        return false;
    uint32_t value = 0;
    for (char c : text)
    {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return false;
        value = value * 16 + (uint32_t)digit;
    }
    // Six digits get full alpha: FF0000 moves up one byte and gains FF, giving 0xFF0000FF.
    out = text.size() == 6 ? (value << 8) | 0xFF : value;
    return true;
}

// Name, left, top, width and height: a name of at most 128 bytes, a rectangle within the bounds.
bool ReadPlacement(const std::vector<std::string>& w, GFxMovieDef::Shape& shape)
{
    // Nothing is written to shape unless all five words pass. The size is turned into edges: "10
    // 20 30 40" gives left 10, top 20, right 40 and bottom 60.
    float l, t, wd, ht;
    if (w.size() != 5 || w[0].size() > 128 || !ToCoordinate(w[1], l) || !ToCoordinate(w[2], t) ||
        !ToCoordinate(w[3], wd) || !ToCoordinate(w[4], ht) || wd < 0.0f || ht < 0.0f)
        return false;
    shape.m_sName = w[0];
    shape.m_oRect = GFxRect{l, t, l + wd, t + ht};
    return true;
}

// "key=value" words: fill, line, hover, color (colours, "none" clears fill and line), font,
// size (1 to 256), align (left, center, right), bind (a variable path).
bool ReadStyle(const std::string& text, GFxMovieDef::Shape& shape)
{
    // Settings take effect one by one, so a false result can leave the shape half changed;
    // CreateMovie then drops the whole definition. A font name over 64 bytes falls through to the
    // last return, like an unknown key.
    std::string rest = text;
    while (!rest.empty())
    {
        std::vector<std::string> w = Words(rest, 1, rest);
        if (w.empty())
            break;
        const size_t equal = w[0].find('=');
        if (equal == std::string::npos || equal == 0 || equal + 1 == w[0].size())
            return false;
        const std::string key = w[0].substr(0, equal);
        const std::string value = w[0].substr(equal + 1);
        if (key == "fill" || key == "line")
        {
            bool& on = key == "fill" ? shape.m_bFill : shape.m_bLine;
            on = value != "none";
            if (on && !ToColour(value, key == "fill" ? shape.m_uFill : shape.m_uLine))
                return false;
        }
        else if (key == "hover")
        {
            if (!ToColour(value, shape.m_uHover))
                return false;
        }
        else if (key == "color")
        {
            if (!ToColour(value, shape.m_uTextColour))
                return false;
        }
        else if (key == "font" && value.size() <= 64)
            shape.m_sFont = value;
        else if (key == "size")
        {
            // Written as a negated range so that nan, which fails both comparisons, is refused
            // too.
            if (!ToFloat(value, shape.m_fFontSize) || !(shape.m_fFontSize >= 1.0f && shape.m_fFontSize <= 256.0f))
                return false;
        }
        else if (key == "align" && (value == "left" || value == "center" || value == "right"))
            shape.m_eAlign = value == "left"     ? GFxDrawSink::Align_Left
                             : value == "center" ? GFxDrawSink::Align_Center
                                                 : GFxDrawSink::Align_Right;
        else if (key == "bind" && value.size() <= 128)
            shape.m_sBind = value;
        else
            return false;
    }
    return true;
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
// Puts the kit back to its start, except for the live count: objects still alive will count down
// later, and a 0 set here would then go negative.
void tfGFxReset()
{
    Kit().log.clear();
    Kit().invocations.clear();
    Kit().instanceFails = false;
    Kit().alloc = nullptr;
}

// Gives the control functions a way to a view's own members. A fault waits in the view as 1 (throw
// a runtime_error with the text) or 2 (throw an int) until the next Advance.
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

// GetState looks in the view and then in its definition, so a handler set on the loader before the
// movie was loaded gets the call too. With no handler nothing happens.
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
    // The object has its own bytes and the disk file is already closed. The caller must release
    // the object, as CreateMovie does.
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

// Counts add up from one Display to the next until a call asks for a reset; out gets the values
// from before it.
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
    // Added before the old one is released, so that setting the renderer already held can't delete
    // it in between.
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

// Builds a definition line by line. A bad line of a known kind refuses the whole movie, while a
// line of unknown kind is reported and left out. The caller owns the result and must release it;
// null means the text wasn't opened or read, was too large, or was refused.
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

    if (text.size() > GFxMovieDef::E_MAX_FILE_BYTES)
    {
        OX_ERROR(kGfxModule, "%s: movie file of %zu bytes, more than %u, refused", path.c_str(), text.size(),
                 (unsigned)GFxMovieDef::E_MAX_FILE_BYTES);
        Log("Loader.TooLarge " + path);
        return nullptr;
    }

    GFxTranslator* translator = static_cast<GFxTranslator*>(GetState(GFxState_Translator));
    GFxMovieDef* def = new GFxMovieDef();
    def->m_sURL = path;
    // The definition gets the states as they are now; one set on the loader later doesn't reach
    // movies already loaded.
    for (GFxState* state : m_vStates)
        SetStateIn(def->m_vStates, state->GetStateType(), state);
    bool header = false;
    unsigned lineNumber = 0;
    // Each unknown line is left out; the movie's unknown lines are one Error with their count.
    oxRepeatedReport unknown(kGfxModule, oxLogType_ERROR, path.c_str());
    for (const std::string_view view : oxSplitLines(text, oxELineEnd_CRLF))
    {
        // Counted before blank and '#' lines are skipped, so messages give the line's place in the
        // file.
        ++lineNumber;
        const std::string line(view);
        std::string rest;
        std::vector<std::string> head = Words(line, 1, rest);
        if (head.empty() || head[0][0] == '#')
            continue;
        const std::string& kind = head[0];
        bool good = false;
        if (kind == "movie")
        {
            std::vector<std::string> w = Words(rest, 2, rest);
            good = w.size() == 2 && rest.empty() && ToCoordinate(w[0], def->m_fWidth) &&
                   ToCoordinate(w[1], def->m_fHeight) && def->m_fWidth > 0.0f && def->m_fHeight > 0.0f;
            header = good;
        }
        else if (kind == "shape" || kind == "text" || kind == "button" || kind == "list" || kind == "image")
        {
            // Kept apart from rest, because an image line that isn't placed still needs rest
            // whole: "image face.png" has no rectangle, so "face.png" is read as the older form.
            std::string placedRest;
            std::vector<std::string> w = Words(rest, 5, placedRest);
            GFxMovieDef::Shape shape;
            const bool placed = ReadPlacement(w, shape);
            if (kind == "image" && !placed)
            {
                // The older form: a picture the movie loads, not placed.
                good = !rest.empty() && def->m_vImages.size() < GFxMovieDef::E_MAX_IMAGES &&
                       oxIsConfinedPath(rest, 260, oxEConfine_NO_PARENT);
                if (good)
                {
                    // An image that doesn't open is still listed, with its size left at the
                    // default. opener can't be null here, since it opened the movie itself.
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
            else if (placed && def->m_vShapes.size() < GFxMovieDef::E_MAX_SHAPES && !def->FindShape(shape.m_sName))
            {
                // Reached only for a free name below the shape limit; otherwise good stays false
                // and the movie is refused. Names must be unique because style lines, focus and
                // GetText find shapes by them.
                rest = placedRest;
                good = true;
                if (kind == "text")
                {
                    shape.m_eKind = GFxMovieDef::Kind_Text;
                    // This flag, not the kind, is what focus and GetText check, so it makes the
                    // text editable.
                    shape.m_bText = true;
                    shape.m_sText = FromUtf8(rest);
                }
                else if (kind == "button")
                {
                    // Command, argument, then the label. "-" stands for an empty argument, as a
                    // word can't be empty: "close - Go back" gives "close", "" and the label "Go
                    // back".
                    std::vector<std::string> b = Words(rest, 2, rest);
                    good = b.size() == 2 && !rest.empty();
                    if (good)
                    {
                        shape.m_eKind = GFxMovieDef::Kind_Button;
                        shape.m_sCommand = b[0];
                        shape.m_sArgument = b[1] == "-" ? std::string() : b[1];
                        shape.m_sText = FromUtf8(rest);
                        shape.m_bFill = shape.m_bLine = true;
                        shape.m_uFill = 0x283038E0;
                        shape.m_uLine = 0xA0A8B0FF;
                        shape.m_eAlign = GFxDrawSink::Align_Center;
                    }
                }
                else if (kind == "list")
                {
                    // Row height, the name of the variable that holds the items, and the command.
                    // The height must be at least 1 because GetListRows and FindButton divide by
                    // it.
                    std::vector<std::string> l = Words(rest, 3, rest);
                    good = l.size() == 3 && rest.empty() && ToCoordinate(l[0], shape.m_fRowHeight) &&
                           shape.m_fRowHeight >= 1.0f;
                    if (good)
                    {
                        shape.m_eKind = GFxMovieDef::Kind_List;
                        shape.m_sItems = l[1];
                        shape.m_sCommand = l[2];
                        shape.m_bFill = shape.m_bLine = true;
                        shape.m_uFill = 0x283038E0;
                        shape.m_uLine = 0xA0A8B0FF;
                    }
                }
                else if (kind == "image")
                {
                    good = !rest.empty() && oxIsConfinedPath(rest, 200, oxEConfine_NO_PARENT);
                    if (good)
                    {
                        shape.m_eKind = GFxMovieDef::Kind_Image;
                        shape.m_sImage = std::string(kInterfaceTextures) + rest;
                    }
                }
                else
                    good = rest.empty() || kind == "shape";
                if (good && !shape.m_sText.empty())
                {
                    // Translated once, at load, so views copy the finished text and a translator
                    // set later changes nothing here. A false result keeps the text from the file.
                    std::u16string translated;
                    if (translator && translator->Translate(shape.m_sText, translated))
                        shape.m_sText = translated;
                }
                if (good)
                    def->m_vShapes.push_back(shape);
            }
        }
        else if (kind == "style")
        {
            std::vector<std::string> w = Words(rest, 1, rest);
            // FindShape sees only the shapes read so far, so a style line must come after its
            // shape. A shape may have several; later settings win.
            GFxMovieDef::Shape* shape = w.size() == 1 ? def->FindShape(w[0]) : nullptr;
            good = shape && !rest.empty() && ReadStyle(rest, *shape);
        }
        else if (kind == "var")
        {
            std::vector<std::string> w = Words(rest, 1, rest);
            // The value is the rest of the line, with its inner blanks, and is handed over as text
            // even when it looks like a number.
            good = w.size() == 1 && def->m_vVariables.size() < GFxMovieDef::E_MAX_VARIABLES;
            if (good)
                def->m_vVariables.emplace_back(w[0], GFxValue(rest.c_str()));
        }
        else if (kind == "function")
        {
            std::vector<std::string> w = Words(rest, 1, rest);
            good = w.size() == 1 && rest.empty() && def->m_vFunctions.size() < GFxMovieDef::E_MAX_FUNCTIONS;
            if (good)
                def->m_vFunctions.push_back(w[0]);
        }
        else
        {
            // The call log gets only the first unknown line; the repeated report counts them all.
            if (unknown.GetCount() == 0)
                Log("Loader.UnknownLine " + path + " " + Num(lineNumber));
            OX_REPEATED_REPORT(unknown, "%s(%u): unknown line \"%s\", left out", path.c_str(), lineNumber,
                               Clip(kind).c_str());
            continue;
        }
        if (!good)
        {
            // Flushed first, so that the unknown lines gathered so far are reported ahead of the
            // refusal.
            unknown.Flush();
            OX_ERROR(kGfxModule, "%s(%u): bad \"%s\" line, movie refused", path.c_str(), lineNumber,
                     Clip(kind).c_str());
            Log("Loader.BadLine " + path + " " + line);
            def->Release();
            return nullptr;
        }
    }
    unknown.Flush();
    // Without a movie line no size was read, so there is nothing to scale the shapes by.
    if (!header)
    {
        OX_ERROR(kGfxModule, "%s: no \"movie\" line, movie refused", path.c_str());
        Log("Loader.NoHeader " + path);
        def->Release();
        return nullptr;
    }
    return def;
}

// ---- movie definition and view ----
GFxMovieDef::GFxMovieDef() { ++Kit().live; }

// The pointer leads into m_vShapes and is good only until a shape is added, so don't keep it.
GFxMovieDef::Shape* GFxMovieDef::FindShape(const std::string& name)
{
    for (Shape& shape : m_vShapes)
        if (shape.m_sName == name)
            return &shape;
    return nullptr;
}

GFxMovieDef::~GFxMovieDef()
{
    ReleaseStates(m_vStates);
    --Kit().live;
}

// initFirstFrame is only logged. Null comes back while tfGFxSetInstanceFails is on; otherwise the
// caller owns the view.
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
    // Name, size and inherited states are read through m_pDef for the view's whole life, so the
    // definition must outlive its other owners. The copied shapes and variables leave it unchanged
    // for Restart.
    m_pDef->AddRef();
    ++Kit().live;
}

GFxMovieView::~GFxMovieView()
{
    ReleaseStates(m_vStates);
    // Name() reads from the definition, so this has to come before the definition is released.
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

// A state set on the view hides the one of the same type that came from the loader; setting null
// on the view uncovers it again.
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

// The step adds to time and count only, and the result is the same whatever step was given.
float GFxMovieView::Advance(float deltaSeconds, unsigned frameCatchUpCount)
{
    Log(std::string("View.Advance ") + Name() + " " + Num(deltaSeconds) + " " + Num(frameCatchUpCount));
    if (m_iAdvanceFault)
    {
        const int fault = m_iAdvanceFault;
        // Cleared before the throw, so one armed fault breaks one call and the next Advance works.
        // The failing call leaves time and count as they were.
        m_iAdvanceFault = 0;
        if (fault == 1)
            throw std::runtime_error(m_sAdvanceFault);
        // An int is no std::exception, so only catch (int) or catch (...) stops it.
        throw 7;
    }
    m_fTime += deltaSeconds;
    ++m_uAdvanceCount;
    return 1.0f / 30.0f;
}

// Draws in file order, so later shapes lie on top; FindButton searches from the other end to
// match. Without a renderer, or while the view is hidden, the sink doesn't even get BeginMovie.
void GFxMovieView::Display()
{
    Log(std::string("View.Display ") + Name());
    GFxRenderConfig* config = static_cast<GFxRenderConfig*>(GetState(GFxState_RenderConfig));
    GFxRendererD3D11* renderer = config ? config->GetRenderer() : nullptr;
    if (!renderer || !m_bVisible)
        return;
    GFxDrawSink* sink = renderer->GetDrawSink();
    if (sink)
        sink->BeginMovie();
    for (size_t i = 0; i < m_vShapes.size(); ++i)
    {
        if (!IsShapeVisible(m_vShapes[i]))
            continue;
        // Counted with or without a sink, and once for a list however many rows it shows.
        renderer->DrawRect();
        if (sink)
            DisplayShape(sink, i);
    }
    if (sink)
        sink->EndMovie();
}

// Draws one shape in screen units, each part over the one before: fill, outline, picture, text. On
// a button or list row the hover colour replaces the fill and shows even where there is no fill.
void GFxMovieView::DisplayShape(GFxDrawSink* sink, size_t index) const
{
    const GFxMovieDef::Shape& shape = m_vShapes[index];
    float sx, sy, ox, oy;
    GetTransform(sx, sy, ox, oy);
    const float x = shape.m_oRect.m_fLeft * sx + ox;
    const float y = shape.m_oRect.m_fTop * sy + oy;
    const float w = (shape.m_oRect.m_fRight - shape.m_oRect.m_fLeft) * sx;
    const float h = (shape.m_oRect.m_fBottom - shape.m_oRect.m_fTop) * sy;
    const bool hovered = (int)index == m_iHover;
    if (shape.m_eKind == GFxMovieDef::Kind_List)
    {
        const std::vector<std::pair<std::string, std::string>> rows = GetListRows(shape);
        const float rowHeight = shape.m_fRowHeight * sy;
        for (size_t r = 0; r < rows.size(); ++r)
        {
            const float ry = y + rowHeight * (float)r;
            if (hovered && (int)r == m_iHoverRow)
                sink->FillRect(x, ry, w, rowHeight, shape.m_uHover);
            else if (shape.m_bFill)
                sink->FillRect(x, ry, w, rowHeight, shape.m_uFill);
            if (shape.m_bLine)
                sink->OutlineRect(x, ry, w, rowHeight, shape.m_uLine);
            // The text is set in by 4 movie units on each side: x moves by 4 and the width loses
            // 8.
            sink->DrawText(shape.m_sFont, shape.m_fFontSize * sy, shape.m_uTextColour, shape.m_eAlign, x + 4.0f * sx,
                           ry, w - 8.0f * sx, rowHeight, FromUtf8(rows[r].first));
        }
        return;
    }
    if (hovered && shape.m_eKind == GFxMovieDef::Kind_Button)
        sink->FillRect(x, y, w, h, shape.m_uHover);
    else if (shape.m_bFill)
        sink->FillRect(x, y, w, h, shape.m_uFill);
    if (shape.m_bLine)
        sink->OutlineRect(x, y, w, h, shape.m_uLine);
    if (shape.m_eKind == GFxMovieDef::Kind_Image)
        sink->DrawImage(shape.m_sImage, x, y, w, h);
    if (shape.m_eKind == GFxMovieDef::Kind_Text || shape.m_eKind == GFxMovieDef::Kind_Button)
    {
        const std::u16string text = GetShownText(shape);
        if (!text.empty())
            sink->DrawText(shape.m_sFont, shape.m_fFontSize * sy, shape.m_uTextColour, shape.m_eAlign, x, y, w, h,
                           text);
    }
}

// A shape is hidden by its own flag or that of a part it belongs to: "hud.bar" looks up
// "hud._visible" and then "hud.bar._visible", and "0" or "false" in either hides it. A missing
// variable hides nothing.
bool GFxMovieView::IsShapeVisible(const GFxMovieDef::Shape& shape) const
{
    // Each dotted leading part of the name, then the whole name.
    size_t dot = 0;
    while (true)
    {
        dot = shape.m_sName.find('.', dot);
        const std::string part = dot == std::string::npos ? shape.m_sName : shape.m_sName.substr(0, dot);
        std::string value;
        if (GetVariable((part + "._visible").c_str(), value) && (value == "0" || value == "false"))
            return false;
        if (dot == std::string::npos)
            return true;
        ++dot;
    }
}

// The bound variable wins as soon as it exists, even when empty; the shape's own text is the
// fallback.
std::u16string GFxMovieView::GetShownText(const GFxMovieDef::Shape& shape) const
{
    std::string value;
    if (!shape.m_sBind.empty() && GetVariable(shape.m_sBind.c_str(), value))
        return FromUtf8(value);
    return shape.m_sText;
}

// Splits the items variable into labels and arguments: "Sword=12|Shield" gives Sword/12 and
// Shield/Shield. It is read afresh on each call, so a changed variable shows at once in drawing
// and clicks.
std::vector<std::pair<std::string, std::string>> GFxMovieView::GetListRows(const GFxMovieDef::Shape& shape) const
{
    std::vector<std::pair<std::string, std::string>> rows;
    std::string items;
    if (shape.m_eKind != GFxMovieDef::Kind_List || !GetVariable(shape.m_sItems.c_str(), items) || items.empty())
        return rows;
    const float height = shape.m_oRect.m_fBottom - shape.m_oRect.m_fTop;
    // Only whole rows count: a height of 50 with rows of 20 gives 2, and further items are neither
    // drawn nor clickable.
    size_t fit = shape.m_fRowHeight > 0.0f ? (size_t)(height / shape.m_fRowHeight) : 0;
    if (fit > GFxMovieDef::E_MAX_LIST_ROWS)
        fit = GFxMovieDef::E_MAX_LIST_ROWS;
    size_t begin = 0;
    // begin may equal the size once, which is how a closing '|' gives a last, empty row.
    while (rows.size() < fit && begin <= items.size())
    {
        size_t end = items.find('|', begin);
        if (end == std::string::npos)
            end = items.size();
        const std::string item = items.substr(begin, end - begin);
        const size_t equal = item.find('=');
        if (equal == std::string::npos)
            rows.emplace_back(item, item);
        else
            rows.emplace_back(item.substr(0, equal), item.substr(equal + 1));
        begin = end + 1;
    }
    return rows;
}

// Gives the numbers for screen = movie * scale + offset. A 640x480 movie in a 1280x720 viewport at
// 0,0 has the factors 2 and 1.5: SM_ShowAll takes 1.5 and offsets x by (1280 - 960) / 2 = 160,
// while SM_NoBorder takes 2 and offsets y by (720 - 960) / 2 = -120.
void GFxMovieView::GetTransform(float& sx, float& sy, float& ox, float& oy) const
{
    const Viewport& v = m_oViewport;
    const float mw = m_pDef->m_fWidth;
    const float mh = m_pDef->m_fHeight;
    // Set first, so the early return leaves a one-to-one mapping and MapToMovie doesn't divide by
    // 0.
    sx = sy = 1.0f;
    ox = oy = 0.0f;
    if (v.m_iWidth <= 0 || v.m_iHeight <= 0 || mw <= 0.0f || mh <= 0.0f)
        return;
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
    ox = (float)v.m_iLeft + ((float)v.m_iWidth - mw * sx) * 0.5f;
    oy = (float)v.m_iTop + ((float)v.m_iHeight - mh * sy) * 0.5f;
}

// The inverse of the mapping in DisplayShape; change both together. With scale 1.5 and offset 160,
// a mouse at x 175 is at 10 in the movie.
void GFxMovieView::MapToMovie(float x, float y, float& mx, float& my) const
{
    float sx, sy, ox, oy;
    GetTransform(sx, sy, ox, oy);
    mx = (x - ox) / sx;
    my = (y - oy) / sy;
}

// Gives the index of the topmost visible button or list under a point in movie units, or -1. row
// is set only for a list. Other kinds are passed over, so a picture drawn over a button doesn't
// block it.
int GFxMovieView::FindButton(float mx, float my, int& row) const
{
    row = -1;
    for (size_t i = m_vShapes.size(); i-- > 0;)
    {
        const GFxMovieDef::Shape& shape = m_vShapes[i];
        if ((shape.m_eKind != GFxMovieDef::Kind_Button && shape.m_eKind != GFxMovieDef::Kind_List) ||
            !shape.m_oRect.Contains(mx, my) || !IsShapeVisible(shape))
            continue;
        if (shape.m_eKind == GFxMovieDef::Kind_List)
        {
            // With the top at 100 and rows of 20, a point at 145 gives row 2. Below the last
            // filled row the search goes on with the shapes underneath.
            const size_t r = (size_t)((my - shape.m_oRect.m_fTop) / shape.m_fRowHeight);
            if (r >= GetListRows(shape).size())
                continue;
            row = (int)r;
        }
        return (int)i;
    }
    return -1;
}

// HitTest_Bounds asks only whether the point lies on the movie's area, right and bottom edges left
// out. Other types need a visible shape there; a list counts with its whole rectangle, even where
// it has no rows.
bool GFxMovieView::HitTest(float x, float y, HitTestType type) const
{
    Log(std::string("View.HitTest ") + Name() + " " + Num(x) + " " + Num(y) + " " + Num(type));
    float mx, my;
    MapToMovie(x, y, mx, my);
    if (type == HitTest_Bounds)
        return mx >= 0 && my >= 0 && mx < m_pDef->m_fWidth && my < m_pDef->m_fHeight;
    for (const GFxMovieDef::Shape& shape : m_vShapes)
        if (shape.m_oRect.Contains(mx, my) && IsShapeVisible(shape))
            return true;
    return false;
}

// Turns mouse and key events into hover, focus, typed text and commands. A command goes out when
// button 0 goes down and up on the same button or the same list row; letting go elsewhere cancels
// it.
void GFxMovieView::HandleEvent(const GFxEvent& e)
{
    Log(std::string("View.HandleEvent ") + Name() + " " + Num(e.m_eType) + " " + Num(e.m_fX) + " " + Num(e.m_fY) + " " +
        Num(e.m_iButton) + " " + Num(e.m_iWheelDelta) + " " + Num(e.m_uKeyCode) + " " + Num(e.m_uAscii) + " " +
        Num(e.m_uWideChar) + " " + Num(e.m_uModifiers));
    float mx = 0.0f, my = 0.0f;
    MapToMovie(e.m_fX, e.m_fY, mx, my);
    if (e.m_eType == GFxEvent::MouseMove)
    {
        m_iHover = FindButton(mx, my, m_iHoverRow);
        m_sHovered = m_iHover >= 0 ? m_vShapes[(size_t)m_iHover].m_sName : std::string();
    }
    else if (e.m_eType == GFxEvent::MouseUp && e.m_iButton == 0)
    {
        int row = -1;
        const int released = FindButton(mx, my, row);
        const bool click = m_iPressed >= 0 && released == m_iPressed && row == m_iPressedRow;
        // Cleared before the handler runs, as it may call back into this view.
        m_iPressed = m_iPressedRow = -1;
        if (click)
        {
            const GFxMovieDef::Shape& shape = m_vShapes[(size_t)released];
            std::string argument = shape.m_sArgument;
            if (shape.m_eKind == GFxMovieDef::Kind_List)
            {
                const std::vector<std::pair<std::string, std::string>> rows = GetListRows(shape);
                // In range because FindButton has just checked row against the same items.
                argument = rows[(size_t)row].second;
            }
            // A copy, like argument: the handler may call Restart, which replaces m_vShapes, and
            // the strings it was given must outlast that.
            const std::string command = shape.m_sCommand;
            Log(std::string("View.Command ") + Name() + " " + command + " " + argument);
            if (auto* handler = static_cast<GFxFSCommandHandler*>(GetState(GFxState_FSCommandHandler)))
                handler->Callback(this, command.c_str(), argument.c_str());
        }
    }
    else if (e.m_eType == GFxEvent::MouseDown)
    {
        if (e.m_iButton == 0)
            m_iPressed = FindButton(mx, my, m_iPressedRow);
        // Any mouse button moves the focus, though only button 0 arms a click. The topmost visible
        // shape decides alone: if it isn't editable text, the focus is lost even when a text field
        // lies beneath.
        m_sLastPressed.clear();
        m_iFocus = -1;
        for (size_t i = m_vShapes.size(); i-- > 0;)
        {
            if (m_vShapes[i].m_oRect.Contains(mx, my) && IsShapeVisible(m_vShapes[i]))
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
        // Key code 8 takes off the last unit. For other keys the wide character is added, except
        // control characters below 0x20.
        if (e.m_uKeyCode == 8)
        {
            if (!text.empty())
                text.pop_back();
        }
        else if (e.m_uWideChar >= 0x20)
            text.push_back((char16_t)e.m_uWideChar);
    }
}

// Typed text and set variables are lost, while states, viewport, visibility and functions declared
// later stay. Clearing the press keeps one from before the restart from ending as a click after
// it.
void GFxMovieView::Restart()
{
    Log(std::string("View.Restart ") + Name());
    m_fTime = 0.0f;
    m_vShapes = m_pDef->m_vShapes;
    m_vVariables = m_pDef->m_vVariables;
    m_iFocus = -1;
    m_iHover = m_iHoverRow = m_iPressed = m_iPressedRow = -1;
    m_sHovered.clear();
}

void GFxFontLib::AddFontsFrom(GFxMovieDef* def, bool pin)
{
    if (!def)
        return;
    Log("FontLib.AddFontsFrom " + def->GetFileURL() + (pin ? " 1" : " 0"));
    // Only the name is noted and no reference is taken, so the caller may release the definition
    // afterwards.
    m_vSources.push_back(def->GetFileURL());
}

bool GFxFontMap::MapFont(const char* name, const char* font, unsigned flags, float scale)
{
    const std::string key = name ? name : "";
    Log("FontMap.MapFont " + key + " " + (font ? font : "") + " " + Num(flags) + " " + Num(scale));
    // The first mapping of a name stays; a second one is logged but refused.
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

// The pointer leads into m_vEntries and is good only until MapFont adds another entry.
const GFxFontMap::Entry* GFxFontMap::GetFontMapping(const char* name) const
{
    for (const Entry& entry : m_vEntries)
        if (name && entry.m_sName == name)
            return &entry;
    return nullptr;
}

// "Selection.getFocus" isn't stored but worked out: with the focus on "chat.input" it gives
// "_level0.chat.input", and without focus the text "null".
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

// The type that value has on entry chooses the result: VT_ConvertString asks for text,
// VT_ConvertNumber for a number, and otherwise the stored value is copied as it is. A false result
// leaves value alone.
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
            // "12 " gives 12, while "12px" and "" give an undefined value. For "" strtod stops
            // where it began, which only the test against begin catches.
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

// The focus is set with the same form that GetVariable gives, such as "_level0.chat.input". Null,
// an unknown name or a shape without editable text clears it.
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

// Replaces the value together with its type, or adds the variable when the name is new. type goes
// into the log only.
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

// Says yes for variables as well as functions, so true doesn't mean that Invoke will accept the
// name.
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
    // Fifteen digits hide the rounding of a double: 0.1 gives "0.1", where 17 would give
    // "0.10000000000000001".
    std::snprintf(buffer, sizeof(buffer), "%.15g", m_dNumber);
    return buffer;
}

// Gives the shape's own text with what was typed into it, not the value of a bound variable.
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

// Records a call to a declared function and runs nothing. "%s, %d" with "Cash" and 5 gives the
// arguments "Cash" and "5". The arguments must match the format in number and type, as va_arg
// can't check them.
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
        // Breaks out instead of returning, so that va_end is still reached.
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
    // Logged only once the whole format is read, so a bad format leaves no entry.
    Log(entry);
    KeepLatest(Kit().invocations);
    Kit().invocations.push_back(std::move(call));
    return true;
}
