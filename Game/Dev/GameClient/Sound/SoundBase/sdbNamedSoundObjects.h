#pragma once
// Name-based requests shared by the 2D and 3D sound managers. Both keep their
// objects in a vector and match names without regard to case.
#include <strings.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "msSoundEngine.h"

namespace sdbNamedSoundObjects
{
inline msSoundEngine* Engine() { return msSoundEngine::IsKernelInitialized() ? msSoundEngine::GetInstance() : nullptr; }

inline bool Usable(const char* name) { return Engine() && name && *name; }

template <class Object>
Object* FindFirst(std::vector<std::unique_ptr<Object>>& objects, const char* name)
{
    for (auto& object : objects)
        if (strcasecmp(object->GetName().c_str(), name) == 0)
            return object.get();
    return nullptr;
}

template <class Object>
bool IsPlaying(std::vector<std::unique_ptr<Object>>& objects, const char* name)
{
    return Usable(name) && FindFirst(objects, name);
}

template <class Object>
void Play(std::vector<std::unique_ptr<Object>>& objects, const char* name, u8 volume)
{
    if (!Usable(name))
        return;
    auto object = std::make_unique<Object>();
    object->Create(name);
    object->SetVolume(volume);
    object->Play();
    objects.push_back(std::move(object));
}

template <class Object>
void Pause(std::vector<std::unique_ptr<Object>>& objects, const char* name)
{
    if (Object* object = Usable(name) ? FindFirst(objects, name) : nullptr)
        object->Pause();
}

template <class Object>
void Resume(std::vector<std::unique_ptr<Object>>& objects, const char* name)
{
    if (Object* object = Usable(name) ? FindFirst(objects, name) : nullptr)
        object->Resume();
}

// Stops, releases and drops the object at index.
template <class Object>
void Discard(std::vector<std::unique_ptr<Object>>& objects, size_t index)
{
    objects[index]->Stop();
    objects[index]->Release();
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(index));
}

// Only the first object of that name stops.
template <class Object>
void StopFirst(std::vector<std::unique_ptr<Object>>& objects, const char* name)
{
    if (!Usable(name))
        return;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        if (strcasecmp(objects[i]->GetName().c_str(), name) == 0)
        {
            Discard(objects, i);
            return;
        }
    }
}
} // namespace sdbNamedSoundObjects
