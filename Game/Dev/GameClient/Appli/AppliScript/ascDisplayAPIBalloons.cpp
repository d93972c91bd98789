// The text balloons of the Display table: a balloon node under an entity's display node at its
// displayed height, with a style record of its own (text and balloon colours), registered under
// an exact name; a timed one is detached by its effect and stays registered.
#include <string>

#include "ascDisplayAPI.h"
#include "ascEntAPI.h"
#include "csScriptDispatch.h"
#include "dbDisplayUtils.h"
#include "dgBalloonManager.h"
#include "fxDetachEffect.h"
#include "fxEffectManager.h"
#include "mpColor.h"
#include "oxMem.h"
#include "oxStringUtils.h"
#include "sgNode.h"

namespace
{
// Channels run on a 0 to 255 scale, alpha included, with 255 opaque. Each passes through
// s_ColourByte, which masks the converted number to its low byte and applies no clamp of its own.
mgColor ColourOf(f32 red, f32 green, f32 blue, f32 alpha)
{
    return mgColor(ascDisplayAPI::s_ColourByte(red), ascDisplayAPI::s_ColourByte(green),
                   ascDisplayAPI::s_ColourByte(blue), ascDisplayAPI::s_ColourByte(alpha));
}

// The balloon gives its style back only as its general fade state, so the cast recovers the record
// that holds the colours. A null balloon or a state of another type gives null, which lets the
// colour setters pass in a failed lookup unchecked.
ggBalloonRenderDesc* StyleOf(ggTextBalloon* balloon)
{
    return balloon ? dynamic_cast<ggBalloonRenderDesc*>(balloon->GetFadeState().Get()) : nullptr;
}
} // namespace

// The returned pointer is borrowed, since m_Balloons holds the reference; do not keep it past a
// later create or destroy of the same name.
ggTextBalloon* ascDisplayAPI::FindTextBalloon(const char* name) const
{
    auto it = m_Balloons.find(name ? name : "");
    return it == m_Balloons.end() ? nullptr : it->second.Get();
}

void ascDisplayAPI::CreateTextBalloon(const char* name, void* entity, const char16_t* text)
{
    // The old balloon goes before the arguments are checked, so a call that fails further down
    // still leaves nothing registered under the name.
    DestroyTextBalloon(name);
    ceEntity* checked = entity ? ascEntAPI::s_CheckEntity(entity) : nullptr;
    if (!name || !dgBalloonManager::s_GetInstance() || !checked)
        return;
    oxRefPtr<sgNode> display = dbDisplayUtils::s_GetDisplayObject(checked);
    if (!display)
        return;
    // Text opaque white, balloon white at half transparency, for this balloon alone.
    oxRefPtr<ggBalloonRenderDesc> style(OX_NEW(2) ggBalloonRenderDesc());
    style->m_aColours[0] = mgColor(255, 255, 255, 255);
    style->m_aColours[1] = mgColor(255, 255, 255, 128);
    ggTextBalloonPtr balloon(OX_NEW(2) ggTextBalloon(ggBlendFactorsPtr(style.Get())));
    // A null text gives an empty balloon, not a failed call.
    const std::string utf8 = text ? oxStringUtil::WideToUtf8(text, std::char_traits<char16_t>::length(text)) : "";
    balloon->SetText(oxString(utf8.c_str()));
    const mmTransform& local = balloon->GetLocalTransform();
    // Only the position is new; the current rotation and scale are passed back with it.
    balloon->SetLocalTransform(P3f(0.f, 0.f, dbDisplayUtils::s_GetDisplayHeight(checked)), local.m_Rotation,
                               local.m_Scale);
    display->AddChild(sgNodePtr(balloon.Get()));
    m_Balloons[name] = balloon;
}

void ascDisplayAPI::CreateTextBalloonDuration(const char* name, void* entity, const char16_t* text, f32 duration)
{
    // CreateTextBalloon returns no result, so the lookup after it tells whether it worked. As it
    // drops the old balloon first, a failed creation cannot put the timer on a previous one.
    CreateTextBalloon(name, entity, text);
    ggTextBalloon* balloon = FindTextBalloon(name);
    fxEffectManager* effects = fxEffectManager::GetInstance();
    if (!balloon || !effects)
        return;
    oxRefPtr<fxDetachEffect> effect(OX_NEW(2) fxDetachEffect(sgNodePtr(balloon)));
    effect->SetLifetime(duration);
    effects->Add(fxEffectPtr(effect.Get()));
}

void ascDisplayAPI::DestroyTextBalloon(const char* name)
{
    auto it = m_Balloons.find(name ? name : "");
    if (it == m_Balloons.end())
        return;
    // Both calls go through the iterator, so the erase that ends it has to come last.
    it->second->SetHidden(true);
    it->second->DetachFromParent();
    m_Balloons.erase(it);
}

void ascDisplayAPI::DestroyAllTextBalloons()
{
    // The nodes are detached in a first pass and the map is emptied afterwards, because erasing
    // inside the loop would invalidate its iterator.
    for (auto& it : m_Balloons)
    {
        it.second->SetHidden(true);
        it.second->DetachFromParent();
    }
    m_Balloons.clear();
}

void ascDisplayAPI::SetTextBalloonTextColor(const char* name, f32 red, f32 green, f32 blue, f32 alpha)
{
    // Slot 0 is the text colour and slot 1 the balloon's, as CreateTextBalloon fills them. An
    // unknown name changes nothing.
    if (ggBalloonRenderDesc* style = StyleOf(FindTextBalloon(name)))
        style->m_aColours[0] = ColourOf(red, green, blue, alpha);
}

void ascDisplayAPI::SetTextBalloonBalloonColor(const char* name, f32 red, f32 green, f32 blue, f32 alpha)
{
    if (ggBalloonRenderDesc* style = StyleOf(FindTextBalloon(name)))
        style->m_aColours[1] = ColourOf(red, green, blue, alpha);
}
