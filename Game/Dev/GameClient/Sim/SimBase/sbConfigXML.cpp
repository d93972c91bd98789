/*
 * Loads configuration documents and reads typed values out of them by element path. The readers
 * share one contract: 1 when the value was read, 0 when the element is missing, -1 when its text
 * does not parse, and the caller's variable is written only on 1, so a default set beforehand
 * survives. Another helper walks a path and creates the elements it lacks.
 */
#include "sbConfigXML.h"

#include "cbXMLBank.h"
#include "oxXML.h"

std::shared_ptr<oxXML> sbLoadConfigXML(const char* path)
{
    if (!path || !*path)
        return nullptr;
    std::shared_ptr<oxXML> document;
    if (cbXMLBank::s_HasInstance())
        document = cbXMLBank::s_GetInstance()->GetXML(path, false);
    else
    {
        document = std::make_shared<oxXML>();
        if (!document->LoadFromFile(path))
            return nullptr;
    }
    // A document without a root element counts as a failed load, so callers get either null or
    // something to read.
    if (!document || !document->GetFirstChild())
        return nullptr;
    return document;
}

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "oxFixedString.h"

namespace
{
const char* TextAt(const oxXMLElement* element, const char* path)
{
    if (!element || !path)
        return nullptr;
    const oxXMLElement* found = element->FindPath(path);
    if (!found)
        return nullptr;
    const char* text = found->GetData();
    // Null means the element is missing, while an element without text gives an empty string. The
    // number and bool readers therefore answer 0 for the first and -1 for the second.
    return text ? text : "";
}

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    return p;
}

bool AtEnd(const char* p) { return *SkipBlanks(p) == 0; }
} // namespace

s32 sbReadXMLValue(const oxXMLElement* element, const char* path, u32& value)
{
    const char* text = TextAt(element, path);
    if (!text)
        return 0;
    text = SkipBlanks(text);
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it, so an old error would otherwise reject
    // a good number.
    errno = 0;
    const long long read = std::strtoll(text, &end, 10);
    // -1 stands for the largest value, as the counters' "none" marker.
    if (end == text || !AtEnd(end) || errno != 0 || read < -1 || read > 0xFFFFFFFFll)
        return -1;
    // The cast wraps -1 to 4294967295. Text " 42 " gives 42, while "42x" and "-2" are refused with
    // value untouched.
    value = (u32)read;
    return 1;
}

s32 sbReadXMLValue(const oxXMLElement* element, const char* path, s32& value)
{
    const char* text = TextAt(element, path);
    if (!text)
        return 0;
    text = SkipBlanks(text);
    char* end = nullptr;
    errno = 0;
    const long long read = std::strtoll(text, &end, 10);
    if (end == text || !AtEnd(end) || errno != 0 || read < -2147483648ll || read > 2147483647ll)
        return -1;
    value = (s32)read;
    return 1;
}

s32 sbReadXMLValue(const oxXMLElement* element, const char* path, f32& value)
{
    const char* text = TextAt(element, path);
    if (!text)
        return 0;
    text = SkipBlanks(text);
    char* end = nullptr;
    const double read = std::strtod(text, &end);
    if (end == text || !AtEnd(end))
        return -1;
    value = (f32)read;
    return 1;
}

s32 sbReadXMLValue(const oxXMLElement* element, const char* path, bool& value)
{
    const char* text = TextAt(element, path);
    if (!text)
        return 0;
    std::string word(SkipBlanks(text));
    while (!word.empty() && (word.back() == ' ' || word.back() == '\t' || word.back() == '\r' || word.back() == '\n'))
        word.pop_back();
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : word)
        c = (char)std::tolower((unsigned char)c);
    if (word == "1" || word == "true")
        value = true;
    else if (word == "0" || word == "false")
        value = false;
    else
        return -1;
    return 1;
}

s32 sbReadXMLValue(const oxXMLElement* element, const char* path, oxFixedString& value)
{
    const char* text = TextAt(element, path);
    if (!text)
        return 0;
    // The text is copied as it stands, blanks included, and an empty element still counts as read.
    value = text;
    return 1;
}

oxXMLElement* sbFindOrAddXMLPath(oxXMLElement* element, const char* path)
{
    if (!element || !path)
        return nullptr;
    std::string rest(path);
    oxXMLElement* current = element;
    while (!rest.empty())
    {
        // Both slashes separate names, and empty pieces are skipped: "/A//B\C" visits A, B and C.
        // An empty path returns the starting element itself.
        const size_t cut = rest.find_first_of("/\\");
        const std::string name = rest.substr(0, cut);
        rest = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
        if (name.empty())
            continue;
        oxXMLElement* child = current->FindPath(name.c_str());
        current = child ? child : current->AddChild(name.c_str());
    }
    return current;
}
