#pragma once
// The tags of one object (a prototype, a player...), as pointers to the tag
// manager's tags; read from and written to a text of tag names.
#include <string>

#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class ctTag;
class mpBaseVariable;
class mpIterator;
template <class Class>
class mpPropertySet;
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

    // The property "Tag" (the text of names) of this container.
    void GetIterator(mpIterator& out);
    mpBaseVariable* GetProperty(const char* path);
    // All properties through the iterator (the "Tag" text).
    bool Serialize(oxStreamIO& stream);

    static mpPropertySet<ctTagContainer>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<ctTagContainer>& set);
    static mpPropertySet<ctTagContainer>* ms_pPropertySet;

    // The tags as object references of a save; unresolved ones are dropped on reading.
    // bytesLeft, when given, answers how many bytes may follow the count (a chunk's
    // end on a stream that cannot tell its own); a count past it fails unsized.
    using BytesLeftFunction = u32 (*)(void* context);
    bool SerializeTags(oxStreamIO& stream, cbSave& save, BytesLeftFunction bytesLeft = nullptr, void* context = nullptr,
                       const char* owner = "ctTagContainer");

private:
    // The "Tag" variable's accessors.
    oxString GetTagsValue() const;
    void SetTagsValue(const oxString& text);

    oxVector<ctTag*> m_vpTag;
};
