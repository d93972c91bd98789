#pragma once
// CALL: runs another scene, named by its file, as a sub-scene of the calling one, placed at an
// actor of the calling scene ("positionReference") and with some of its actor slots filled
// by the calling scene's actors (the remap list). The bloc lasts as long as the sub-scene.
#include "cglTimeDesc.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lsnReMapDefinition.h"
#include "mpPropertySet.h"
#include "oxString.h"

class lsnSaynete;
class mpIterator;
class mpProperty;
class oxXMLElement;
struct mmTransform;

class lenBlocDefinition_Call : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Call)

public:
    lenBlocDefinition_Call();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    // The base form, then the remap list on the same element; true when both are.
    bool SerializeXML(oxXMLElement* element, bool write) override;

    const oxString& GetSaynete() const { return m_strSaynete; }
    void SetSaynete(const char* path) { m_strSaynete = path; }
    const oxString& GetPositionReference() const { return m_strPositionReference; }
    void SetPositionReference(const char* name) { m_strPositionReference = name; }
    const lsnReMapDefinition& GetReMap() const { return m_ReMap; }
    lsnReMapDefinition& GetReMap() { return m_ReMap; }

private:
    oxString m_strSaynete;
    oxString m_strPositionReference;
    lsnReMapDefinition m_ReMap;
};

class lenBloc_Call : public lenBloc
{
public:
    ~lenBloc_Call() override;
    // Makes the sub-scene once (from the saynete database, placed and remapped); started
    // again after a reset, it goes on with the sub-scene it has, or ends when that has ended.
    bool OnStart() override;
    // One frame of the sub-scene; false without one or once it is dead.
    bool OnExecute(cglTimeDesc time) override;

    lsnSaynete* GetSubScene() const { return m_pSubScene; }

    // The reference actor's world transform relative to the caller's placement without its
    // rotation, with the reference's own rotation: what the caller's placement is composed
    // with to place the sub-scene.
    static mmTransform s_ReferenceOffset(const mmTransform& caller, const mmTransform& reference);

private:
    lsnSaynete* m_pSubScene = nullptr;
    bool m_bMissingReported = false;
};
