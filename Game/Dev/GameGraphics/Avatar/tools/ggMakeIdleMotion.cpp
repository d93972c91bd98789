// Writes the avatar's idle animation "Idle_Avatar.motion" into Data/Gfx/Animation (or the folder
// given): a two-second loop on the bones of the placeholder male body, the head turning a little
// to either side and the body rising and sinking with the breath. Both bones keep their rest
// position (the body model places its bones at their parents' origin). Run from the repository
// root.
#include <cmath>
#include <cstdio>
#include <string>

#include "motActorMotion.h"
#include "motMotion.h"
#include "mmQuat.h"
#include "oxFileUtils.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"

namespace
{
// Frames at 30 per second: the loop ends where it starts.
constexpr f32 kLoopFrames = 60.f;
constexpr f32 kHeadTurn = 0.15f;
constexpr f32 kBreathRise = 0.02f;

mmQuat TurnAboutZ(f32 angle)
{
    mmQuat q;
    q.SetAxisAngle(P3f(0.f, 0.f, 1.f), angle);
    return q;
}

motMotionPtr Channel(const char* bone)
{
    motMotionPtr channel = motMotionFactory::Create(motEKind_TRANSFORM);
    channel->SetName(oxString(bone));
    return channel;
}
} // namespace

int main(int argc, char** argv)
{
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    const std::string folder = argc > 1 ? argv[1] : "Data/Gfx/Animation";
    oxFileFunc::CreateDirectory(oxString(folder.c_str()));

    motActorMotion motion;
    motMotionPtr head = Channel("Bip01_Head");
    motTransformMotion& turn = static_cast<motTransformMotion&>(*head);
    const f32 quarter = kLoopFrames / 4.f;
    const f32 angles[] = {0.f, kHeadTurn, 0.f, -kHeadTurn, 0.f};
    for (u32 i = 0; i < 5; ++i)
        turn.AddRotationKey(TurnAboutZ(angles[i]), quarter * (f32)i);
    turn.AddPositionKey(P3f(0.f, 0.f, 0.f), 0.f);
    turn.AddScaleKey(P3f(1.f, 1.f, 1.f), 0.f);
    motion.AddChannel(head);

    motMotionPtr body = Channel("Bip01");
    motTransformMotion& breath = static_cast<motTransformMotion&>(*body);
    breath.AddPositionKey(P3f(0.f, 0.f, 0.f), 0.f);
    breath.AddPositionKey(P3f(0.f, 0.f, kBreathRise), kLoopFrames / 2.f);
    breath.AddPositionKey(P3f(0.f, 0.f, 0.f), kLoopFrames);
    breath.AddRotationKey(mmQuat(), 0.f);
    breath.AddScaleKey(P3f(1.f, 1.f, 1.f), 0.f);
    motion.AddChannel(body);
    motion.Finish();

    const std::string path = folder + "/Idle_Avatar.motion";
    if (!motion.Save(oxString(path.c_str())))
    {
        std::fprintf(stderr, "ggMakeIdleMotion: %s cannot be written\n", path.c_str());
        return 1;
    }
    std::printf("ggMakeIdleMotion: wrote %s (%.0f frames)\n", path.c_str(), (double)motion.GetNbFrames());
    return 0;
}
