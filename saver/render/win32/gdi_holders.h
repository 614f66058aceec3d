// Scoped holders for GDI device contexts, objects and selections, so that
// every DC is released, every object deleted and every selection put back
// on each path out of a function. Destruction runs in reverse order of
// declaration: declare the DC first, then the objects, then the selections.
#pragma once
#include <windows.h>

// A memory DC compatible with `dc` (the screen when null), deleted at the
// end of the scope. Empty when creation failed: test with valid().
class MemoryDC {
  public:
    explicit MemoryDC(HDC dc) : dc_(CreateCompatibleDC(dc)) {}
    ~MemoryDC() {
        if (dc_) DeleteDC(dc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC get() const { return dc_; }
    bool valid() const { return dc_ != nullptr; }

  private:
    HDC dc_;
};

// The DC of a window (the screen when null), released at the end of the scope.
class WindowDC {
  public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc_; }
    bool valid() const { return dc_ != nullptr; }

  private:
    HWND window_;
    HDC dc_;
};

// A GDI object owned by the scope and deleted at its end. It must no longer
// be selected by then: declare its selections after it.
template <typename Handle>
class GdiObject {
  public:
    GdiObject() : handle_(nullptr) {}
    explicit GdiObject(Handle handle) : handle_(handle) {}
    ~GdiObject() { reset(nullptr); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    Handle get() const { return handle_; }
    bool valid() const { return handle_ != nullptr; }
    void reset(Handle handle) {
        if (handle_) DeleteObject(handle_);
        handle_ = handle;
    }

  private:
    Handle handle_;
};

// Selects an object into a DC for the scope and puts back what it replaced.
// A null DC or object selects nothing.
class Selection {
  public:
    Selection(HDC dc, HGDIOBJ object)
        : dc_(dc), replaced_(dc && object ? SelectObject(dc, object) : nullptr) {}
    ~Selection() {
        if (replaced_) SelectObject(dc_, replaced_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    bool valid() const { return replaced_ != nullptr; }

  private:
    HDC dc_;
    HGDIOBJ replaced_;
};
