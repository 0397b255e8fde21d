#pragma once
// The window's first start in a program folder without a general dictionary: Japan Post's
// published data is fetched (the progress window with 取消, a short connect time-out) and,
// when that fails, the built-in sample is built; the user is told which, and how to get the
// real data later.

#include <string>

#include "text/sjis_string.h"
#include "update/first_dictionaries.h"

namespace zelmora::app {

// "off": a first start fetches and builds nothing (the window then says the general
// dictionary is needed). Tests that start on an empty folder set it, so that they never
// reach the real server; tests of the first start point the download at a loopback server
// through ZELMO.INI's [Update] addresses instead.
inline constexpr const char* kFirstFetchVariable = "ZELMORA_FIRST_FETCH";
// Seconds to wait for the server to answer (1-600, default 10), as scripts/start.sh does.
inline constexpr const char* kConnectTimeoutVariable = "ZELMORA_CONNECT_TIMEOUT";

// Gives folder its first dictionaries unless it has a general one or the fetch is off.
update::FirstDictionaries GetFirstDictionaries(const std::string& folder);

// What to tell the user after a first start (CP932); empty when there is nothing to say.
SjisString FirstStartMessage(const update::FirstDictionaries& outcome);
// Shows that message, if any, in a message box.
void TellFirstStart(const update::FirstDictionaries& outcome);

}  // namespace zelmora::app
