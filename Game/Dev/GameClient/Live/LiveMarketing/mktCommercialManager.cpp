/*
 * Reads a weighted advertisement list from XML, groups it by format and writes a drawn picture
 * into the name of a furniture mesh. Loading from a file and from text both end in
 * ReadCommercials, which checks each entry and replaces the contents of m_Formats. ApplyCommercial
 * later finds the mesh, and ChooseCommercial draws for it through s_Pick. Each draw advances
 * m_Random, so with a fixed seed the pictures depend on the order of the calls.
 */
#include "mktCommercialManager.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Parser.h"
#include "ggParamCommercialPicture.h"
#include "mgEngineDx.h"
#include "mktCommercial.h"
#include "oxMem.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxXML.h"
#include "sgNode.h"
#include "sgTypes.h"

namespace
{
const char* const k_szAdvertising = "f_mkt_pub";
const char* const k_szSeparator = "~$~";
const char* const k_szModule = "Marketing";

// The mesh nodes below the node, depth first in child order.
void MktCollectMeshes(sgNode& node, std::vector<sgNodePtr>& out)
{
    for (u32 i = 0; i < node.GetNbChild(); ++i)
        if (sgNodePtr child = node.GetChild(i))
        {
            if (child->GetClassID() == sgEObjectClassID_MESH)
                out.push_back(child);
            // A mesh is descended into as well, so meshes nested below another mesh are also
            // collected.
            MktCollectMeshes(*child, out);
        }
}

std::string MktLower(std::string text)
{
    for (char& c : text)
        c = (char)std::tolower((unsigned char)c);
    return text;
}

std::string MktTrim(const char* text)
{
    std::string s = text ? text : "";
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    // A non-blank character exists here, so the second search cannot fail. For " a b " first is 1
    // and the last is 3, giving the three characters "a b".
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The child of element whose whole name matches name without case, or null.
const oxXMLElement* MktFindChild(const oxXMLElement& element, const char* name)
{
    const std::string wanted = MktLower(name);
    for (u32 i = 0; i < element.GetChildCount(); ++i)
        if (const oxXMLElement* child = element.GetChild(i))
            if (MktLower(child->GetName()) == wanted)
                return child;
    return nullptr;
}

// The whole text as a finite number; false for anything else.
bool MktReadWeight(const std::string& text, f32& out)
{
    if (text.empty())
        return false;
    // strtod sets errno on a range error but never resets it, so a stale value would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The end check refuses trailing text such as "0.5x", and the upper bound keeps large values
    // within the range of f32.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value) || value > 1.0e30)
        return false;
    out = (f32)value;
    return true;
}
} // namespace

mktCommercialManager::mktCommercialManager()
{
    // The list does not depend on the engine; without an engine, parser or factory only the
    // registration below is skipped.
    LoadListFile(s_szListFile);
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ShaderDx11::Parser* parser = engine ? engine->GetShaderParser() : nullptr;
    if (ShaderDx11::ParamFactory* factory = parser ? parser->GetParamFactory() : nullptr)
        s_RegisterDefaultPicture(*factory);
}

bool mktCommercialManager::s_RegisterDefaultPicture(ShaderDx11::ParamFactory& factory)
{
    return ggParamCommercialPicture::s_Register(factory, s_szDefaultPicture);
}

mktCommercialManager::mktCommercialManager(u32 seed, const char* listFile) : m_Random(seed) { LoadListFile(listFile); }

// Defined here because the header only forward-declares mktCommercial, and the unique_ptrs need
// the complete type to delete it.
mktCommercialManager::~mktCommercialManager() { m_Formats.clear(); }

void mktCommercialManager::LoadListFile(const char* listFile)
{
    if (!listFile)
        return;
    oxXML xml;
    if (!xml.LoadFromFile(listFile))
    {
        OX_ERROR(k_szModule, "Could not load '%s'", listFile);
        return;
    }
    ReadCommercials(xml, listFile);
}

u32 mktCommercialManager::LoadCommercials(const char* text, u32 length, const char* source)
{
    // Cleared before parsing, so a text that fails to parse leaves no commercials from an earlier
    // load.
    m_Formats.clear();
    oxXML xml;
    if (!text || !xml.ParseText(text, length, nullptr, nullptr))
    {
        OX_ERROR(k_szModule, "Could not load '%s'", source ? source : "");
        return 0;
    }
    return ReadCommercials(xml, source);
}

u32 mktCommercialManager::ReadCommercials(const oxXML& xml, const char* source)
{
    m_Formats.clear();
    const char* name = source ? source : "";
    if (xml.GetChildCount() == 0 || !xml.GetChild(0))
    {
        OX_ERROR(k_szModule, "Could not load '%s'", name);
        return 0;
    }
    const oxXMLElement& list = *xml.GetChild(0);
    const u32 count = list.GetChildCount();
    if (count > s_uMaxCommercials)
        OX_ERROR(k_szModule, "'%s' holds %u commercials, only the first %u are read", name, count, s_uMaxCommercials);
    u32 kept = 0;
    for (u32 i = 0; i < count && i < s_uMaxCommercials; ++i)
    {
        const oxXMLElement* element = list.GetChild(i);
        if (!element)
            continue;
        const oxXMLElement* fileElement = MktFindChild(*element, "Filename");
        // Trimmed and lowered before the path check, so the name that was checked is exactly the
        // one stored.
        const std::string fileName = MktLower(MktTrim(fileElement ? fileElement->GetData() : nullptr));
        if (fileName.empty() || !oxIsConfinedPath(fileName))
        {
            OX_ERROR(k_szModule, "'%s': commercial %u has a file name outside \"Data/Commercials/\": '%s'", name, i,
                     fileName.c_str());
            continue;
        }
        f32 weight = 0.0f;
        const oxXMLElement* partElement = MktFindChild(*element, "Part");
        const std::string part = MktTrim(partElement ? partElement->GetData() : nullptr);
        // Zero and negative numbers parse but are refused here, so the running sum in s_Pick never
        // falls.
        if (!MktReadWeight(part, weight) || !(weight > 0.0f))
        {
            OX_ERROR(k_szModule, "'%s': commercial '%s' has a Part that is not a positive number: '%s'", name,
                     fileName.c_str(), part.c_str());
            continue;
        }
        auto commercial = std::make_unique<mktCommercial>(weight);
        if (!commercial->SetFilename(fileName))
        {
            OX_ERROR(k_szModule, "'%s': commercial '%s' has no format (no \"_\" in its name)", name, fileName.c_str());
            continue;
        }
        // The first commercial kept for a format creates its list, so no format has an empty one.
        m_Formats[commercial->GetFormat()].push_back(std::move(commercial));
        ++kept;
    }
    return kept;
}

s32 mktCommercialManager::s_Pick(const Commercials& commercials, f32 draw, f32& sum)
{
    sum = 0.0f;
    for (size_t i = 0; i < commercials.size(); ++i)
    {
        sum += commercials[i]->GetWeight();
        // With weights 0.5, 0.3 and 0.2, a draw of 0.6 passes 0.5 and stops at 0.8, index 1. The
        // comparison is strict, so a draw of exactly 0.5 also gives index 1.
        if (sum > draw)
            return (s32)i;
    }
    return -1;
}

std::string mktCommercialManager::ChooseCommercial(const char* furnitureName)
{
    const std::string furniture = furnitureName ? furnitureName : "";
    for (auto& [format, commercials] : m_Formats)
    {
        if (furniture.find(format) == std::string::npos)
            continue;
        f32 draw = m_Random.GetUnitFloat();
        // The cap leaves room for weights that total slightly less than 1: with a sum of 0.995
        // every draw still finds a commercial.
        if (draw > 0.99f)
            draw = 0.99f;
        f32 sum = 0.0f;
        const s32 chosen = s_Pick(commercials, draw, sum);
        if (chosen >= 0)
        {
            commercials[(size_t)chosen]->MarkChosen();
            return commercials[(size_t)chosen]->GetFilename();
        }
        // Reached only when the sum is not above the draw, so at most 0.99, and the condition is
        // false here. The loop then tries the next matching format with a new draw.
        OX_ASSERT_TEXT(sum >= 1.0f, k_szModule, "fPDM >= 1.0f", "Total PDM == %f instead of 1.0 for format '%s'",
                       (double)sum, format.c_str());
    }
    OX_ERROR(k_szModule, "Unable to choose a Commercial texture");
    return furniture;
}

void mktCommercialManager::ApplyCommercial(sgNode* node, const char* furnitureName)
{
    if (!node || !furnitureName)
        return;
    if (MktLower(furnitureName).find(k_szAdvertising) == std::string::npos)
        return;
    std::vector<sgNodePtr> meshes;
    MktCollectMeshes(*node, meshes);
    // The count is asserted before the empty check, so a graph without a mesh is reported too.
    OX_ASSERT_TEXT(meshes.size() == 1, "COMMERCIAL", "vpNodes.size() == 1",
                   "Bad furniture : '%s' should have one and only one mesh!", furnitureName);
    if (meshes.empty())
        return;
    std::string name;
    name.reserve(512);
    // When nothing can be chosen this is the furniture name itself, and the mesh is still renamed
    // with it.
    name = ChooseCommercial(furnitureName);
    name += k_szSeparator;
    // The old name is copied into the buffer before SetName replaces it: "abri_01.jpg" on a mesh
    // "Box" becomes "abri_01.jpg~$~Box".
    name += meshes.front()->GetName().c_str();
    meshes.front()->SetName(name.c_str());
}
