#pragma once
// Shared by the motion bloc tests: motions written with the motion writer into the test's
// folder (where the motion bank reads them by file name), and the display steps that advance
// a pedestrian's motion as the game frame would.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "cglTimeDesc.h"
#include "dlStatic.h"
#include "lenActionBlocTestSupport.h"
#include "lsnActor.h"
#include "mmQuat.h"
#include "motActorMotion.h"
#include "motMotion.h"
#include "sgGraphic.h"

// A motion of the given length in seconds (at 30 frames a second) whose channels move the named
// bones from their start to their end position, written to the file; false when it cannot be.
inline bool lenWriteMotion(const char* file, f32 seconds,
                           std::initializer_list<std::pair<const char*, std::pair<P3f, P3f>>> bones)
{
    motActorMotion motion;
    const f32 frames = seconds * 30.0f;
    for (const auto& bone : bones)
    {
        motMotionPtr channel = motMotionFactory::Create(motEKind_TRANSFORM);
        auto* transform = dynamic_cast<motTransformMotion*>(channel.get());
        if (!transform)
            return false;
        transform->SetName(oxString(bone.first));
        transform->AddPositionKey(bone.second.first, 0.0f);
        transform->AddPositionKey(bone.second.second, frames);
        transform->AddRotationKey(mmQuat(), 0.0f);
        transform->AddScaleKey(P3f(1.0f, 1.0f, 1.0f), 0.0f);
        motion.AddChannel(channel);
    }
    motion.Finish();
    return motion.Save(oxString(file));
}

class lenMotionBlocTest : public lenActionBlocTest
{
protected:
    // The actor's display, made seen so that its motions start at once.
    static void MakeSeen(lsnActor& actor)
    {
        if (!actor.GetDisplayObject())
            return;
        const sgNodePtr node = actor.GetDisplayObject()->GetNodePtr();
        if (node && node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
            static_cast<sgGraphic*>(node.Get())->SetVisible(true);
        if (auto* display = dynamic_cast<dlStatic*>(actor.GetDisplayObject()))
            display->UpdateVisibility();
    }
    // One frame of the given seconds: the display's motion advanced, then the bloc updated.
    lenEBlocStatus Frame(f32 seconds, std::initializer_list<lsnActor*> actors)
    {
        cglTimeDesc time = Live(seconds);
        time.m_fGameDeltaTime = seconds;
        for (lsnActor* actor : actors)
            if (actor && actor->GetDisplayObject())
                actor->GetDisplayObject()->Update(time);
        return m_pBloc->Update(time);
    }
};
