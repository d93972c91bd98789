#pragma once
// Motions built in code for the file and bank tests, and the temporary folder they are saved in.
#include <string>

#include "TestSupport/tfTestSupport.h"
#include "motActorMotion.h"
#include "motMorph.h"

// The test folder's path for a file name.
inline std::string motTestPath(const std::string& name) { return std::string(tfTestTempRoot()) + "/motion/" + name; }

// A transform channel of the bone with a position ramp of the given length in frames.
inline motMotionPtr motTestTransform(const char* bone, f32 frames)
{
    motMotionPtr channel = motMotionFactory::Create(motEKind_TRANSFORM);
    motTransformMotion& transform = static_cast<motTransformMotion&>(*channel);
    transform.SetName(oxString(bone));
    transform.AddPositionKey(P3f(0.f, 0.f, 0.f), 0.f);
    transform.AddPositionKey(P3f(frames, 1.f, 2.f), frames);
    transform.AddRotationKey(mmQuat(), 0.f);
    transform.AddScaleKey(P3f(1.f, 1.f, 1.f), 0.f);
    return channel;
}

// One channel of every kind code 0 to 28, each with keys in all of its tracks.
inline void motTestFillEveryKind(motActorMotion& motion)
{
    for (u32 code = 0; code <= motEKind_LAST; ++code)
    {
        motMotionPtr channel = motMotionFactory::Create(code);
        char name[16];
        std::snprintf(name, sizeof(name), "Target%02u", code);
        channel->SetName(oxString(name));
        channel->SetSecondName(oxString(code % 2 ? "second" : ""));
        const f32 t = 160.f * (f32)(code + 1);
        if (auto* transform = dynamic_cast<motTransformMotion*>(channel.get()))
        {
            transform->AddPositionKeyAtTick(P3f(1.f, 2.f, 3.f), 0.f);
            transform->AddPositionKeyAtTick(P3f(4.f, 5.f, 6.f), t);
            transform->AddRotationKeyAtTick(mmQuat(0.f, 0.6f, 0.f, 0.8f), t);
            transform->AddScaleKeyAtTick(P3f(2.f, 2.f, 2.f), 0.f);
        }
        else if (auto* compound = dynamic_cast<motCompoundMotion*>(channel.get()))
        {
            for (u32 i : {0u, 1u, 2u, 4u})
                compound->GetFloatTrack(i).AddKey(t * (f32)i, 0.5f * (f32)i);
            compound->GetVectorTrack().AddKey(t, P3f(0.1f, 0.2f, 0.3f));
        }
        else if (auto* morph = dynamic_cast<motMorph*>(channel.get()))
        {
            morph->AddChannel().m_Track.AddKey(0.f, 0.25f);
            morph->AddChannel();
            morph->AddChannel().m_Track.AddKey(t, 1.f);
        }
        else if (auto* factor = dynamic_cast<motFactorMotion*>(channel.get()))
            factor->GetTrack().AddKey(t, 0.75f);
        else if (auto* index = dynamic_cast<motIndexMotion*>(channel.get()))
            index->BuildFrom(motIndexMotion::Source{oxString(name), oxString("pages"), 5, 1.f});
        else if (auto* uv = dynamic_cast<motUVMotion*>(channel.get()))
        {
            motUVMotion::Source source;
            source.m_Name = name;
            source.m_ExtraName = "diffuse";
            for (u32 i = 0; i < motUVMotion::E_COUNT; ++i)
                source.m_avKeys[i] = {{0.f, (f32)i}, {t, (f32)i + 1.f}};
            uv->BuildFrom(source);
        }
        else if (auto* vector = dynamic_cast<motVectorMotion*>(channel.get()))
            vector->GetTrack().AddKey(t, P3f(7.f, 8.f, 9.f));
        else if (auto* floats = dynamic_cast<motFloatMotion*>(channel.get()))
        {
            floats->GetTrack().AddKey(0.f, -1.f);
            floats->GetTrack().AddKey(t, 1.f);
        }
        motion.AddChannel(channel);
    }
    motion.Finish();
}
