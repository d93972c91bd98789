/*
 * Moves values between XML elements and a property tree, matching child elements to properties by
 * name. On reading, ReadNode walks the elements and the tree together, Normalise checks each text
 * against the variable's type and rewrites it, and the variable then parses that rewritten text. A
 * bad value marks the whole read as failed without stopping it. Writing is handed to the property
 * system's own serializer.
 */
#include "sbPropertyXML.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpValueTypes.h"
#include "mpXMLSerializer.h"
#include "oxString.h"
#include "oxXML.h"

namespace
{
std::string Trimmed(const char* text)
{
    std::string s(text ? text : "");
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Succeeds only when the whole text is one decimal integer within low to high; "12.5" and "12 3"
// fail because characters are left over. The result is written on success alone.
bool WholeInteger(const std::string& s, long long low, long long high, long long& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    const long long read = std::strtoll(s.c_str(), &end, 10);
    if (end == s.c_str() || *end || errno != 0 || read < low || read > high)
        return false;
    out = read;
    return true;
}

bool WholeFloat(const std::string& s, f32& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    const double read = std::strtod(s.c_str(), &end);
    // An overflowing text such as 1e400 comes back from strtod as infinity and is refused here, as
    // are "inf" and "nan".
    if (end == s.c_str() || *end || !std::isfinite(read))
        return false;
    out = (f32)read;
    return true;
}

// The element's text checked against the variable's type and rewritten in the
// form the property system reads back exactly; false when it does not fit.
bool Normalise(const mpBaseVariable& variable, const char* raw, std::string& out)
{
    if (variable.IsVector())
        return false;
    const std::string s = Trimmed(raw);
    char text[96];
    long long integer = 0;
    f32 value = 0.0f;
    switch (variable.GetType())
    {
    case mpEValueType_BOOL:
    {
        std::string word = s;
        for (char& c : word)
            c = (char)std::tolower((unsigned char)c);
        if (word == "1" || word == "true")
            out = "1";
        else if (word == "0" || word == "false")
            out = "0";
        else
            return false;
        return true;
    }
    case mpEValueType_U32:
        // -1 stands for the largest value, the counters' "none".
        if (!WholeInteger(s, -1, 0xFFFFFFFFll, integer))
            return false;
        // Written in signed form: 4294967295 and -1 both become "-1", and 3000000000 becomes
        // "-1294967296".
        std::snprintf(text, sizeof(text), "%d", (s32)(u32)integer);
        break;
    case mpEValueType_S32:
        if (!WholeInteger(s, -2147483648ll, 2147483647ll, integer))
            return false;
        std::snprintf(text, sizeof(text), "%d", (s32)integer);
        break;
    case mpEValueType_F32:
        if (!WholeFloat(s, value))
            return false;
        // Nine significant digits are enough for a 32-bit float to survive the trip through text
        // unchanged.
        std::snprintf(text, sizeof(text), "%.9g", (double)value);
        break;
    case mpEValueType_P3F:
    {
        // Three numbers, apart by blanks or commas.
        f32 values[3];
        const char* p = s.c_str();
        for (f32& v : values)
        {
            while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ',')
                ++p;
            char* end = nullptr;
            const double read = std::strtod(p, &end);
            if (end == p || !std::isfinite(read))
                return false;
            v = (f32)read;
            p = end;
        }
        // Commas are accepted between the numbers but not after the last: "1, 2,3" becomes "1 2
        // 3", while "1 2 3," fails on the comma and "1,2" fails for want of a third number.
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
        if (*p)
            return false;
        std::snprintf(text, sizeof(text), "%.9g %.9g %.9g", (double)values[0], (double)values[1], (double)values[2]);
        break;
    }
    default:
        // Other types get the raw text, blanks included, and are judged by FromString alone.
        out = raw ? raw : "";
        return true;
    }
    out = text;
    return true;
}

bool ReadNode(mpProperty& node, void* instance, const oxXMLElement* element, bool readOnlyToo)
{
    bool result = true;
    for (const oxXMLElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
    {
        mpProperty* son = node.FindSon(child->GetName());
        // An element that names no property is skipped with its whole subtree and does not fail
        // the read.
        if (!son)
            continue;
        if (mpBaseVariable* variable = son->GetVariable(instance))
        {
            if (readOnlyToo || !variable->HasFlag(mpEFlag_READONLY))
            {
                std::string text;
                if (!Normalise(*variable, child->GetData(), text))
                    result = false;
                else
                {
                    // The read-only flag is lifted just for the assignment, and all flags are put
                    // back as they were whether or not FromString succeeds.
                    const u8 flags = variable->GetFlags();
                    variable->ClearFlag(mpEFlag_READONLY);
                    // The call stands before "&& result" so that it still runs after an earlier
                    // failure; the recursion below relies on the same order.
                    result = variable->FromString(oxString(text.c_str())) && result;
                    variable->SetFlags(flags);
                }
            }
        }
        // Runs for a property with a value as well, since a node can hold both a value and sons.
        result = ReadNode(*son, instance, child, readOnlyToo) && result;
    }
    return result;
}
} // namespace

bool sbReadPropertiesXML(mpProperty* root, void* instance, const oxXMLElement* element, bool readOnlyToo)
{
    if (!root || !element)
        return false;
    return ReadNode(*root, instance, element, readOnlyToo);
}

bool sbWritePropertiesXML(mpProperty* root, void* instance, oxXMLElement* element)
{
    if (!root || !element)
        return false;
    return mpSerializeXML(*root, element, 2, instance);
}
