#!/usr/bin/env python3
# Usage: set-root-image.py IMAGE.bgra WIDTH HEIGHT
# Makes raw 32-bit BGRA pixels the X root window's background and publishes the
# pixmap as _XROOTPMAP_ID, which compositors such as xcompmgr draw behind
# windows (xsetroot and `display -window root` do not).
import ctypes
import ctypes.util
import sys

path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
pixels = open(path, 'rb').read()
if len(pixels) != width * height * 4:
    raise SystemExit('expected %d bytes of BGRA pixels' % (width * height * 4))

x = ctypes.cdll.LoadLibrary(ctypes.util.find_library('X11'))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultVisual.restype = ctypes.c_void_p
x.XDefaultGC.restype = ctypes.c_void_p
x.XCreatePixmap.restype = ctypes.c_ulong
x.XCreateImage.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
dpy = ctypes.c_void_p(x.XOpenDisplay(None))
if not dpy.value:
    raise SystemExit('cannot open the display')
root = ctypes.c_ulong(x.XDefaultRootWindow(dpy))
pixmap = ctypes.c_ulong(x.XCreatePixmap(dpy, root, width, height, 24))
buffer = ctypes.create_string_buffer(pixels, len(pixels))
image = x.XCreateImage(dpy, ctypes.c_void_p(x.XDefaultVisual(dpy, 0)), 24, 2, 0, buffer, width, height, 32, 0)
x.XPutImage(dpy, pixmap, ctypes.c_void_p(x.XDefaultGC(dpy, 0)), ctypes.c_void_p(image), 0, 0, 0, 0, width, height)
x.XSetWindowBackgroundPixmap(dpy, root, pixmap)
x.XClearWindow(dpy, root)
atom = lambda name: ctypes.c_ulong(x.XInternAtom(dpy, name, 0))
value = (ctypes.c_ulong * 1)(pixmap.value)
x.XChangeProperty(dpy, root, atom(b'_XROOTPMAP_ID'), atom(b'PIXMAP'), 32, 0, value, 1)
x.XSetCloseDownMode(dpy, 1)  # RetainPermanent: the pixmap outlives this client
x.XCloseDisplay(dpy)
