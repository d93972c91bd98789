#pragma once
// A queued, recordable game action. A command knows its type through its
// descriptor, carries the command step at which it ran (FrameID) and, for a
// replay, the simulation step it waits for (StepID), and names the plug-in set
// that made it. Its data are class properties, so it reads and writes itself
// as XML in command files.
#include "ccmCommandDesc.h"
#include "oxFixedString.h"
#include "oxTypes.h"

class mpIterator;
class mpProperty;
class oxXMLElement;
template <class Class>
class mpPropertySet;
template <class T>
class oxStringBasic;
typedef oxStringBasic<char> oxString;

// In the body of a command class that adds properties: its class set and the
// two accessors answering from it.
#define CCM_DECLARE_COMMAND_PROPERTIES(Class)                 \
public:                                                       \
    mpIterator& GetIterator(mpIterator& out) override;        \
    mpProperty* GetProperty(const char* path) override;       \
    static mpPropertySet<Class>* s_GetPropertySet();          \
    static void s_CreatePropertySet();                        \
    static void s_FillPropertySet(mpPropertySet<Class>& set); \
    static mpPropertySet<Class>* ms_pPropertySet;

// In the class's source, beside MP_IMPLEMENT_DERIVED_PROPERTY_SET (which needs
// mpPropertyManager.h and mpPropertySet.h).
#define CCM_IMPLEMENT_COMMAND_PROPERTIES(Class) MP_IMPLEMENT_PROPERTY_ACCESSORS(Class, GetIterator)

class ccmCommand
{
public:
    enum : s32
    {
        E_NO_STEP = 0x7fffffff,
    };

    explicit ccmCommand(ccmCommandDesc* desc);
    ccmCommand(const ccmCommand&) = delete;
    ccmCommand& operator=(const ccmCommand&) = delete;

    // Virtual operations, in this order.
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~ccmCommand();
    virtual bool Execute() = 0;
    virtual ccmCommand* Clone() = 0;
    virtual bool Init(const oxString* first, const oxString* second) = 0;
    virtual bool IsBlocking();
    // Writes (load false) or reads (load true) every property of the class set.
    virtual bool Serialize(oxXMLElement* element, bool load);
    // Whether a command read from a command record can run as it stands; when not, reason
    // names what it refers to that the game lacks. The base takes every command.
    virtual bool CanReplay(oxString& reason);

    // Told the name of the plug-in set that made it; it becomes its Plugin.
    void OnCreatedBySet(const oxFixedString& setName);

    void SetFrameID(u32 frame) { m_uFrameID = frame; }
    u32 GetFrameID() const { return m_uFrameID; }
    void SetStepID(s32 step) { m_iStepID = step; }
    s32 GetStepID() const { return m_iStepID; }
    ccmCommandDesc* GetDesc() const { return m_pDesc; }
    const oxFixedString& GetPlugin() const { return m_Plugin; }
    // The command's place in the record it was read from (1 for the first element), 0 when
    // it was not read from one.
    void SetRecordEntry(u32 entry) { m_uRecordEntry = entry; }
    u32 GetRecordEntry() const { return m_uRecordEntry; }

    static mpPropertySet<ccmCommand>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<ccmCommand>& set);
    static mpPropertySet<ccmCommand>* ms_pPropertySet;

protected:
    ccmCommandDesc* m_pDesc; // not owned
    u32 m_uFrameID = 0;
    s32 m_iStepID = E_NO_STEP;
    oxFixedString m_Plugin;
    u32 m_uRecordEntry = 0;
};
