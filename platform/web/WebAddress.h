#pragma once
// Addresses on their way to the web engine.

#include <string>
#include <string_view>

// The address with nothing in it that could cut or split it on the way: a control character
// inside (a NUL, which ends a C string; CR or LF, which end a request line; the others and
// DEL) is percent-encoded, and the C0 controls at either end are dropped, as the engine drops
// them.
// Everything else, spaces included, is left as written.
std::string WholeAddress(std::string_view address);

// The address as the engine's request object must be given it: whole (above), every byte outside
// ASCII percent-encoded as it stands (UTF-8 text becomes its UTF-8 escapes), everything else left
// as written. The engine's request object reads its text as Latin-1, so UTF-8 handed over
// unescaped would reach the server encoded twice. An escape already present is left alone,
// and the engine parses the rest as a browser would: spaces inside become %20, spaces
// around are dropped, an escaped non-ASCII host becomes its IDNA form.
std::string EngineAddress(std::string_view address);

// True for an http or https address, with the scheme read the way the engine reads it
// (leading spaces and control characters skipped, tabs and line breaks ignored, any case).
bool IsWebAddress(std::string_view address);
