#pragma once
// What the dynamic-geometry tests share: a log that keeps the reports, the billboard batch and
// shape that most cases use, records told apart by a tag in their first vertex, and the
// conditions of a batch's handle checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "dgBillboard.h"
#include "dgTDynamicBatch.h"
#include "dgTShape.h"

typedef dgTDynamicBatch<dgBillboardQuad> dgTestBatch;
typedef dgTShape<dgTestBatch> dgTestShape;

inline const char* const kDgForeignHandle = "m_geomHandles[_handle.GetGeometryIndex()] == &_handle";

class dgDynTest : public testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_Log.Clear();
    }

    // The tag of the record at each position, front first.
    static std::vector<f32> Tags(const dgTestBatch& batch)
    {
        std::vector<f32> out;
        for (const dgBillboardQuad& record : batch.GetRecords())
            out.push_back(record.m_aVertices[0].m_fHalfSize);
        return out;
    }
    static void Tag(dgTestBatch& batch, dgGeometryHandle& handle, f32 tag)
    {
        batch.GetGeometry(handle)->m_aVertices[0].m_fHalfSize = tag;
    }
    // Every handle the batch holds answers its own position.
    static bool HandlesMatch(const dgTestBatch& batch)
    {
        const auto& handles = batch.GetHandles();
        for (size_t i = 0; i < handles.size(); ++i)
            if (handles[i]->GetGeometryIndex() != (s32)i)
                return false;
        return handles.size() == batch.GetRecords().size();
    }

    tfRecordingLog m_Log;
};
