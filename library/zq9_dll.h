/* zq9_dll: the zq9 circuit simulator as a shared library (libzq9_dll.so.1).
 *
 * Results. Every function but ZQ9_GetInfo and ZQ9_GetError returns an int:
 * 0 or a non-negative value (a handle, a count, a text size) on success,
 * -1 on failure. After every call ZQ9_GetError gives "OK", or the
 * function's name, ": " and what went wrong, such as
 * "ZQ9_GetValue: parameter R9.R not found". A failed call leaves the
 * document as it was, except that a simulation failing midway keeps the
 * points it stored and stops running. Messages common to all: "NULL
 * pointer" (a required pointer is null), "length <= 0" (a buffer length
 * below 1), "no circuit" (no document was ever opened), "wrong circuit
 * handle", and "out of memory" when memory ran out during the call.
 *
 * Handles. Documents, parameters, inputs, outputs and traces get handles
 * from one counter of the process: the first is 1 and no value is given
 * out twice. A closed document's handles are no longer found. Each lookup
 * (ZQ9_GetParam, ZQ9_GetInput, ZQ9_GetOutput, ZQ9_Add...Trace) makes a new
 * handle that lives until the document closes: take a handle once and keep
 * it, rather than looking the name up at every step. A parameter handle
 * inside a subcircuit ("X1.R1.R") stays valid when a run makes the
 * subcircuit's components anew; while it holds none (after a failed run
 * or an AC analysis) the handle fails with "wrong parameter handle". When
 * the counter passes the largest int, calls that need a handle fail with
 * "too many handles".
 *
 * Texts passed in are NUL-terminated 8-bit strings and are only read.
 * Buffer rule for texts read out: the caller passes a buffer and its length
 * n; at most n - 1 characters and a NUL are written, and the result is the
 * length of the whole text + 1 (the size needed), also when it was cut.
 *
 * Units: times in seconds, frequencies in hertz, phases in degrees,
 * voltages in volts, currents in amperes.
 *
 * Threads: the library starts no threads; simulations run on the calling
 * thread and return when done. Every call takes one lock of the process,
 * so calls from several threads run one after the other (a reader waits
 * for a running interval to end) and never corrupt memory. The result text
 * is one text of the process: a thread that reads it with ZQ9_GetError
 * after a call sees its own call's text only when the caller keeps other
 * threads out between the two calls.
 */
#ifndef ZQ9_DLL_H
#define ZQ9_DLL_H

#ifdef __cplusplus
extern "C" {
#endif

/* ---- information ------------------------------------------------------------ */

/* The version text "Version 3.0.1.1, Date 12/16/2026". Never fails; the
 * result text stays as it was. */
const char* ZQ9_GetInfo(void);
/* The result text of the last call, "OK" or its messages (at most 2047
 * characters). Never fails. */
const char* ZQ9_GetError(void);

/* ---- documents ----------------------------------------------------------------- */

/* Opens a schematic file (".zq9" is added to a name without extension)
 * with its saved traces and samples; the document's handle. Fails with "no
 * file name", "cannot open file <name>" and the reader's message (also for
 * anything that is not a regular file), "Ver.2 schematic file not
 * supported", or the reader's messages, one a line, when it refused part
 * of the circuit: an unknown component type or model, a node number or an
 * index out of range, a component that does not decipher. */
int ZQ9_Open(const char* name);
/* Saves the document to the file it was opened from: components, step,
 * time-out, traces, and the samples when the file asks for them (its
 * "save" property) or when a Data trace holds points, whose samples the
 * save then asks for, so that they are never lost; the rest of the file is
 * written back as read. A failed save keeps the old file. Only a regular
 * file, or a link to one (the file it points to is written), is replaced.
 * 0, or "cannot save file <name>" and the writer's reason on the next
 * line. */
int ZQ9_Save(int doc);
/* Saves the document to another file as ZQ9_Save does; the document's own
 * name stays. 0, or "no file name", "cannot save file <name>" and the
 * reason. */
int ZQ9_SaveAs(int doc, const char* name);
/* Closes the document (a running simulation stops); its handles and those
 * of its parameters, inputs, outputs and traces end with it. 0. */
int ZQ9_Close(int doc);
/* Writes the current run of the transient traces as a run-data file
 * (".zqt" added without extension). 0, or "no file name", "cannot save
 * file <name>" and the reason. */
int ZQ9_SaveData(int doc, const char* name);
/* The same for the AC traces (".zqf" added). */
int ZQ9_SaveACData(int doc, const char* name);

/* ---- parameters ---------------------------------------------------------------- */
/* A parameter is named "Cmp.Param" ("X1.R1.R" inside subcircuit X1), a
 * model "Cmp.model", names without regard to case. A change during a run
 * is taken over from the next solver step. Failures: "no parameter name",
 * "parameter <name> not found", "parameter type not supported", "formula
 * error". */

/* Reads a parameter as a number (a formula's value; a choice's index; 0 or
 * 1 for switches) into *value, which is 0 after a failure. 0. */
int ZQ9_GetValue(int doc, const char* name, double* value);
/* Sets a parameter to a number (a formula is replaced; a choice takes the
 * integer part of value + 0.1). 0, or "not a number" for NaN. */
int ZQ9_SetValue(int doc, const char* name, double value);
/* Reads a parameter's text into the buffer (buffer rule; the text length +
 * 1), or a component's model name for "Cmp.model" (result 0). Failures
 * also "no component name", "component not found". */
int ZQ9_GetText(int doc, const char* name, char* buffer, int length);
/* Sets a parameter from a text, or a component's model by name for
 * "Cmp.model" ("no model name", "model not found", "component not
 * found"). A formula begins with "="; any other text of a number parameter
 * is one number literal as formulas write them ("4k7", "10u", "0x10"),
 * blanks around it allowed; other texts fail with "Wrong variable name or
 * number format: '<text>'". A failed call leaves the parameter as it was.
 * 0. */
int ZQ9_SetText(int doc, const char* name, const char* text);
/* A new handle for a parameter; every call gives another one. */
int ZQ9_GetParam(int doc, const char* name);
/* Reads the parameter of a handle as ZQ9_GetValue does. 0, or "wrong
 * parameter handle". */
int ZQ9_GetParamValue(int doc, int param, double* value);
/* Sets the parameter of a handle as ZQ9_SetValue does. 0, or "not a
 * number". */
int ZQ9_SetParamValue(int doc, int param, double value);
/* Reads the text of the parameter of a handle (buffer rule); the text
 * length + 1. */
int ZQ9_GetParamText(int doc, int param, char* buffer, int length);
/* Sets the parameter of a handle from a text as ZQ9_SetText does. 0, or
 * "no text", "wrong parameter handle", the parameter's own messages. */
int ZQ9_SetParamText(int doc, int param, const char* text);
/* Takes a top-level component out of the circuit. 0, or "component not
 * found", "cannot disable component" (disabled already, or unconnected). */
int ZQ9_DisableCmp(int doc, const char* component);
/* Puts a disabled component back. 0, or "component not found", "cannot
 * enable component". */
int ZQ9_EnableCmp(int doc, const char* component);

/* ---- inputs and outputs -------------------------------------------------------- */

/* Makes a net label or a voltage or current source an input; its value
 * then comes from ZQ9_SetInputValue. An input handle, or "no input name",
 * "component <name> not found", "component <name> cannot be an input". */
int ZQ9_GetInput(int doc, const char* name);
/* Sets an input's value (volts or amperes), used from the next solver
 * step. 0, or "wrong input handle". */
int ZQ9_SetInputValue(int doc, int input, double value);
/* Sets an input to the document's logic high level (value not 0) or low
 * level. 0, or "wrong input handle". */
int ZQ9_SetInputLogicalValue(int doc, int input, int value);
/* Makes a net label, an ammeter or a voltmeter an output. An output handle,
 * or "no output name", "component <name> not found", "component <name>
 * cannot be an output". */
int ZQ9_GetOutput(int doc, const char* name);
/* The present value of an output into *value (volts, or amperes for an
 * ammeter); 0 while no run is going on. 0, or "wrong output handle". */
int ZQ9_GetOutputValue(int doc, int output, double* value);
/* 1 into *value when the output is above the document's logic threshold,
 * else 0. 0, or "wrong output handle". */
int ZQ9_GetOutputLogicalValue(int doc, int output, int* value);

/* ---- transient traces ---------------------------------------------------------- */
/* A trace added during a run records from the next ZQ9_Start. */

/* Adds a voltage trace "V(<component>)"; a trace handle. Fails with "no
 * trace name", "component <name> not found", "V trace not allowed for
 * component <name>". */
int ZQ9_AddVTrace(int doc, const char* component);
/* Adds a current trace "I(<component>)"; as ZQ9_AddVTrace. */
int ZQ9_AddITrace(int doc, const char* component);
/* Adds a power trace "P(<component>)"; as ZQ9_AddVTrace. */
int ZQ9_AddPTrace(int doc, const char* component);
/* Adds a trace of a variable; "variable <name> not found". */
int ZQ9_AddVarTrace(int doc, const char* variable);
/* Adds a trace of an expression such as "V(C1)*2"; "no trace function". */
int ZQ9_AddFuncTrace(int doc, const char* function);
/* Adds a trace for points of the caller's own (ZQ9_AddData). */
int ZQ9_AddDataTrace(int doc, const char* name);
/* The number of transient traces. */
int ZQ9_GetTracesSize(int doc);
/* The handle of the transient trace at a list index from 0; "wrong trace
 * index". */
int ZQ9_GetTraceAt(int doc, int index);
/* The handle of the transient trace of a name such as "V(C1)" (any case);
 * "trace <name> not found". */
int ZQ9_GetTrace(int doc, const char* name);
/* The name of a transient trace (buffer rule); the text length + 1, or
 * "wrong trace handle". */
int ZQ9_GetTraceName(int doc, int trace, char* buffer, int length);
/* Deletes a transient trace. 0, or "wrong trace handle". */
int ZQ9_DeleteTrace(int doc, int trace);
/* Deletes every transient trace. 0. */
int ZQ9_DeleteAllTraces(int doc);

/* ---- AC traces ----------------------------------------------------------------- */

/* Adds an AC voltage trace; as ZQ9_AddVTrace. */
int ZQ9_AddVACTrace(int doc, const char* component);
/* Adds an AC current trace; as ZQ9_AddITrace. */
int ZQ9_AddIACTrace(int doc, const char* component);
/* Adds an AC trace of an expression; "no trace function". */
int ZQ9_AddFuncACTrace(int doc, const char* function);
/* Adds an impedance trace at a component ("" for the circuit at the AC
 * source); "component <name> not found", "Z trace not allowed for
 * component <name>". */
int ZQ9_AddZACTrace(int doc, const char* component);
/* Adds a reflection coefficient trace "Gamma". */
int ZQ9_AddGammaACTrace(int doc);
/* Adds a standing-wave ratio trace "VSWR". */
int ZQ9_AddVSWRACTrace(int doc);
/* Adds an open-loop gain trace "Open loop". */
int ZQ9_AddLoopACTrace(int doc);
/* The number of AC traces. */
int ZQ9_GetACTracesSize(int doc);
/* The handle of the AC trace at a list index from 0; "wrong trace index". */
int ZQ9_GetACTraceAt(int doc, int index);
/* The handle of the AC trace of a name; "trace <name> not found". */
int ZQ9_GetACTrace(int doc, const char* name);
/* The name of an AC trace (buffer rule); the text length + 1. */
int ZQ9_GetACTraceName(int doc, int trace, char* buffer, int length);
/* Deletes an AC trace. 0, or "wrong trace handle". */
int ZQ9_DeleteACTrace(int doc, int trace);
/* Deletes every AC trace. 0. */
int ZQ9_DeleteAllACTraces(int doc);

/* ---- transient simulation ------------------------------------------------------ */
/* The run goes on for as long as the caller advances it. A solver failure
 * appends the solver's message ("Transient error: ..."), ends the run and
 * keeps the points stored so far; the next advance starts again at 0. */

/* A solver call that runs longer than this many seconds fails; 0 or less:
 * no time-out. It bounds each piece of work inside a run (a switching
 * search, a C-code loop that does not end), not a whole ZQ9_Simulate or
 * ZQ9_SimulateInterval call, which may take longer in all. 0. */
int ZQ9_SetTimeout(int doc, int seconds);
/* Sets the largest transient step in seconds, taken over at the next
 * solver step. 0, or "step <= 0". An infinite step fails the next start
 * or step with "Transient error: step <= 0 or infinite". */
int ZQ9_SetStep(int doc, double step);
/* The present simulated time into *time. Outside a run *time is 0, the
 * result 0, and the result text only the function's name. */
int ZQ9_GetSimulationTime(int doc, double* time);
/* Starts the run afresh at time 0 (the current run's points go) and
 * computes the initial point. 0, or the solver's message; a step that is
 * not above 0 or not finite is refused before the points go. */
int ZQ9_Start(int doc);
/* Runs until the end of the last interval plus interval seconds; the last
 * step may pass it, the next interval is counted from the aimed time.
 * Starts the run first when none is going on. 0, or "interval < 0",
 * "interval not finite" (NaN, infinity) or the solver's message. An end
 * that a step of the largest size moves by no more than 1e-12 of it is
 * refused before anything runs ("Transient error: end time <end> cannot
 * be reached with step <step>"); a run going on stays as it was. */
int ZQ9_Simulate(int doc, double interval);
/* Runs interval seconds from the present time, ending exactly there, the
 * first interval of a run too. 0, or "interval < 0", "interval not
 * finite", the refusal of an end out of reach as ZQ9_Simulate, or the
 * solver's message. */
int ZQ9_SimulateInterval(int doc, double interval);
/* Runs one solver step (after the initial point when no run is going on).
 * 0, or the solver's message. */
int ZQ9_SimulateStep(int doc);
/* Stores the present state of the run as the components' initial
 * conditions. 0, or "simulation not running". */
int ZQ9_SaveIC(int doc);

/* ---- transient data ------------------------------------------------------------ */
/* Points of a trace's current run: x in seconds (with the trace's shift),
 * y as shown (digital and bus traces as their levels). */

/* The number of points; 0 before the trace's first run. "wrong trace
 * handle". */
int ZQ9_GetDataSize(int doc, int trace);
/* The point at an index from 0 into *x and *y. 0, or "no trace data", "no
 * data at requested index". */
int ZQ9_GetDataAt(int doc, int trace, int index, double* x, double* y);
/* The last point into *x and *y. 0, or "no data". */
int ZQ9_GetLastData(int doc, int trace, double* x, double* y);
/* The value at time t into *y, interpolated between points (held for
 * digital and bus traces). 0, or "no trace data", "no data at requested
 * time" (outside the points). */
int ZQ9_GetData(int doc, int trace, double t, double* y);
/* Drops every point before the last one at or before the end of the last
 * interval, so that an endless run keeps bounded memory. 0. */
int ZQ9_DeleteOldData(int doc);
/* Adds a point of the caller's own to the trace, kept in x order (not
 * counted by ZQ9_GetDataSize). 0, or "trace data error", "error adding
 * data". */
int ZQ9_AddData(int doc, int trace, double x, double y);
/* Deletes every point of the trace, its current run and its own. 0. */
int ZQ9_DeleteData(int doc, int trace);

/* ---- AC analysis --------------------------------------------------------------- */

/* Sweeps points frequencies from..to hertz, scale 0 logarithmic, else
 * linear, by the linearised method; points below 1 sweep no frequency.
 * 0, or "from or to not finite", "points > 1000000", "to < from", and for
 * scale 0 "from < 0" (from <= 0) and "to <= 0". */
int ZQ9_SetAC(int doc, double from, double to, int points, int scale);
/* Names the component that excites the circuit. 0, or "no component
 * name", "component <name> not found", "component <name> cannot be set as
 * AC source". */
int ZQ9_SetACSource(int doc, const char* name);
/* Runs the AC analysis into the AC traces' current run. 0, or "AC
 * error:\nf = <frequency>\n" and the solver's message (such as "No AC
 * source", or "Infinite voltage : <components>" at a frequency whose
 * circuit has no solution); the points computed before a failure stay. */
int ZQ9_CalcAC(int doc);
/* The number of points of an AC trace; 0 before its first analysis. */
int ZQ9_GetACDataSize(int doc, int trace);
/* The AC point at an index: frequency in hertz, magnitude, phase in
 * degrees. 0, or "no trace data", "no data at requested index". */
int ZQ9_GetACDataAt(int doc, int trace, int index, double* f, double* magnitude, double* phase);

#ifdef __cplusplus
}
#endif

#endif
