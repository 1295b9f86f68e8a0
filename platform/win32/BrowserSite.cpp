/*
 * Gets from a browser object to its document and runs script in that document's window. DocumentOf
 * hands its caller a reference to release, while ExecScriptIn only borrows the document and
 * accepts null, so the result of one can go straight into the other.
 */
#include "platform/win32/BrowserSite.h"

IHTMLDocument2 *DocumentOf(IDispatch *browserObject) {
    IWebBrowser2 *browser = nullptr;
    if (!browserObject || FAILED(browserObject->QueryInterface(
                              IID_IWebBrowser2, reinterpret_cast<void **>(&browser))))
        return nullptr;
    IDispatch *dispatch = nullptr;
    IHTMLDocument2 *document = nullptr;
    if (SUCCEEDED(browser->get_Document(&dispatch)) && dispatch) {
        // A document of another kind, one that is not HTML, leaves the pointer null.
        dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void **>(&document));
        dispatch->Release();
    }
    browser->Release();
    return document;
}

bool ExecScriptIn(IHTMLDocument2 *document, const std::string &script) {
    if (!document)
        return false;
    IHTMLWindow2 *window = nullptr;
    bool ran = false;
    if (SUCCEEDED(document->get_parentWindow(&window)) && window) {
        TBstr code(script);
        TBstr language("JavaScript");
        VARIANT result;
        VariantInit(&result);
        // The script's own value is dropped; only whether the call succeeded counts.
        ran = SUCCEEDED(window->execScript(code.Get(), language.Get(), &result));
        VariantClear(&result);
        window->Release();
    }
    return ran;
}
