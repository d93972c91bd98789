#pragma once
// The run status of a runtime bloc.
enum lenEBlocStatus : int
{
    lenEBlocStatus_NONE = 0,     // constructed, never started
    lenEBlocStatus_STARTING = 1, // started or reset: OnStart runs at the next update
    lenEBlocStatus_RUNNING = 2,  // OnExecute runs at every update
    lenEBlocStatus_DONE = 3,     // finished: updates only notify
};
