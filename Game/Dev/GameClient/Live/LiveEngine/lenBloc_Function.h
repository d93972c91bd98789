#pragma once
// The simple step blocs: LOG carries a text and ends at once, TIMER waits "duration" seconds
// of live time, SOUND2D plays the 2D sound named by "label" and ends at once.
#include "cglTimeDesc.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "mpPropertySet.h"
#include "oxString.h"

class mpIterator;
class mpProperty;

class lenBlocDefinition_Log : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Log)

public:
    lenBlocDefinition_Log();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const oxString& GetText() const { return m_strText; }
    void SetText(const char* text) { m_strText = text; }

private:
    oxString m_strText;
};

class lenBlocDefinition_Timer : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Timer)

public:
    lenBlocDefinition_Timer();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    f32 GetDuration() const { return m_fDuration; }
    void SetDuration(f32 duration) { m_fDuration = duration; }

private:
    // A TIMER without "duration" waits no time: it ends in its first update.
    f32 m_fDuration = 0.0f;
};

class lenBlocDefinition_Sound2D : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Sound2D)

public:
    lenBlocDefinition_Sound2D();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const oxString& GetLabel() const { return m_strLabel; }
    void SetLabel(const char* label) { m_strLabel = label; }

private:
    oxString m_strLabel;
};

class lenBloc_Log : public lenBloc
{
public:
    // False: the bloc ends in the update in which it starts; nothing is written.
    bool OnExecute(cglTimeDesc time) override;
};

class lenBloc_Timer : public lenBloc
{
public:
    // The duration taken anew, then the base start.
    bool OnStart() override;
    // The live-time delta consumed; true while time remains.
    bool OnExecute(cglTimeDesc time) override;

    f32 GetRemaining() const { return m_fRemaining; }

private:
    f32 m_fRemaining = 0.0f;
};

class lenBloc_Sound2D : public lenBloc
{
public:
    // Plays the label's sound through the 2D sound manager (nothing for an empty label or
    // without the sound manager) and answers false, so the bloc ends without OnExecute.
    bool OnStart() override;
    bool OnExecute(cglTimeDesc time) override;
};
