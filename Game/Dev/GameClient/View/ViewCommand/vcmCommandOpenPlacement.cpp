/*
 * Turns a placement text into a design class path with options and hands both to the placement
 * cursor, or puts that cursor away. The fields are filled in two ways: Init normalises a text
 * given to the command, while Serialize takes a record with the spelling it was saved in. For that
 * reason CanReplay and Execute compare words without case, and CanReplay makes its own folder test
 * instead of relying on the one in Init.
 */
#include "vcmCommandOpenPlacement.h"

#include <cctype>
#include <string>

#include "ceEntityManager.h"
#include "cmeMessage.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxXML.h"
#include "vbViewMessenger.h"
#include "vcmCommandText.h"
#include "vcmViewReceivers.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandOpenPlacement, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandOpenPlacement)

void vcmCommandOpenPlacement::s_FillPropertySet(mpPropertySet<vcmCommandOpenPlacement>& set)
{
    set.AddVariable("PlacementClass", &vcmCommandOpenPlacement::m_strPlacementClass, 0, "");
    // Serialize looks for the child element by this same name, so the two spellings have to change
    // together.
    set.AddVariable("PlacementOptions", &vcmCommandOpenPlacement::m_strPlacementOptions, 0, "");
}

// A missing element or child counts as success, since there is nothing to add; only a failed write
// gives false, and the value is then left as it was.
bool vcmReadElementsAsText(oxXMLElement* element, const char* childName, oxString& value)
{
    oxXMLElement* child = element ? element->FindPath(childName) : nullptr;
    // A child holding only text was read by the property system already;
    // appending it again would double the value.
    if (!child || !child->GetFirstChild())
        return true;
    oxString text;
    if (!child->Write(text, false, 0, oxEXMLOutput_INDENTED))
        return false;
    value += text;
    return true;
}

vcmCommandOpenPlacement::vcmCommandOpenPlacement(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

// Only the descriptor is handed on: the clone starts with an empty class and empty options, to be
// filled by Init or Serialize.
ccmCommand* vcmCommandOpenPlacement::Clone() { return OX_NEW(E_POOL) vcmCommandOpenPlacement(m_pDesc); }

// Example: "\Houses\A.xml" becomes "/houses/a.xml", loses its leading separator and is stored as
// "data/design/houses/a.xml". The fields are written only after the checks, so a refused text
// leaves the earlier values in place.
bool vcmCommandOpenPlacement::Init(const oxString* first, const oxString* second)
{
    if (!first || first->IsEmpty())
        return false;
    std::string path(first->c_str());
    for (char& c : path)
        c = c == '\\' ? '/' : (char)tolower((unsigned char)c);
    // These words have to be caught before the folder is put in front, or "close" would become
    // "data/design/close". The options are not touched here.
    if (path == "close" || path == "validate")
    {
        m_strPlacementClass = path.c_str();
        return true;
    }
    if (!path.empty() && path[0] == '/')
        path.erase(0, 1);
    if (path.find("data/design/") == std::string::npos)
        path = "data/design/" + path;
    // The text comes from a tool, a script or a command file: a class outside the design
    // folder (a ".." part, a drive or stream name) is refused and nothing is kept.
    if (!oxIsConfinedPath(path))
    {
        OX_ERROR("VIEWCOMMAND", "vcmCommandOpenPlacement::Init : design path <%s> leaves the data folder, refused",
                 path.c_str());
        return false;
    }
    m_strPlacementClass = path.c_str();
    m_strPlacementOptions = second ? second->c_str() : "";
    return true;
}

// The base class has to load first, because the element text is appended to what it read. The
// helper stands on the left of the && so that it runs even when the base class reported a failure.
bool vcmCommandOpenPlacement::Serialize(oxXMLElement* element, bool load)
{
    bool result = ccmCommand::Serialize(element, load);
    if (load)
        result = vcmReadElementsAsText(element, "PlacementOptions", m_strPlacementOptions) && result;
    return result;
}

bool vcmCommandOpenPlacement::CanReplay(oxString& reason)
{
    const char* name = m_strPlacementClass.c_str();
    if (vcmEqualsNoCase(name, "close") || vcmEqualsNoCase(name, "validate"))
        return true;
    // The lower-case copy serves the folder and confinement tests only; the lookups below use the
    // name as recorded.
    std::string lower(name);
    for (char& c : lower)
        c = c == '\\' ? '/' : (char)std::tolower((unsigned char)c);
    static const std::string s_Folder = "data/design/";
    // The strict size test refuses the bare folder: "data/design/" names no class.
    if (lower.size() > s_Folder.size() && lower.compare(0, s_Folder.size(), s_Folder) == 0 && oxIsConfinedPath(lower))
    {
        // The entity manager knows prototypes made in memory too, and loads the file once
        // for the placement that follows; without one, the design file has to exist.
        ceEntityManager* entities = ceEntityManager::s_FindInstance();
        if (entities ? entities->GetPrototype(name) != nullptr : oxFileFunc::FileExist(m_strPlacementClass))
            return true;
    }
    reason = "no design class <";
    reason += name;
    reason += "> to open a placement for";
    return false;
}

bool vcmCommandOpenPlacement::Execute()
{
    vcmViewReceivers& receivers = GetReceivers();
    if (vcmEqualsNoCase(m_strPlacementClass.c_str(), "close"))
    {
        // The play cursor is set only if the placement cursor is the current one, so closing does
        // not take away another cursor in use.
        receivers.SetCursorActive(vcmECursorKind_PLACEMENT, false);
        if (receivers.GetCurrentCursorKind() == vcmECursorKind_PLACEMENT)
            receivers.SetCursor(vcmECursorKind_PLAY);
        return true;
    }
    // The class and options are handed over before the message goes out, so that they are in place
    // when the change to the placement cursor is handled.
    receivers.SetPlacementCursorClass(m_strPlacementClass, m_strPlacementOptions);
    cmeMessage message(vbEMessageType_REQUESTCURSORCHANGE);
    message.m_Name = "PLACEMENT";
    SendViewMessage(message);
    return true;
}
