/* zq9_dll: the zq9 circuit simulator as a shared library.
 *
 * Every function but ZQ9_GetInfo and ZQ9_GetError returns -1 on failure
 * and 0 or a non-negative value (a handle, a count, a text length) on
 * success. After every call ZQ9_GetError gives "OK", or the function's name
 * with ": " and what went wrong (for example "ZQ9_GetValue: parameter R9.R
 * not found").
 *
 * Handles of documents, parameters, inputs, outputs and traces come from
 * one counter of the process: the first is 1 and none is given out twice.
 * Texts passed in are NUL-terminated and only read. Text read into a
 * caller's buffer of length n: at most n - 1 characters and a NUL; the
 * result is the length of the whole text + 1, also when it was cut.
 * Times are in seconds, frequencies in hertz, phases in degrees.
 *
 * The library starts no threads and takes no locks; simulations run on the
 * calling thread. Calls into one process must not overlap.
 */
#ifndef ZQ9_DLL_H
#define ZQ9_DLL_H

#if defined(__GNUC__)
#define ZQ9_API __attribute__((visibility("default")))
#else
#define ZQ9_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- information ---------------------------------------------------------- */
/* The version text "Version 3.0.1.1, Date ..."; never fails. */
ZQ9_API const char* ZQ9_GetInfo(void);
/* The result text of the last call: "OK" or its error messages. */
ZQ9_API const char* ZQ9_GetError(void);

/* ---- documents ---------------------------------------------------------------- */
/* Opens a schematic file (".zq9" added without an extension); a document handle. */
ZQ9_API int ZQ9_Open(const char* name);
/* Saves the document to the file it was opened from. */
ZQ9_API int ZQ9_Save(int doc);
/* Saves the document to another file; its own file name stays. */
ZQ9_API int ZQ9_SaveAs(int doc, const char* name);
/* Closes the document; its handles and those of its objects end with it. */
ZQ9_API int ZQ9_Close(int doc);
/* Writes the transient traces' current run as a run-data file (".zqt" added). */
ZQ9_API int ZQ9_SaveData(int doc, const char* name);
/* Writes the AC traces' current run as a run-data file (".zqf" added). */
ZQ9_API int ZQ9_SaveACData(int doc, const char* name);

/* ---- parameters: "Cmp.Param", "X1.R1.R" inside subcircuits, "Cmp.model" ------ */
/* Reads a parameter as a number (choices give their index, switches 0 or 1). */
ZQ9_API int ZQ9_GetValue(int doc, const char* name, double* value);
/* Sets a parameter to a number (a formula is replaced); taken over at the next step. */
ZQ9_API int ZQ9_SetValue(int doc, const char* name, double value);
/* Reads a parameter's text, or a model name ("R1.model", result 0); text length + 1. */
ZQ9_API int ZQ9_GetText(int doc, const char* name, char* buffer, int length);
/* Sets a parameter from its text, or a component's model by name. */
ZQ9_API int ZQ9_SetText(int doc, const char* name, const char* text);
/* A handle of a parameter; every call gives a new one. */
ZQ9_API int ZQ9_GetParam(int doc, const char* name);
/* Reads the parameter of a handle as a number. */
ZQ9_API int ZQ9_GetParamValue(int doc, int param, double* value);
/* Sets the parameter of a handle to a number. */
ZQ9_API int ZQ9_SetParamValue(int doc, int param, double value);
/* Reads the text of the parameter of a handle; text length + 1. */
ZQ9_API int ZQ9_GetParamText(int doc, int param, char* buffer, int length);
/* Sets the parameter of a handle from a text. */
ZQ9_API int ZQ9_SetParamText(int doc, int param, const char* text);
/* Takes a top-level component out of the circuit. */
ZQ9_API int ZQ9_DisableCmp(int doc, const char* component);
/* Puts a disabled component back into the circuit. */
ZQ9_API int ZQ9_EnableCmp(int doc, const char* component);

/* ---- inputs and outputs ----------------------------------------------------------- */
/* Makes a net label, voltage or current source an input; an input handle. */
ZQ9_API int ZQ9_GetInput(int doc, const char* name);
/* Sets an input's value (volts or amperes), used from the next solver step. */
ZQ9_API int ZQ9_SetInputValue(int doc, int input, double value);
/* Sets an input to the logic high level (value not 0) or low level. */
ZQ9_API int ZQ9_SetInputLogicalValue(int doc, int input, int value);
/* Makes a net label, ammeter or voltmeter an output; an output handle. */
ZQ9_API int ZQ9_GetOutput(int doc, const char* name);
/* The present value of an output; 0 while no run is going on. */
ZQ9_API int ZQ9_GetOutputValue(int doc, int output, double* value);
/* 1 when the output's value is above the logic threshold, else 0. */
ZQ9_API int ZQ9_GetOutputLogicalValue(int doc, int output, int* value);

/* ---- transient traces ---------------------------------------------------------------- */
/* Adds a voltage trace of a component; a trace handle. */
ZQ9_API int ZQ9_AddVTrace(int doc, const char* component);
/* Adds a current trace of a component. */
ZQ9_API int ZQ9_AddITrace(int doc, const char* component);
/* Adds a power trace of a component. */
ZQ9_API int ZQ9_AddPTrace(int doc, const char* component);
/* Adds a trace of a variable. */
ZQ9_API int ZQ9_AddVarTrace(int doc, const char* variable);
/* Adds a trace of a function of other values, such as "V(C1)*2". */
ZQ9_API int ZQ9_AddFuncTrace(int doc, const char* function);
/* Adds a trace for points of the caller's own (ZQ9_AddData). */
ZQ9_API int ZQ9_AddDataTrace(int doc, const char* name);
/* The number of transient traces. */
ZQ9_API int ZQ9_GetTracesSize(int doc);
/* The handle of the transient trace at a list index (from 0). */
ZQ9_API int ZQ9_GetTraceAt(int doc, int index);
/* The handle of the transient trace of a name, such as "V(C1)". */
ZQ9_API int ZQ9_GetTrace(int doc, const char* name);
/* The name of a transient trace; text length + 1. */
ZQ9_API int ZQ9_GetTraceName(int doc, int trace, char* buffer, int length);
/* Deletes a transient trace. */
ZQ9_API int ZQ9_DeleteTrace(int doc, int trace);
/* Deletes every transient trace. */
ZQ9_API int ZQ9_DeleteAllTraces(int doc);

/* ---- AC traces --------------------------------------------------------------------------- */
/* Adds an AC voltage trace of a component. */
ZQ9_API int ZQ9_AddVACTrace(int doc, const char* component);
/* Adds an AC current trace of a component. */
ZQ9_API int ZQ9_AddIACTrace(int doc, const char* component);
/* Adds an AC trace of a function. */
ZQ9_API int ZQ9_AddFuncACTrace(int doc, const char* function);
/* Adds an impedance trace at a component ("" for the AC source's). */
ZQ9_API int ZQ9_AddZACTrace(int doc, const char* component);
/* Adds a reflection coefficient trace. */
ZQ9_API int ZQ9_AddGammaACTrace(int doc);
/* Adds a standing-wave ratio trace. */
ZQ9_API int ZQ9_AddVSWRACTrace(int doc);
/* Adds an open-loop gain trace. */
ZQ9_API int ZQ9_AddLoopACTrace(int doc);
/* The number of AC traces. */
ZQ9_API int ZQ9_GetACTracesSize(int doc);
/* The handle of the AC trace at a list index (from 0). */
ZQ9_API int ZQ9_GetACTraceAt(int doc, int index);
/* The handle of the AC trace of a name. */
ZQ9_API int ZQ9_GetACTrace(int doc, const char* name);
/* The name of an AC trace; text length + 1. */
ZQ9_API int ZQ9_GetACTraceName(int doc, int trace, char* buffer, int length);
/* Deletes an AC trace. */
ZQ9_API int ZQ9_DeleteACTrace(int doc, int trace);
/* Deletes every AC trace. */
ZQ9_API int ZQ9_DeleteAllACTraces(int doc);

/* ---- transient simulation --------------------------------------------------------------- */
/* A solver call that runs longer than this many seconds fails; 0 or less: none. */
ZQ9_API int ZQ9_SetTimeout(int doc, int seconds);
/* Sets the largest transient step (above 0). */
ZQ9_API int ZQ9_SetStep(int doc, double step);
/* The present simulated time; 0 while no run is going on. */
ZQ9_API int ZQ9_GetSimulationTime(int doc, double* time);
/* Starts the run afresh at time 0 with the initial point computed. */
ZQ9_API int ZQ9_Start(int doc);
/* Runs until the end of the last interval plus interval; the last step may pass it. */
ZQ9_API int ZQ9_Simulate(int doc, double interval);
/* Runs from the present time for interval, ending exactly there. */
ZQ9_API int ZQ9_SimulateInterval(int doc, double interval);
/* Runs one solver step. */
ZQ9_API int ZQ9_SimulateStep(int doc);
/* Stores the present state of the run as the components' initial conditions. */
ZQ9_API int ZQ9_SaveIC(int doc);

/* ---- transient data --------------------------------------------------------------------------- */
/* The number of points of a trace's current run. */
ZQ9_API int ZQ9_GetDataSize(int doc, int trace);
/* The point at an index (from 0) of a trace's current run. */
ZQ9_API int ZQ9_GetDataAt(int doc, int trace, int index, double* x, double* y);
/* The last point of a trace's current run. */
ZQ9_API int ZQ9_GetLastData(int doc, int trace, double* x, double* y);
/* The value of a trace at time t, interpolated between its points. */
ZQ9_API int ZQ9_GetData(int doc, int trace, double t, double* y);
/* Drops the points before the end of the last interval (bounded memory). */
ZQ9_API int ZQ9_DeleteOldData(int doc);
/* Adds a point of the caller's own to a trace, kept in x order. */
ZQ9_API int ZQ9_AddData(int doc, int trace, double x, double y);
/* Deletes every point of a trace. */
ZQ9_API int ZQ9_DeleteData(int doc, int trace);

/* ---- AC analysis ---------------------------------------------------------------------------------- */
/* Sweeps points frequencies from..to; scale 0 logarithmic, else linear. */
ZQ9_API int ZQ9_SetAC(int doc, double from, double to, int points, int scale);
/* Names the component that excites the circuit in the AC analysis. */
ZQ9_API int ZQ9_SetACSource(int doc, const char* name);
/* Runs the AC analysis of the linearised circuit into the AC traces. */
ZQ9_API int ZQ9_CalcAC(int doc);
/* The number of points of an AC trace. */
ZQ9_API int ZQ9_GetACDataSize(int doc, int trace);
/* The AC point at an index: frequency, magnitude and phase in degrees. */
ZQ9_API int ZQ9_GetACDataAt(int doc, int trace, int index, double* f, double* magnitude, double* phase);

#ifdef __cplusplus
}
#endif

#endif
