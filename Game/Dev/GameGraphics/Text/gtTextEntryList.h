#pragma once
// The labels of one frame for one text renderer, in the order they were added.
#include "gtTextEntry.h"
#include "oxVector.h"

class gtTextRenderer;
class mgRenderContext;
struct gtTextView;

class gtTextEntryList
{
public:
    gtTextEntryList() = default;
    virtual ~gtTextEntryList() = default;

    // A new entry with the defaults, then set as gtTextEntry::Set does (the 8-bit text taken
    // byte by byte as character codes 0 to 255); the caller may change it further until the
    // next Add.
    gtTextEntry& Add(const P3f& position, const mgColor& colour, const oxUniString& text);
    gtTextEntry& Add(const P3f& position, const mgColor& colour, const char* text);
    void Add(const gtTextEntry& entry) { m_vEntries.push_back(entry); }
    void Clear() { m_vEntries.clear(); }
    const oxVector<gtTextEntry>& GetEntries() const { return m_vEntries; }

    // Every entry, in order, through the text manager's drawing step into the renderer, seen
    // from the view (the engine's camera for a render context).
    void DrawAll(gtTextRenderer& renderer, const gtTextView& view) const;
    void DrawAll(gtTextRenderer& renderer, const mgRenderContext* context) const;

private:
    oxVector<gtTextEntry> m_vEntries;
};
