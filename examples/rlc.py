#!/usr/bin/env python3
"""Opens a schematic through the zq9_dll library with ctypes, runs its
transient in steps of 0.25 ms and prints the time and the capacitor
voltage, as rlc_table.c does.

Usage: rlc.py [schematic [library]]; the library defaults to the installed
libzq9_dll.so.1."""
import ctypes
import sys

schematic = sys.argv[1] if len(sys.argv) > 1 else "rlc.zq9"
lib = ctypes.CDLL(sys.argv[2] if len(sys.argv) > 2 else "libzq9_dll.so.1")
lib.ZQ9_GetInfo.restype = ctypes.c_char_p
lib.ZQ9_GetError.restype = ctypes.c_char_p
lib.ZQ9_Open.argtypes = [ctypes.c_char_p]
lib.ZQ9_AddVTrace.argtypes = [ctypes.c_int, ctypes.c_char_p]
lib.ZQ9_SimulateInterval.argtypes = [ctypes.c_int, ctypes.c_double]
lib.ZQ9_GetLastData.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_double),
                                ctypes.POINTER(ctypes.c_double)]


def fail():
    sys.stderr.write(lib.ZQ9_GetError().decode() + "\n")
    sys.exit(1)


doc = lib.ZQ9_Open(schematic.encode())
if doc < 0:
    fail()
v = lib.ZQ9_AddVTrace(doc, b"C1")
print(lib.ZQ9_GetInfo().decode())
print("%10s %12s" % ("t (ms)", "V(C1) (V)"))
t, y = ctypes.c_double(), ctypes.c_double()
for k in range(21):
    step = lib.ZQ9_Start(doc) if k == 0 else lib.ZQ9_SimulateInterval(doc, 0.25e-3)
    if step < 0 or lib.ZQ9_GetLastData(doc, v, ctypes.byref(t), ctypes.byref(y)) < 0:
        lib.ZQ9_Close(doc)
        fail()
    print("%10.3f %12.6f" % (t.value * 1e3, y.value if y.value != 0 else 0.0))
lib.ZQ9_Close(doc)
