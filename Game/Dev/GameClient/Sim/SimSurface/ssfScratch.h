#pragma once
// A scratch vector of the geometry code: borrowed from the container bank, or a
// local one when no bank exists (tools and tests without the game's start-up).
#include "cbContainerBank.h"
#include "oxVector.h"

template <class T>
class ssfScratch
{
public:
    // The same vector until the scratch object ends; emptied when first borrowed.
    oxVector<T>& Get()
    {
        if (!m_pVector)
        {
            m_pVector = m_oHandle.Get<T>();
            if (!m_pVector)
                m_pVector = &m_vLocal;
        }
        return *m_pVector;
    }

private:
    cbContainerHandle m_oHandle;
    oxVector<T>* m_pVector = nullptr;
    oxVector<T> m_vLocal;
};
