"""The X server side of the end-to-end run: a private Xvfb display, the game's window, mouse
input through xdotool, window pictures and the close button's request.

Xlib is reached through ctypes (libX11 comes with SDL), so the run needs no Python package
beyond the standard library: xdotool presses, Xlib reads pixels and sends the close request.
"""

import ctypes
import ctypes.util
import os
import struct
import subprocess
import time
import zlib


class XError(RuntimeError):
    pass


class Xvfb:
    """A virtual X server on a display number it picks itself; stopped by stop()."""

    def __init__(self, width, height, log_path):
        read_fd, write_fd = os.pipe()
        self._log = open(log_path, "wb")
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=self._log, stderr=subprocess.STDOUT)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + 20
        with os.fdopen(read_fd, "rb", buffering=0) as pipe:
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                chunk = pipe.read(16)
                if not chunk:
                    break
                number += chunk
        if not number.strip().isdigit():
            self.stop()
            raise XError(f"Xvfb did not start (see {log_path})")
        self.display = ":" + number.strip().decode()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._log.close()


class _XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage; the rest (function table) is not touched here.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


_CLIENT_MESSAGE = 33
_Z_PIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)


class Display:
    """One Xlib connection plus xdotool calls, both on the same display."""

    def __init__(self, name):
        self.name = name
        path = ctypes.util.find_library("X11")
        if not path:
            raise XError("libX11 not found")
        x = ctypes.CDLL(path)
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(_XEvent)]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._x = x
        self._dpy = x.XOpenDisplay(name.encode())
        if not self._dpy:
            raise XError(f"cannot open display {name}")

    def close(self):
        if self._dpy:
            self._x.XCloseDisplay(self._dpy)
            self._dpy = None

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *map(str, args)], env={**os.environ, "DISPLAY": self.name},
                                capture_output=True, text=True, timeout=20)
        if check and result.returncode != 0:
            raise XError(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
        return result.stdout

    def find_window(self, pid, timeout):
        """The visible window of a process, once it is mapped."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--pid", pid, check=False).split()
            if found:
                return int(found[-1])
            time.sleep(0.05)
        return None

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen."""
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def place(self, window, width, height):
        self.xdotool("windowmove", window, 0, 0, "windowsize", window, width, height)

    def press_at(self, window, x, y):
        """A tap: move there, press and release the left button."""
        self.xdotool("mousemove", "--window", window, round(x), round(y), "mousedown", 1,
                     "mouseup", 1)

    def move(self, window, x, y):
        self.xdotool("mousemove", "--window", window, round(x), round(y))

    def button(self, pressed):
        self.xdotool("mousedown" if pressed else "mouseup", 1)

    def request_close(self, window):
        """What a window manager's close button sends: WM_DELETE_WINDOW in WM_PROTOCOLS."""
        x = self._x
        event = _XEvent()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = x.XInternAtom(self._dpy, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.l[0] = x.XInternAtom(self._dpy, b"WM_DELETE_WINDOW", 0)
        event.xclient.l[1] = 0  # CurrentTime
        if not x.XSendEvent(self._dpy, window, 0, 0, ctypes.byref(event)):
            raise XError("cannot send the close request")
        x.XSync(self._dpy, 0)

    def screenshot(self, window, path):
        """Saves what the window shows as a PNG; returns False when it cannot be read."""
        _, _, width, height = self.geometry(window)
        image = self._x.XGetImage(self._dpy, window, 0, 0, width, height, _ALL_PLANES,
                                  _Z_PIXMAP)
        if not image:
            return False
        img = image.contents
        try:
            if img.bits_per_pixel != 32:
                return False
            raw = ctypes.string_at(img.data, img.bytes_per_line * img.height)
            rows = bytearray()
            for y in range(img.height):
                row = raw[y * img.bytes_per_line:y * img.bytes_per_line + img.width * 4]
                rgb = bytearray(img.width * 3)
                # 24-bit TrueColor in 32-bit pixels, little-endian: B, G, R, unused.
                rgb[0::3] = row[2::4]
                rgb[1::3] = row[1::4]
                rgb[2::3] = row[0::4]
                rows += b"\0" + rgb
            _write_png(path, img.width, img.height, bytes(rows))
            return True
        finally:
            self._x.XFree(img.data)
            self._x.XFree(image)


def _write_png(path, width, height, filtered_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(filtered_rows, 6)))
        out.write(chunk(b"IEND", b""))
