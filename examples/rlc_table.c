/* Opens a schematic through the zq9_dll library, runs its transient in
 * steps of 0.25 ms and prints the time and the capacitor voltage. */
#include "zq9_dll.h"

#include <stdio.h>

int main(int argc, char** argv)
{
    const char* file = argc > 1 ? argv[1] : "rlc.zq9";
    int doc = ZQ9_Open(file);
    if (doc < 0) {
        fprintf(stderr, "%s\n", ZQ9_GetError());
        return 1;
    }
    int v = ZQ9_AddVTrace(doc, "C1");
    printf("%s\n%10s %12s\n", ZQ9_GetInfo(), "t (ms)", "V(C1) (V)");
    for (int k = 0; k <= 20; ++k) {
        double t = 0, y = 0;
        if ((k > 0 && ZQ9_SimulateInterval(doc, 0.25e-3) < 0) || (k == 0 && ZQ9_Start(doc) < 0) ||
            ZQ9_GetLastData(doc, v, &t, &y) < 0) {
            fprintf(stderr, "%s\n", ZQ9_GetError());
            ZQ9_Close(doc);
            return 1;
        }
        printf("%10.3f %12.6f\n", t * 1e3, y == 0 ? 0.0 : y);
    }
    ZQ9_Close(doc);
    return 0;
}
