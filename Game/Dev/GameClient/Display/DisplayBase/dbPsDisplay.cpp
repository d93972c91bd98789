/*
 * Fills the display section of a prototype from XML or from a binary stream, and hands its models
 * and texts to callers. Create copies the child texts it finds, so the header's defaults stay for
 * missing ones. Serialize passes the same fields in a fixed order gated by a version number, with
 * the property set serving as the format of version 0. Both store values as they come; the rules
 * sit in the getters, which match the foundation model to its switch, filter the web links and
 * pick the model for a construction state.
 */
#include "dbPsDisplay.h"

#include <cstring>

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"

namespace
{
// The text goes through a local, so value keeps its default when the child is missing.
void ReadText(const oxXMLElement* element, const char* path, oxString& value)
{
    oxString text;
    if (element->GetChildText(path, text))
        value = text;
}

// Just "1" and "true" in any letter case switch on; other text, such as "yes", switches off. A
// missing child leaves the default, so "Fundament/Use" stays true unless the XML says otherwise.
void ReadBool(const oxXMLElement* element, const char* path, bool& value)
{
    oxString text;
    if (element->GetChildText(path, text))
        value = std::strcmp(text.c_str(), "1") == 0 || strcasecmp(text.c_str(), "true") == 0;
}

// Web addresses of prototypes are workshop data: only secure links reach the interface.
bool IsSecureLink(const oxString& url) { return std::strncmp(url.c_str(), "https://", 8) == 0; }

// Serves both directions: saving writes 1 or 0, and loading takes a non-zero byte as true.
bool Flag(oxStreamIO& stream, bool& value)
{
    u8 byte = value ? 1 : 0;
    const bool ok = stream.SerializeU8(byte) == 1;
    value = byte != 0;
    return ok;
}
} // namespace

CE_IMPLEMENT_SECTION_PROPERTIES(dbPsDisplay, cePrototypeSection)

void dbPsDisplay::s_FillPropertySet(mpPropertySet<dbPsDisplay>& set)
{
    // The paths are those Create reads with "Display/" in front, so a new field needs an entry
    // here, a read in Create and a step in Serialize.
    set.AddVariable("Display/Model", &dbPsDisplay::m_sModel, mpEFlag_NONE, "");
    set.AddVariable("Display/Placeholder", &dbPsDisplay::m_sPlaceholder, mpEFlag_NONE, "");
    set.AddVariable("Display/Fundament/Model", &dbPsDisplay::m_sFundamentModel, mpEFlag_NONE, "");
    set.AddVariable("Display/Thumb", &dbPsDisplay::m_sThumb, mpEFlag_NONE, "");
    set.AddVariable("Display/EditModeOnly", &dbPsDisplay::m_bEditModeOnly, mpEFlag_NONE, "");
    set.AddVariable("Display/Fundament/Use", &dbPsDisplay::m_bFundamentUse, mpEFlag_NONE, "");
    set.AddVariable("Display/SelectionLayer", &dbPsDisplay::m_sSelectionLayer, mpEFlag_NONE, "");
    set.AddVariable("Display/MKT/WebLink1Name", &dbPsDisplay::m_sWebLink1Name, mpEFlag_NONE, "");
    set.AddVariable("Display/MKT/WebLink1URL", &dbPsDisplay::m_sWebLink1Url, mpEFlag_NONE, "");
    set.AddVariable("Display/MKT/WebLink2Name", &dbPsDisplay::m_sWebLink2Name, mpEFlag_NONE, "");
    set.AddVariable("Display/MKT/WebLink2URL", &dbPsDisplay::m_sWebLink2Url, mpEFlag_NONE, "");
    set.AddVariable("Display/MKT/Description", &dbPsDisplay::m_sDescription, mpEFlag_NONE, "");
    set.AddVariable("Display/PlacementModel", &dbPsDisplay::m_sPlacementModel, mpEFlag_NONE, "");
}

dbPsDisplay::dbPsDisplay() { BindPool("DISPLAY"); }
dbPsDisplay::~dbPsDisplay() = default;

bool dbPsDisplay::Create(oxXML*, oxXMLElement* element)
{
    if (!element)
        return true;
    ReadText(element, "Model", m_sModel);
    ReadText(element, "Placeholder", m_sPlaceholder);
    ReadText(element, "Fundament/Model", m_sFundamentModel);
    ReadText(element, "Thumb", m_sThumb);
    ReadBool(element, "EditModeOnly", m_bEditModeOnly);
    ReadBool(element, "Fundament/Use", m_bFundamentUse);
    ReadText(element, "SelectionLayer", m_sSelectionLayer);
    ReadText(element, "MKT/WebLink1Name", m_sWebLink1Name);
    ReadText(element, "MKT/WebLink1URL", m_sWebLink1Url);
    ReadText(element, "MKT/WebLink2Name", m_sWebLink2Name);
    ReadText(element, "MKT/WebLink2URL", m_sWebLink2Url);
    ReadText(element, "MKT/Description", m_sDescription);
    ReadText(element, "PlacementModel", m_sPlacementModel);
    return true;
}

bool dbPsDisplay::Serialize(oxStreamIO& stream)
{
    // 6 is the newest layout handled below. Fields are found by position, so a new one needs a
    // higher number and its own step at the end.
    cbSerializeTag tag(stream, 6);
    const u16 version = tag.GetVersion();
    if (version == 0)
    {
        // The oldest data: the section's properties as a tree.
        mpIterator iterator;
        GetIterator(iterator);
        return iterator.IsValid() && iterator.SerializeAll(stream, stream.IsLoading() ? 0 : 3);
    }
    // Version 1 data ends with these five fields. The && chain stops at the first failure, and ok
    // keeps the later steps from running after it.
    bool ok = m_sModel.SerializeStr(stream) && m_sPlaceholder.SerializeStr(stream) && Flag(stream, m_bFundamentUse) &&
              m_sFundamentModel.SerializeStr(stream) && Flag(stream, m_bEditModeOnly);
    // Data of version 4 passes this step and the next two, then skips the placement model and the
    // second link, which keep what they held.
    if (ok && version >= 2)
        ok = m_sThumb.SerializeStr(stream);
    if (ok && version >= 3)
        ok = m_sSelectionLayer.SerializeStr(stream);
    if (ok && version >= 4)
        ok = m_sWebLink1Name.SerializeStr(stream) && m_sWebLink1Url.SerializeStr(stream) &&
             m_sDescription.SerializeStr(stream);
    if (ok && version >= 5)
        ok = m_sPlacementModel.SerializeStr(stream);
    if (ok && version >= 6)
        ok = m_sWebLink2Name.SerializeStr(stream) && m_sWebLink2Url.SerializeStr(stream);
    return ok;
}

const oxString* dbPsDisplay::GetFundamentModel()
{
    const bool named = m_sFundamentModel.c_str() && m_sFundamentModel.c_str()[0] != 0 && !m_sFundamentModel.IsEmpty();
    // The switch wins over the name, and the two consistent combinations are left alone. The
    // change stays in the member, so a later save writes the adjusted name, and calling again
    // alters nothing further.
    if (named && !m_bFundamentUse)
        m_sFundamentModel = "";
    else if (!named && m_bFundamentUse)
        m_sFundamentModel = kDefaultFundamentModel;
    return &m_sFundamentModel;
}

bool dbPsDisplay::GetMarketing(dbPsDisplayMarketing& out) const
{
    if (m_sWebLink1Name.IsEmpty() || m_sWebLink1Url.IsEmpty())
        return false;
    if (!IsSecureLink(m_sWebLink1Url))
    {
        OX_ERROR("DISPLAY", "dbPsDisplay: web link <%s> is not an https address, the marketing texts are dropped",
                 m_sWebLink1Url.c_str());
        return false;
    }
    out.m_sWebLink1Name = m_sWebLink1Name;
    out.m_sWebLink1Url = m_sWebLink1Url;
    out.m_sDescription = m_sDescription;
    // Cleared first so that a reused record does not keep an old second link when the new one is
    // dropped.
    out.m_sWebLink2Name = oxString();
    out.m_sWebLink2Url = oxString();
    // An empty second address is no error: it is copied along with its name, so a caller can get a
    // name without an address.
    if (!m_sWebLink2Url.IsEmpty() && !IsSecureLink(m_sWebLink2Url))
        OX_ERROR("DISPLAY", "dbPsDisplay: web link <%s> is not an https address, it is dropped",
                 m_sWebLink2Url.c_str());
    else
    {
        out.m_sWebLink2Name = m_sWebLink2Name;
        out.m_sWebLink2Url = m_sWebLink2Url;
    }
    return true;
}

const oxString* dbPsDisplay::GetModelForState(const s32* constructionState) const
{
    // State 0 with a placement model named gives that model; state 0 without one, state 1 or a
    // null pointer gives the normal model. The null test must come first, as the state is
    // dereferenced next.
    const bool placement = constructionState && *constructionState == 0 && !m_sPlacementModel.IsEmpty();
    return placement ? &m_sPlacementModel : &m_sModel;
}
