/*
 * Runs a download as an asynchronous URL moniker bind and passes its progress to a sink: at most
 * one answer, the bytes, and one end. The control starts one through the download manager, the
 * program through StartDownload, and both paths create the same reference-counted fetch, which is
 * the bind's status callback. Its flags keep the answer and the end from being reported twice,
 * since the sink may run a message loop in which further callbacks arrive. The suggested name
 * comes from the response if it gives one, and otherwise from the address.
 */
#include "UrlMonDownload.h"

#include "Win32Text.h"

#include <downloadmgr.h>
#include <urlmon.h>
#include <windows.h>

#include <cstring>

namespace {

// The interface's ID by value: the system's import libraries lack it.
const GUID kDownloadManagerId = {
    0x988934a4, 0x064b, 0x11d3, {0xbb, 0x80, 0x00, 0x10, 0x4b, 0x35, 0xe7, 0xf9}};

// Gives -1 for anything but a hex digit, by which PercentDecoded tells an escape from a stray
// percent sign.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Turns "%41" into 4 * 16 + 1 = 65, the letter A, and keeps a percent sign that lacks two hex
// digits, as in "100%". The result is raw bytes, which the callers still test with IsUtf8.
std::string PercentDecoded(const std::string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Looks for U+FFFD, the replacement character, in the converted text, so a text that really
// contains this character is turned down as well.
bool IsUtf8(const std::string &bytes) {
    return Utf8ToUtf16(bytes).find(char16_t(0xFFFD)) == std::u16string::npos;
}

// Changes ASCII letters only, byte for byte, so a position found in the lowered text is valid in
// the original. OnResponse and DispositionFileName depend on that.
std::string Lower(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// One download: the moniker's status callback, and the fetch its sink may stop.
class TFetch final : public IBindStatusCallback, public IHttpNegotiate, public IDownloadFetch {
public:
    TFetch(std::string url, std::wstring headers)
        : FUrl(std::move(url)), FHeaders(std::move(headers)) {}

    // The sink is made before the bind, because callbacks may arrive while BindToStorage is still
    // running. If the starter refuses, there is no sink to tell and false is the only sign.
    bool Start(void *owner, const TDownloadStarter &starter) {
        FSink = starter(FUrl, owner, *this);
        if (!FSink)
            return false;
        IMoniker *moniker = nullptr;
        IBindCtx *context = nullptr;
        bool started = false;
        if (SUCCEEDED(CreateURLMonikerEx(nullptr, Widen(FUrl).c_str(), &moniker, URL_MK_UNIFORM)) &&
            SUCCEEDED(CreateAsyncBindCtx(0, this, nullptr, &context))) {
            IStream *stream = nullptr;
            const HRESULT hr = moniker->BindToStorage(context, nullptr, IID_IStream,
                                                      reinterpret_cast<void **>(&stream));
            // The bytes are read in OnDataAvailable, so a stream handed back here is only
            // released.
            if (stream)
                stream->Release();
            started = SUCCEEDED(hr);
        }
        if (context)
            context->Release();
        if (moniker)
            moniker->Release();
        // A failed bind may already have ended the sink through OnStopBinding; FEnded keeps this
        // from ending it again.
        if (!started && !FEnded) {
            FEnded = true;
            FSink->Ended(false);
        }
        return started;
    }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void **object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // Each COM base has its own pointer and needs its own cast. IUnknown is answered through
        // IBindStatusCallback each time, as COM requires one stable identity for an object.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IBindStatusCallback))
            *object = static_cast<IBindStatusCallback *>(this);
        else if (IsEqualIID(riid, IID_IHttpNegotiate))
            *object = static_cast<IHttpNegotiate *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++FRefs; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG refs = --FRefs;
        if (refs == 0)
            delete this;
        return refs;
    }

    // IBindStatusCallback
    STDMETHODIMP OnStartBinding(DWORD, IBinding *binding) override {
        FBinding = binding;
        if (FBinding)
            FBinding->AddRef();
        // Carries out a stop that was asked for before there was a binding to abort.
        if (FStopped && FBinding)
            FBinding->Abort();
        return S_OK;
    }
    STDMETHODIMP GetPriority(LONG *) override { return E_NOTIMPL; }
    STDMETHODIMP OnLowResource(DWORD) override { return S_OK; }
    STDMETHODIMP OnProgress(ULONG, ULONG progressMax, ULONG status, LPCWSTR text) override {
        // The first name found is kept, whether it comes from here or from OnResponse.
        if (status == BINDSTATUS_CONTENTDISPOSITIONFILENAME && text && FName.empty())
            FName = Narrow(text);
        if (status == BINDSTATUS_BEGINDOWNLOADDATA) {
            // Zero means the size is not known, and FSize then stays without a value.
            if (progressMax > 0)
                FSize = progressMax;
            Answer();
        }
        return S_OK;
    }
    STDMETHODIMP OnStopBinding(HRESULT result, LPCWSTR) override {
        // Keeps the object alive while the binding is released and the sink is called.
        AddRef();
        // A bind can succeed although the server answered with an error, as the error page is data
        // too, so FHttpFailed is tested as well.
        const bool whole = SUCCEEDED(result) && !FStopped && !FHttpFailed;
        if (whole)
            Answer(); // an empty file is still a file
        if (FBinding) {
            FBinding->Release();
            FBinding = nullptr;
        }
        if (!FEnded) {
            // Set before the call, so that a callback arriving during Ended cannot report a second
            // end.
            FEnded = true;
            FSink->Ended(whole);
        }
        Release();
        return S_OK;
    }
    // Asks for a fresh copy that is not written to the cache. BINDF_PULLDATA leaves the reading to
    // OnDataAvailable, and BINDF_ASYNCSTORAGE lets a read return E_PENDING instead of waiting for
    // more data.
    STDMETHODIMP GetBindInfo(DWORD *flags, BINDINFO *info) override {
        if (!flags || !info)
            return E_INVALIDARG;
        *flags = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_PULLDATA | BINDF_GETNEWESTVERSION |
                 BINDF_NOWRITECACHE;
        // The caller has filled in the structure's size, which must survive the clearing.
        const ULONG size = info->cbSize;
        std::memset(info, 0, size);
        info->cbSize = size;
        info->dwBindVerb = BINDVERB_GET;
        return S_OK;
    }
    STDMETHODIMP OnDataAvailable(DWORD, DWORD, FORMATETC *, STGMEDIUM *medium) override {
        // The body of an HTTP error page is not passed on, nor is data that arrives after a stop.
        if (FHttpFailed || FStopped || !medium || medium->tymed != TYMED_ISTREAM || !medium->pstm)
            return S_OK;
        AddRef();
        Answer();
        char buffer[65536];
        for (;;) {
            ULONG read = 0;
            const HRESULT hr = medium->pstm->Read(buffer, sizeof buffer, &read);
            // The bytes are passed on before the result is looked at, because a read can deliver
            // data along with a code other than S_OK.
            if (read > 0 && !FEnded && !FSink->Received(buffer, read)) {
                Stop();
                break;
            }
            // Ends at the stream's end and also on E_PENDING; in the second case a later call
            // reads on.
            if (hr != S_OK || read == 0)
                break;
        }
        Release();
        return S_OK;
    }
    STDMETHODIMP OnObjectAvailable(REFIID, IUnknown *) override { return S_OK; }

    // IHttpNegotiate
    STDMETHODIMP BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR *additional) override {
        if (!additional)
            return E_POINTER;
        *additional = nullptr;
        if (!FHeaders.empty()) {
            // Room for the text and its terminating zero, from the COM allocator because the
            // caller frees it. If the allocation fails, the request goes out without these
            // headers.
            const std::size_t bytes = (FHeaders.size() + 1) * sizeof(wchar_t);
            *additional = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
            if (*additional)
                std::memcpy(*additional, FHeaders.c_str(), bytes);
        }
        return S_OK;
    }
    STDMETHODIMP OnResponse(DWORD code, LPCWSTR headers, LPCWSTR, LPWSTR *additional) override {
        if (additional)
            *additional = nullptr;
        // The bind is not aborted here; the flag makes OnDataAvailable drop the body and
        // OnStopBinding report a failed end.
        if (code >= 400)
            FHttpFailed = true;
        if (headers && FName.empty()) {
            const std::string text = Narrow(headers);
            const std::string lower = Lower(text);
            const std::size_t at = lower.find("content-disposition:");
            if (at != std::string::npos) {
                // 20 is the length of "content-disposition:"; the value runs from there to the end
                // of its line, or of the text if no line break follows.
                const std::size_t start = at + 20;
                const std::size_t end = text.find("\r\n", start);
                FName = DispositionFileName(
                    text.substr(start, end == std::string::npos ? end : end - start));
            }
        }
        return S_OK;
    }

    // IDownloadFetch
    void Stop() override {
        // Set before Abort, which may lead to OnStopBinding before it returns. Without a binding
        // the flag waits for OnStartBinding.
        FStopped = true;
        if (FBinding)
            FBinding->Abort();
    }

private:
    // Private, so the object can only go through Release. The binding is still held here only if
    // OnStopBinding did not drop it.
    ~TFetch() {
        if (FBinding)
            FBinding->Release();
    }

    void Answer() {
        if (FAnswered || FEnded)
            return;
        // Set before the sink is called: its message loop can bring in data, which calls Answer
        // again.
        FAnswered = true;
        // The bind may finish and drop its references during the sink's message loop, so this one
        // keeps the object until the call returns.
        AddRef();
        FSink->Answered(FName.empty() ? AddressFileName(FUrl) : FName, FSize);
        Release();
    }

    // The first reference belongs to StartDownload, which gives it up after Start.
    ULONG FRefs = 1;
    std::string FUrl;
    std::wstring FHeaders;
    // Owned by the fetch and destroyed with it, not at Ended.
    std::unique_ptr<IDownloadSink> FSink;
    IBinding *FBinding = nullptr;
    std::string FName;
    std::optional<std::uint64_t> FSize;
    bool FAnswered = false;
    bool FEnded = false;
    bool FStopped = false;
    bool FHttpFailed = false;
};

class TDownloadManager final : public IDownloadManager {
public:
    TDownloadManager(void *owner, TDownloadStarter starter)
        : FOwner(owner), FStarter(std::move(starter)) {}

    STDMETHODIMP QueryInterface(REFIID riid, void **object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, kDownloadManagerId))
            return E_NOINTERFACE;
        *object = static_cast<IDownloadManager *>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++FRefs; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG refs = --FRefs;
        if (refs == 0)
            delete this;
        return refs;
    }
    STDMETHODIMP Download(IMoniker *moniker, IBindCtx *context, DWORD, LONG, BINDINFO *,
                          LPCOLESTR headers, LPCOLESTR, UINT) override {
        if (!moniker)
            return E_INVALIDARG;
        LPOLESTR name = nullptr;
        if (FAILED(moniker->GetDisplayName(context, nullptr, &name)) || !name)
            return E_FAIL;
        const std::string url = Narrow(name);
        CoTaskMemFree(name);
        // The fetch gets only the address and headers, none of the control's other bind settings.
        // E_FAIL covers a refusal by the starter as well as a bind that did not start.
        return StartDownload(url, headers ? Narrow(headers) : std::string(), FOwner, FStarter)
                   ? S_OK
                   : E_FAIL;
    }

private:
    ULONG FRefs = 1;
    void *FOwner;
    TDownloadStarter FStarter;
};

} // namespace

std::string DispositionFileName(const std::string &value) {
    const std::string lower = Lower(value);
    // The extended form carries its charset and escapes, and wins over the plain one.
    std::size_t at = lower.find("filename*=");
    if (at != std::string::npos) {
        // 10 is the length of "filename*=". For UTF-8''na%C3%AFve.txt the charset is what precedes
        // the two quotes and the rest decodes to "naïve.txt". Another charset or broken UTF-8
        // falls through to the plain form.
        std::string v = value.substr(at + 10);
        v = v.substr(0, v.find(';'));
        const std::size_t quote = v.find("''");
        if (quote != std::string::npos) {
            const std::string charset = Lower(v.substr(0, quote));
            const std::string decoded = PercentDecoded(v.substr(quote + 2));
            if (charset == "utf-8" && IsUtf8(decoded))
                return decoded;
        }
    }
    // Cannot match the extended form, whose asterisk stands before the equals sign.
    at = lower.find("filename=");
    if (at == std::string::npos)
        return {};
    std::string v = value.substr(at + 9);
    if (!v.empty() && v[0] == '"') {
        const std::size_t close = v.find('"', 1);
        // The closing quote's index less one is the length: in "a b.txt" with its quotes it sits
        // at 8, which gives 7 characters. A semicolon inside the quotes stays, and without a
        // closing quote the rest is taken.
        v = v.substr(1, close == std::string::npos ? close : close - 1);
    } else {
        v = v.substr(0, v.find(';'));
        while (!v.empty() && v.back() == ' ')
            v.pop_back();
    }
    // Servers often send the name's UTF-8 bytes as they are; the system hands them over one
    // character per byte.
    const std::u16string wide = Utf8ToUtf16(v);
    // Puts each character back into one byte: U+00C3 U+00AF become C3 AF, the UTF-8 for "ï". If a
    // character is above 0xFF or the bytes are not UTF-8, the name stays as it was.
    std::string bytes;
    bool byteWide = true;
    for (char16_t c : wide) {
        if (c > 0xFF) {
            byteWide = false;
            break;
        }
        bytes += char(c);
    }
    return byteWide && IsUtf8(bytes) ? bytes : v;
}

// "/a/b%20c.zip?x=1" loses its query, is cut after the last slash and gives "b c.zip". A path
// ending in a slash gives an empty name, as does one whose decoded bytes are not UTF-8.
std::string AddressFileName(const std::string &url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = path.find("://");
    if (scheme != std::string::npos) {
        const std::size_t slash = path.find('/', scheme + 3);
        // An address with a host but no path gives an empty name, not the host's.
        path = slash == std::string::npos ? std::string() : path.substr(slash);
    }
    const std::size_t last = path.find_last_of('/');
    const std::string name =
        PercentDecoded(last == std::string::npos ? path : path.substr(last + 1));
    return IsUtf8(name) ? name : std::string();
}

bool StartDownload(const std::string &url, const std::string &headers, void *owner,
                   const TDownloadStarter &starter) {
    auto *fetch = new TFetch(url, Widen(headers));
    const bool started = fetch->Start(owner, starter);
    // Drops the creator's reference: a running bind holds its own and keeps the fetch alive,
    // otherwise the fetch is deleted here.
    fetch->Release();
    return started;
}

void *CreateDownloadManager(void *owner, TDownloadStarter starter) {
    // Cast to IUnknown before it becomes void, because SetDownloadManager casts it back to exactly
    // that type.
    return static_cast<IUnknown *>(new TDownloadManager(owner, std::move(starter)));
}
