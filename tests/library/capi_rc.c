/* The library from C: an RC charged by a 1 V step, read back through the
 * interface alone. Exits with 1 on the first check that fails. */
#include "zq9_dll.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

static int failures = 0;

static void check(int cond, const char* what)
{
    if (!cond) {
        fprintf(stderr, "FAILED: %s (%s)\n", what, ZQ9_GetError());
        ++failures;
    }
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: capi_rc file.zq9\n");
        return 2;
    }
    int doc = ZQ9_Open(argv[1]);
    check(doc > 0, "open");
    if (doc <= 0)
        return 1;
    int v = ZQ9_AddVTrace(doc, "C1");
    check(v > doc, "V trace handle after the document's");
    check(ZQ9_Start(doc) == 0, "start");
    /* Ten intervals of 0.5 ms: each ends exactly where it was asked. */
    for (int k = 1; k <= 10; ++k) {
        double t = 0;
        check(ZQ9_SimulateInterval(doc, 0.5e-3) == 0, "interval");
        check(ZQ9_GetSimulationTime(doc, &t) == 0, "time");
        check(fabs(t - k * 0.5e-3) <= 1e-15, "interval ends at the time asked");
    }
    /* RC = 1 ms: 1 - exp(-t/RC) within 0.2 % at every stored point. */
    int n = ZQ9_GetDataSize(doc, v);
    check(n > 100, "points stored");
    for (int i = 0; i < n; ++i) {
        double x = 0, y = 0;
        check(ZQ9_GetDataAt(doc, v, i, &x, &y) == 0, "point");
        double expected = 1 - exp(-x / 1e-3);
        if (fabs(y - expected) > 2e-3 * expected + 1e-9) {
            fprintf(stderr, "t=%g: %g, expected %g\n", x, y, expected);
            check(0, "RC charge");
            break;
        }
    }
    char name[5];
    int need = ZQ9_GetTraceName(doc, v, name, sizeof name);
    check(need == 6 && strcmp(name, "V(C1") == 0, "name cut to the buffer, full size returned");
    check(strcmp(ZQ9_GetError(), "OK") == 0, "OK after success");
    check(ZQ9_Close(doc) == 0, "close");
    check(ZQ9_Close(doc) == -1 && strcmp(ZQ9_GetError(), "ZQ9_Close: wrong circuit handle") == 0,
          "second close");
    if (failures == 0)
        printf("capi_rc: %d points, all within 0.2 %%\n", n);
    return failures == 0 ? 0 : 1;
}
