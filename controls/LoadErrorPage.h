#pragma once
// The page a browser control shows in place of a top page that could not be loaded.

#include "platform/web/LoadError.h"

#include <string>
#include <string_view>

// The launcher's dark page colours, light text on them, the failure in plain words and a
// button that loads the address again.
std::string LoadErrorPage(std::string_view address, TLoadFailure failure, TChineseScript script);
