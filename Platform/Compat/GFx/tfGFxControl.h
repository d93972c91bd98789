#pragma once
// Control of the headless interface kit, for tests: the ordered log of calls
// with their arguments, failure switches and fault injection.
#include <string>
#include <vector>

class GFxMovieView;

// The kit's calls so far in order, e.g. "Loader.SetState 10", "View.Advance MAIN 0.5 2":
// every call up to 16,384 of them; past that the oldest half of the log goes each time it
// is full, so a long run keeps between 8,192 and 16,384 of its latest calls (so does the
// list of invocations).
const std::vector<std::string>& tfGFxGetCallLog();
void tfGFxClearCallLog();
// Entries of the log that start with the prefix.
std::vector<std::string> tfGFxFindCalls(const std::string& prefix);

// When on, CreateInstance gives null.
void tfGFxSetInstanceFails(bool fails);
// The next Advance of the movie throws: a standard exception with the text, or,
// with null, an exception of no standard type.
void tfGFxFailNextAdvance(GFxMovieView* movie, const char* text);
// A command the movie sends to the game, through its command handler state.
void tfGFxSendCommand(GFxMovieView* movie, const char* command, const char* args);
// One method call made on a movie with Invoke: the movie's file, the method and
// each argument as text.
struct tfGFxInvocation
{
    std::string m_sMovie;
    std::string m_sMethod;
    std::vector<std::string> m_vArgs;
};
const std::vector<tfGFxInvocation>& tfGFxGetInvocations();
// Declares an ActionScript function of the movie, as a "function" line of its file does.
void tfGFxDeclareFunction(GFxMovieView* movie, const char* name);
// Loaders, definitions and views alive.
int tfGFxGetLiveCount();
// Clears the log, the switches and the installed allocator.
void tfGFxReset();
