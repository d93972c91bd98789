/*
 * Drives the layer display from a text. Init accepts "Layer" or "LayerAdd" and stores the second
 * text unparsed; Execute splits it and either shows or hides a layer or sets the richness. Since
 * parsing waits until Execute, a malformed text is not refused by Init.
 */
#include "vcmCommandDisplaySimInfo.h"

#include <string>
#include <vector>

#include "mmText.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxString.h"
#include "vcmCommandText.h"
#include "vcmViewReceivers.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandDisplaySimInfo, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandDisplaySimInfo)

void vcmCommandDisplaySimInfo::s_FillPropertySet(mpPropertySet<vcmCommandDisplaySimInfo>& set)
{
    set.AddVariable("InfoType", &vcmCommandDisplaySimInfo::m_eInfoType, 0, "");
    set.AddVariable("InfoName", &vcmCommandDisplaySimInfo::m_InfoName, 0, "");
}

vcmCommandDisplaySimInfo::vcmCommandDisplaySimInfo(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

ccmCommand* vcmCommandDisplaySimInfo::Clone() { return OX_NEW(E_POOL) vcmCommandDisplaySimInfo(m_pDesc); }

bool vcmCommandDisplaySimInfo::Init(const oxString* first, const oxString* second)
{
    if (!first || !second)
        return false;
    if (vcmEqualsNoCase(first->c_str(), "Layer"))
        m_eInfoType = vcmECommandDisplaySimInfoType_LAYER;
    else if (vcmEqualsNoCase(first->c_str(), "LayerAdd"))
        m_eInfoType = vcmECommandDisplaySimInfoType_LAYERADD;
    else
        return false;
    m_InfoName = second->c_str();
    return true;
}

bool vcmCommandDisplaySimInfo::Execute()
{
    switch (m_eInfoType.GetValue())
    {
    case vcmECommandDisplaySimInfoType_LAYER:
        return ShowLayer();
    case vcmECommandDisplaySimInfoType_LAYERADD:
        return AddLayerOptions();
    default:
        return false;
    }
}

// The text is "name;mode;visible" with an optional fourth piece for the gradient; fewer than three
// pieces hide the layer. For a layer of transport type, "bus;PlacementPreview;true" shows "bus" in
// mode "LayerTransportPreview" with the layer's own gradient, and a fourth piece "0.5" replaces
// that gradient. An unknown layer name changes nothing and still returns true.
bool vcmCommandDisplaySimInfo::ShowLayer()
{
    vcmViewReceivers& receivers = GetReceivers();
    std::vector<std::string> items;
    vcmSplitPieces(m_InfoName.c_str(), ';', items);
    if (items.size() < 3)
    {
        receivers.HideLayer();
        return true;
    }
    const bool visible = vcmEqualsNoCase(items[2].c_str(), "true");
    vcmLayerInfo layer;
    if (!receivers.FindLayer(items[0].c_str(), layer))
        return true;
    f32 gradient = layer.m_fGradient;
    if (items.size() > 3)
    {
        const oxString text(items[3].c_str());
        u32 pos = 0;
        f32 value = 0.0f;
        // A fourth piece that is not a number leaves the layer's own gradient in force.
        if (mpParseNextF32(value, text, pos))
            gradient = value;
    }
    std::string mode = items[1];
    if (layer.m_iType == vcmLayerInfo::E_TYPE_BITMAP || layer.m_iType == vcmLayerInfo::E_TYPE_ARRAY)
    {
        // The layer's type overrules the requested mode here; for types handled by neither branch
        // the mode passes through as given.
        mode = "LayerTexture";
        receivers.PrepareLayerTexture(items[0].c_str());
    }
    else if (layer.m_iType == vcmLayerInfo::E_TYPE_TRANSPORT ||
             layer.m_iType == vcmLayerInfo::E_TYPE_TRANSPORTDIFFUSION)
        mode = vcmEqualsNoCase(mode.c_str(), "PlacementPreview") ? "LayerTransportPreview" : "LayerTransport";
    receivers.ShowLayer(items[0].c_str(), mode.c_str(), visible);
    receivers.SetLayerGradient(gradient);
    return true;
}

// Reads "key=value" pieces and acts on "richness" alone, in any case. "richness=2;other=5" sets 2
// and skips the second piece; "richness=abc" sets 0. If the key occurs twice, the later one wins.
bool vcmCommandDisplaySimInfo::AddLayerOptions()
{
    std::vector<std::string> items;
    vcmSplitPieces(m_InfoName.c_str(), ';', items);
    for (const std::string& item : items)
    {
        std::vector<std::string> parts;
        vcmSplitPieces(item.c_str(), '=', parts);
        if (parts.size() < 2 || !vcmEqualsNoCase(parts[0].c_str(), "richness"))
            continue;
        const oxString text(parts[1].c_str());
        u32 pos = 0;
        s32 richness = 0;
        if (!mpParseNextS32(richness, text, pos))
            richness = 0;
        GetReceivers().SetLayerRichness(richness);
    }
    return true;
}
