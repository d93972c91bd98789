/*
 * Puts a pair of collision shapes to the registered handlers and merges their answers. Pairs made
 * of two transport shapes are taken only by HandleTransportCollision and all others only by
 * HandleToolCollision, so a caller can try both without a pair being handled twice. Handlers are
 * held as raw pointers: Shutdown deletes them, while UnregisterHandler and ReleaseAll only notify
 * and forget them.
 */
#include "vplPlacementCollisionHandler.h"

#include "oxMem.h"
#include "sclCollisionShape.h"

void vplPlacementCollisionHandlerManager::RegisterHandler(vplPlacementCollisionHandler* handler)
{
    if (!handler)
        return;
    // Duplicates are not filtered: a handler registered twice is stored and asked twice, and
    // UnregisterHandler removes one entry per call.
    m_vpHandlers.push_back(handler);
    handler->Init();
}

void vplPlacementCollisionHandlerManager::UnregisterHandler(vplPlacementCollisionHandler* handler)
{
    for (u32 i = 0; i < (u32)m_vpHandlers.size(); ++i)
        if (m_vpHandlers[i] == handler)
        {
            if (handler)
                handler->OnUnregister();
            m_vpHandlers.erase(m_vpHandlers.begin() + i);
            return;
        }
}

bool vplPlacementCollisionHandlerManager::Init()
{
    // Handlers were already initialised on registration, so their Init must tolerate a repeated
    // call.
    for (vplPlacementCollisionHandler* handler : m_vpHandlers)
        if (handler)
            handler->Init();
    return true;
}

bool vplPlacementCollisionHandlerManager::ReleaseAll()
{
    for (vplPlacementCollisionHandler* handler : m_vpHandlers)
        if (handler)
            handler->OnUnregister();
    m_vpHandlers.clear();
    return true;
}

bool vplPlacementCollisionHandlerManager::Shutdown()
{
    for (vplPlacementCollisionHandler*& handler : m_vpHandlers)
    {
        if (!handler)
            continue;
        handler->Shutdown();
        OX_DELETE(handler);
        // The slot stays in the list as null, which the other loops skip.
        handler = nullptr;
    }
    return true;
}

bool vplPlacementCollisionHandlerManager::HandleCollision(sclCollisionShape* a, sclCollisionShape* b,
                                                          vplPlacementState* state, bool& collides)
{
    collides = false;
    bool decided = false;
    for (vplPlacementCollisionHandler* handler : m_vpHandlers)
    {
        if (!handler)
            continue;
        // Reset for each handler, and counted only if that handler returns true. If one decides
        // false and another true, the pair collides; the loop never stops early, so handler order
        // does not change the result by itself.
        bool answer = false;
        if (handler->HandleCollision(a, b, state, answer))
        {
            collides = collides || answer;
            decided = true;
        }
    }
    return decided;
}

bool vplPlacementCollisionHandlerManager::s_IsTransportShape(const sclCollisionShape* shape)
{
    return shape &&
           (shape->IsType(sclECollisionType_TRANSPORTJUNCTION) || shape->IsType(sclECollisionType_TRANSPORTLINE));
}

bool vplPlacementCollisionHandlerManager::HandleTransportCollision(sclCollisionShape* a, sclCollisionShape* b,
                                                                   bool& collides)
{
    if (!s_IsTransportShape(a) || !s_IsTransportShape(b))
        return false;
    // Handlers receive a null state on this path and must check it before use.
    return HandleCollision(a, b, nullptr, collides);
}

bool vplPlacementCollisionHandlerManager::HandleToolCollision(sclCollisionShape* a, sclCollisionShape* b,
                                                              vplPlacementState* state, bool& collides)
{
    if (s_IsTransportShape(a) && s_IsTransportShape(b))
        return false;
    return HandleCollision(a, b, state, collides);
}
