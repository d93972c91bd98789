/*
 * Collects text labels and draws them in the order they were added, handing each to gtTextManager;
 * narrow text is widened first and then takes the same path.
 */
#include "gtTextEntryList.h"

#include "gtTextManager.h"

void gtTextEntry::Set(const P3f& position, const mgColor& colour, const oxUniString& text)
{
    // Or-ed in, so the centring, raising and shadow defaults stay set.
    m_uFlags |= E_WORLD;
    m_Position = position;
    m_Colour = colour;
    m_Text = text;
}

gtTextEntry& gtTextEntryList::Add(const P3f& position, const mgColor& colour, const oxUniString& text)
{
    m_vEntries.emplace_back();
    gtTextEntry& entry = m_vEntries.back();
    entry.Set(position, colour, text);
    // Use the reference before the next Add, which may move the entries.
    return entry;
}

gtTextEntry& gtTextEntryList::Add(const P3f& position, const mgColor& colour, const char* text)
{
    oxUniString wide;
    // Null counts as empty text. The u8 cast stops bytes above 127 from being sign-extended: 0xE9
    // becomes U+00E9.
    for (const char* c = text ? text : ""; *c; ++c)
        wide.AppendChar((char16_t)(u8)*c);
    return Add(position, colour, wide);
}

void gtTextEntryList::DrawAll(gtTextRenderer& renderer, const gtTextView& view) const
{
    for (const gtTextEntry& entry : m_vEntries)
        gtTextManager::s_Emit(renderer, entry, view);
}

void gtTextEntryList::DrawAll(gtTextRenderer& renderer, const mgRenderContext*) const
{
    DrawAll(renderer, gtTextView::s_FromEngine());
}
