/*
 * Runs an Xvfb server as a child process and acts on its windows as a user would, through one Xlib
 * connection. Start launches the server, learns its display number through a pipe, points the
 * environment at it and connects; Stop undoes these steps. The input and window requests end with
 * XSync, so the server has handled them when the call returns, though the client owning the window
 * may not have reacted yet. Without a connection these calls fail with false or 0.
 */
#include "tfXvfbDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
Display* Dpy(void* connection) { return static_cast<Display*>(connection); }

// The first file named name in one of PATH's folders that can be run.
std::string FindProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // Empty entries are skipped: "/a::/b" tries /a, passes over the empty one at index 3, then
    // tries /b. The <= is harmless for a trailing colon, as the empty last entry is skipped too.
    while (start <= folders.size())
    {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

// A request on a window that went away must not end the test process (Xlib's default).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The UTF-8 title of a window (_NET_WM_NAME), else its WM_NAME.
std::string TitleOf(Display* d, Window w)
{
    std::string title;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    // The length counts 32-bit units, so at most 4096 bytes of title are read. A window without
    // the property still gives Success but null data, hence the second test.
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data)
    {
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
        return title;
    }
    XTextProperty text{};
    if (XGetWMName(d, w, &text) && text.value)
    {
        title = reinterpret_cast<const char*>(text.value);
        XFree(text.value);
    }
    return title;
}

// Channel value of a pixel under a colour mask.
uint8_t Channel(unsigned long pixel, unsigned long mask)
{
    // A zero mask has no set bit, so the shift loop below would never find one.
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long max = mask >> shift;
    // Scales to 0..255 by the mask's own width: mask 0xF800 and pixel 0x8000 give shift 11, max 31
    // and value 16, so 16 * 255 / 31 = 131.
    return (uint8_t)(((pixel & mask) >> shift) * 255 / max);
}
} // namespace

bool tfXvfbDisplay::s_IsInstalled() { return !FindProgram("Xvfb").empty(); }

// Each failure leaves its reason in why, which must not be null; failures after the fork also go
// through Stop, so no server or changed environment stays behind.
bool tfXvfbDisplay::Start(int width, int height, std::string* why)
{
    Stop();
    const std::string program = FindProgram("Xvfb");
    if (program.empty())
    {
        *why = "Xvfb is not installed";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0)
    {
        *why = "pipe failed";
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The write end stays open across exec, so Xvfb can be told its number and write to it.
    const std::string fd = std::to_string(fds[1]);
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        // Xvfb's own chatter stays out of the test's output.
        if (FILE* null = std::fopen("/dev/null", "w"))
        {
            dup2(fileno(null), 2);
            dup2(fileno(null), 1);
        }
        execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
              "-noreset", "-wr", (char*)nullptr);
        // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process; the parent then sees the pipe close without a number.
        _exit(127);
    }
    // The parent must drop its copy of the write end, or a server that dies early would not give
    // end of file and the loop below would wait out its time limit.
    close(fds[1]);
    if (pid < 0)
    {
        close(fds[0]);
        *why = "fork failed";
        return false;
    }
    m_iPid = pid;
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The 10 seconds apply to each byte, not to the whole number. A newline or end of file ends
    // it; "99" and a newline give the display name ":99".
    while (poll(&p, 1, 10000) > 0)
    {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (number.empty())
    {
        *why = "Xvfb did not report a display number";
        Stop();
        return false;
    }
    // A non-empty name also tells Stop that the environment was changed, so it is set just before
    // the old DISPLAY is saved.
    m_sName = ":" + number;
    const char* old = std::getenv("DISPLAY");
    // Kept apart from the text so that Stop can tell an unset DISPLAY from an empty one.
    m_bHadDisplay = old != nullptr;
    m_sOldDisplay = old ? old : "";
    setenv("DISPLAY", m_sName.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    m_pConnection = XOpenDisplay(m_sName.c_str());
    if (!m_pConnection)
    {
        *why = "cannot connect to Xvfb " + m_sName;
        Stop();
        return false;
    }
    // Xlib keeps one error handler for the whole process, so this covers other connections too.
    // The queries below rely on it to return failure for a window that is gone.
    XSetErrorHandler(IgnoreXError);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(Dpy(m_pConnection), &event, &error, &major, &minor))
    {
        *why = "Xvfb without the XTEST extension";
        Stop();
        return false;
    }
    return true;
}

// Each step checks its own state and then clears it, so this can follow a Start that failed
// halfway or be called twice.
void tfXvfbDisplay::Stop()
{
    if (m_pConnection)
    {
        // The connection closes before the server is killed, as Xlib ends the process when it
        // finds a connection broken.
        XCloseDisplay(Dpy(m_pConnection));
        m_pConnection = nullptr;
    }
    if (m_iPid > 0)
    {
        kill(m_iPid, SIGTERM);
        int status = 0;
        // Reaps the child, so no zombie remains, and waits until the server is really gone.
        waitpid(m_iPid, &status, 0);
        m_iPid = -1;
    }
    if (!m_sName.empty())
    {
        if (m_bHadDisplay)
            setenv("DISPLAY", m_sOldDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        m_sName.clear();
    }
}

// Presses or releases the key that carries the keysym; false when the keyboard map has none. No
// modifier is added, so a capital letter needs Shift pressed by a call of its own.
bool tfXvfbDisplay::Key(unsigned long keysym, bool down)
{
    if (!m_pConnection)
        return false;
    const KeyCode code = XKeysymToKeycode(Dpy(m_pConnection), (KeySym)keysym);
    if (!code)
        return false;
    // The last argument is a delay in milliseconds; CurrentTime is 0, so the event goes out at
    // once.
    XTestFakeKeyEvent(Dpy(m_pConnection), code, down ? True : False, CurrentTime);
    XSync(Dpy(m_pConnection), False);
    return true;
}

bool tfXvfbDisplay::MoveTo(int rootX, int rootY)
{
    if (!m_pConnection)
        return false;
    XTestFakeMotionEvent(Dpy(m_pConnection), 0, rootX, rootY, CurrentTime);
    XSync(Dpy(m_pConnection), False);
    return true;
}

bool tfXvfbDisplay::Button(unsigned button, bool down)
{
    if (!m_pConnection)
        return false;
    XTestFakeButtonEvent(Dpy(m_pConnection), button, down ? True : False, CurrentTime);
    XSync(Dpy(m_pConnection), False);
    return true;
}

// Looks only at direct children of the root, from the bottom of the stack up, and returns the
// first whose title matches exactly; 0 when there is none.
unsigned long tfXvfbDisplay::FindWindow(const std::string& title)
{
    if (!m_pConnection)
        return 0;
    Display* d = Dpy(m_pConnection);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    unsigned long found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i)
        if (TitleOf(d, children[i]) == title)
            found = children[i];
    if (children)
        XFree(children);
    return found;
}

// True means the request was sent, not that focus moved: the server refuses a window that isn't
// viewable, and the error handler swallows that error.
bool tfXvfbDisplay::Focus(unsigned long window)
{
    if (!m_pConnection || !window)
        return false;
    XSetInputFocus(Dpy(m_pConnection), (Window)window, RevertToParent, CurrentTime);
    XSync(Dpy(m_pConnection), False);
    return true;
}

bool tfXvfbDisplay::FocusRoot()
{
    if (!m_pConnection)
        return false;
    XSetInputFocus(Dpy(m_pConnection), DefaultRootWindow(Dpy(m_pConnection)), RevertToParent, CurrentTime);
    XSync(Dpy(m_pConnection), False);
    return true;
}

// The client redraws at the new size in its own time, so a test should wait for that before
// reading pixels.
bool tfXvfbDisplay::Resize(unsigned long window, int width, int height)
{
    if (!m_pConnection || !window)
        return false;
    XResizeWindow(Dpy(m_pConnection), (Window)window, (unsigned)width, (unsigned)height);
    XSync(Dpy(m_pConnection), False);
    return true;
}

// Sends the message a window manager sends for its close button; the client decides what to do
// with it.
bool tfXvfbDisplay::RequestClose(unsigned long window)
{
    if (!m_pConnection || !window)
        return false;
    Display* d = Dpy(m_pConnection);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = (Window)window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window, whatever
    // events it selected.
    XSendEvent(d, (Window)window, False, NoEventMask, &e);
    XSync(d, False);
    return true;
}

bool tfXvfbDisplay::IsMapped(unsigned long window)
{
    if (!m_pConnection || !window)
        return false;
    XWindowAttributes a{};
    // IsViewable also requires every ancestor to be mapped.
    return XGetWindowAttributes(Dpy(m_pConnection), (Window)window, &a) && a.map_state == IsViewable;
}

bool tfXvfbDisplay::GetSize(unsigned long window, int* width, int* height)
{
    if (!m_pConnection || !window)
        return false;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(Dpy(m_pConnection), (Window)window, &a))
        return false;
    *width = a.width;
    *height = a.height;
    return true;
}

bool tfXvfbDisplay::GetOrigin(unsigned long window, int* x, int* y)
{
    if (!m_pConnection || !window)
        return false;
    Display* d = Dpy(m_pConnection);
    Window child = 0;
    // Translates the window's corner (0, 0) to the root, which stays right when the window has
    // another parent; the position in its attributes would be relative to that parent.
    return XTranslateCoordinates(d, (Window)window, DefaultRootWindow(d), 0, 0, x, y, &child) != 0;
}

bool tfXvfbDisplay::ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba)
{
    if (!m_pConnection || width <= 0 || height <= 0)
        return false;
    Display* d = Dpy(m_pConnection);
    // The rectangle must lie wholly on the screen; otherwise the server reports an error and the
    // image is null.
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    rgba.assign((size_t)width * (size_t)height * 4, 0);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
        {
            const unsigned long pixel = XGetPixel(image, col, row);
            // Rows are packed without padding: at width 64, row 2 and column 3 start at (2 * 64 +
            // 3) * 4 = 524.
            uint8_t* out = &rgba[((size_t)row * (size_t)width + (size_t)col) * 4];
            out[0] = Channel(pixel, image->red_mask);
            out[1] = Channel(pixel, image->green_mask);
            out[2] = Channel(pixel, image->blue_mask);
            // The alpha is set to opaque rather than read from the screen.
            out[3] = 255;
        }
    XDestroyImage(image);
    return true;
}

bool tfXvfbDisplay::ReadScreen(std::vector<uint8_t>& rgba, int* width, int* height)
{
    if (!m_pConnection)
        return false;
    Display* d = Dpy(m_pConnection);
    *width = DisplayWidth(d, DefaultScreen(d));
    *height = DisplayHeight(d, DefaultScreen(d));
    return ReadPixels(0, 0, *width, *height, rgba);
}

bool tfXvfbDisplay::s_WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
    if (width <= 0 || height <= 0 || rgba.size() < (size_t)width * (size_t)height * 4)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)width;
    image.height = (png_uint_32)height;
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that rows are tightly packed, as ReadPixels lays them out.
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}
