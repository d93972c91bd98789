/*
 * Runs child blocs together, in a counted or endless loop, or under a condition. OnStart refuses a
 * LOOP, WHILE or IF without children and sets the counters; OnExecute then passes the frame's time
 * on to the children and answers true while the bloc has to go on. A child that is to run again is
 * reset first, so control moves from pass to pass through the status Update returns. WHILE and IF
 * read their first child through lenConditionValue. Of the definitions, only LOOP registers a
 * parameter of its own.
 */
#include "lenBloc_Flow.h"

#include "lenBloc_Lua.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Parallel, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Parallel, GetProperties)

void lenBlocDefinition_Parallel::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Parallel>&) {}

lenBlocDefinition_Parallel::lenBlocDefinition_Parallel() : lenBlocDefinition(lenEBlocType_PARALLEL) {}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Loop, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Loop, GetProperties)

void lenBlocDefinition_Loop::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Loop>& set)
{
    set.AddVariable("count", &lenBlocDefinition_Loop::m_iCount, mpEFlag_NONE, "");
}

lenBlocDefinition_Loop::lenBlocDefinition_Loop() : lenBlocDefinition(lenEBlocType_LOOP) {}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_While, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_While, GetProperties)

void lenBlocDefinition_While::s_FillPropertySet(mpPropertySet<lenBlocDefinition_While>&) {}

lenBlocDefinition_While::lenBlocDefinition_While() : lenBlocDefinition(lenEBlocType_WHILE) {}

lenBlocDefinition_If::lenBlocDefinition_If() : lenBlocDefinition(lenEBlocType_IF) {}

bool lenConditionValue(const lenBloc& condition)
{
    // The definition's kind and the runtime class must both say EVALUATION; if either disagrees
    // the condition counts as false.
    if (!condition.IsDefinitionKindOf(lenEBlocType_EVALUATION))
        return false;
    const lenBloc_Evaluation* evaluation = dynamic_cast<const lenBloc_Evaluation*>(&condition);
    return evaluation && evaluation->GetResult();
}

bool lenBloc_Parallel::OnExecute(cglTimeDesc time)
{
    bool running = false;
    // No early exit: leaving at the first running child would cost the later ones this update's
    // time. Without children the bloc ends at once.
    for (lenBloc* child : m_vpChildren)
        if (child->Update(time) != lenEBlocStatus_DONE)
            running = true;
    return running;
}

bool lenBloc_Loop::OnStart()
{
    if (!lenBloc::OnStart())
        return false;
    const lenBlocDefinition_Loop* definition = dynamic_cast<const lenBlocDefinition_Loop*>(m_pDefinition);
    // A missing LOOP definition gives -1, the same endless loop as the default count.
    m_iRemaining = definition ? definition->GetCount() : -1;
    if (m_iRemaining < -1)
    {
        // Below -1 would never reach 0: it counts as no pass at all.
        if (!m_bCountReported)
            OX_ERROR("LIVE", "[lenBloc_Loop] OnStart : 'count' %d below -1 counts as 0.", m_iRemaining);
        // Nothing here clears the flag, so a LOOP restarted by an outer loop reports its bad count
        // once.
        m_bCountReported = true;
        m_iRemaining = 0;
    }
    // OnExecute reads child 0 without a check and relies on this refusal.
    if (m_vpChildren.empty())
    {
        // A scene file's empty LOOP is bad data: an Error, and the bloc ends.
        OX_ERROR("LIVE", "[lenBloc_Loop] OnStart : empty bloc!");
        return false;
    }
    if (m_vpChildren.size() > 1)
        OX_ERROR("LIVE", "[lenBloc_Loop] OnStart : too many blocs! will only execute the first one.");
    return true;
}

bool lenBloc_Loop::OnExecute(cglTimeDesc time)
{
    lenBloc* child = m_vpChildren[0];
    // Whether the pass under way began in this update (its child has not been started yet).
    bool passBeganHere = child->GetStatus() == lenEBlocStatus_STARTING;
    // With count 3 and an instant child, one update runs all three passes: 3, 2, 1, then 0 ends
    // the loop. A count of 0 ends it before the child is touched.
    while (m_iRemaining != 0)
    {
        if (child->Update(time) != lenEBlocStatus_DONE)
            return true;
        // The child is reset only when another pass follows, so after the last counted pass it
        // stays finished.
        if (m_iRemaining == -1 || m_iRemaining > 1)
            child->Reset();
        if (m_iRemaining == -1)
        {
            // An endless pass that began and ended in this update hands over to the next
            // update, so an instant child runs once per update.
            if (passBeganHere)
                return true;
            // The pass that just ended began in an earlier update, so the next one may start now.
            // Marking it as begun here makes the loop yield if that one ends at once too.
            passBeganHere = true;
            continue;
        }
        --m_iRemaining;
    }
    return false;
}

// Compares with the definition's count, so it holds until the first pass has been counted off:
// with count 3, while 3 remain.
bool lenBloc_Loop::IsFirstPass() const
{
    const lenBlocDefinition_Loop* definition = dynamic_cast<const lenBlocDefinition_Loop*>(m_pDefinition);
    return definition && m_iRemaining == definition->GetCount();
}

bool lenBloc_While::OnStart()
{
    if (!lenBloc::OnStart())
        return false;
    // A restarted WHILE must test its condition before its body, whatever the previous run left in
    // the flag.
    m_bEvaluate = true;
    if (m_vpChildren.empty())
    {
        OX_ERROR("LIVE", "[lenBloc_While] OnStart : empty bloc!");
        return false;
    }
    if (m_vpChildren.size() > 2)
        OX_ERROR("LIVE", "[lenBloc_While] OnStart : too many blocs! will only use the first two.");
    return true;
}

bool lenBloc_While::OnExecute(cglTimeDesc time)
{
    // Starts as true so that an update which skips the test, because the body is still under way,
    // keeps the bloc running.
    bool result = true;
    if (m_bEvaluate)
    {
        lenBloc* condition = m_vpChildren[0];
        if (condition->Update(time) == lenEBlocStatus_DONE)
        {
            result = lenConditionValue(*condition);
            // The result has been read by now. Without the reset the condition would stay finished
            // and the next test would see the old answer.
            if (condition->IsDefinitionKindOf(lenEBlocType_EVALUATION))
                condition->Reset();
        }
        m_bEvaluate = false;
        if (!result)
            return false;
    }
    if (m_vpChildren.size() > 1 && m_vpChildren[1]->Update(time) == lenEBlocStatus_DONE)
    {
        m_vpChildren[1]->Reset();
        // The condition is tested in the next update, not in this one, so an instant body runs
        // once per update.
        m_bEvaluate = true;
    }
    return result;
}

bool lenBloc_If::OnStart()
{
    if (!lenBloc::OnStart())
        return false;
    if (m_vpChildren.empty())
    {
        OX_ERROR("LIVE", "[lenBloc_If] OnStart : empty bloc!");
        return false;
    }
    if (m_vpChildren.size() > 2)
        OX_ERROR("LIVE", "[lenBloc_If] OnStart : too many blocs! will only use the first two.");
    return true;
}

// Unlike WHILE, tests the condition in every update, also while the body is under way: a body
// lasting several updates is abandoned as soon as the condition turns false. The bloc ends after
// one complete run of the body.
bool lenBloc_If::OnExecute(cglTimeDesc time)
{
    lenBloc* condition = m_vpChildren[0];
    if (condition->Update(time) == lenEBlocStatus_DONE)
    {
        const bool result = lenConditionValue(*condition);
        if (condition->IsDefinitionKindOf(lenEBlocType_EVALUATION))
            condition->Reset();
        if (!result)
            return false;
    }
    if (m_vpChildren.size() > 1 && m_vpChildren[1]->Update(time) == lenEBlocStatus_DONE)
    {
        // Leaves the body ready to start afresh should this IF be run again by an outer bloc.
        m_vpChildren[1]->Reset();
        return false;
    }
    return true;
}
