#pragma once
// Scripts both windows run in their pages.

// Hides the scroll bars: overflow hidden on the root element in standards mode, on the body
// otherwise. A page without either is left alone.
inline const char *HideRootOverflowScript() {
    return "(function(){var d=document;var m=String(d.compatMode);"
           "var r=m.toUpperCase()==='CSS1COMPAT'?d.documentElement:d.body;"
           "if(r===undefined||r===null)return;var s=r.style;"
           "if(s===undefined||s===null)return;s.overflow='hidden';})();";
}
