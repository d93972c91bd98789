/*
 * Decides which furniture entries of a layout are present and creates their display objects only
 * when a visibility decision asks for them. OnEntryAdded draws against the entry's probability and
 * leaves NOT_SPAWNED or NOT_PRESENT in its decoration word. OnEntryVisibility turns NOT_SPAWNED
 * into an object's address and back, and OnEntryMoved keeps a spawned object in place. While an
 * object is being attached, m_pAttaching carries its layout entry to AttachDecorationNode, whose
 * parameters have no room for it.
 */
#include "doFurnitureCollection.h"

#include <algorithm>
#include <cmath>

#include "doObjectDesc.h"
#include "ggLodMesh.h"
#include "mmTransform.h"
#include "oxLog.h"
#include "sltLayoutEntryTree.h"

doFurnitureCollection::doFurnitureCollection()
    : Base("doFurnitureCollection", "( NULL != pFurniture )", true, "Render/Decoration/Furniture/ObjectEnabled",
           "Render/Decoration/Furniture/NodeEnabled")
{}

bool doFurnitureCollection::s_IsFarVisible(const sltLayoutEntryFurniture& furniture)
{
    // Tested first, so an always-visible piece counts as far-visible whatever its visibility type,
    // and an undefined type is not reported for it.
    if (furniture.IsTrulyAlwaysVisible())
        return true;
    const sltELayoutEntryVisibilityType visibility = furniture.GetVisibility();
    if (visibility == sltELayoutEntryVisibilityType_UNDEFINED)
        OX_ERROR("CORE", "oxEnum : accessing not initialized value (%d)", (s32)visibility);
    return visibility == sltELayoutEntryVisibilityType_FAR;
}

f32 doFurnitureCollection::Probability(f32 value, const sltCoLayouts* layouts)
{
    if (!std::isnan(value) && value >= 0.0f && value <= 1.0f)
        return value;
    const sltLayoutDefinition* layout = layouts ? layouts->GetCurrentLayout() : nullptr;
    // The insert succeeds once per layout, so a layout with many bad entries is reported a single
    // time; null counts as one layout of its own.
    if (m_sReported.insert(layout).second)
        OX_ERROR("DisplayObject", "[doFurnitureCollection] : a furniture entry's presence probability is out of "
                                  "bounds, used mended");
    // For example 1.3 becomes 1, -0.2 becomes 0 and NaN becomes 0, which means never present.
    return std::isnan(value) ? 0.0f : std::fmin(1.0f, std::fmax(0.0f, value));
}

void doFurnitureCollection::OnEntryAdded(sltLayoutEntryBinding& entry, sltCoLayouts* layouts)
{
    OX_ASSERT_TEXT(layouts != nullptr, "DisplayObject", "_pCoLayouts",
                   "[doFurnitureCollection] : null sltCoLayouts component.");
    if (!layouts)
        return;
    OX_ASSERT_TEXT(layouts->GetEntity() != nullptr, "DisplayObject", "_pCoLayouts->GetEntity()",
                   "[doFurnitureCollection] : null entity.");
    if (!layouts->GetEntity() || !entry.GetEntry() || !entry.GetEntry()->IsType(sltELayoutEntryType_FURNITURE))
        return;
    const auto& furniture = static_cast<const sltLayoutEntryFurniture&>(*entry.GetEntry());
    // The comparison is strict: with a probability of 0.3 a draw of 0.29 keeps the piece and 0.3
    // drops it, and a probability of 0 can never pass.
    const bool present = Probability(furniture.GetPresenceProbability(), layouts) > doDecoration::s_Draw();
    const uintptr_t word = entry.GetDecorationWord();
    // Without an object only the outcome of the draw is stored; spawning waits for
    // OnEntryVisibility.
    if (doDecoration::s_IsState(word))
    {
        entry.SetDecorationWord(present ? doEEntryObjectState_NOT_SPAWNED : doEEntryObjectState_NOT_PRESENT);
        return;
    }
    if (!present)
    {
        // This leaves the word at NOT_TREATED, from which OnEntryVisibility does not spawn, so the
        // piece stays away until the entry is added again.
        OnEntryRemoved(entry, layouts);
        return;
    }
    mmTransform transform;
    bool shown = false;
    doDecoration::s_GetPlacement(entry, *layouts, transform, shown, nullptr);
    const sgNodePtr node = s_ObjectOf(word)->GetNodePtr();
    if (shown && node)
        doDecoration::s_SetWorldTransform(node, transform);
}

void doFurnitureCollection::AttachDecorationNode(const sgNodePtr& node, doObject* object, ceEntity* entity)
{
    // m_pAttaching is set only during a spawn in OnEntryVisibility; at other times the node goes
    // straight to the base class.
    if (node && m_pAttaching && node->IsClassCompatible(ggEClassID_FURNITURE))
    {
        ggFurniture& piece = static_cast<ggFurniture&>(*node);
        const s32 value = m_pAttaching->GetAlwaysVisible();
        piece.SetAlwaysVisible(value);
        // The layout's value shifts the size class the piece's box gives (-99: never faded).
        piece.SetSizeClass((s8)std::clamp(value, -128, 127));
    }
    Base::AttachDecorationNode(node, object, entity);
}

void doFurnitureCollection::OnEntryMoved(sltLayoutEntryBinding& entry, sltCoLayouts* layouts)
{
    doFurniture* object = s_ObjectOf(entry.GetDecorationWord());
    const sgNodePtr node = object ? object->GetNodePtr() : sgNodePtr();
    if (!node || !layouts)
        return;
    mmTransform transform;
    bool shown = false;
    doDecoration::s_GetPlacement(entry, *layouts, transform, shown, nullptr);
    doDecoration::s_SetWorldTransform(node, transform);
}

void doFurnitureCollection::OnEntryVisibility(const dltLayoutVisibilityDecision& record, sltLayoutEntryBinding& entry)
{
    sltCoLayouts* layouts = record.m_pCoLayouts;
    // OnVisibilityRecord has already checked the entry's type and that the record's component has
    // a layout, so the cast holds and layouts is not null.
    const auto& furniture = static_cast<const sltLayoutEntryFurniture&>(*entry.GetEntry());
    const uintptr_t word = entry.GetDecorationWord();
    // Near (4) spawns any waiting piece, far (3) only a far-visible one. A piece whose word
    // already holds an object fails the first test, so repeated decisions create no duplicates.
    if (word == doEEntryObjectState_NOT_SPAWNED &&
        (record.m_iAction == 4 || (record.m_iAction == 3 && s_IsFarVisible(furniture))))
    {
        ceEntity* entity = layouts->GetEntity();
        mmTransform transform;
        bool shown = false;
        doDecoration::s_GetPlacement(entry, *layouts, transform, shown, nullptr);
        if (!shown)
        {
            // Later decisions skip the entry from here on, until OnEntryAdded draws for it again.
            entry.SetDecorationWord(doEEntryObjectState_NOT_PRESENT);
            return;
        }
        doObjectDesc desc;
        desc.m_strResourceFile = furniture.GetResourceFile();
        desc.m_strPlaceholderFile = furniture.GetResourceFile();
        desc.m_iScene = entity ? entity->GetScene() : 0;
        desc.m_bLoadGraphic = IsNodeEnabled();
        desc.m_oTransform = transform;
        doFurniture* object = CreateFor(entry, desc);
        // CreateFor has already set the word to NOT_TREATED, so a failed creation is not tried
        // again at the next decision.
        if (!object)
            return;
        if (const sgNodePtr node = object->GetNodePtr())
        {
            doDecoration::s_SetWorldTransform(node, transform);
            m_pAttaching = &furniture;
            AttachDecorationNode(node, object, entity);
            // Cleared at once so that a later attach cannot pick up this entry's values.
            m_pAttaching = nullptr;
        }
    }
    else if (!doDecoration::s_IsState(word) &&
             (record.m_iAction == 1 || (record.m_iAction == 3 && !s_IsFarVisible(furniture))))
    {
        OnEntryRemoved(entry, layouts);
        // OnEntryRemoved leaves NOT_TREATED; without this overwrite the piece would not come back
        // at the next spawn decision. It has to follow the call, which needs the object's address
        // in the word.
        entry.SetDecorationWord(doEEntryObjectState_NOT_SPAWNED);
    }
}
