/*
 * Makes bloc definitions by type and moves their trees to and from XML. Reading goes down the
 * tree: SerializeXML loads a node's properties, finds the type of each "bloc" element, has
 * s_Create make the matching class and then lets that child read its own element. Writing goes the
 * same way and replaces the "bloc" elements already there. A definition owns its children and
 * destroys them with itself. The type is fixed when the object is made, because it decides the
 * class.
 */
#include "lenBlocDefinition.h"

#include <cctype>
#include <cstring>
#include <iterator>

#include "cbPools.h"
#include "lenBlocDefinition_Animation.h"
#include "lenBlocDefinition_Call.h"
#include "lenBlocDefinition_Goto.h"
#include "lenBlocDefinition_MultAnimation.h"
#include "lenBlocDefinition_Transform.h"
#include "lenBlocFactoryTraffic.h"
#include "lenBloc_Action.h"
#include "lenBloc_Attach.h"
#include "lenBloc_Bubble.h"
#include "lenBloc_Flow.h"
#include "lenBloc_Function.h"
#include "lenBloc_Lua.h"
#include "lsmBlocDefinition_Objective.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxXML.h"

namespace
{
typedef lenBlocDefinition* (*lenDefinitionCreator)();

// The classes in the table need a default constructor, which sets their type.
template <class T>
lenBlocDefinition* lenMakeDefinition()
{
    return OX_NEW(E_POOL_LIVE) T();
}

struct lenDefinitionCreatorEntry
{
    lenEBlocType m_eType;
    lenDefinitionCreator m_pCreate;
};

// One creator per type that has a definition class; DEFINITION and EDITOR_TRASH are plain
// nodes made by s_Create itself, the behaviour types go to the traffic factory.
constexpr lenDefinitionCreatorEntry kDefinitionCreators[] = {
    {lenEBlocType_SERIAL, &lenMakeDefinition<lenBlocDefinition_Serial>},
    {lenEBlocType_SWITCH, &lenMakeDefinition<lenBlocDefinition_Switch>},
    {lenEBlocType_PARALLEL, &lenMakeDefinition<lenBlocDefinition_Parallel>},
    {lenEBlocType_LOOP, &lenMakeDefinition<lenBlocDefinition_Loop>},
    {lenEBlocType_WHILE, &lenMakeDefinition<lenBlocDefinition_While>},
    {lenEBlocType_IF, &lenMakeDefinition<lenBlocDefinition_If>},
    {lenEBlocType_LOG, &lenMakeDefinition<lenBlocDefinition_Log>},
    {lenEBlocType_TIMER, &lenMakeDefinition<lenBlocDefinition_Timer>},
    {lenEBlocType_SOUND2D, &lenMakeDefinition<lenBlocDefinition_Sound2D>},
    {lenEBlocType_LUA, &lenMakeDefinition<lenBlocDefinition_Lua>},
    {lenEBlocType_CALL, &lenMakeDefinition<lenBlocDefinition_Call>},
    {lenEBlocType_OBJECTIVE, &lenMakeDefinition<lsmBlocDefinition_Objective>},
    {lenEBlocType_SHOW, &lenMakeDefinition<lenBlocDefinition_Show>},
    {lenEBlocType_EMITTER, &lenMakeDefinition<lenBlocDefinition_Emitter>},
    {lenEBlocType_FADE, &lenMakeDefinition<lenBlocDefinition_Fade>},
    {lenEBlocType_SPAWN, &lenMakeDefinition<lenBlocDefinition_Spawn>},
    {lenEBlocType_ATTACH, &lenMakeDefinition<lenBlocDefinition_Attach>},
    {lenEBlocType_BUBBLE, &lenMakeDefinition<lenBlocDefinition_Bubble>},
    {lenEBlocType_TRANSLATE, &lenMakeDefinition<lenBlocDefinition_Translate>},
    {lenEBlocType_ROTATE, &lenMakeDefinition<lenBlocDefinition_Rotate>},
    {lenEBlocType_LOOKAT, &lenMakeDefinition<lenBlocDefinition_LookAt>},
    {lenEBlocType_SCALE, &lenMakeDefinition<lenBlocDefinition_Scale>},
    {lenEBlocType_ANIMATION, &lenMakeDefinition<lenBlocDefinition_Animation>},
    {lenEBlocType_GOTO, &lenMakeDefinition<lenBlocDefinition_Goto>},
    {lenEBlocType_MULT_ANIMATION, &lenMakeDefinition<lenBlocDefinition_MultAnimation>},
};

// Checked at compile time. Types up to EDITOR_TRASH are refused because s_Create handles the plain
// ones before it looks at the table, as it does the traffic types, so an entry for them would
// never be reached. Duplicates are refused because the search there has no break, and a second
// match would leak the first object.
constexpr bool lenDefinitionCreatorsAreSound()
{
    for (size_t i = 0; i < std::size(kDefinitionCreators); ++i)
    {
        const s32 type = kDefinitionCreators[i].m_eType;
        if (type <= lenEBlocType_EDITOR_TRASH || type > lenEBlocType_SIMULATION_END || lenIsTrafficBlocType(type))
            return false;
        for (size_t j = 0; j < i; ++j)
            if (kDefinitionCreators[j].m_eType == type)
                return false;
    }
    return true;
}
static_assert(lenDefinitionCreatorsAreSound(), "one creator per type, none for the plain or the traffic types");

bool lenSameTextNoCase(const char* a, const char* b)
{
    // tolower is undefined for negative values, hence the casts for characters above 127.
    for (; *a && *b; ++a, ++b)
        if (std::tolower((unsigned char)*a) != std::tolower((unsigned char)*b))
            return false;
    // True only when both texts end together: "type" against "types" leaves a zero against an 's'
    // and fails.
    return *a == *b;
}

// The first child element named "type", whatever the case of its name.
const oxXMLElement* lenFindTypeElement(const oxXMLElement& bloc)
{
    // Looks at direct children only, so the type of a nested bloc is not taken for this one's.
    for (const oxXMLElement* child = bloc.GetFirstChild(); child; child = child->GetNextSibling())
        if (lenSameTextNoCase(child->GetName(), "type"))
            return child;
    return nullptr;
}

// A value name or a decimal number, the whole text (blanks around it allowed).
bool lenReadBlocType(const char* text, lenEBlocType& out)
{
    const oxString value(text);
    oxEnum<lenEBlocType> parsed;
    u32 pos = 0;
    value.SkipBlanks(pos);
    // The out value is written only on full success; on failure the caller's value stays as it
    // was.
    if (!parsed.ReadText(value, pos))
        return false;
    value.SkipBlanks(pos);
    // Refuses text left over after the value. In "7 x" a value read from the 7 leaves the position
    // at 2 of 3 once the blank is skipped, so the text is invalid, while "7 " ends at 2 of 2.
    if (pos != value.GetLength())
        return false;
    out = parsed.Get();
    return true;
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition, GetProperties)

void lenBlocDefinition::s_FillPropertySet(mpPropertySet<lenBlocDefinition>& set)
{
    set.AddVariable("type", &lenBlocDefinition::m_eType, mpEFlag_READONLY, "");
}

lenBlocDefinition::lenBlocDefinition(lenEBlocType type) : m_eType(type) {}

// Enough to free the whole subtree, since s_Destroy deletes each child and its destructor comes
// here in turn.
lenBlocDefinition::~lenBlocDefinition() { ClearChildren(); }

// One method for both directions. False only for a null element; blocs that can't be read are left
// out and the rest still load.
bool lenBlocDefinition::SerializeXML(oxXMLElement* element, bool write)
{
    if (!element)
        return false;
    mpIterator iterator;
    GetProperties(iterator);
    if (write)
    {
        iterator.SerializeXML(element, 2);
        for (oxXMLElement* child = element->GetFirstChild(); child;)
        {
            // Fetched before the removal, after which the child may no longer be used to reach its
            // sibling.
            oxXMLElement* next = child->GetNextSibling();
            // Without this, writing twice into the same element would double the children.
            // Elements with other names, such as the properties just written, stay.
            if (std::strcmp(child->GetName(), "bloc") == 0)
                element->RemoveChild(child);
            child = next;
        }
        // Written in list order, which is the order reading restores.
        for (lenBlocDefinition* child : m_vpChildren)
            if (oxXMLElement* node = element->AddChild("bloc"))
                child->SerializeXML(node, true);
        return true;
    }

    // The class was chosen for its type: the file's "type" text does not change it.
    const lenEBlocType type = m_eType;
    iterator.SerializeXML(element, 0);
    // The saved type goes back after the properties are read, so IsKindOf and the object's class
    // keep agreeing.
    m_eType = type;
    // Reading replaces the children, so loading into a used definition doesn't add to the old
    // ones.
    ClearChildren();
    for (const oxXMLElement* bloc = element->GetFirstChild(); bloc; bloc = bloc->GetNextSibling())
    {
        // This name has to match exactly, while the "type" element is found in any case. A bloc
        // without a type element is skipped with no message.
        if (std::strcmp(bloc->GetName(), "bloc") != 0)
            continue;
        const oxXMLElement* typeElement = lenFindTypeElement(*bloc);
        if (!typeElement)
            continue;
        lenEBlocType childType = lenEBlocType_UNDEFINED;
        if (!lenReadBlocType(typeElement->GetData(), childType))
        {
            // Outside data: an Error, and the bloc with its subtree is left out.
            OX_ERROR("LIVE", "[lenBlocDefinition] invalid bloc type '%s'", typeElement->GetData());
            continue;
        }
        // A null result needs no message here, as s_Create has already logged an Error.
        lenBlocDefinition* child = s_Create(childType, bloc);
        if (!child)
            continue;
        // Reads the child's whole subtree before the child is attached; one that fails is
        // destroyed here, as nobody owns it yet. The cast is needed because the same method also
        // writes and so takes a non-const element.
        if (child->SerializeXML(const_cast<oxXMLElement*>(bloc), false))
            AddChild(child);
        else
            s_Destroy(child);
    }
    return true;
}

// A group type acts as an opening marker and its _END value as the closing one, and both lie
// outside the group. With markers at 10 and 20, types 11 to 19 belong, while 10 and 20 do not, so
// a group type is not of its own kind. For any other asked type only equality counts.
bool lenBlocDefinition::s_IsKindOf(s32 type, lenEBlocType asked)
{
    s32 end = -1;
    switch (asked)
    {
    case lenEBlocType_STRUCTURE:
        end = lenEBlocType_STRUCTURE_END;
        break;
    case lenEBlocType_FUNCTION:
        end = lenEBlocType_FUNCTION_END;
        break;
    case lenEBlocType_ACTION:
        end = lenEBlocType_ACTION_END;
        break;
    case lenEBlocType_EVALUATION:
        end = lenEBlocType_EVALUATION_END;
        break;
    case lenEBlocType_BEHAVIOUR:
        end = lenEBlocType_BEHAVIOUR_END;
        break;
    default:
        return type == (s32)asked;
    }
    return type > (s32)asked && type < end;
}

bool lenBlocDefinition::IsKindOf(lenEBlocType type) const { return s_IsKindOf(m_eType, type); }

// Only constructs the object: properties and children come from a later SerializeXML or AddChild.
// The element is passed to the traffic factory alone and may be null for the other types. The
// caller owns the result until it is added to a parent.
lenBlocDefinition* lenBlocDefinition::s_Create(lenEBlocType type, const oxXMLElement* element)
{
    lenBlocDefinition* made = nullptr;
    if (type == lenEBlocType_DEFINITION || type == lenEBlocType_EDITOR_TRASH)
        made = OX_NEW(E_POOL_LIVE) lenBlocDefinition(type);
    else if (lenIsTrafficBlocType(type))
        made = lenCreateTrafficDefinition(type, element);
    else
        for (const lenDefinitionCreatorEntry& entry : kDefinitionCreators)
            if (entry.m_eType == type)
                made = entry.m_pCreate();
    // Covers a type without a creator as well as a traffic factory that answers null.
    if (!made)
        OX_ERROR("LIVE", "[lenBlocDefinition] s_Create : bloc definition creation failed!");
    return made;
}

void lenBlocDefinition::s_Destroy(lenBlocDefinition* definition)
{
    if (!definition)
        return;
    // Two separate checks rather than an else, so that a definition Shutdown has brought back to
    // STAGE1 also gets its Destroy.
    if (definition->GetInternalState() == EState_STAGE2)
        definition->Shutdown();
    if (definition->GetInternalState() == EState_STAGE1)
        definition->Destroy();
    OX_DELETE(definition);
}

void lenBlocDefinition::ClearChildren()
{
    for (lenBlocDefinition* child : m_vpChildren)
        s_Destroy(child);
    m_vpChildren.clear();
}

// Takes ownership, so a child must not be added to two parents or destroyed by the caller
// afterwards. Null is ignored, which keeps the loops over the children free of checks.
void lenBlocDefinition::AddChild(lenBlocDefinition* child)
{
    if (child)
        m_vpChildren.push_back(child);
}

// Uses the same oxEnum text that lenReadBlocType parses.
oxString lenBlocDefinition::TypeName() const
{
    oxString out;
    oxEnum<lenEBlocType>(m_eType).WriteText(out);
    return out;
}

// SERIAL adds no property of its own, but still has a set derived from the base one.
MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Serial, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Serial, GetProperties)

void lenBlocDefinition_Serial::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Serial>&) {}

lenBlocDefinition_Serial::lenBlocDefinition_Serial() : lenBlocDefinition(lenEBlocType_SERIAL) {}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Switch, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Switch, GetProperties)

void lenBlocDefinition_Switch::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Switch>& set)
{
    // The name is the key under which the value is stored, so renaming it would cut off existing
    // data.
    set.AddVariable("case", &lenBlocDefinition_Switch::m_uCase, mpEFlag_NONE, "");
}

// Has to name the same type as this class's entry in the creator table, since s_Create doesn't set
// it afterwards.
lenBlocDefinition_Switch::lenBlocDefinition_Switch() : lenBlocDefinition(lenEBlocType_SWITCH) {}
