#pragma once
// The command types of one plug-in: their descriptors and prototypes, indexed
// by the set's own type ids, under the set's name.
#include <vector>

#include "cmBaseManager.h"
#include "oxFixedString.h"
#include "oxMem.h"

class ccmCommand;
class ccmCommandDesc;

class ccmPluginCommandSet : public cmBaseManager
{
public:
    enum : u32
    {
        E_COMMAND_POOL = 4, // "_VIEW"
    };

    ccmPluginCommandSet() = default;
    ~ccmPluginCommandSet() override;

    // Deletes every descriptor and prototype.
    bool Exit() override;

    // Adds a type: only while the set holds as many descriptors as prototypes;
    // the factory builds the prototype with the new descriptor. False (nothing
    // added) otherwise, or for a factory that builds nothing.
    template <class Command>
    bool RegisterCommand(const char* typeName)
    {
        return RegisterWith(typeName,
                            [](ccmCommandDesc* desc) -> ccmCommand* { return OX_NEW(E_COMMAND_POOL) Command(desc); });
    }
    typedef ccmCommand* (*PrototypeFactory)(ccmCommandDesc* desc);
    bool RegisterWith(const char* typeName, PrototypeFactory factory);

    // A clone of the prototype at the index (stamped with the set's name); null out of range.
    ccmCommand* CreateCommand(u32 index);
    ccmCommandDesc* FindDesc(const oxFixedString& typeName) const;

    void SetName(const oxFixedString& name) { m_SetName = name; }
    const oxFixedString& GetName() const { return m_SetName; }
    u32 GetPrototypeCount() const { return (u32)m_vPrototypes.size(); }

private:
    std::vector<ccmCommandDesc*> m_vDescs;
    std::vector<ccmCommand*> m_vPrototypes;
    oxFixedString m_SetName;
};
