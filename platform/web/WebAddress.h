#pragma once
// Addresses on their way to the web engine.

#include <string>
#include <string_view>

// The address as the engine's request object must be given it: every byte outside ASCII
// percent-encoded as it stands (UTF-8 text becomes its UTF-8 escapes), everything else left
// as written. The engine's request object reads its text as Latin-1, so UTF-8 handed over
// unescaped would reach the server encoded twice. An escape already present is left alone,
// and the engine parses the rest as a browser would: spaces inside become %20, spaces
// around are dropped, an escaped non-ASCII host becomes its IDNA form.
std::string EngineAddress(std::string_view address);

// True for an http or https address, with the scheme read the way the engine reads it
// (leading spaces and control characters skipped, tabs and line breaks ignored, any case).
bool IsWebAddress(std::string_view address);
