#pragma once
// Element types and their registry.
//
// Every kind of element is one static record, SElemType: its type ID (the
// text stored in schematic files), type number, factory, pins, symbol
// drawings, models, description and help topic. Each element class keeps
// its records in a static array m_elemtype beside its model, parameter,
// pin and view tables. The registry CElemSet lists the records of all
// classes in one fixed order (the palette's order), finds them by type ID
// and is the only place that creates components from a type ID. Its
// operations are ElemSet.cpp; its contents, which name every element class,
// are ElemSetList.cpp in the elements.
//
// Type IDs compare with letter case ("R_R" is not "r_r"); so do model names
// read from files. Engine code tests type numbers and global model numbers,
// never IDs or names.

#include "AnsiString.h"
#include "TextPos.h"
#include "Types.h"

class CCmp;
class CCmps;
class CParam;
class TList;

// Type numbers, copied into every component as m_type_no. 1 to 3 are not
// assigned; 115 to 123 exist for the palette only (ConvertSelectionToCmp).
enum ElemTypeNo {
    tn_var = 4, tn_label = 5, tn_A_A = 6,
    tn_C_C = 7, tn_C_VCC = 8, tn_C_CCC = 9, tn_C_C45 = 10,
    tn_D_D = 11, tn_D_Z = 12, tn_D_ZS = 13, tn_D_VCT = 14, tn_D_CCT = 15, tn_D_LCT = 16,
    tn_D_BR = 17, tn_D_RING = 18, tn_D_D45 = 19, tn_D_Z45 = 20, tn_D_ZS45 = 21,
    tn_F_1 = 22, tn_F_1C = 23, tn_F_2 = 24, tn_F_2C = 25, tn_F_CUSTOM = 26, tn_F_INT = 27,
    tn_F_INTR = 28, tn_F_S = 29, tn_F_Z = 30,
    tn_I_I = 31, tn_I_CI = 32, tn_I_VCCS = 33, tn_I_CCCS = 34,
    tn_L_L = 35, tn_L_CL = 36, tn_L_CUSTOM = 37, tn_L_VCL = 38, tn_L_CCL = 39, tn_L_L45 = 40,
    tn_O_O = 41, tn_O_OD = 42, tn_O_OS = 43, tn_O_VCG = 44, tn_O_CCG = 45, tn_O_VC = 46,
    tn_O_VCD = 47, tn_O_CV = 48, tn_O_CC = 49, tn_O_FD = 50, tn_O_REF = 51,
    tn_R_R = 52, tn_R_Pot = 53, tn_R_VCR = 54, tn_R_CCR = 55, tn_R_R45 = 56,
    tn_S_S = 57, tn_S_S3 = 58, tn_S_VCS = 59, tn_S_CCS = 60, tn_S_VCS3 = 61, tn_S_CCS3 = 62,
    tn_S_LCS = 63, tn_S_LCS3 = 64, tn_S_S45 = 65,
    tn_T_TNPN = 66, tn_T_TPNP = 67, tn_T_NFET = 68, tn_T_PFET = 69,
    tn_V_V = 70, tn_V_CV = 71, tn_V_VCVS = 72, tn_V_CCVS = 73, tn_V_VM = 74,
    tn_W_W = 75, tn_W_T2 = 76, tn_W_T3 = 77, tn_W_CUSTOM = 78, tn_W_WM = 79, tn_W_WMG = 80,
    tn_X_SH = 81, tn_X_DC = 82, tn_X_Delay = 83, tn_X_Line = 84, tn_X_B2 = 85, tn_X_B3 = 86,
    tn_X_B4 = 87, tn_X_B6 = 88, tn_X_B8 = 89, tn_X_CUSTOM = 90, tn_X_ZQ9 = 91, tn_X_C = 92,
    tn_X_DLL = 93,
    tn_Y_1 = 94, tn_Y_2_AND = 95, tn_Y_2_OR = 96, tn_Y_2_XOR = 97, tn_Y_3_AND = 98,
    tn_Y_3_OR = 99, tn_Y_3_XOR = 100, tn_Y_CUSTOM = 101, tn_Y_FF = 102, tn_Y_RS = 103,
    tn_Y_JK = 104, tn_Y_ST = 105, tn_Y_FUNCTION = 106, tn_Y_BUS = 107, tn_Y_LG = 108,
    tn_Y_CLG = 109, tn_Y_VCLG = 110, tn_Y_CCLG = 111,
    tn_Z_Z = 112, tn_Z_ZM = 113, tn_Z_ZMG = 114,
    tn_Y_1_NOT = 115, tn_Y_2_NAND = 116, tn_Y_2_NOR = 117, tn_Y_2_XNOR = 118,
    tn_Y_3_NAND = 119, tn_Y_3_NOR = 120, tn_Y_3_XNOR = 121, tn_O_O_COMP = 122, tn_O_OD_COMP = 123,
};

// Global model numbers: the same number is the same kind of model in every
// element class, whatever its name there. 54 is not assigned.
enum EModelNo {
    mn_Var = 1, mn_Label = 2, mn_Single = 3, mn_Pulse = 4, mn_Step = 5, mn_Sin = 6,
    mn_Function = 7, mn_File = 8, mn_List = 9, mn_SubCir = 10, mn_PWL = 11, mn_R = 12,
    mn_C = 13, mn_L = 14, mn_Diode = 15, mn_V = 16, mn_Switch = 17, mn_Linear = 18,
    mn_Amperemeter = 19, mn_OpAmp = 20, mn_Comparator = 21, mn_Transistor = 22, mn_FET = 23,
    mn_Line = 24, mn_Lossy = 25, mn_Delay = 26, mn_Winding = 27, mn_Pwr = 28, mn_Abs = 29,
    mn_Int = 30, mn_Lim = 31, mn_Mul = 32, mn_Div = 33, mn_Sum = 34, mn_Sub = 35, mn_Max = 36,
    mn_Min = 37, mn_GT = 38, mn_LT = 39, mn_Mag = 40, mn_Phase = 41, mn_Storage = 42,
    mn_SH = 43, mn_Logic = 44, mn_VCO = 45, mn_Wattmeter = 46, mn_Coupler = 47, mn_PWM = 48,
    mn_Code = 49, mn_DLL = 50, mn_Soft = 51, mn_PWL_I = 52, mn_Table = 53, mn_Integral = 55,
    mn_CodeFile = 56, mn_FET_D = 57, mn_Delay2 = 58, mn_IC = 59, mn_Bus = 60,
    mn_Potentiometer = 61, mn_Clock = 62, mn_Poly1 = 63, mn_Poly2 = 64, mn_Poly3 = 65,
    mn_Poly4 = 66, mn_Poly5 = 67, mn_OneShot = 68, mn_Steps = 69, mn_On = 70, mn_Off = 71,
    mn_Roots = 72, mn_Sweep = 73, mn_Switch_D = 74, mn_Z_meter = 75,
};

// Trace flags of a model record: which traces its components offer.
enum EModelTraceFlags {
    mtV = 1,
    mtI = 2,
    mtP = 4,
    mtState = 8,
    mtVar = 16,       // trace kind 4 of the trace list
    mtACSource = 32,  // may drive the swept-sine and chirp AC analyses
    mtZ = 64,
};

// One pin of a symbol, in grid units on the unrotated symbol. m_dir is the
// side the lead leaves the body (0 left, 1 top, 2 right, 3 bottom; negative:
// none), so the way from the pin into the body is +x, +y, -x, -y. The editor puts its cursor on the pin whose m_cursor_pin is set
// after the component has been placed.
class CPin {
public:
    TPoint m_pos;
    int m_dir = 0;
    bool m_cursor_pin = false;

    CPin() = default;
    CPin(TPoint pos, int dir, bool cursor_pin) : m_pos(pos), m_dir(dir), m_cursor_pin(cursor_pin) {}
    CPin(const CPin&) = default;
    CPin& operator=(const CPin&) = default;
    virtual ~CPin() = default;

    void SetPin(TPoint pos, int dir, bool cursor_pin)
    {
        m_pos = pos;
        m_dir = dir;
        m_cursor_pin = cursor_pin;
    }
};

// One model of a type; a table ends with a record whose name is null.
struct SElemModel {
    const char* name;     // unique in the type, stored as "model"
    int number;           // global model number (EModelNo)
    CParam* params;       // ends with a CParam() row; null: no parameters
    int main_param;       // shown beside the symbol; -1 the model name, -2 nothing
    int extra;            // extra solver variables (CCmp::CreateExtraNodes)
    int trace_flags;      // EModelTraceFlags
    const int* picture;   // laid over the type's picture; may be null
};

// One pin arrangement; a table ends with a record whose pins are null.
struct SElemView {
    CPin* pins;              // pin count entries
    const int* picture;      // laid over the type's picture; may be null
    const int* picture_on;   // replaces picture while CCmp::GetCmpPicts is true
};

struct SElemType;
// Allocates and constructs the element object for the record; null when
// that fails.
using CreateCmpFunc = CCmp* (*)(const SElemType* type);

// The editor draws a component as the type's picture, then the view's, then
// the model's. Pictures are symbol drawing programs (PictProgram.h).
struct SElemType {
    const char* id;            // "R_R", "_D_D45", ...
    int number;                // ElemTypeNo
    CreateCmpFunc createcmp;   // null for the variable type
    int pin_count;             // 0 when a custom type gives the pins
    const TPoint* body;        // two points: the body's segment or rectangle
    const int* picture;
    const SElemView* views;    // null when the type has none
    const SElemModel* models;  // the first is the default
    // When the +/- keys wrap the view cycle: 0 nothing, 1 mirror with
    // 1 - rotation mod 2, -1 mirror with rotation mod 2, 2 the next of the
    // eight positions of a 45-degree drawing.
    int mirror;
    const char* descr;         // may hold a line break
    STextPos text_pos;         // per rotation, the offsets of texts 0 and 1 (TextPos.h)
    int help;                  // context help topic
};

class CElemSet {
public:
    // The registry of all element classes, in palette order.
    CElemSet();
    // A registry of the given records in the given order; the array ends
    // with a null entry.
    explicit CElemSet(const SElemType* const* records);
    CElemSet(const CElemSet&) = delete;
    CElemSet& operator=(const CElemSet&) = delete;
    virtual ~CElemSet();

    int GetCount() const;
    // Exact, case-sensitive match; null for an empty or unknown ID.
    const SElemType* GetElemType(const AnsiString& id) const;
    // Null outside 0 .. count - 1.
    const SElemType* GetElemType(int index) const;
    // The next type after current (cyclically) whose ID begins with letter;
    // an unknown or empty current starts at the first record. Empty when the
    // letter has no type. IDs beginning with "_" never match a letter.
    AnsiString FindNextType(char letter, const AnsiString& current) const;
    // A new component of the type, with m_list set; not added to the list.
    // Null for an unknown type or when the factory fails.
    CCmp* NewCmp(const AnsiString& id, CCmps* list) const;
    // Turns a component of a palette-only type (inverted gates, comparators)
    // into its base type; other components stay as they are.
    void ConvertSelectionToCmp(CCmp* cmp) const;
    // Labels and variables are no palette types: every component list makes
    // them through these, whatever registry it uses. Null when allocation
    // fails.
    static CCmp* NewLabel();
    static CCmp* NewVariable();

private:
    int IndexOf(const AnsiString& id) const;

    TList* m_types;  // const SElemType*, in registry order
};

// Built before the program's main code runs; read-only afterwards.
extern CElemSet ElemSet;
