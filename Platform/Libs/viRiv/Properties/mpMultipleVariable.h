#pragma once
// One variable standing for the same property of several objects, so that an
// editor can show and change them together. Each member is an iterator placed
// on the property of one object. Reading gives a value only while every member
// holds the same one; writing writes every member.
#include <vector>

#include "mpBaseVariable.h"
#include "mpIterator.h"

class mpMultipleVariable : public mpBaseVariable
{
public:
    mpMultipleVariable() : mpBaseVariable(0) {}
    ~mpMultipleVariable() override;

    // -1 while there is no member, else the first member's.
    s32 GetFullType() const override;
    bool IsMultiple() const override { return true; }
    mpEGenre GetGenre() const override;
    const char* GetTypeName() const override;
    mpBaseVariable* GetElement(u32 index) override;
    bool GetEnumNameRange(NameIterator& first, NameIterator& last) const override;
    bool GetEnumValueRange(ValueIterator& first, ValueIterator& last) const override;
    // Not supported: reported, nothing read or written.
    bool Serialize(oxStreamIO& stream, bool skip) override;
    // The members carry their own objects.
    void SetInstance(void*) override {}
    bool NeedsInstance() const override;
    // Every member in turn; stops at the first refusal (earlier members keep the new value).
    bool FromString(const oxString& text) override;
    // The first member's text, only while all members are equal.
    bool ToString(oxString& out) override;
    bool GetAsU32(u32& out) override;
    mpBaseVariable* Clone() override;
    mpBaseVariable* CreateRefVariable() override;
    mpBaseVariable* CreateDynVariable() override;
    // Every member copies source in turn; stops at the first failure.
    bool Copy(mpBaseVariable* source) override;
    bool IsEqual(mpBaseVariable* other) override;
    bool SharesStorageWith(mpBaseVariable*) override { return false; }

    bool AreAllMembersEqual() override;
    // The first member's variable bound to its object; null without members.
    mpBaseVariable* GetFirstMemberVariable() override;

    // Refuses (assertion) a member whose type differs from the members already held.
    bool Add(const mpIterator& member);
    // Removes the first member walking the same set and object.
    bool Remove(const mpIterator& member);
    void Clear() { m_Members.clear(); }

    u32 GetMemberCount() const { return (u32)m_Members.size(); }
    const mpIterator& GetMember(u32 index) const { return m_Members[index]; }
    mpIterator& GetMember(u32 index) { return m_Members[index]; }

private:
    // The variable object of the first member's node, without binding it.
    mpBaseVariable* FirstRawVariable() const;

    std::vector<mpIterator> m_Members;
};
