#pragma once
// The BUBBLE bloc: opens a speech balloon over an actor for a number of seconds, with a text
// written in the program or, after "&", a key of the localisation tables, in the program's two
// colours, at a height above the actor's origin or above one of its bones. The bloc ends in the
// frame it opened the balloon; the balloon closes by itself.
#include "cglTimeDesc.h"
#include "lenBlocDefinition.h"
#include "lenBloc_Action.h"
#include "mpColor.h"
#include "mpPropertySet.h"
#include "oxString.h"

class mpIterator;
class mpProperty;

class lenBlocDefinition_Bubble : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Bubble)

public:
    lenBlocDefinition_Bubble();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const oxString& GetReference() const { return m_strReference; }
    void SetReference(const char* reference) { m_strReference = reference; }
    const oxString& GetText() const { return m_strText; }
    void SetText(const char* text) { m_strText = text; }
    const mgColor& GetTextColor() const { return m_TextColor; }
    const mgColor& GetBalloonColor() const { return m_BalloonColor; }
    f32 GetVerticalOffset() const { return m_fVerticalOffset; }
    const oxString& GetBone() const { return m_strBone; }
    f32 GetDuration() const { return m_fDuration; }

private:
    oxString m_strReference;
    oxString m_strText;
    mgColor m_TextColor{255, 255, 255, 255};
    mgColor m_BalloonColor{255, 255, 255, 128};
    f32 m_fVerticalOffset = 0.0f;
    oxString m_strBone;
    f32 m_fDuration = 5.0f;
};

class lenBloc_Bubble : public lenBloc_Actor
{
public:
    // The actor resolution only.
    bool OnStart() override;
    // Opens the balloon and places it; false.
    bool OnExecute(cglTimeDesc time) override;

    // The balloon's text: the tables' text of the key after a leading "&", else the written text
    // widened character by character ("&" included); empty for an empty text.
    static oxUniString s_MakeText(const oxString& text);
};
