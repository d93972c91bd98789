// The far-actor fills of the frame's traversal list: the actor lists the vehicle and character
// culls queue into, turned into boxes, ground-shadow quads and icon quads in the display's
// far-actor renderers.
#include "dgBillboardRenderer.h"
#include "dgBoxRenderer.h"
#include "ggLodActor.h"
#include "ggMiniquadRenderer.h"
#include "ggTraversalPriorityDepthFirst.h"
#include "ggVehicle.h"
#include "taNamedAtlas.h"

void ggTraversalPriorityDepthFirst::FillGroundShadows(ggMiniquadRenderer& renderer) const
{
    for (const sgNodePtr& node : m_avLists[E_LIST_GROUND_SHADOWS])
        if (auto* vehicle = dynamic_cast<ggVehicle*>(node.Get()))
            vehicle->DrawGroundShadow(renderer);
}

void ggTraversalPriorityDepthFirst::FillVehicleBoxes(EList which, dgBoxRenderer& renderer) const
{
    const oxVector<sgNodePtr>& list = m_avLists[which];
    renderer.Reserve(renderer.GetBoxCount() + (u32)list.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        sgNode* node = list[i].Get();
        if (!node || !node->IsClassCompatible(ggEClassID_VEHICLE))
            continue;
        ggVehicle* vehicle = static_cast<ggVehicle*>(node);
        const mmAABB& box = vehicle->GetBoundingBox();
        // A little narrower and half as tall again as the vehicle, so that it reads from afar.
        const P3f size(0.9f * (box.p1.x - box.p0.x), 0.9f * (box.p1.y - box.p0.y), 1.5f * (box.p1.z - box.p0.z));
        renderer.AddBox(vehicle->GetWorldMatrix(), size, vehicle->GetGroundShadowColour());
    }
}

void ggTraversalPriorityDepthFirst::FillFarVehicleBoxes(dgBoxRenderer& renderer) const
{
    FillVehicleBoxes(E_LIST_FAR_VEHICLES, renderer);
}

void ggTraversalPriorityDepthFirst::FillFarVehicleOverlayBoxes(dgBoxRenderer& renderer) const
{
    FillVehicleBoxes(E_LIST_FAR_VEHICLE_OVERLAYS, renderer);
}

void ggTraversalPriorityDepthFirst::FillCharacterIcons(EList which, dgBillboardXYRenderer& renderer) const
{
    if (m_avLists[which].empty())
        return;
    // Tile 0 shrunk by half a texel; the whole texture without an atlas.
    dgTexRect rect{0.f, 0.f, 1.f, 1.f};
    if (const taNamedAtlas* atlas = renderer.GetAtlas())
    {
        const taTextureRect tile = atlas->GetTextureRectSafe(0, true);
        rect = dgTexRect{tile.m_fLeft, tile.m_fTop, tile.m_fRight, tile.m_fBottom};
    }
    const oxVector<sgNodePtr>& list = m_avLists[which];
    for (size_t i = 0; i < list.size(); ++i)
    {
        sgNode* node = list[i].Get();
        if (node && node->IsClassCompatible(ggEClassID_CHARACTER))
            static_cast<ggCharacter*>(node)->WriteIconQuad(renderer, rect, m_IconSizeFactors);
    }
}

void ggTraversalPriorityDepthFirst::FillFarCharacterIcons(dgBillboardXYRenderer& renderer) const
{
    FillCharacterIcons(E_LIST_FAR_CHARACTERS, renderer);
}

void ggTraversalPriorityDepthFirst::FillFarCharacterExtraIcons(dgBillboardXYRenderer& renderer) const
{
    FillCharacterIcons(E_LIST_FAR_CHARACTER_EXTRAS, renderer);
}

void ggTraversalPriorityDepthFirst::FillShadowlessCharacterIcons(dgBillboardXYRenderer& renderer) const
{
    FillCharacterIcons(E_LIST_SHADOWLESS_CHARACTERS, renderer);
}
