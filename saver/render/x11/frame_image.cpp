/*
 * Builds the image that holds a frame's pixels and sends rectangles of it to the X server.
 * Creation tries a shared-memory segment first and falls back to a heap buffer; both end in the
 * same kind of XImage, and the `shared` flag then decides how it is put and how it is freed. A
 * shared put only queues a request, so one flag for all images records that the server may still
 * have pixels to read, and WaitForFramePut clears it with a round trip.
 */
#include "render/x11/frame_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int FramePixelBits = 32;
constexpr unsigned long RedMask = 0xFF0000;
constexpr unsigned long GreenMask = 0x00FF00;
constexpr unsigned long BlueMask = 0x0000FF;

// A shared put is read by the server when it handles the request, so the
// pixels must stay until it has; a plain put has sent them before it returns.
bool SharedPutUnread = false;

// A server that cannot attach the segment (a remote display) answers with an
// error, caught here instead of ending the program.
bool AttachFailed = false;
int NoteAttachError(Display*, XErrorEvent*) {
    AttachFailed = true;
    return 0;
}

// Each failure undoes what was made up to that point, and `frame.image` is set only on success, so
// the caller can go on to try a plain image in the same `frame`.
bool CreateSharedImage(Display* display, Visual* visual, int depth, int32_t width, int32_t height,
                       FrameImage& frame) {
    if (!XShmQueryExtension(display)) return false;
    frame.segment = XShmSegmentInfo{};
    XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                    &frame.segment, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height));
    if (!image) return false;
    // The stride is the one Xlib chose, so any row padding is counted too.
    const size_t bytes = static_cast<size_t>(image->bytes_per_line) * height;
    frame.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (frame.segment.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    void* memory = shmat(frame.segment.shmid, nullptr, 0);
    // shmat reports failure as the address -1, not as null.
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(frame.segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return false;
    }
    frame.segment.shmaddr = image->data = static_cast<char*>(memory);
    frame.segment.readOnly = False;
    // Errors of earlier requests arrive during this round trip and go to the previous handler, so
    // that only the attach can set AttachFailed.
    XSync(display, False);
    AttachFailed = false;
    XErrorHandler previous = XSetErrorHandler(NoteAttachError);
    const Status attached = XShmAttach(display, &frame.segment);
    // XShmAttach only queues its request. This round trip brings back its error while
    // NoteAttachError is still installed, and makes sure the server has attached before the
    // segment is marked for removal.
    XSync(display, False);
    XSetErrorHandler(previous);
    // Marked for removal at once: the segment goes with the last detach,
    // even when the process is killed.
    shmctl(frame.segment.shmid, IPC_RMID, nullptr);
    if (!attached || AttachFailed) {
        shmdt(memory);
        // The memory is unmapped by now, so the image must not keep a pointer to it.
        image->data = nullptr;
        XDestroyImage(image);
        return false;
    }
    std::memset(memory, 0, bytes);
    frame.image = image;
    frame.shared = true;
    return true;
}

bool CreatePlainImage(Display* display, Visual* visual, int depth, int32_t width, int32_t height,
                      FrameImage& frame) {
    const size_t bytes = static_cast<size_t>(width) * height * (FramePixelBits / 8);
    // Zeroed memory is a black picture. It comes from the C heap because XDestroyImage later
    // releases it together with the image.
    char* memory = static_cast<char*>(std::calloc(bytes, 1));
    if (!memory) return false;
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, memory,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height),
                                 FramePixelBits, 0);
    if (!image) {
        std::free(memory);
        return false;
    }
    frame.image = image;
    frame.shared = false;
    return true;
}

}  // namespace

// The masks alone do not settle the layout: a depth of 24 may be stored in 24 or in 32 bits a
// pixel, so the server's format for this depth is looked up as well.
bool VisualTakesFramePixels(Display* display, const Visual* visual, int depth) {
    if (visual->red_mask != RedMask || visual->green_mask != GreenMask ||
        visual->blue_mask != BlueMask)
        return false;
    int formats = 0;
    XPixmapFormatValues* list = XListPixmapFormats(display, &formats);
    bool found = false;
    for (int i = 0; i < formats; ++i) {
        if (list[i].depth == depth && list[i].bits_per_pixel == FramePixelBits) found = true;
    }
    if (list) XFree(list);
    // Pixels go out as the uint32_t values lie in memory, so the server has to expect 0x00112233
    // as the bytes 33 22 11 00.
    return found && ImageByteOrder(display) == LSBFirst;
}

bool CreateFrameImage(Display* display, Visual* visual, int depth, int32_t width, int32_t height,
                      FrameImage& frame) {
    // Whatever `frame` held is forgotten here without being freed, so an old image must be
    // destroyed first.
    frame = FrameImage{};
    if (width <= 0 || height <= 0) return false;
    if (!CreateSharedImage(display, visual, depth, width, height, frame) &&
        !CreatePlainImage(display, visual, depth, width, height, frame))
        return false;
    // Composed pixels are whole rows of 0x00RRGGBB, so the row stride must be the width.
    if (frame.image->bytes_per_line != width * (FramePixelBits / 8)) {
        DestroyFrameImage(display, frame);
        return false;
    }
    frame.pixels = reinterpret_cast<uint32_t*>(frame.image->data);
    frame.width = width;
    frame.height = height;
    return true;
}

// An empty `frame` is accepted, and the reset at the end makes a second call harmless.
void DestroyFrameImage(Display* display, FrameImage& frame) {
    if (frame.image) {
        if (frame.shared) {
            XShmDetach(display, &frame.segment);
            // After this round trip the server has handled the detach and every put queued before
            // it; only then does our own mapping go.
            XSync(display, False);
            shmdt(frame.segment.shmaddr);
            frame.image->data = nullptr;
        }
        XDestroyImage(frame.image);  // frees a plain image's pixels too
    }
    frame = FrameImage{};
}

void PutFrameRect(Display* display, Drawable window, GC gc, const FrameImage& frame, int32_t x,
                  int32_t y, int32_t width, int32_t height, int32_t toX, int32_t toY) {
    if (!frame.image || width <= 0 || height <= 0) return;
    if (frame.shared) {
        // The last argument, False, asks for no completion event, since WaitForFramePut learns of
        // the reading by a round trip instead.
        XShmPutImage(display, window, gc, frame.image, x, y, toX, toY, static_cast<unsigned>(width),
                     static_cast<unsigned>(height), False);
        SharedPutUnread = true;
    } else
        XPutImage(display, window, gc, frame.image, x, y, toX, toY, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
}

void WaitForFramePut(Display* display) {
    if (!SharedPutUnread) return;
    // The server handles a client's requests in order, so once this one is answered all earlier
    // puts have read their pixels.
    XSync(display, False);
    SharedPutUnread = false;
}
