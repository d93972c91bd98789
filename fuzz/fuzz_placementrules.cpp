// The placement rules file as the placement manager and its Lua rules read it:
// the input is the document; the manager reads its "Placement" and
// "LayerFeedbacks" sections, the Lua rules their "PlacementLua" section, the
// zoning manager its "PlacementTags". The Lua rules always hold the eight
// events, and the delete event's function is a plain name or nothing; without
// "PlacementTags" the zoning tag lists are empty and there is no tag rule. The
// placement cursor display reads its "DisplayPlacement" node: its lists keep their
// entries, and without a terraform box size the size is 1.0.
#include <string>

#include "oxXML.h"
#include "scnFeedbackManager.h"
#include "tfFuzzProperties.h"
#include "tfFuzzSupport.h"
#include "vplPlacement.h"
#include "vplPlacementLua.h"
#include "ctTagContainer.h"
#include "dbCursorPlacement.h"
#include "vplPlacementManager.h"
#include "vplzZoningManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUpProperties(false);
    const std::string text((const char*)data, size);
    oxXML document;
    if (!document.Parse(text.c_str()))
        return 0;

    scnFeedbackManager feedbacks;
    feedbacks.SetUpHandlers();
    {
        vplPlacementManager manager;
        manager.Init();
        manager.ReadRules(&document);
        // A layer without an entry answers the Default one (or none).
        int layer = 0;
        TF_FUZZ_CHECK(manager.GetLayerFeedback(reinterpret_cast<const slaLayerBase*>(&layer)) ==
                      manager.GetLayerFeedback(nullptr));
        // The tools read the offset the file may have set.
        TF_FUZZ_CHECK(vplPlacement::s_GetContext().m_pManager == &manager);
        manager.Exit();
    }

    {
        vplzZoningManager zoning;
        zoning.ReadPlacementTags(&document);
        const oxXMLElement* root = document.GetFirstChild();
        if (!root || !root->FindPathNoCase("PlacementTags"))
            TF_FUZZ_CHECK(zoning.GetTagRuleCount() == 0 && zoning.GetUnoptionalTags()->IsEmpty() &&
                          zoning.GetOptionalTags()->IsEmpty());
        ctTagContainer container;
        zoning.ApplyAdditionalTags(container);
        zoning.Exit();
    }

    {
        dbCursorPlacement display;
        display.ReadRules(&document);
        TF_FUZZ_CHECK(display.m_vBalloonColors.size() == dbCursorPlacement::E_BALLOON_COUNT &&
                      display.m_vTerraformColors.size() == dbCursorPlacement::E_TERRAFORM_COUNT &&
                      display.m_vSurfaceColors.size() == dbCursorPlacement::E_SURFACE_COUNT &&
                      display.m_vRouteColors.size() == dbCursorPlacement::E_ROUTE_COUNT);
        const oxXMLElement* root = document.GetFirstChild();
        if (!root || !root->FindPathNoCase("DisplayPlacement/TerraformColors/BoxSize"))
            TF_FUZZ_CHECK(display.m_fTerraformBoxSize == dbCursorPlacement::k_fDefaultTerraformBoxSize);
        // Every terraform colour is computable, whatever the range read.
        for (f32 d : {-100.f, -0.4f, 0.f, 0.4f, 100.f})
            (void)display.TerraformColour(d);
    }

    vplPlacementLua lua;
    lua.LoadFromDocument(&document);
    TF_FUZZ_CHECK(lua.GetTexts().size() == (size_t)vplEPlacementLuaFunction_COUNT);
    const char* function = lua.GetSupprFunction();
    TF_FUZZ_CHECK(!*function || vplPlacementLua::s_IsPlainName(function));
    lua.Stop();
    TF_FUZZ_CHECK(lua.GetTexts().empty());
    feedbacks.Stop();
    return 0;
}
