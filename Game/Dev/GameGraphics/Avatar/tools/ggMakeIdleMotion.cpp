// Writes the avatar's idle and walk animations into Data/Gfx/Animation (or the folder given), on
// the bones of the placeholder male body, which keep their rest position (the body model places its
// bones at their parents' origin):
//   "Idle_Avatar.motion" a two-second loop, the head turning a little to either side and the body
//                        rising and sinking with the breath;
//   "Walk_Avatar.motion" a one-second loop of two steps, the body rising at each stride's middle and
//                        swaying towards the leg that carries it, the head turning against the sway
//                        so that the gaze stays ahead.
// Run from the repository root.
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
constexpr f32 kStepFrames = 15.f;
constexpr f32 kStrideRise = 0.04f;
constexpr f32 kSway = 0.05f;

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

    // Two steps: the body is low as each foot lands (frames 0, 15, 30) and high in between; it
    // sways to one side during the first step and to the other during the second.
    motActorMotion walk;
    motMotionPtr walkBody = Channel("Bip01");
    motTransformMotion& stride = static_cast<motTransformMotion&>(*walkBody);
    for (u32 i = 0; i <= 4; ++i)
        stride.AddPositionKey(P3f(0.f, 0.f, i % 2 ? kStrideRise : 0.f), kStepFrames / 2.f * (f32)i);
    const f32 sways[] = {0.f, kSway, 0.f, -kSway, 0.f};
    for (u32 i = 0; i < 5; ++i)
        stride.AddRotationKey(TurnAboutZ(sways[i]), kStepFrames / 2.f * (f32)i);
    stride.AddScaleKey(P3f(1.f, 1.f, 1.f), 0.f);
    walk.AddChannel(walkBody);
    motMotionPtr walkHead = Channel("Bip01_Head");
    motTransformMotion& gaze = static_cast<motTransformMotion&>(*walkHead);
    for (u32 i = 0; i < 5; ++i)
        gaze.AddRotationKey(TurnAboutZ(-sways[i]), kStepFrames / 2.f * (f32)i);
    gaze.AddPositionKey(P3f(0.f, 0.f, 0.f), 0.f);
    gaze.AddScaleKey(P3f(1.f, 1.f, 1.f), 0.f);
    walk.AddChannel(walkHead);
    walk.Finish();

    const struct
    {
        motActorMotion* m_pMotion;
        const char* m_szName;
    } files[] = {{&motion, "/Idle_Avatar.motion"}, {&walk, "/Walk_Avatar.motion"}};
    for (const auto& file : files)
    {
        const std::string path = folder + file.m_szName;
        if (!file.m_pMotion->Save(oxString(path.c_str())))
        {
            std::fprintf(stderr, "ggMakeIdleMotion: %s cannot be written\n", path.c_str());
            return 1;
        }
        std::printf("ggMakeIdleMotion: wrote %s (%.0f frames)\n", path.c_str(), (double)file.m_pMotion->GetNbFrames());
    }
    return 0;
}
