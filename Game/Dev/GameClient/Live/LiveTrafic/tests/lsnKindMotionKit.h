#pragma once
// One-frame motions written by the motion writer into the test's folder, where the motion bank
// reads them by file name: the names the walkers and skiers play.
#include "mmQuat.h"
#include "motActorMotion.h"
#include "motMotion.h"
#include "oxString.h"

// A one-frame motion of the bone "Bip01" written to the file of that name; false when it cannot be.
inline bool tfWriteKindMotion(const char* name)
{
    motActorMotion motion;
    motMotionPtr channel = motMotionFactory::Create(motEKind_TRANSFORM);
    auto* transform = dynamic_cast<motTransformMotion*>(channel.get());
    if (!transform)
        return false;
    transform->SetName(oxString("Bip01"));
    transform->AddPositionKey(P3f(0.0f, 0.0f, 0.0f), 0.0f);
    transform->AddRotationKey(mmQuat(), 0.0f);
    transform->AddScaleKey(P3f(1.0f, 1.0f, 1.0f), 0.0f);
    motion.AddChannel(channel);
    motion.Finish();
    return motion.Save(oxString(name));
}
