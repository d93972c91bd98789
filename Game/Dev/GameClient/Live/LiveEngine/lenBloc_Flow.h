#pragma once
// The control-flow blocs beside SERIAL and SWITCH: PARALLEL runs all its children together,
// LOOP repeats its first child "count" times (-1: without end), WHILE and IF run their second
// child (the body) while their first (the condition) holds. A finished condition holds when it
// is an EVALUATION bloc whose result is true; any other finished bloc counts as false.
#include "cglTimeDesc.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "mpPropertySet.h"

class mpIterator;
class mpProperty;

class lenBlocDefinition_Parallel : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Parallel)

public:
    lenBlocDefinition_Parallel();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
};

class lenBlocDefinition_Loop : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Loop)

public:
    lenBlocDefinition_Loop();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    s32 GetCount() const { return m_iCount; }
    void SetCount(s32 count) { m_iCount = count; }

private:
    s32 m_iCount = -1;
};

class lenBlocDefinition_While : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_While)

public:
    lenBlocDefinition_While();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
};

// IF has no parameter of its own: it keeps the base set.
class lenBlocDefinition_If : public lenBlocDefinition
{
public:
    lenBlocDefinition_If();
};

// The value of a finished condition bloc: an EVALUATION bloc's result, false for any other.
bool lenConditionValue(const lenBloc& condition);

class lenBloc_Parallel : public lenBloc
{
public:
    // Every child updated once; true while one of them is not DONE.
    bool OnExecute(cglTimeDesc time) override;
};

class lenBloc_Loop : public lenBloc
{
public:
    bool OnStart() override;
    // A finished pass hands over to the next one in the same update, except that an endless
    // pass which began and ended in this update leaves the next one to the next update (an
    // instant child runs once per update instead of holding the frame).
    bool OnExecute(cglTimeDesc time) override;

    bool IsFirstPass() const;
    bool IsLastPass() const { return m_iRemaining == 1; }
    s32 GetRemaining() const { return m_iRemaining; }

private:
    s32 m_iRemaining = 0;
    bool m_bCountReported = false;
};

class lenBloc_While : public lenBloc
{
public:
    bool OnStart() override;
    bool OnExecute(cglTimeDesc time) override;

private:
    bool m_bEvaluate = true;
};

class lenBloc_If : public lenBloc
{
public:
    bool OnStart() override;
    bool OnExecute(cglTimeDesc time) override;
};
