#pragma once
// The tags of one object (a prototype, a player...), as pointers to the tag
// manager's tags; read from and written to a text of tag names.
#include <string>

#include "oxTypes.h"
#include "oxVector.h"

class ctTag;
class cbSave;
class oxStreamIO;

class ctTagContainer
{
public:
    const oxVector<ctTag*>& GetTags() const { return m_vpTag; }
    bool HasTag(const ctTag* tag) const;
    // False when the name is not declared.
    bool HasTag(const char* name) const;
    // Appends unless present; no sorting.
    void AddTag(ctTag* tag);
    void SetTags(const oxVector<ctTag*>& tags) { m_vpTag = tags; }
    // By root bit, highest first.
    void Sort();

    // Names joined by ";".
    std::string GetTagsText() const;
    // Words of the text looked up in the tag manager (a word given twice is kept
    // twice); undeclared words are reported and skipped. Sorted afterwards.
    void SetTagsFromText(const char* text);

    // The tags as object references of a save; unresolved ones are dropped on reading.
    bool SerializeTags(oxStreamIO& stream, cbSave& save);

private:
    oxVector<ctTag*> m_vpTag;
};
