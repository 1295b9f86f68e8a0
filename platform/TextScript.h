#pragma once
// Which script of Chinese the program's own words are in.

enum class TChineseScript { Simplified, Traditional };

// Channels above 900 serve players who read Traditional Chinese; all others Simplified.
TChineseScript ChineseScriptOfChannel(int channel);
