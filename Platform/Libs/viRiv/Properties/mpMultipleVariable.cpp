/*
 * Treats a list of iterators as one variable. Questions about type go to the first member's own
 * variable object, left unbound; questions about values go through the iterators, whose fetch
 * binds a variable to that member's object. ToString, GetAsU32 and IsEqual first pass
 * AreAllMembersEqual and then fetch the first member again, since comparing may have bound a
 * shared variable object to another member. FromString and Copy finish with one member before
 * fetching the next, for the same reason.
 */
#include "mpMultipleVariable.h"

#include "mpProperty.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxString.h"

namespace
{
// The node's own variable object: type, genre and flags do not depend on a binding.
mpBaseVariable* RawVariableOf(const mpIterator& it)
{
    mpProperty* node = it.GetCurrentNode();
    return node ? node->GetRawVariable() : nullptr;
}
} // namespace

mpMultipleVariable::~mpMultipleVariable() { m_Members.clear(); }

mpBaseVariable* mpMultipleVariable::FirstRawVariable() const
{
    return m_Members.empty() ? nullptr : RawVariableOf(m_Members.front());
}

mpBaseVariable* mpMultipleVariable::GetFirstMemberVariable()
{
    return m_Members.empty() ? nullptr : m_Members.front().GetVariable();
}

s32 mpMultipleVariable::GetFullType() const
{
    mpBaseVariable* first = FirstRawVariable();
    return first ? first->GetFullType() : -1;
}

// mpEGenre_None, the answer while there is no member, is also what mpProperty::GetVariable tests
// to refuse a multiple variable that stands for nothing.
mpEGenre mpMultipleVariable::GetGenre() const
{
    mpBaseVariable* first = FirstRawVariable();
    return first ? first->GetGenre() : mpEGenre_None;
}

const char* mpMultipleVariable::GetTypeName() const
{
    mpBaseVariable* first = FirstRawVariable();
    return first ? first->GetTypeName() : "Unset";
}

// The element comes from the first member alone; the other members are not compared.
mpBaseVariable* mpMultipleVariable::GetElement(u32 index)
{
    mpBaseVariable* first = GetFirstMemberVariable();
    return first ? first->GetElement(index) : nullptr;
}

bool mpMultipleVariable::GetEnumNameRange(NameIterator& first, NameIterator& last) const
{
    mpBaseVariable* variable = FirstRawVariable();
    return variable ? variable->GetEnumNameRange(first, last) : false;
}

bool mpMultipleVariable::GetEnumValueRange(ValueIterator& first, ValueIterator& last) const
{
    mpBaseVariable* variable = FirstRawVariable();
    return variable ? variable->GetEnumValueRange(first, last) : false;
}

bool mpMultipleVariable::Serialize(oxStreamIO&, bool)
{
    OX_ASSERT(false, "CORE", "Serialize not implemented on multiple variable");
    return false;
}

bool mpMultipleVariable::NeedsInstance() const
{
    mpBaseVariable* first = FirstRawVariable();
    if (!first)
        return false;
    // True only when each member's variable needs an instance. A mix, or a member without a
    // variable, gives false, and mpProperty::GetVariable then hands this variable out without
    // asking for an instance.
    const bool needs = first->NeedsInstance();
    for (size_t i = 1; i < m_Members.size(); ++i)
    {
        mpBaseVariable* other = RawVariableOf(m_Members[i]);
        if (!other || other->NeedsInstance() != needs)
            return false;
    }
    return needs;
}

bool mpMultipleVariable::FromString(const oxString& text)
{
    for (mpIterator& member : m_Members)
    {
        // Fetch and write stay together: the next member's fetch may rebind the same variable
        // object.
        mpBaseVariable* variable = member.GetVariable();
        if (!variable || !variable->FromString(text))
            return false;
    }
    return true;
}

bool mpMultipleVariable::ToString(oxString& out)
{
    if (!AreAllMembersEqual())
        return false;
    // Fetched only after the comparison, which can leave a shared variable object bound to the
    // last member compared.
    mpBaseVariable* first = GetFirstMemberVariable();
    return first && first->ToString(out);
}

bool mpMultipleVariable::GetAsU32(u32& out)
{
    if (!AreAllMembersEqual())
        return false;
    mpBaseVariable* first = GetFirstMemberVariable();
    return first && first->GetAsU32(out);
}

mpBaseVariable* mpMultipleVariable::Clone()
{
    // The result is made from the first member's variable, so it stands for that one value even
    // when the members differ.
    mpBaseVariable* first = GetFirstMemberVariable();
    return first ? first->Clone() : nullptr;
}

mpBaseVariable* mpMultipleVariable::CreateRefVariable()
{
    mpBaseVariable* first = GetFirstMemberVariable();
    return first ? first->CreateRefVariable() : nullptr;
}

mpBaseVariable* mpMultipleVariable::CreateDynVariable()
{
    mpBaseVariable* first = GetFirstMemberVariable();
    return first ? first->CreateDynVariable() : nullptr;
}

bool mpMultipleVariable::Copy(mpBaseVariable* source)
{
    for (mpIterator& member : m_Members)
    {
        mpBaseVariable* variable = member.GetVariable();
        if (!variable || !variable->Copy(source))
            return false;
    }
    return true;
}

bool mpMultipleVariable::IsEqual(mpBaseVariable* other)
{
    // Without members this equals nothing, not even another empty multiple variable:
    // AreAllMembersEqual fails before the two types, both -1, are compared.
    if (!other || !AreAllMembersEqual() || other->GetFullType() != GetFullType())
        return false;
    mpBaseVariable* first = GetFirstMemberVariable();
    return first && first->IsEqual(other);
}

bool mpMultipleVariable::AreAllMembersEqual()
{
    if (m_Members.empty())
        return false;
    mpBaseVariable* first = m_Members.front().GetVariable();
    if (!first)
        return false;
    // A first member that is itself multiple has a value to compare with only when its own members
    // agree.
    if (first->IsMultiple() && !first->AreAllMembersEqual())
        return false;
    if (m_Members.size() == 1)
        return true;
    // Members of one class set share a variable object that each fetch rebinds: keep
    // the first member's value reachable through a clone of its own.
    mpBaseVariable* reference = first->Clone();
    if (!reference)
        return false;
    // With values 5, 5 and 7 the clone holds 5, the second member passes, the third ends the loop,
    // and the clone is deleted on the way out.
    bool equal = true;
    for (size_t i = 1; i < m_Members.size() && equal; ++i)
    {
        mpBaseVariable* variable = m_Members[i].GetVariable();
        equal = variable && reference->IsEqual(variable);
    }
    OX_DELETE(reference);
    return equal;
}

bool mpMultipleVariable::Add(const mpIterator& member)
{
    mpBaseVariable* variable = RawVariableOf(member);
    if (!m_Members.empty() && variable && variable->GetFullType() != GetFullType())
    {
        OX_ASSERT(false, "CORE", "Failed to add a variable into multiple variable (type mismatch)");
        return false;
    }
    m_Members.push_back(member);
    // Flags and restriction are taken when an empty list gets its first member; later members add
    // none of theirs.
    if (m_Members.size() == 1 && variable)
    {
        m_Flags = (u8)(m_Flags | variable->GetFlags());
        if (variable->GetRestriction())
            m_pRestriction = variable->GetRestriction();
    }
    return true;
}

bool mpMultipleVariable::Remove(const mpIterator& member)
{
    for (auto it = m_Members.begin(); it != m_Members.end(); ++it)
        if (*it == member)
        {
            // Erasing makes the loop's iterator invalid, so the method returns at once.
            m_Members.erase(it);
            return true;
        }
    return false;
}
