/*
 * Reads feedback definitions from XML and builds message texts from their short text and typed
 * arguments. The default handler creates and parses a definition, then attaches it to new or
 * reused feedbacks; Format takes its format from the attached definition, so that must be set
 * first. As the format comes from data, it is split into literals and directives and checked
 * against the arguments before any directive reaches snprintf. A failed check leaves the raw short
 * text as the message.
 */
#include "scnFeedback.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "oxLog.h"
#include "oxXML.h"

namespace
{
constexpr const char* kFeedbackModule = "SimConstruction";

oxString ChildText(const oxXMLElement* element, const char* name)
{
    oxString text;
    if (element)
        element->GetChildText(name, text);
    return text;
}

bool HasChild(const oxXMLElement* element, const char* name)
{
    return element && element->FindPathNoCase(name) != nullptr;
}

// One directive of a format text: what it asks for and its own text.
struct FormatDirective
{
    char m_cConversion = 0;
    std::string m_sPattern;
};

// Skips a decimal number of at most three digits, not above 255.
bool SkipNumber(const char*& p)
{
    // No digits at all is accepted, as in "%d"; "%255d" passes and "%256d" fails. A long run of
    // digits may wrap the value, but the digit limit still refuses it.
    u32 value = 0;
    u32 digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits)
        value = value * 10 + (u32)(*p - '0');
    return digits <= 3 && value < scnFeedback::E_MESSAGE_BUFFER;
}

// Splits the format into literal pieces and directives; false on a directive
// outside %d %i %u %f %g %s %% with flags, width and precision.
bool ScanFormat(const char* format, std::vector<std::string>& literals, std::vector<FormatDirective>& directives)
{
    // There is one more literal than directives, empty ones included: "a %d b" gives "a " and " b"
    // around one directive. s_FormatText relies on this when it joins them.
    std::string literal;
    for (const char* p = format; *p;)
    {
        if (*p != '%')
        {
            literal += *p++;
            continue;
        }
        const char* start = p++;
        // The test for the terminator is needed because strchr also finds the closing zero of its
        // set; without it the loop would run past the end of the format.
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        // Width and precision above the text's size are refused.
        if (!SkipNumber(p) || (*p == '.' && !SkipNumber(++p)))
            return false;
        // "%hs" is read as "%s".
        const bool shortText = *p == 'h' && p[1] == 's';
        if (shortText)
            ++p;
        const char conversion = *p;
        // A "*" width ends up here and is refused, so each directive takes exactly one argument.
        if (!conversion || !std::strchr("diufgs%", conversion))
            return false;
        ++p;
        if (conversion == '%')
        {
            // Only a bare "%%" is a percent sign; "%5%" is refused.
            if (p - start != 2)
                return false;
            literal += '%';
            continue;
        }
        literals.push_back(literal);
        literal.clear();
        std::string pattern(start, (size_t)(p - start));
        // Drops the "h", the last character but one: "%-8hs" becomes "%-8s".
        if (shortText)
            pattern.erase(pattern.size() - 2, 1);
        directives.push_back({conversion, pattern});
    }
    literals.push_back(literal);
    return true;
}

bool KindMatches(char conversion, scnFeedbackArg::EKind kind)
{
    switch (conversion)
    {
    case 'd':
    case 'i':
    case 'u':
        return kind == scnFeedbackArg::E_INTEGER;
    case 'f':
    case 'g':
        return kind == scnFeedbackArg::E_REAL;
    // ScanFormat lets only "s" get this far.
    default:
        return kind == scnFeedbackArg::E_TEXT;
    }
}

// The directive's text for the argument, whatever its length.
template <class T>
std::string Printed(const std::string& pattern, T value)
{
    // The first call only measures. The size leaves out the closing zero, hence the extra byte
    // below, which the final resize removes. An error and an empty result both give an empty
    // string.
    const int size = std::snprintf(nullptr, 0, pattern.c_str(), value);
    if (size <= 0)
        return std::string();
    std::string out((size_t)size + 1, '\0');
    std::snprintf(out.data(), out.size(), pattern.c_str(), value);
    out.resize((size_t)size);
    return out;
}

std::string FormatOne(const FormatDirective& directive, const scnFeedbackArg& arg)
{
    std::string pattern = directive.m_sPattern;
    switch (arg.m_eKind)
    {
    case scnFeedbackArg::E_INTEGER:
        // Integers are held in 64 bits, so the length modifier goes in before the conversion:
        // "%5d" becomes "%5lld". Without it snprintf would read an argument of the wrong size.
        pattern.insert(pattern.size() - 1, "ll");
        return Printed(pattern, (long long)arg.m_lInteger);
    case scnFeedbackArg::E_REAL:
        return Printed(pattern, arg.m_dReal);
    case scnFeedbackArg::E_TEXT:
        return Printed(pattern, arg.m_szText);
    }
    return std::string();
}

// At most max bytes, not ending inside a UTF-8 character.
void CutUtf8(std::string& text, size_t max)
{
    if (text.size() <= max)
        return;
    // text[end] is the first byte to be dropped. If it continues a character, the cut moves back
    // to that character's first byte: with a three-byte character at 254 and a limit of 255, 254
    // bytes remain.
    size_t end = max;
    while (end > 0 && ((unsigned char)text[end] & 0xC0) == 0x80)
        --end;
    text.resize(end);
}
} // namespace

// Definition.

scnFeedbackDefinition::scnFeedbackDefinition(scnFeedbackHandler* handler) : m_pHandler(handler) {}

scnFeedbackDefinition::scnFeedbackDefinition(const char* id, scnFeedbackHandler* handler)
    : m_ID(id ? id : "")
    , m_pHandler(handler)
{
    s_DefaultColor(scnEFeedbackType_INFO, m_Color);
}

bool scnFeedbackDefinition::s_DefaultColor(s32 type, mgColor& out)
{
    switch (type)
    {
    case scnEFeedbackType_INFO:
        out = mgColor(0, 255, 0, 100);
        return true;
    case scnEFeedbackType_WARNING:
        out = mgColor(255, 180, 0, 100);
        return true;
    case scnEFeedbackType_ERROR:
        out = mgColor(255, 0, 0, 100);
        return true;
    case scnEFeedbackType_DEBUG:
        out = mgColor(200, 0, 200, 100);
        return true;
    default:
        return false;
    }
}

bool scnFeedbackDefinition::Parse(const oxXMLElement* element)
{
    // Every field is set anew, so parsing again leaves nothing from the earlier element. The
    // identifier comes first because the error messages below quote it. Bad values are logged and
    // do not make the parse fail.
    m_ID = ChildText(element, "ID");
    m_ShortText = ChildText(element, "ShortText");
    m_LongText = ChildText(element, "LongText");
    m_Icon = ChildText(element, "Icon");
    m_eType = scnEFeedbackType_INFO;
    if (HasChild(element, "Type"))
    {
        const oxString type = ChildText(element, "Type");
        u32 position = 0;
        if (!m_eType.ReadText(type, position))
            OX_ERROR(kFeedbackModule, "Feedback <%s>: Type <%s> is no feedback type", m_ID.c_str(), type.c_str());
    }
    m_iPriority = 0;
    if (HasChild(element, "Priority"))
    {
        const oxString text = ChildText(element, "Priority");
        char* end = nullptr;
        // strtoll sets errno on overflow but never clears it, so an old ERANGE would spoil a good
        // number.
        errno = 0;
        const long long value = std::strtoll(text.c_str(), &end, 10);
        // The value is parsed wider than it is stored: 3000000000 reads without error but exceeds
        // INT32_MAX, so it is logged and 0 stays. Text after the digits is ignored.
        if (end == text.c_str() || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
            OX_ERROR(kFeedbackModule, "Feedback <%s>: Priority <%s> is no 32-bit number; 0 is used", m_ID.c_str(),
                     text.c_str());
        else
            m_iPriority = (s32)value;
    }
    // An unset type has no colour of its own: it stays transparent black.
    m_Color = mgColor();
    if (m_eType.IsValid())
        s_DefaultColor(m_eType.GetValue(), m_Color);
    // Comes after the type's colour so that an explicit one replaces it; an unreadable one leaves
    // the type's colour in place.
    if (HasChild(element, "Color"))
    {
        const oxString text = ChildText(element, "Color");
        unsigned int argb = 0;
        if (std::sscanf(text.c_str(), "%x", &argb) == 1)
            m_Color = mgColor::FromARGB(argb);
        else
            OX_ERROR(kFeedbackModule, "Feedback <%s>: Color <%s> is no hexadecimal AARRGGBB", m_ID.c_str(),
                     text.c_str());
    }
    return true;
}

bool scnFeedbackDefinition::HasId(const char* id) const { return strcasecmp(m_ID.c_str(), id ? id : "") == 0; }

s32 scnFeedbackDefinition::GetMatchScore(const oxXMLElement* element) const
{
    // The scratch reading must not report: only the identifier is compared.
    const oxString id = ChildText(element, "ID");
    // An element without an identifier reads as empty text and so matches only a definition whose
    // own identifier is empty.
    return HasId(id.c_str()) ? 0 : -1;
}

const oxString& scnFeedbackDefinition::GetText(const scnFeedback* feedback) const
{
    // The reference points into the feedback or into this definition, so it must not be kept
    // beyond ReleaseMessage or the owner's life.
    if (feedback && feedback->GetMessage())
        return *feedback->GetMessage();
    return m_ShortText;
}

// Feedback.

scnFeedback::~scnFeedback() { ReleaseMessage(); }

bool scnFeedback::SetDefinition(scnFeedbackDefinition* definition)
{
    // The definition is only referred to; the destructor frees the message alone, so the
    // definition must outlive its use here.
    m_pDefinition = definition;
    return true;
}

bool scnFeedback::ReleaseMessage()
{
    delete m_pMessage;
    // Clearing the pointer makes a second release harmless and lets Format allocate again.
    m_pMessage = nullptr;
    return true;
}

bool scnFeedback::s_FormatText(const char* format, const std::vector<scnFeedbackArg>& args, oxString& out)
{
    std::vector<std::string> literals;
    std::vector<FormatDirective> directives;
    // All checks come before the output is written, which keeps it untouched on failure.
    if (!format || !ScanFormat(format, literals, directives) || directives.size() != args.size())
        return false;
    size_t i = 0;
    for (const scnFeedbackArg& arg : args)
        if (!KindMatches(directives[i++].m_cConversion, arg.m_eKind))
            return false;
    std::string text = literals[0];
    i = 0;
    for (const scnFeedbackArg& arg : args)
    {
        // Directive i stands between literals i and i + 1, so the index moves on between the two
        // additions.
        text += FormatOne(directives[i], arg);
        text += literals[++i];
        // Further pieces would be cut off anyway once the text has 256 bytes.
        if (text.size() >= E_MESSAGE_BUFFER)
            break;
    }
    CutUtf8(text, E_MESSAGE_BUFFER - 1);
    out = text.c_str();
    return true;
}

void scnFeedback::Format(u32 count, const std::vector<scnFeedbackArg>& args)
{
    (void)count;
    const char* format = m_pDefinition ? m_pDefinition->GetShortText().c_str() : "";
    // An existing string is reused, so a pointer from GetMessage stays valid across calls and sees
    // the new text.
    if (!m_pMessage)
        m_pMessage = new oxString();
    if (s_FormatText(format, args, *m_pMessage))
        return;
    OX_ERROR(kFeedbackModule, "Feedback <%s>: short text <%s> does not fit its %u arguments; kept unformatted",
             m_pDefinition ? m_pDefinition->GetID().c_str() : "", format, (u32)args.size());
    // Nothing is interpreted here: even "%%" stays as two characters.
    std::string text(format);
    CutUtf8(text, E_MESSAGE_BUFFER - 1);
    *m_pMessage = text.c_str();
}

// Default handler.

scnFeedbackDefinition* scnFeedbackDefaultHandler::CreateDefinition(const oxXMLElement* element)
{
    auto* definition = new scnFeedbackDefinition(this);
    if (!definition->Parse(element))
    {
        delete definition;
        return nullptr;
    }
    return definition;
}

bool scnFeedbackDefaultHandler::CreateFeedback(scnFeedback** f, scnFeedbackDefinition* definition)
{
    if (!f)
        return false;
    // A null *f asks for a new instance, which is handed to the caller through the same pointer.
    scnFeedback* feedback = *f;
    if (feedback)
        feedback->SetExternal(true);
    else
        feedback = new scnFeedback();
    feedback->SetDefinition(definition);
    *f = feedback;
    return true;
}
