/*
 * Draws a window's client area into an in-memory bitmap and returns it as PNG bytes. WindowPng
 * sizes the bitmap, has the window paint into it and copies the pixels out; EncodePng runs them
 * through WIC into a memory stream and copies that stream into the string. Failures come back as
 * an empty string, and the GDI and COM objects are released on the way out.
 */
#include "platform/win32/WindowPicture.h"

#include <windows.h>

#include <wincodec.h>

#include <vector>

#ifndef PW_RENDERFULLCONTENT
#define PW_RENDERFULLCONTENT 0x00000002
#endif

namespace {

// Encodes 32-bit BGRA rows, top row first, as PNG.
std::string EncodePng(const std::vector<BYTE> &pixels, int width, int height) {
    static const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)com;
    std::string png;
    IWICImagingFactory *factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory))))
        return png;
    IStream *stream = nullptr;
    IWICBitmapEncoder *encoder = nullptr;
    IWICBitmapFrameEncode *frame = nullptr;
    // The chain stops at the first failure, leaving the later pointers null for the releases
    // below. TRUE ties the memory block to the stream, so the bytes must be copied out before the
    // stream is released.
    bool ok = SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) &&
              SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
              SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
              SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
              SUCCEEDED(frame->Initialize(nullptr)) &&
              SUCCEEDED(frame->SetSize(UINT(width), UINT(height)));
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    ok = ok && SUCCEEDED(frame->SetPixelFormat(&format));
    ok = ok &&
         SUCCEEDED(frame->WritePixels(UINT(height), UINT(width) * 4, UINT(pixels.size()),
                                      const_cast<BYTE *>(pixels.data()))) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    if (ok) {
        // The memory block can be larger than what was written, so the length comes from the
        // stream's own size.
        STATSTG stat{};
        HGLOBAL memory = nullptr;
        if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) &&
            SUCCEEDED(GetHGlobalFromStream(stream, &memory))) {
            if (const void *bytes = GlobalLock(memory)) {
                png.assign(static_cast<const char *>(bytes), std::size_t(stat.cbSize.QuadPart));
                GlobalUnlock(memory);
            }
        }
    }
    if (frame)
        frame->Release();
    if (encoder)
        encoder->Release();
    if (stream)
        stream->Release();
    factory->Release();
    return png;
}

} // namespace

std::string WindowPng(void *window) {
    HWND hwnd = static_cast<HWND>(window);
    RECT r{};
    // A client rectangle starts at 0,0, so right and bottom are the width and height.
    if (!hwnd || !GetClientRect(hwnd, &r) || r.right <= 0 || r.bottom <= 0)
        return {};
    const int width = r.right, height = r.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    std::string png;
    if (dc && bitmap && bits) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        if (PrintWindow(hwnd, dc, PW_CLIENTONLY | PW_RENDERFULLCONTENT)) {
            // GDI may batch drawing; the flush finishes it before the pixels are read directly.
            GdiFlush();
            const auto *p = static_cast<const BYTE *>(bits);
            png =
                EncodePng(std::vector<BYTE>(p, p + std::size_t(width) * height * 4), width, height);
        }
        // A bitmap still selected into a device context cannot be deleted.
        SelectObject(dc, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (dc)
        DeleteDC(dc);
    return png;
}
