#pragma once
// SDrawStyle: the painter's pen state that a trace's drawing buffer
// (CFastDisplay) carries between paints, so that a polyline drawn in many
// pieces keeps its dash pattern and marker spacing. The painter fills and
// steps it; the engine only allocates and frees it.

struct SDrawStyle {
    int line = 1;            // 0 none, 1 solid, 2..6 dash patterns
    int marker = 0;          // 0 none, 1 at data points, 2..5 along the line
    int markerStyle = 0;     // shape of the marker symbol
    int markerSize = 0;
    int width = 1;           // pen width, pixels
    int dash = 32;           // drawn part of one pattern period, pixels
    int period = 32;         // one pattern period, pixels
    int markerInterval = 1;  // periods from one marker along the line to the next
    int lastX = 0, lastY = 0;
    double phase = 0;        // position in the period as a fraction of it; 0 starts a dash
    bool inDash = false;
    int markerCount = 0;     // periods left until the next marker
};
