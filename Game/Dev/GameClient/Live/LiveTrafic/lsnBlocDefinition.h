#pragma once
// The definitions of the traffic blocs (the behaviour types between V and S_END): what a bloc
// element of a behaviour program may carry. The kind bases add the actor reference (the name
// under which the bloc's actor is looked up in its behaviour); each sub-kind sets the bloc name
// under which the program's switch selects it. The kind and closing types have no definition.
#include "lenBlocDefinition.h"
#include "oxString.h"

class oxXMLElement;

class lsnBlocDefinition : public lenBlocDefinition
{
public:
    lsnBlocDefinition();

    // Inside a kind (V, P, C, S): the types strictly between the kind value and its closing
    // value. Any other type is answered by the bloc definition's own test.
    bool IsKindOf(lenEBlocType type) const override;

    // An empty definition of the sub-kind type with that type set, or null for any other
    // type. The element is not read here; the properties are read afterwards.
    static lenBlocDefinition* s_Create(lenEBlocType type, const oxXMLElement* element);
};

// What the kind bases share: the actor reference, "reference".
class lsnBlocDefinitionKind : public lsnBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lsnBlocDefinitionKind)

public:
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    const oxString& GetReference() const { return m_strReference; }
    void SetReference(const char* reference) { m_strReference = reference; }

protected:
    oxString m_strReference;
};

// The kind bases, one a kind, so that a bloc knows its definition's kind.
class lsnBlocDefinition_V : public lsnBlocDefinitionKind
{};

class lsnBlocDefinition_P : public lsnBlocDefinitionKind
{};

class lsnBlocDefinition_C : public lsnBlocDefinitionKind
{};

class lsnBlocDefinition_S : public lsnBlocDefinitionKind
{};

class lsnBlocDefinition_V_Init : public lsnBlocDefinition_V
{
public:
    lsnBlocDefinition_V_Init();
};

class lsnBlocDefinition_V_Drive : public lsnBlocDefinition_V
{
public:
    lsnBlocDefinition_V_Drive();
};

// V_STOP: how long a blocked vehicle waits before it gives up, "timeout" in seconds.
class lsnBlocDefinition_V_Stop : public lsnBlocDefinition_V
{
    MP_DECLARE_PROPERTY_SET(lsnBlocDefinition_V_Stop)

public:
    lsnBlocDefinition_V_Stop();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    f32 GetTimeout() const { return m_fTimeout; }
    void SetTimeout(f32 timeout) { m_fTimeout = timeout; }

private:
    f32 m_fTimeout = 8.0f;
};

class lsnBlocDefinition_P_Init : public lsnBlocDefinition_P
{
public:
    lsnBlocDefinition_P_Init();
};

class lsnBlocDefinition_P_Walk : public lsnBlocDefinition_P
{
public:
    lsnBlocDefinition_P_Walk();
};

class lsnBlocDefinition_P_Animation : public lsnBlocDefinition_P
{
public:
    lsnBlocDefinition_P_Animation();
};

// C_INIT's set is the plain bloc-definition set: no "reference", so a c_init bloc always
// looks its actor up under the empty reference.
class lsnBlocDefinition_C_Init : public lsnBlocDefinition_C
{
    MP_DECLARE_PROPERTY_SET(lsnBlocDefinition_C_Init)

public:
    lsnBlocDefinition_C_Init();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
};

class lsnBlocDefinition_C_Drive : public lsnBlocDefinition_C
{
public:
    lsnBlocDefinition_C_Drive();
};

// A ski drive keeps the drive's name, so the same program shape drives a cabin and a lift.
class lsnBlocDefinition_C_SkiDrive : public lsnBlocDefinition_C_Drive
{};

class lsnBlocDefinition_S_Init : public lsnBlocDefinition_S
{
public:
    lsnBlocDefinition_S_Init();
};

class lsnBlocDefinition_S_Ski : public lsnBlocDefinition_S
{
public:
    lsnBlocDefinition_S_Ski();
};
