// The Entity and Component tables' values by property path, components and messages.
// Writes go through the property's own text conversion, so a read-only property or a
// value its restriction refuses stays as it was.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ascEntAPI.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "mmPnt.h"
#include "mmQuat.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxLog.h"
#include "sbCoBasePosition.h"
#include "vbViewMessenger.h"

namespace
{
// Reads and writes the properties of entities, components and prototypes for scripts, which hold
// objects as bare pointers and name values by path. A call first checks its handle, then finds the
// variable for the path, then converts it with the local helpers. Component handles are checked
// against the records GetComponent leaves in m_mapComponentHandle, so one works only after
// GetComponent has returned it. Calls that return text share m_sScratch, and the pointer holds
// only until that buffer is next filled. Bad handles and unknown paths read as zero, empty text or
// null.
const char* const kEntPropsChannel = "SCRIPTAPI";
// The type number of the SBCOBASEPOSITION pool.
constexpr s32 kEntPropsBasePositionType = 26;

// Indexed by message type, so the order has to follow vbEMessageType. The enum's count sizes the
// array: a type added there without a name here leaves a null last entry, which the strcmp in
// s_ParseMessageType would read.
const char* const kEntPropsMessageNames[vbEMessageType_COUNT] = {"REQUESTSTATECHANGE",
                                                                 "REQUESTCURSORCHANGE",
                                                                 "ONSELECT",
                                                                 "ONDESELECT",
                                                                 "ONDESELECTALL",
                                                                 "ONLOADSCENE",
                                                                 "ONSAVESCENE",
                                                                 "ONDESTROYSCENE",
                                                                 "ONCREATESCENE",
                                                                 "ONCAMERACHANGE",
                                                                 "ONEDITABLEENTITY_ADDED",
                                                                 "ONEDITABLEENTITY_REMOVED",
                                                                 "ONEDITABLEENTITY_CHANGED"};

// Gives 0 both for a null variable and for one GetAsF32 refuses, so a caller can't tell a missing
// property from a stored zero.
f32 EntPropsNumber(mpBaseVariable* variable)
{
    f32 value = 0.0f;
    if (!variable || !variable->GetAsF32(value))
        return 0.0f;
    return value;
}

void EntPropsWriteNumber(mpBaseVariable* variable, f32 value)
{
    if (!variable)
        return;
    oxString text;
    // Nine significant digits bring a 32-bit float back unchanged, so ten lose nothing on the way
    // through text: 0.1f goes out as 0.1000000015.
    text.Format("%.10g", double(value));
    variable->FromString(text);
}

// Appends after whatever the table already holds, and appends three numbers even when the variable
// is null or unreadable, so GetPRS can count on where its next value lands.
void EntPropsReadPoint(mpBaseVariable* variable, LuaPlus::LuaObject& result)
{
    f32 xyz[3] = {0.0f, 0.0f, 0.0f};
    oxString text;
    // The scan skips one character between numbers, so "1,2,3" gives 1, 2 and 3. With "1,2" it
    // stops after two, and the part already read is set back to zero so that no half-filled point
    // gets out.
    if (variable && variable->ToString(text))
        if (std::sscanf(text.c_str(), "%f%*c%f%*c%f", &xyz[0], &xyz[1], &xyz[2]) != 3)
            xyz[0] = xyz[1] = xyz[2] = 0.0f;
    if (!result.IsTable())
        return;
    for (f32 value : xyz)
        result.SetNumber(result.GetN() + 1, value);
}

void EntPropsWritePoint(mpBaseVariable* variable, f32 x, f32 y, f32 z)
{
    if (!variable)
        return;
    oxString text;
    text.Format("%.10g,%.10g,%.10g", double(x), double(y), double(z));
    variable->FromString(text);
}

void* EntPropsObject(mpBaseVariable* variable)
{
    s32 value = 0;
    if (!variable || !variable->GetAsS32(value))
        return nullptr;
    // The number is an entity handle; only an entity the manager lists comes back.
    return ascEntAPI::s_FindEntity(u32(value));
}
} // namespace

// Takes a name in exact upper case or a decimal number: "ONSELECT" gives 2, and so does "2". type
// is written only on success.
bool ascEntAPI::s_ParseMessageType(const char* text, s32& type)
{
    if (!text)
        return false;
    for (s32 i = 0; i < s32(vbEMessageType_COUNT); ++i)
        if (std::strcmp(text, kEntPropsMessageNames[i]) == 0)
        {
            type = i;
            return true;
        }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // end equal to text means no digit was read. The range test matters where long is wider than
    // 32 bits, as the cast to s32 would change a larger number. The number need not belong to a
    // named message.
    if (end == text || value < -2147483647L - 1 || value > 2147483647L)
        return false;
    type = s32(value);
    return true;
}

// Until its recorded owner has passed s_CheckEntity, the handle serves only as a map key, so a
// pointer left from a destroyed component isn't read. The component is then looked up again by
// type name and has to be at the same address.
ceComponent* ascEntAPI::CheckComponent(const void* handle) const
{
    if (!handle)
        return nullptr;
    auto found = m_mapComponentHandle.find(handle);
    if (found == m_mapComponentHandle.end())
        return nullptr;
    ceEntity* entity = s_CheckEntity(found->second.m_pEntity);
    if (!entity)
        return nullptr;
    ceComponent* component = entity->GetComponentByName(found->second.m_sType.c_str());
    return component == handle ? component : nullptr;
}

// The component's own value comes first. If it has no such property, or no variable for it, the
// entity's prototype answers for the same path, and a write through that result lands in the
// prototype's variable.
mpBaseVariable* ascEntAPI::FindComponentVariable(ceComponent* component, const char* path)
{
    if (!component || !path)
        return nullptr;
    if (mpProperty* node = component->GetProperty(path))
        if (mpBaseVariable* variable = node->GetVariable(component))
            return variable;
    ceEntity* entity = component->GetEntity();
    ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    return prototype ? prototype->GetProperty(path) : nullptr;
}

// A null component name, or one the entity lacks, goes straight to the prototype. A component that
// is found can still end there, through FindComponentVariable.
mpBaseVariable* ascEntAPI::FindEntityVariable(void* handle, const char* component, const char* path)
{
    ceEntity* entity = s_CheckEntity(handle);
    if (!entity || !path)
        return nullptr;
    if (ceComponent* found = component ? entity->GetComponentByName(component) : nullptr)
        return FindComponentVariable(found, path);
    ceEntityPrototype* prototype = entity->GetPrototype();
    return prototype ? prototype->GetProperty(path) : nullptr;
}

float ascEntAPI::EntGetValue(void* entity, const char* component, const char* path)
{
    return EntPropsNumber(FindEntityVariable(entity, component, path));
}

void ascEntAPI::EntGetValueXYZ(LuaPlus::LuaObject result, void* entity, const char* component, const char* path)
{
    EntPropsReadPoint(FindEntityVariable(entity, component, path), result);
}

void ascEntAPI::EntSetValue(void* entity, const char* component, const char* path, float value)
{
    EntPropsWriteNumber(FindEntityVariable(entity, component, path), value);
}

void ascEntAPI::EntSetValueXYZ(void* entity, const char* component, const char* path, float x, float y, float z)
{
    EntPropsWritePoint(FindEntityVariable(entity, component, path), x, y, z);
}

const char* ascEntAPI::EntGetString(void* entity, const char* component, const char* path)
{
    m_sScratch.Clear();
    mpBaseVariable* variable = FindEntityVariable(entity, component, path);
    // Emptied again on failure, so that nothing a failed conversion may have written is returned
    // as the value.
    if (variable && !variable->ToString(m_sScratch))
        m_sScratch.Clear();
    return m_sScratch.c_str();
}

void ascEntAPI::EntSetString(void* entity, const char* component, const char* path, const char* text)
{
    m_sScratch = text ? text : "";
    if (mpBaseVariable* variable = FindEntityVariable(entity, component, path))
        variable->FromString(m_sScratch);
}

void* ascEntAPI::GetProtoObject(void* entity, const char* component, const char* path)
{
    return EntPropsObject(FindEntityVariable(entity, component, path));
}

// Reads the prototype alone, passing over the components. An invalid entity is logged, while a
// null path or a missing property gives 0 without a log line.
float ascEntAPI::GetProtoValue(void* handle, const char* path)
{
    ceEntity* entity = s_CheckEntity(handle);
    if (!entity)
    {
        OX_ERROR_BUILD(kEntPropsChannel, "GetEntityPrototypeValue: entity invalid");
        return 0.0f;
    }
    ceEntityPrototype* prototype = entity->GetPrototype();
    return prototype && path ? EntPropsNumber(prototype->GetProperty(path)) : 0.0f;
}

const char* ascEntAPI::GetProtoString(void* handle, const char* path)
{
    m_sScratch.Clear();
    ceEntity* entity = s_CheckEntity(handle);
    if (!entity)
    {
        OX_ERROR_BUILD(kEntPropsChannel, "GetEntityPrototypeString: entity invalid");
        return m_sScratch.c_str();
    }
    ceEntityPrototype* prototype = entity->GetPrototype();
    mpBaseVariable* variable = prototype && path ? prototype->GetProperty(path) : nullptr;
    if (variable && !variable->ToString(m_sScratch))
        m_sScratch.Clear();
    return m_sScratch.c_str();
}

const char* ascEntAPI::GetPrototypeString(const char* prototypePath, const char* path)
{
    m_sScratch.Clear();
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    ceEntityPrototype* prototype = entities && prototypePath ? entities->GetPrototype(prototypePath) : nullptr;
    mpBaseVariable* variable = prototype && path ? prototype->GetProperty(path) : nullptr;
    if (variable && !variable->ToString(m_sScratch))
        m_sScratch.Clear();
    return m_sScratch.c_str();
}

// Appends ten numbers that a script can tell apart only by their order. In an empty table,
// position takes 1 to 3, three ones take 4 to 6, and the rotation quaternion's x, y, z, w take 7
// to 10.
void ascEntAPI::GetPRS(LuaPlus::LuaObject result, void* entity)
{
    EntPropsReadPoint(FindEntityVariable(entity, "SBCOENTITYPOSITION", "EntityPosition/Position"), result);
    const f32 orientation =
        EntPropsNumber(FindEntityVariable(entity, "SBCOENTITYPOSITION", "EntityPosition/Orientation"));
    if (!result.IsTable())
        return;
    for (u32 i = 0; i < 3; ++i)
        result.SetNumber(result.GetN() + 1, 1.0);
    mmQuat rotation;
    // The stored orientation is a single angle, passed as the third Euler angle with the other two
    // at zero.
    rotation.SetRotationEuler(0.0f, 0.0f, orientation);
    const f32 parts[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
    for (f32 part : parts)
        result.SetNumber(result.GetN() + 1, part);
}

void ascEntAPI::GetEntityPosition(LuaPlus::LuaObject result, void* handle)
{
    ceEntity* entity = s_CheckEntity(handle);
    P3f position(0.0f, 0.0f, 0.0f);
    // The cast has no run-time check, so the type number must stay that of the sbCoBasePosition
    // pool. An entity without the component reports (0, 0, 0).
    if (auto* base = entity ? static_cast<sbCoBasePosition*>(entity->GetComponent(kEntPropsBasePositionType)) : nullptr)
        base->CopyPosition(position);
    if (!result.IsTable())
        return;
    result.SetNumber(result.GetN() + 1, position.x);
    result.SetNumber(result.GetN() + 1, position.y);
    result.SetNumber(result.GetN() + 1, position.z);
}

// Records the owner and type name that CheckComponent needs later. Assigning through operator[]
// replaces an older record at the same address, which matters once a destroyed component's memory
// is used again.
void* ascEntAPI::GetComponent(void* handle, const char* type)
{
    ceEntity* entity = s_CheckEntity(handle);
    ceComponent* component = entity && type ? entity->GetComponentByName(type) : nullptr;
    if (component)
        m_mapComponentHandle[component] = ComponentHandle{entity, type};
    return component;
}

// Asking this way also records the component's handle.
bool ascEntAPI::IsHasComponent(void* entity, const char* type) { return GetComponent(entity, type) != nullptr; }

void* ascEntAPI::GetEntityFromComponent(void* handle)
{
    ceComponent* component = CheckComponent(handle);
    return component ? component->GetEntity() : nullptr;
}

// A bad entity is dropped without a log line, an unknown message text is logged, and with no
// messenger the message goes nowhere.
void ascEntAPI::EntDoPostMessage(void* handle, const char* text)
{
    ceEntity* entity = s_CheckEntity(handle);
    if (!entity)
        return;
    s32 type = 0;
    if (!s_ParseMessageType(text, type))
    {
        OX_ERROR(kEntPropsChannel, "Entity::DoPostMessage: unknown message type \"%s\"", text ? text : "");
        return;
    }
    if (vbViewMessenger* messenger = vbViewMessenger::s_FindInstance())
        messenger->Send(cmeMessage(type, entity));
}

// CheckComponent gives null for a handle it doesn't know and FindComponentVariable accepts null,
// so the Comp calls for values need no test of their own.
float ascEntAPI::CompGetValue(void* component, const char* path)
{
    return EntPropsNumber(FindComponentVariable(CheckComponent(component), path));
}

void ascEntAPI::CompGetValueXYZ(LuaPlus::LuaObject result, void* component, const char* path)
{
    EntPropsReadPoint(FindComponentVariable(CheckComponent(component), path), result);
}

void ascEntAPI::CompSetValue(void* component, const char* path, float value)
{
    EntPropsWriteNumber(FindComponentVariable(CheckComponent(component), path), value);
}

void ascEntAPI::CompSetValueXYZ(void* component, const char* path, float x, float y, float z)
{
    EntPropsWritePoint(FindComponentVariable(CheckComponent(component), path), x, y, z);
}

const char* ascEntAPI::CompGetString(void* component, const char* path)
{
    m_sScratch.Clear();
    mpBaseVariable* variable = FindComponentVariable(CheckComponent(component), path);
    if (variable && !variable->ToString(m_sScratch))
        m_sScratch.Clear();
    return m_sScratch.c_str();
}

void ascEntAPI::CompSetString(void* component, const char* path, const char* text)
{
    m_sScratch = text ? text : "";
    if (mpBaseVariable* variable = FindComponentVariable(CheckComponent(component), path))
        variable->FromString(m_sScratch);
}

void* ascEntAPI::CompGetObject(void* component, const char* path)
{
    return EntPropsObject(FindComponentVariable(CheckComponent(component), path));
}

void ascEntAPI::CompDoPostMessage(void* handle, const char* text)
{
    ceComponent* component = CheckComponent(handle);
    if (!component)
        return;
    s32 type = 0;
    if (!s_ParseMessageType(text, type))
    {
        OX_ERROR(kEntPropsChannel, "Component::DoPostMessage: unknown message type \"%s\"", text ? text : "");
        return;
    }
    // Straight to the component's hook, with no messenger (domain code 0).
    component->OnMessage(0, cmeMessage(type, component->GetEntity()));
}
