#pragma once
// What the mission and report databases share about their files: the file watch a setting
// switches on, and forgetting a changed file's document so it is read again.
#include <functional>
#include <string>

#include <boost/signals2/connection.hpp>

#include "cbSettingDecl.h"
#include "oxString.h"

// The connection's old watch disconnected; when the boolean setting reads true, a watch on the
// pattern calling changed with each changed path (delivered by the watcher's Dispatch, which the
// main loop runs on the main thread). Without settings nothing is watched.
void lsmWatchFiles(boost::signals2::connection& connection, const cbSettingDecl& setting, const char* pattern,
                   std::function<void(const oxString&)> changed);

// The cache key of the changed path (lower case, '/' separated, without extension); the XML
// bank's document of that key with the changed file's extension is dropped, so the next read
// takes the new text.
std::string lsmForgetChangedFile(const oxString& path);
