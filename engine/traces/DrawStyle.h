#pragma once
// SDrawStyle: the painter's pen state that a trace's drawing buffer
// (CFastDisplay) carries between paints. The painter owns its meaning and
// gives it its fields; the engine only allocates and frees it.

struct SDrawStyle {
};
