#pragma once
// SCirTools: one request of the schematic tools, handed to every
// component's CCmp::CirTools. Each element applies the fields that concern
// it to its own parameters. A request starts all zero; the dialog then sets
// the fields of its kind.

struct SCirTools {
    // 1 initial conditions, 2 diode and transistor voltages, 3 period,
    // 4 frequency transform, 5 impedance transform.
    int code = 0;

    // code 1, per element group: -1 leave; otherwise the chosen setting,
    // 0 empty (no initial condition) or Off, 1 zero volts, zero amperes or On.
    int capacitors = 0;
    int inductors = 0;
    int amplifiers = 0;
    int diodes = 0;
    // code 1: 0 act, -1 leave.
    int functions = 0;    // set function outputs to 0
    int switches = 0;     // -1 leave, 0 Off, 1 On
    int subcircuits = 0;  // clear subcircuit initial conditions
    int codeDll = 0;      // clear the initial conditions of C-code and DLL components
    int delay = 0;        // set the Delay of labels, sources, switches and logic generators to 0

    // code 2
    bool setVd = false;   // diodes' Vd
    bool setVbe = false;  // transistors' Vbe
    double voltage = 0;

    // code 3: which waveforms take the new period
    bool sineSources = false;
    bool pulseSources = false;  // Pulse and Clock models
    bool periodSwitches = false;
    bool logicGenerators = false;
    double period = 0;

    // code 4: 1 R constant, 2 C constant, 3 L constant; freqRatio = f2/f1.
    int constant = 0;
    double freqRatio = 0;
    // code 5: r2/r1.
    double impRatio = 0;
};
