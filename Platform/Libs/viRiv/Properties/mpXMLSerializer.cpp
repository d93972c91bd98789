#include "mpXMLSerializer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

#include "mpBaseVariable.h"
#include "mpGenre.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "mpRestriction.h"
#include "mpRestrictionManager.h"
#include "oxLog.h"
#include "oxString.h"
#include "oxXML.h"

namespace
{
const char kCDataOpen[] = "<![CDATA[ ";
const char kCDataClose[] = " ]]>";
const char kCDataStart[] = "<![CDATA[";

bool XMLSerializerIsWriting(s32 mode) { return mode == 2 || mode == 3; }

void XMLSerializerSetAttribute(oxXMLElement* element, const char* name, const char* value)
{
    if (oxXMLAttribute* attribute = element->FindAttribute(name))
        attribute->SetValue(value);
    else
        element->AddAttribute(name, value);
}

// A "]]>" inside the value would end the section early: it is cut between the two
// brackets into two sections, which read back as one text.
std::string WrapCData(const std::string& text)
{
    std::string out = kCDataOpen;
    size_t start = 0;
    for (;;)
    {
        const size_t found = text.find("]]>", start);
        if (found == std::string::npos)
            break;
        out.append(text, start, found + 2 - start);
        out += "]]><![CDATA[";
        start = found + 2;
    }
    out.append(text, start, std::string::npos);
    out += kCDataClose;
    return out;
}

// The element text as the writer stored it: CDATA markers (when the text came back with
// them) are removed and split sections joined.
std::string UnwrapCData(const std::string& text)
{
    static const std::string open = kCDataStart;
    static const std::string close = "]]>";
    if (text.compare(0, open.size(), open) != 0 || text.size() < open.size() + close.size() ||
        text.compare(text.size() - close.size(), close.size(), close) != 0)
        return text;
    std::string out;
    size_t pos = 0;
    while (pos < text.size())
    {
        if (text.compare(pos, open.size(), open) != 0)
            return text; // not made of sections only
        const size_t start = pos + open.size();
        const size_t end = text.find(close, start);
        if (end == std::string::npos)
            return text;
        out.append(text, start, end - start);
        pos = end + close.size();
    }
    // One blank was added on each side when written.
    if (!out.empty() && out.front() == ' ')
        out.erase(0, 1);
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}
} // namespace

namespace
{
// One element's text read into the variable. The text passes through the caller's
// buffer, which a walk over many elements reuses instead of making a string for each.
bool XMLSerializerReadVariable(mpBaseVariable& variable, oxXMLElement* element, oxString& text)
{
    // Files load whatever the restriction or the read-only flag say.
    const mpRestrictionPtr restriction = variable.GetRestriction();
    const u8 flags = variable.GetFlags();
    if (restriction)
        variable.SetRestriction(mpRestrictionPtr());
    variable.ClearFlag(mpEFlag_READONLY);
    // The whole text, however long it is; only a text opening a CDATA section is unwrapped.
    const char* data = element->GetData();
    const bool copied = std::strncmp(data, kCDataStart, sizeof(kCDataStart) - 1) == 0
                            ? text.Assign(UnwrapCData(data).c_str())
                            : text.Assign(data);
    if (!copied)
        text.Clear(); // no room for the text: read as empty, never as the previous one
    const bool result = variable.FromString(text);
    if (restriction)
        variable.SetRestriction(restriction);
    variable.SetFlags(flags);
    return result;
}
} // namespace

bool mpSerializeVariableXML(mpBaseVariable& variable, oxXMLElement* element, s32 mode)
{
    if (!element)
        return false;
    if (XMLSerializerIsWriting(mode))
    {
        oxString text;
        if (!variable.ToString(text))
            return false;
        if (variable.HasFlag(mpEFlag_INHERITED))
            return false;
        std::string value = text.IsEmpty() ? std::string("\"\"") : std::string(text.c_str());
        if (variable.HasFlag(mpEFlag_CDATA))
            value = WrapCData(value);
        element->SetData(value.c_str());
        if (mode == 3)
        {
            XMLSerializerSetAttribute(element, "Type", variable.GetTypeName());
            char flags[16];
            snprintf(flags, sizeof(flags), "%u", (unsigned)variable.GetFlags());
            XMLSerializerSetAttribute(element, "Flag", flags);
            if (mpRestrictionPtr restriction = variable.GetRestriction())
                restriction->SerializeXML(element, 3);
        }
        return true;
    }
    oxString text;
    return XMLSerializerReadVariable(variable, element, text);
}

namespace
{
bool XMLSerializerWriteNode(mpProperty& node, oxXMLElement* element, s32 mode, void* instance)
{
    if (mpBaseVariable* variable = node.GetVariable(instance))
        mpSerializeVariableXML(*variable, element, mode);
    if (mode == 3 && !node.GetHelp().IsEmpty())
        XMLSerializerSetAttribute(element, "Help", node.GetHelp().c_str());
    mpFlagNotSetPredicate notInherited(mpEFlag_INHERITED);
    if (!node.HasDescendantVariable(instance, &notInherited, nullptr))
        return true;
    for (s32 i = 0; i < node.GetChildCount(); ++i)
    {
        mpProperty* son = node.GetChild(i);
        if (!son)
            continue;
        mpBaseVariable* sonVariable = son->GetVariable(instance);
        const bool ownValue = sonVariable && !sonVariable->HasFlag(mpEFlag_INHERITED);
        if (!ownValue && !son->HasDescendantVariable(instance, &notInherited, nullptr))
            continue;
        oxXMLElement* child = element->AddChild(son->GetName().c_str());
        if (!child || !XMLSerializerWriteNode(*son, child, mode, instance))
            return false;
    }
    return true;
}

mpBaseVariable* XMLSerializerCreateVariableFor(const oxXMLElement& element, const oxVString& path)
{
    mpBaseVariable* variable = nullptr;
    mpPropertyManager* manager = mpPropertyManager::s_GetInstance();
    const oxXMLAttribute* type = element.FindAttribute("Type");
    if (type && manager)
        variable = manager->CreateVariable(type->GetValue());
    if (!variable && manager && manager->GetFallbackCreator())
        variable = manager->GetFallbackCreator()(path);
    if (!variable)
        variable = mpNewObject<mpDynVariable<oxString>>(MP_SOURCE_LINE, 0u);
    return variable;
}

bool IsLimit(const mpBaseRestriction& restriction)
{
    const s32 kind = restriction.GetKind();
    return kind == mpERestrictionKind_LIMIT_F32 || kind == mpERestrictionKind_LIMIT_S32 ||
           kind == mpERestrictionKind_LIMIT_U32;
}

// A text, or an attribute other than "Help".
bool DescribesValue(const oxXMLElement& element)
{
    if (*element.GetData())
        return true;
    for (u32 i = 0; i < element.GetAttributeCount(); ++i)
        if (strcmp(element.GetAttribute(i)->GetName(), "Help") != 0)
            return true;
    return false;
}

// Whether a child element's name is one of the caller's (null-terminated list, without case;
// "Name*" for every name starting with "Name").
bool IsHandledName(const char* name, const char* const* handled)
{
    for (const char* const* h = handled; h && *h; ++h)
    {
        const size_t n = std::strlen(*h);
        if (n > 0 && (*h)[n - 1] == '*' ? strncasecmp(name, *h, n - 1) == 0 : strcasecmp(name, *h) == 0)
            return true;
    }
    return false;
}

bool XMLSerializerReadNode(mpProperty& node, oxXMLElement* element, s32 mode, void* instance, oxString& text,
                           std::vector<const oxXMLElement*>* unknown = nullptr, const char* const* handled = nullptr)
{
    bool result = true; // damaged data fail the read; what is sound is still read
    if (mpBaseVariable* variable = node.GetVariable(instance))
        XMLSerializerReadVariable(*variable, element, text);
    for (oxXMLElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
    {
        mpProperty* son = node.FindSon(child->GetName());
        if (!son)
        {
            if (mode != 1)
            {
                if (unknown && !IsHandledName(child->GetName(), handled))
                    unknown->push_back(child);
                continue;
            }
            oxVString path;
            node.GetPathComponents(path);
            path.push_back(oxString(child->GetName()));
            if (const oxXMLAttribute* kind = child->FindAttribute("Restriction"))
                if (mpRestrictionManager* restrictions = mpRestrictionManager::s_GetInstance())
                    if (mpRestrictionPtr restriction = restrictions->CreateRestriction(kind->GetValue()))
                    {
                        // A kind whose data are missing would refuse every value (the kind
                        // reported it); a Limit opens its missing side and stays useful.
                        const bool whole = restriction->SerializeXML(child, 1);
                        if (whole || IsLimit(*restriction))
                            restrictions->AddRestriction(path, restriction);
                        result = result && whole;
                    }
            son = node.AddSon(child->GetName(), nullptr);
            if (!son)
                continue;
            // Mode 3 writes "Help" for branches too: help alone does not make a value.
            if (DescribesValue(*child))
            {
                if (mpBaseVariable* variable = XMLSerializerCreateVariableFor(*child, path))
                {
                    s32 flag = 0;
                    if (oxXML::ReadS32(child->FindAttribute("Flag"), flag))
                        variable->SetFlag((u32)flag & 0xFFu);
                    if (child->GetIncludeLevel() > 0)
                        variable->SetFlag(mpEFlag_INHERITED);
                    son->SetVariable(variable, &path);
                }
            }
            if (const oxXMLAttribute* help = child->FindAttribute("Help"))
                son->SetHelp(help->GetValue());
        }
        if (!XMLSerializerReadNode(*son, child, mode, instance, text, unknown))
            return false;
    }
    return result;
}

// The keys already warned about ("file|line|key"), so that a file read again warns no more.
std::set<std::string>& WarnedKeys()
{
    static std::set<std::string> s_Keys;
    return s_Keys;
}
std::mutex& WarnedKeysLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}
} // namespace

bool mpSerializeXML(mpProperty& node, oxXMLElement* element, s32 mode, void* instance)
{
    if (!element)
        return false;
    if (XMLSerializerIsWriting(mode))
        return XMLSerializerWriteNode(node, element, mode, instance);
    oxString text;
    return XMLSerializerReadNode(node, element, mode, instance, text);
}

namespace
{
// The root of the iterator's tree; null for an iterator on nothing.
mpProperty* IteratorRoot(mpIterator& iterator)
{
    mpProperty* root = iterator.IsValid() ? iterator.GetCurrentNode() : nullptr;
    while (root && root->GetParent())
        root = root->GetParent();
    return root;
}
} // namespace

bool mpIteratorSerializeXML(mpIterator& iterator, oxXMLElement* element, s32 mode)
{
    mpProperty* root = IteratorRoot(iterator);
    return root && mpSerializeXML(*root, element, mode, iterator.GetInstance());
}

bool mpReadXMLWarningUnknownKeys(mpIterator& iterator, oxXMLElement* element, const char* const* handled)
{
    mpProperty* root = IteratorRoot(iterator);
    if (!root || !element)
        return false;
    oxString text;
    std::vector<const oxXMLElement*> unknown;
    const bool read = XMLSerializerReadNode(*root, element, 0, iterator.GetInstance(), text, &unknown, handled);
    for (const oxXMLElement* key : unknown)
    {
        oxString path;
        key->GetPath(path);
        const oxXML* document = key->GetDocument();
        std::string file = document && !document->GetFileName().IsEmpty() ? document->GetFileName().c_str() : "text";
        // The file layer's key of a cached file has backslashes: shown as a path is written.
        std::replace(file.begin(), file.end(), '\\', '/');
        if (key->GetIncludeLevel() > 0)
            file = "a file that \"" + file + "\" includes";
        else
            file = "\"" + file + "\"";
        {
            std::lock_guard<std::mutex> guard(WarnedKeysLock());
            if (!WarnedKeys().insert(file + "|" + std::to_string(key->GetLine()) + "|" + path.c_str()).second)
                continue;
        }
        OX_WARNING("PROPERTIES",
                   "The key \"%s\" in %s (line %u) is read by no part of the game (is it misspelt?); it "
                   "is ignored",
                   path.c_str(), file.c_str(), key->GetLine());
    }
    return read;
}

bool mpIteratorSerializeXMLFile(mpIterator& iterator, const char* fileName, s32 mode, oxEPathType pathType)
{
    if (!iterator.IsValid())
        return false;
    oxXML document;
    if (!XMLSerializerIsWriting(mode))
    {
        if (!document.LoadFromFile(fileName, nullptr, nullptr, pathType))
            return false;
        return mpIteratorSerializeXML(iterator, &document, mode);
    }
    if (!mpIteratorSerializeXML(iterator, &document, mode))
        return false;
    return document.SaveToFile(fileName, true, oxEXMLOutput_INDENTED, pathType);
}
