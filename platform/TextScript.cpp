/*
 * Picks the script by threshold: 900 gives Simplified, 901 Traditional.
 */
#include "platform/TextScript.h"

TChineseScript ChineseScriptOfChannel(int channel) {
    return channel > 900 ? TChineseScript::Traditional : TChineseScript::Simplified;
}
