#pragma once
// Headless stand-in for the interface-movie kit: a loader with its states,
// movie definitions and views, input events, advance, display, viewport and
// variables. A movie file is a small text description, one item a line (the
// lines, their bounds and what is drawn are described in docs/movie-format.md):
//     movie <width> <height>
//     shape <name> <left> <top> <width> <height>
//     text <name> <left> <top> <width> <height> <text to the end of the line>
//     button <name> <left> <top> <width> <height> <command> <argument or -> <label>
//     list <name> <left> <top> <width> <height> <row height> <items variable> <command>
//     image <name> <left> <top> <width> <height> <picture below Data/Interface/Texture>
//     style <name> <key>=<value>...
//     var <path> <value to the end of the line>
//     function <name>
//     image <reference>
// A "var" line holds a text value; "function" declares an ActionScript function
// of the movie, the only names Invoke calls and IsAvailable finds besides the
// variables. Lines starting with '#' and blank lines are skipped; an unknown
// line is an Error naming the file and line and is left out. Everything is
// deterministic and every call is written to the log of tfGFxControl.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ID3D11Device;
class GFxMovieView;
class GFxRendererD3D11;

// Intrusive reference count; objects start with one reference.
class GFxRefCountBase
{
public:
    GFxRefCountBase() = default;
    GFxRefCountBase(const GFxRefCountBase&) = delete;
    GFxRefCountBase& operator=(const GFxRefCountBase&) = delete;
    void AddRef() { ++m_iRefCount; }
    void Release()
    {
        if (--m_iRefCount == 0)
            delete this;
    }
    int GetRefCount() const { return m_iRefCount; }

protected:
    virtual ~GFxRefCountBase() = default;

private:
    int m_iRefCount = 1;
};

// The kit's memory comes from here once installed (GFxSetSysAlloc).
class GFxSysAlloc
{
public:
    virtual ~GFxSysAlloc() = default;
    virtual void* Alloc(size_t size, size_t align) = 0;
    virtual void* Realloc(void* p, size_t oldSize, size_t newSize, size_t align) = 0;
    virtual bool Free(void* p, size_t size, size_t align) = 0;
};
void GFxSetSysAlloc(GFxSysAlloc* alloc);
GFxSysAlloc* GFxGetSysAlloc();

// A readable file handed to the kit by a file opener.
class GFxFile : public GFxRefCountBase
{
public:
    enum
    {
        Seek_Set = 0,
        Seek_Cur = 1,
        Seek_End = 2,
    };
    virtual const char* GetFilePath() = 0;
    virtual int GetLength() = 0;
    virtual int Tell() = 0;
    // Bytes copied (at most n).
    virtual int Read(void* buffer, int n) = 0;
    // Bytes skipped (at most n).
    virtual int SkipBytes(int n) = 0;
    virtual int BytesAvailable() = 0;
    // The new position.
    virtual int Seek(int offset, int origin) = 0;
};

// Loader and movie states, by type number.
enum GFxStateType
{
    GFxState_RenderConfig = 1,
    GFxState_ParseControl = 2,
    GFxState_Translator = 3,
    GFxState_Log = 4,
    GFxState_ActionControl = 6,
    GFxState_UserEventHandler = 7,
    GFxState_FSCommandHandler = 8,
    GFxState_FileOpener = 10,
    GFxState_FontLib = 11,
    GFxState_FontMap = 12,
};

class GFxState : public GFxRefCountBase
{
public:
    explicit GFxState(GFxStateType type) : m_eType(type) {}
    GFxStateType GetStateType() const { return m_eType; }

private:
    GFxStateType m_eType;
};

class GFxFileOpener : public GFxState
{
public:
    GFxFileOpener() : GFxState(GFxState_FileOpener) {}
    // A new file (one reference for the caller) or null. The default reads the disk.
    virtual GFxFile* OpenFile(const char* url);
};

class GFxTranslator : public GFxState
{
public:
    GFxTranslator() : GFxState(GFxState_Translator) {}
    // True with result set when the text is to be shown differently.
    virtual bool Translate(const std::u16string& text, std::u16string& result) = 0;
};

class GFxLog : public GFxState
{
public:
    enum MessageKind
    {
        Log_Message = 0,
        Log_Script = 1,
    };
    GFxLog() : GFxState(GFxState_Log) {}
    virtual void LogMessageVarg(MessageKind kind, const char* text) = 0;
};

class GFxFSCommandHandler : public GFxState
{
public:
    GFxFSCommandHandler() : GFxState(GFxState_FSCommandHandler) {}
    virtual void Callback(GFxMovieView* movie, const char* command, const char* args) = 0;
};

class GFxUserEventHandler : public GFxState
{
public:
    GFxUserEventHandler() : GFxState(GFxState_UserEventHandler) {}
    virtual void HandleEvent(GFxMovieView* movie, int eventId) = 0;
};

class GFxActionControl : public GFxState
{
public:
    explicit GFxActionControl(unsigned flags) : GFxState(GFxState_ActionControl), m_uFlags(flags) {}
    unsigned GetActionFlags() const { return m_uFlags; }
    void SetActionFlags(unsigned flags) { m_uFlags = flags; }

private:
    unsigned m_uFlags;
};

class GFxParseControl : public GFxState
{
public:
    GFxParseControl() : GFxState(GFxState_ParseControl) {}
};

class GFxMovieDef;

// The fonts the movies may borrow: the fonts of the movies added to it.
class GFxFontLib : public GFxState
{
public:
    GFxFontLib() : GFxState(GFxState_FontLib) {}
    // Every text shape of the definition lends its name as a font.
    void AddFontsFrom(GFxMovieDef* def, bool pin = true);
    const std::vector<std::string>& GetSourceURLs() const { return m_vSources; }

private:
    std::vector<std::string> m_vSources;
};

// Font names the movies use, mapped to the fonts to draw them with.
class GFxFontMap : public GFxState
{
public:
    struct Entry
    {
        std::string m_sName;
        std::string m_sFont;
        unsigned m_uFlags = 0;
        float m_fScale = 1.0f;
    };
    GFxFontMap() : GFxState(GFxState_FontMap) {}
    // False when the name is already mapped (the first mapping stays).
    bool MapFont(const char* name, const char* font, unsigned flags = 0, float scale = 1.0f);
    // The mapping of that name, or null.
    const Entry* GetFontMapping(const char* name) const;

private:
    std::vector<Entry> m_vEntries;
};

// What a renderer draws with: the game gives one over its engine's shapes and fonts.
// Coordinates are pixels of the frame from its top-left corner; colours are 0xRRGGBBAA.
class GFxDrawSink
{
public:
    enum TextAlign
    {
        Align_Left = 0,
        Align_Center = 1,
        Align_Right = 2,
    };
    virtual ~GFxDrawSink() = default;
    // Called once before a view's shapes and once after them.
    virtual void BeginMovie() {}
    virtual void EndMovie() {}
    virtual void FillRect(float x, float y, float w, float h, uint32_t colour) = 0;
    virtual void OutlineRect(float x, float y, float w, float h, uint32_t colour) = 0;
    // path is relative to the working folder (below "Data/Interface/Texture/").
    virtual void DrawImage(const std::string& path, float x, float y, float w, float h) = 0;
    // The text inside the rectangle, vertically centred; size is the font height in pixels.
    virtual void DrawText(const std::string& font, float size, uint32_t colour, TextAlign align, float x, float y,
                          float w, float h, const std::u16string& text) = 0;
};

// Draws movies through the draw sink the game gives it, after the 3D frame, and counts
// what it drew. It never draws on the device with the frame's leftover state.
class GFxRendererD3D11 : public GFxRefCountBase
{
public:
    struct Stats
    {
        unsigned m_uTriangles = 0;
        unsigned m_uPrimitives = 0;
    };
    static GFxRendererD3D11* CreateRenderer();
    // Binds the device (null unbinds); false for null.
    bool SetDependentVideoMode(ID3D11Device* device);
    void ReleaseResources();
    ID3D11Device* GetDevice() const { return m_pDevice; }
    // The counters since the last reset.
    void GetRenderStats(Stats& out, bool reset);
    // One shape counted as two triangles.
    void DrawRect();
    // The sink shapes are drawn with (null: they are only counted); not owned.
    void SetDrawSink(GFxDrawSink* sink) { m_pSink = sink; }
    GFxDrawSink* GetDrawSink() const { return m_pSink; }

private:
    GFxRendererD3D11() = default;
    ~GFxRendererD3D11() override;
    ID3D11Device* m_pDevice = nullptr;
    GFxDrawSink* m_pSink = nullptr;
    Stats m_oStats;
};

class GFxRenderConfig : public GFxState
{
public:
    enum
    {
        RF_EdgeAA = 0x10,
    };
    GFxRenderConfig(GFxRendererD3D11* renderer, unsigned flags);
    ~GFxRenderConfig() override;
    unsigned GetRenderFlags() const { return m_uFlags; }
    GFxRendererD3D11* GetRenderer() const { return m_pRenderer; }
    void SetRenderer(GFxRendererD3D11* renderer);

private:
    GFxRendererD3D11* m_pRenderer;
    unsigned m_uFlags;
};

// Input event sent to a movie.
struct GFxEvent
{
    enum EventType
    {
        None = 0,
        MouseMove = 1,
        MouseDown = 2,
        MouseUp = 3,
        MouseWheel = 4,
        KeyDown = 5,
        KeyUp = 6,
    };
    EventType m_eType = None;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    int m_iButton = 0;
    int m_iWheelDelta = 0;
    unsigned m_uKeyCode = 0;
    unsigned m_uAscii = 0;
    unsigned m_uWideChar = 0;
    unsigned m_uModifiers = 0;
};

struct GFxRect
{
    float m_fLeft = 0.0f;
    float m_fTop = 0.0f;
    float m_fRight = 0.0f;
    float m_fBottom = 0.0f;
    bool Contains(float x, float y) const { return x >= m_fLeft && x < m_fRight && y >= m_fTop && y < m_fBottom; }
};

// A movie variable's value: nothing (undefined), a number or a text. Set to one
// of the two conversion kinds before GetVariable, it asks the movie to convert
// the variable to a number or to a text.
class GFxValue
{
public:
    enum ValueType
    {
        VT_Undefined = 0,
        VT_Number = 1,
        VT_String = 2,
        VT_ConvertNumber = 3,
        VT_ConvertString = 4,
    };
    GFxValue() = default;
    explicit GFxValue(double number) : m_eType(VT_Number), m_dNumber(number) {}
    explicit GFxValue(const char* text) : m_eType(VT_String), m_sString(text ? text : "") {}
    ValueType GetType() const { return m_eType; }
    bool IsNumber() const { return m_eType == VT_Number; }
    bool IsString() const { return m_eType == VT_String; }
    double GetNumber() const { return m_eType == VT_Number ? m_dNumber : 0.0; }
    const char* GetString() const { return m_eType == VT_String ? m_sString.c_str() : ""; }
    void SetUndefined() { *this = GFxValue(); }
    void SetNumber(double number) { *this = GFxValue(number); }
    void SetString(const char* text) { *this = GFxValue(text); }
    void SetConvertNumber()
    {
        SetUndefined();
        m_eType = VT_ConvertNumber;
    }
    void SetConvertString()
    {
        SetUndefined();
        m_eType = VT_ConvertString;
    }
    // The value as text: a number in at most 15 significant digits, nothing as "".
    std::string ToText() const;

private:
    ValueType m_eType = VT_Undefined;
    double m_dNumber = 0.0;
    std::string m_sString;
};

class GFxMovieDef : public GFxRefCountBase
{
public:
    enum ShapeKind
    {
        Kind_Shape = 0,
        Kind_Text = 1,
        Kind_Button = 2,
        Kind_List = 3,
        Kind_Image = 4,
    };
    struct Shape
    {
        std::string m_sName;
        GFxRect m_oRect;
        bool m_bText = false;   // a text field: clicks focus it, keys edit it
        std::u16string m_sText; // a text field's text, a button's label
        ShapeKind m_eKind = Kind_Shape;
        // Colours 0xRRGGBBAA; a fill or outline is drawn only when it is set.
        bool m_bFill = false;
        uint32_t m_uFill = 0;
        bool m_bLine = false;
        uint32_t m_uLine = 0;
        uint32_t m_uHover = 0x5078B4FF; // a hovered button's or row's fill
        uint32_t m_uTextColour = 0xFFFFFFFF;
        std::string m_sFont = "Default";
        float m_fFontSize = 16.0f;
        GFxDrawSink::TextAlign m_eAlign = GFxDrawSink::Align_Left;
        std::string m_sBind;    // the variable whose text a text field shows
        std::string m_sCommand; // what a button or list row sends
        std::string m_sArgument;
        std::string m_sItems; // the variable holding a list's rows
        float m_fRowHeight = 0.0f;
        std::string m_sImage; // a placed image's path
    };
    // Bounds of a movie file: what is past them is refused.
    enum : unsigned
    {
        E_MAX_FILE_BYTES = 1u << 20,
        E_MAX_SHAPES = 1024,
        E_MAX_VARIABLES = 1024,
        E_MAX_FUNCTIONS = 256,
        E_MAX_IMAGES = 256,
        E_MAX_LIST_ROWS = 64,
    };
    static constexpr float s_fMaxCoordinate = 16384.0f;
    struct Image
    {
        std::string m_sReference;
        int m_iBytes = -1; // -1 when the opener gave nothing
    };

    const std::string& GetFileURL() const { return m_sURL; }
    float GetWidth() const { return m_fWidth; }
    float GetHeight() const { return m_fHeight; }
    const std::vector<Shape>& GetShapes() const { return m_vShapes; }
    const std::vector<Image>& GetImages() const { return m_vImages; }
    // A new view (one reference for the caller) or null.
    GFxMovieView* CreateInstance(bool initFirstFrame);

private:
    friend class GFxLoader;
    friend class GFxMovieView;
    GFxMovieDef();
    ~GFxMovieDef() override;
    Shape* FindShape(const std::string& name);
    std::vector<GFxState*> m_vStates; // the loader's states when it was loaded
    std::string m_sURL;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    std::vector<Shape> m_vShapes;
    std::vector<std::pair<std::string, GFxValue>> m_vVariables;
    std::vector<std::string> m_vFunctions;
    std::vector<Image> m_vImages;
};

class GFxLoader
{
public:
    enum
    {
        LoadAll = 0,
    };
    // The JPEG and zlib support the loader is built with, and its default opener.
    GFxLoader(bool jpegSupport, bool zlibSupport, GFxFileOpener* defaultOpener);
    ~GFxLoader();
    GFxLoader(const GFxLoader&) = delete;
    GFxLoader& operator=(const GFxLoader&) = delete;

    void SetState(GFxStateType type, GFxState* state);
    GFxState* GetState(GFxStateType type) const;
    // A new definition (one reference for the caller) or null: the file is opened
    // through the file opener, its images too, its texts pass through the translator.
    GFxMovieDef* CreateMovie(const char* url, unsigned flags = LoadAll);

private:
    std::vector<GFxState*> m_vStates;
};

class GFxMovieView : public GFxRefCountBase
{
public:
    enum ScaleModeType
    {
        SM_NoScale = 0,
        SM_ShowAll = 1,
        SM_ExactFit = 2,
        SM_NoBorder = 3,
    };
    enum AlignType
    {
        Align_Center = 0,
    };
    enum HitTestType
    {
        HitTest_Bounds = 0,
        HitTest_Shapes = 1,
    };
    struct Viewport
    {
        int m_iBufferWidth = 0;
        int m_iBufferHeight = 0;
        int m_iLeft = 0;
        int m_iTop = 0;
        int m_iWidth = 0;
        int m_iHeight = 0;
    };

    GFxMovieDef* GetMovieDef() const { return m_pDef; }
    void SetState(GFxStateType type, GFxState* state);
    // Its own state, else the one its loader had.
    GFxState* GetState(GFxStateType type) const;

    void SetViewport(int bufferWidth, int bufferHeight, int left, int top, int width, int height);
    const Viewport& GetViewport() const { return m_oViewport; }
    void SetBackgroundAlpha(float alpha);
    float GetBackgroundAlpha() const { return m_fBackgroundAlpha; }
    void SetViewScaleMode(ScaleModeType mode);
    ScaleModeType GetViewScaleMode() const { return m_eScaleMode; }
    void SetViewAlignment(AlignType align);
    AlignType GetViewAlignment() const { return m_eAlign; }
    void SetVisible(bool visible);
    bool GetVisible() const { return m_bVisible; }

    // Back to the first frame: the clock, the variables and the texts of the definition
    // (the functions stay).
    void Restart();
    // Moves the movie's clock; returns the time to the next frame.
    float Advance(float deltaSeconds, unsigned frameCatchUpCount = 2);
    float GetTime() const { return m_fTime; }
    unsigned GetAdvanceCount() const { return m_uAdvanceCount; }
    void Display();

    // Presses pick the topmost visible shape, a press on a text field focuses it
    // ("Selection.getFocus" gives "_level0.<name>"), characters of key events go to
    // the focused field. A left press and release on one button (or one list row)
    // sends its command and argument to the view's command handler; a mouse move
    // sets the hovered button or row, drawn with its hover colour.
    void HandleEvent(const GFxEvent& event);
    // True when a visible shape of the movie (in movie coordinates scaled to the viewport) holds the point.
    bool HitTest(float x, float y, HitTestType type = HitTest_Shapes) const;
    // The hovered button's or list's name, empty for none; the hovered list row, or -1.
    const std::string& GetHoveredShape() const { return m_sHovered; }
    int GetHoveredRow() const { return m_iHoverRow; }
    // False when a "_visible" variable of the name or of one of its dotted leading parts
    // ("A._visible" and "A.b._visible" for "A.b") reads "0" or "false".
    bool IsShapeVisible(const GFxMovieDef::Shape& shape) const;
    // The text a text field or button shows: its bound variable's value when it has one.
    std::u16string GetShownText(const GFxMovieDef::Shape& shape) const;
    // A list's rows: its items variable split at '|', each "label" or "label=argument"
    // (the label is the argument when none is given), at most as many as fit.
    std::vector<std::pair<std::string, std::string>> GetListRows(const GFxMovieDef::Shape& shape) const;
    const std::vector<GFxMovieDef::Shape>& GetShapes() const { return m_vShapes; }

    // How long a value set lives; the stand-in keeps every value until Restart.
    enum SetVarType
    {
        SV_Normal = 0,
        SV_Sticky = 1,
        SV_Permanent = 2,
    };
    // "Selection.getFocus" and the "var" lines of the movie, as text; false for an unknown path.
    bool GetVariable(const char* path, std::string& value) const;
    void SetVariable(const char* path, const char* value);
    // The variable as it is stored, or converted when value holds a conversion
    // kind: a number to its text, a text that reads whole as a number to that
    // number (any other text gives nothing). False, value unchanged, for an
    // unknown path.
    bool GetVariable(GFxValue* value, const char* path) const;
    // Stores the value (a number or a text) at the path.
    void SetVariable(const char* path, const GFxValue& value, SetVarType type = SV_Normal);
    // True for a variable of that path or a function of that name.
    bool IsAvailable(const char* path) const;
    // Text of a text field, or false.
    bool GetText(const char* name, std::u16string& text) const;
    // Calls an ActionScript function of the movie; argFormat lists one "%s"
    // (text), "%d" (int) or "%f" (double) item per argument, separated by blanks
    // or commas. False, and nothing called, for a null method, a function the
    // movie does not declare or an item of another kind. The call and its values
    // are logged.
    bool Invoke(const char* method, const char* argFormat, ...);
    const std::string& GetLastPressedShape() const { return m_sLastPressed; }

private:
    friend class GFxMovieDef;
    friend struct tfGFxViewAccess;
    explicit GFxMovieView(GFxMovieDef* def);
    ~GFxMovieView() override;
    void MapToMovie(float x, float y, float& mx, float& my) const;
    // Screen = movie * scale + offset.
    void GetTransform(float& sx, float& sy, float& ox, float& oy) const;
    // The topmost visible button or list under the movie point, -1 for none; row set for a list.
    int FindButton(float mx, float my, int& row) const;
    void DisplayShape(GFxDrawSink* sink, size_t index) const;
    const char* Name() const;

    GFxMovieDef* m_pDef;
    std::vector<GFxState*> m_vStates;
    std::vector<GFxMovieDef::Shape> m_vShapes;
    std::vector<std::pair<std::string, GFxValue>> m_vVariables;
    std::vector<std::string> m_vFunctions;
    Viewport m_oViewport;
    float m_fBackgroundAlpha = 1.0f;
    ScaleModeType m_eScaleMode = SM_ShowAll;
    AlignType m_eAlign = Align_Center;
    bool m_bVisible = true;
    float m_fTime = 0.0f;
    unsigned m_uAdvanceCount = 0;
    int m_iFocus = -1;
    std::string m_sLastPressed;
    int m_iHover = -1;
    int m_iHoverRow = -1;
    std::string m_sHovered;
    int m_iPressed = -1; // the button or list a left press went down on
    int m_iPressedRow = -1;
    // Test faults: the next Advance throws.
    int m_iAdvanceFault = 0; // 0 none, 1 standard exception, 2 other
    std::string m_sAdvanceFault;
};
