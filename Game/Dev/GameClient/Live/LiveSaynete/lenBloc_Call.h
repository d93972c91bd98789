#pragma once
// A bloc of LiveEngine's bloc types that stands with the scenes because it runs one; its
// definition stays in LiveEngine (lenBlocDefinition_Call.h) and the bloc factory makes it
// through lenBlocFactoryScene.h.
// CALL: runs another scene, named by its file, as a sub-scene of the calling one, placed at an
// actor of the calling scene ("positionReference") and with some of its actor slots filled
// by the calling scene's actors (the remap list). The bloc lasts as long as the sub-scene.
#include "cglTimeDesc.h"
#include "lenBloc.h"
#include "lenBlocDefinition_Call.h"

class lsnSaynete;
struct mmTransform;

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
