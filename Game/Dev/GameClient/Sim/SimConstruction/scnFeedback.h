#pragma once
// Placement feedback values: the kinds of feedback, the standard feedbacks, a
// definition (one kind of message read from data), a shown feedback with its
// location, and the handlers that make both.
#include <vector>

#include "mpColor.h"
#include "mmPnt.h"
#include "oxEnumText.h"
#include "oxString.h"

class ceComponent;
class oxXMLElement;

OX_ENUM(scnEFeedbackType, scnEFeedbackType_INFO = 0, scnEFeedbackType_WARNING = 1, scnEFeedbackType_ERROR = 2,
        scnEFeedbackType_DEBUG = 3)

// The road errors lie strictly between ERROR_BEGINROAD and ERROR_ENDROAD.
OX_ENUM(
    scnEFeedbackStandardInfo, scnEFeedbackStandardInfo_NONE = -1, scnEFeedbackStandardInfo_INFO_TREE_DESTRUCTION = 0,
    scnEFeedbackStandardInfo_ERROR_NOT_ENOUGH_MONEY = 1, scnEFeedbackStandardInfo_ERROR_INVALID_TERRAFORMING = 2,
    scnEFeedbackStandardInfo_ERROR_LAYER_CONSTRAINT = 3, scnEFeedbackStandardInfo_ERROR_BUILDING_COLLISION = 4,
    scnEFeedbackStandardInfo_ERROR_INVALID_TERRAIN = 5, scnEFeedbackStandardInfo_ERROR_BEGINROAD = 6,
    scnEFeedbackStandardInfo_ERROR_ROAD_COLLISION = 7, scnEFeedbackStandardInfo_ERROR_ROAD_INVALID_JUNCTION = 8,
    scnEFeedbackStandardInfo_ERROR_ROAD_ACUTE_ANGLE = 9, scnEFeedbackStandardInfo_ERROR_ROAD_TOO_SMALL = 10,
    scnEFeedbackStandardInfo_ERROR_ROAD_TOO_LONG = 11, scnEFeedbackStandardInfo_ERROR_ROAD_SLOPE_TOO_HIGH = 12,
    scnEFeedbackStandardInfo_ERROR_ROAD_UNFINISHEDFOUNDATION = 13,
    scnEFeedbackStandardInfo_ERROR_ROAD_UNFINISHEDTUNNEL = 14,
    scnEFeedbackStandardInfo_ERROR_ROAD_JUNCTION_TOOCOMPLEX = 15,
    scnEFeedbackStandardInfo_ERROR_ROAD_FOUNDATION_UNDERWATERTERRAFORM = 16,
    scnEFeedbackStandardInfo_ERROR_ROAD_SECTION_ACUTE_ANGLE = 17, scnEFeedbackStandardInfo_ERROR_ENDROAD = 18,
    scnEFeedbackStandardInfo_ERROR_ZONING_BADTAGS = 19, scnEFeedbackStandardInfo_WARNING_ZONING_TOOBIG = 20,
    scnEFeedbackStandardInfo_WARNING_ZONING_NOTREACHED = 21, scnEFeedbackStandardInfo_ERROR_ROUTE_INVALID_START = 22,
    scnEFeedbackStandardInfo_ERROR_ROUTE_INVALID_END = 23, scnEFeedbackStandardInfo_INFO_ROUTE_STOP_ID = 24,
    scnEFeedbackStandardInfo_ERROR_ZONING_NOTREACHED = 25, scnEFeedbackStandardInfo_WARNING_ZONING_TOOSMALL = 26,
    scnEFeedbackStandardInfo_INFO_ZONING_SIZE = 27, scnEFeedbackStandardInfo_WARNING_ZONING_SIZE = 28,
    scnEFeedbackStandardInfo_ERROR_ZONING_SIZE = 29, scnEFeedbackStandardInfo_ERROR_PLAZA_NOBORDER = 30,
    scnEFeedbackStandardInfo_ERROR_ZONING_SLOPE_TOO_HIGH = 31,
    scnEFeedbackStandardInfo_ERROR_ENTITY_INDESTRUCTIBLE = 32, scnEFeedbackStandardInfo_ERROR_INVALID_TERRAINDUMMY = 33,
    scnEFeedbackStandardInfo_ERROR_INVALID_WATERDUMMY = 34, scnEFeedbackStandardInfo_ERROR_MUSTPLACEONWATER = 35,
    scnEFeedbackStandardInfo_ERROR_MUSTPLACEONTERRAIN = 36, scnEFeedbackStandardInfo_ERROR_FOUNDATIONTOOLOW = 37,
    scnEFeedbackStandardInfo_ERROR_FOUNDATIONTOOHIGH = 38, scnEFeedbackStandardInfo_WARNING_ZONING_SIZE_TOO_SMALL = 39,
    scnEFeedbackStandardInfo_WARNING_ZONING_SIZE_TOO_BIG = 40, scnEFeedbackStandardInfo_WARNING_CASHFLOW_TOOLOW = 41,
    scnEFeedbackStandardInfo_ERROR_ROUTE_DOUBLE_STOP = 42, scnEFeedbackStandardInfo_ERROR_ROUTE_MAX_STOPS = 43,
    scnEFeedbackStandardInfo_ERROR_ROUTE_MAX_LINES = 44, scnEFeedbackStandardInfo_ERROR_ROUTE_DIFF_BUILDINGS = 45,
    scnEFeedbackStandardInfo_ERROR_ROUTE_INVALID_STOP = 46,
    scnEFeedbackStandardInfo_INFO_ROUTE_AUTORETURNPATH_COMPUTED = 47,
    scnEFeedbackStandardInfo_ERROR_ROUTE_MAX_STOPS_AUTORETURNPATH = 48,
    scnEFeedbackStandardInfo_WARNING_PLAZA_NOBORDER = 49,
    scnEFeedbackStandardInfo_WARNING_ROAD_UNFINISHEDFOUNDATION = 50,
    scnEFeedbackStandardInfo_WARNING_ROAD_UNFINISHEDTUNNEL = 51,
    scnEFeedbackStandardInfo_ERROR_METROROUTE_INVALID_START = 52,
    scnEFeedbackStandardInfo_ERROR_METROROUTE_INVALID_END = 53,
    scnEFeedbackStandardInfo_ERROR_METROROUTE_DOUBLE_STOP = 54,
    scnEFeedbackStandardInfo_ERROR_METROROUTE_MAX_STOPS = 55, scnEFeedbackStandardInfo_ERROR_METROROUTE_MAX_LINES = 56,
    scnEFeedbackStandardInfo_ERROR_METROROUTE_DIFF_BUILDINGS = 57,
    scnEFeedbackStandardInfo_ERROR_METROROUTE_INVALID_STOP = 58,
    scnEFeedbackStandardInfo_INFO_METROROUTE_AUTORETURNPATH_COMPUTED = 59,
    scnEFeedbackStandardInfo_ERROR_METROROUTE_MAX_STOPS_AUTORETURNPATH = 60, scnEFeedbackStandardInfo_COUNT = 61)

class scnFeedback;
class scnFeedbackHandler;

// Where a feedback points, and a word its creator may attach.
class scnFeedbackLocation
{
public:
    scnFeedbackLocation() = default;
    virtual ~scnFeedbackLocation() = default;
    scnFeedbackLocation(const scnFeedbackLocation&) = default;
    scnFeedbackLocation& operator=(const scnFeedbackLocation&) = default;

    P3f GetPosition() const { return m_Position; }
    void SetPosition(const P3f& position) { m_Position = position; }
    s32 GetValue() const { return m_iValue; }
    void SetValue(s32 value) { m_iValue = value; }

private:
    P3f m_Position{0.0f, 0.0f, 0.0f};
    s32 m_iValue = 0;
};

// One kind of feedback: identifier, icon, type, texts, colour and priority.
class scnFeedbackDefinition
{
public:
    explicit scnFeedbackDefinition(scnFeedbackHandler* handler);
    // A bare definition with that identifier, type INFO and its colour.
    explicit scnFeedbackDefinition(const char* id, scnFeedbackHandler* handler = nullptr);
    virtual ~scnFeedbackDefinition() = default;
    scnFeedbackDefinition(const scnFeedbackDefinition&) = delete;
    scnFeedbackDefinition& operator=(const scnFeedbackDefinition&) = delete;

    // Reads the children "ID", "Icon", "ShortText", "LongText", "Type", "Priority"
    // and "Color"; a missing child gives its default.
    virtual bool Parse(const oxXMLElement* element);
    virtual bool IsUsable() const { return true; }

    // 0 when a definition read from the element has this identifier (without case),
    // otherwise -1.
    s32 GetMatchScore(const oxXMLElement* element) const;
    bool HasId(const char* id) const;

    // The feedback's own formatted text when it has one, else the short text.
    const oxString& GetText(const scnFeedback* feedback) const;

    const oxString& GetID() const { return m_ID; }
    const oxString& GetIcon() const { return m_Icon; }
    const oxString& GetShortText() const { return m_ShortText; }
    const oxString& GetLongText() const { return m_LongText; }
    const mgColor& GetColor() const { return m_Color; }
    s32 GetPriority() const { return m_iPriority; }
    // An unset type (a Type text naming no value) is reported when read.
    scnEFeedbackType GetType() const { return m_eType.Get(); }
    bool HasValidType() const { return m_eType.IsValid(); }
    scnFeedbackHandler* GetHandler() const { return m_pHandler; }

    // The colour of a type; false for a value that is no type.
    static bool s_DefaultColor(s32 type, mgColor& out);

private:
    oxString m_ID;
    oxString m_Icon;
    oxString m_ShortText;
    oxString m_LongText;
    mgColor m_Color;
    s32 m_iPriority = 0;
    scnFeedbackHandler* m_pHandler = nullptr;
    oxEnum<scnEFeedbackType> m_eType = scnEFeedbackType_INFO;
};

// One argument of scnFeedback::Format.
struct scnFeedbackArg
{
    enum EKind : u8
    {
        E_INTEGER,
        E_REAL,
        E_TEXT,
    };
    scnFeedbackArg(s32 value) : m_eKind(E_INTEGER), m_lInteger(value) {}
    scnFeedbackArg(u32 value) : m_eKind(E_INTEGER), m_lInteger(value) {}
    scnFeedbackArg(s64 value) : m_eKind(E_INTEGER), m_lInteger(value) {}
    scnFeedbackArg(f32 value) : m_eKind(E_REAL), m_dReal(value) {}
    scnFeedbackArg(f64 value) : m_eKind(E_REAL), m_dReal(value) {}
    scnFeedbackArg(const char* value) : m_eKind(E_TEXT), m_szText(value ? value : "") {}

    EKind m_eKind;
    s64 m_lInteger = 0;
    f64 m_dReal = 0.0;
    const char* m_szText = "";
};

// One shown feedback: its definition, where it points, what it is about and its
// own formatted text.
class scnFeedback
{
public:
    enum : u32
    {
        E_MESSAGE_BUFFER = 256,
    };

    scnFeedback() = default;
    virtual ~scnFeedback();
    scnFeedback(const scnFeedback&) = delete;
    scnFeedback& operator=(const scnFeedback&) = delete;

    virtual bool SetDefinition(scnFeedbackDefinition* definition);
    // Frees the formatted text.
    virtual bool ReleaseMessage();

    // Formats the definition's short text with the arguments. Only %d, %i, %u, %f,
    // %g, %s and %% (with flags, width and precision) are used, and only when they
    // match the arguments in number and kind; otherwise the short text is stored
    // as it is and an Error logged. The text is cut to 255 bytes on a UTF-8
    // character boundary. The count is the callers' and is not used.
    void Format(u32 count, const std::vector<scnFeedbackArg>& args);

    scnFeedbackDefinition* GetDefinition() const { return m_pDefinition; }
    P3f GetPosition() const { return m_Location.GetPosition(); }
    void SetPosition(const P3f& position) { m_Location.SetPosition(position); }
    scnFeedbackLocation& GetLocation() { return m_Location; }
    const oxString* GetMessage() const { return m_pMessage; }
    ceComponent* GetTarget() const { return m_pTarget; }
    void SetTarget(ceComponent* target) { m_pTarget = target; }
    bool IsExternal() const { return m_bExternal; }
    void SetExternal(bool external) { m_bExternal = external; }

    // The formatted text of the format and arguments; false (out untouched) when
    // the format asks for anything but the directives above or does not match.
    static bool s_FormatText(const char* format, const std::vector<scnFeedbackArg>& args, oxString& out);

private:
    bool m_bExternal = false;
    oxString* m_pMessage = nullptr;
    scnFeedbackDefinition* m_pDefinition = nullptr;
    scnFeedbackLocation m_Location;
    ceComponent* m_pTarget = nullptr;
};

// Makes definitions and feedbacks; the manager asks its active handlers.
class scnFeedbackHandler
{
public:
    scnFeedbackHandler() = default;
    virtual ~scnFeedbackHandler() = default;
    scnFeedbackHandler(const scnFeedbackHandler&) = delete;
    scnFeedbackHandler& operator=(const scnFeedbackHandler&) = delete;

    virtual bool Init() { return true; }
    virtual bool Exit() { return true; }
    virtual bool Activate() { return true; }
    virtual bool Deactivate() { return true; }
    // How well the handler serves the element; -1 not at all.
    virtual s32 GetScore(const oxXMLElement* element) const
    {
        (void)element;
        return 0;
    }
    virtual scnFeedbackDefinition* CreateDefinition(const oxXMLElement* element)
    {
        (void)element;
        return nullptr;
    }
    // Fills f (reusing the instance it holds) with a feedback of the definition.
    virtual bool CreateFeedback(scnFeedback** f, scnFeedbackDefinition* definition)
    {
        (void)f;
        (void)definition;
        return false;
    }
};

class scnFeedbackDefaultHandler : public scnFeedbackHandler
{
public:
    scnFeedbackDefinition* CreateDefinition(const oxXMLElement* element) override;
    // A held instance is reused and marked external; otherwise a new one is made.
    bool CreateFeedback(scnFeedback** f, scnFeedbackDefinition* definition) override;
};
