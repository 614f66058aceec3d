#include "render/x11/frame_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int FramePixelBits = 32;
constexpr int ImagePad = 32;  // each row of an image starts on 32 bits
constexpr unsigned long RedMask = 0xFF0000;
constexpr unsigned long GreenMask = 0x00FF00;
constexpr unsigned long BlueMask = 0x0000FF;
constexpr int ChannelBits = 8;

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
    XImage* image =
        XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                     static_cast<unsigned>(width), static_cast<unsigned>(height), ImagePad, 0);
    if (!image) return false;
    image->data =
        static_cast<char*>(std::calloc(static_cast<size_t>(image->bytes_per_line) * height, 1));
    if (!image->data) {
        XDestroyImage(image);
        return false;
    }
    frame.image = image;
    frame.shared = false;
    return true;
}

// True when the image stores pixels as the frame is composed: 0x00RRGGBB in
// 32 bits of our byte order, rows of exactly the width.
bool TakesFramePixels(const Visual* visual, const XImage* image) {
    return visual->red_mask == RedMask && visual->green_mask == GreenMask &&
           visual->blue_mask == BlueMask && image->bits_per_pixel == FramePixelBits &&
           image->byte_order == LSBFirst && image->bytes_per_line == image->width * 4;
}

// The value of each 8-bit level in the channel of `mask`: fewer bits keep the
// top ones, more repeat the top ones below, so that full stays full.
void FillChannel(unsigned long mask, uint32_t* values) {
    constexpr int MostChannelBits = 2 * ChannelBits;
    int shift = 0;
    while (mask && !(mask >> shift & 1)) ++shift;
    int bits = 0;
    while (mask >> (shift + bits) & 1) ++bits;
    if (bits > MostChannelBits) bits = MostChannelBits;
    for (int level = 0; level < ChannelLevels; ++level) {
        const uint32_t value = static_cast<uint32_t>(level);
        values[level] = (bits <= ChannelBits
                             ? value >> (ChannelBits - bits)
                             : value << (bits - ChannelBits) | value >> (MostChannelBits - bits))
                        << shift;
    }
}

// The frame's pixels of a rectangle into the image, in the visual's format:
// the usual layouts directly, any other through Xlib.
void ConvertRect(const FrameImage& frame, int32_t x, int32_t y, int32_t width, int32_t height) {
    XImage* image = frame.image;
    const bool ours = image->byte_order == LSBFirst;
    const int bits = ours ? image->bits_per_pixel : 0;
    for (int32_t row = y; row < y + height; ++row) {
        const uint32_t* from = frame.pixels + static_cast<size_t>(row) * frame.width;
        char* line = image->data + static_cast<size_t>(row) * image->bytes_per_line;
        for (int32_t column = x; column < x + width; ++column) {
            const uint32_t colour = from[column];
            const uint32_t value = frame.red[colour >> 16 & 0xFF] |
                                   frame.green[colour >> 8 & 0xFF] | frame.blue[colour & 0xFF];
            if (bits == 16)
                reinterpret_cast<uint16_t*>(line)[column] = static_cast<uint16_t>(value);
            else if (bits == 32)
                reinterpret_cast<uint32_t*>(line)[column] = value;
            else
                XPutPixel(image, column, row, value);
        }
    }
}

}  // namespace

bool VisualIsTrueColor(const Visual* visual) { return visual->c_class == TrueColor; }

bool CreateFrameImage(Display* display, Visual* visual, int depth, int32_t width, int32_t height,
                      FrameImage& frame) {
    frame = FrameImage{};
    if (width <= 0 || height <= 0) return false;
    if (!CreateSharedImage(display, visual, depth, width, height, frame) &&
        !CreatePlainImage(display, visual, depth, width, height, frame))
        return false;
    frame.width = width;
    frame.height = height;
    if (TakesFramePixels(visual, frame.image)) {
        frame.pixels = reinterpret_cast<uint32_t*>(frame.image->data);
        return true;
    }
    frame.converted = true;
    frame.pixels = new (std::nothrow) uint32_t[static_cast<size_t>(width) * height]();
    if (!frame.pixels) {
        DestroyFrameImage(display, frame);
        return false;
    }
    FillChannel(visual->red_mask, frame.red);
    FillChannel(visual->green_mask, frame.green);
    FillChannel(visual->blue_mask, frame.blue);
    return true;
}

void DestroyFrameImage(Display* display, FrameImage& frame) {
    if (frame.image) {
        if (frame.shared) {
            XShmDetach(display, &frame.segment);
            XSync(display, False);
            shmdt(frame.segment.shmaddr);
            frame.image->data = nullptr;
        }
        XDestroyImage(frame.image);  // frees a plain image's pixels too
    }
    if (frame.converted) delete[] frame.pixels;
    frame = FrameImage{};
}

void PutFrameRect(Display* display, Drawable window, GC gc, const FrameImage& frame, int32_t x,
                  int32_t y, int32_t width, int32_t height, int32_t toX, int32_t toY) {
    if (!frame.image || width <= 0 || height <= 0) return;
    if (frame.converted) ConvertRect(frame, x, y, width, height);
    if (frame.shared) {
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
