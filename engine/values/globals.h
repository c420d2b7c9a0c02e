#pragma once
// The engine's shared helpers: number text, comma lists, names, command
// lines, file names, text files, frequency tables and the process globals.
//
// Failures are reported by a false (or empty) result with the message left
// in m_global_errstr; nothing clears it on success.

#include "AnsiString.h"
#include "SText.h"
#include "TStringList.h"
#include "VarList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// ---- globals -------------------------------------------------------------

// The engine's truncated pi: phases, angles and stored results depend on it.
constexpr double kEnginePi = 3.14159265358;
// A missing value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Per thread, so that a simulation thread and the GUI never race on it.
extern thread_local AnsiString m_global_errstr;
extern thread_local bool random_function_used;
extern thread_local int C_error_position;

extern double DoubleResolution;  // 1e-12
extern int unique_id;
extern int unique_handle;

extern const char* const off_on_text[2];
extern const char* const low_high_text[2];
extern const char* const VarNames[16];

// The call-result text of the library and of the remote commands: at most
// 2047 bytes and a NUL; longer texts are cut.
constexpr int DLL_ERROR_TEXT_SIZE = 2048;
extern char dll_error_text[DLL_ERROR_TEXT_SIZE];
void dll_clear_error();
void dll_set_error(const char* text);
void dll_add_error(const char* text);

int GetUniqueID();
// The next handle of the process; -1 once the largest int was given out.
int GetUniqueHandle();

// ---- numbers ---------------------------------------------------------------

// Truncation toward zero that is defined for every double: NaN and values
// outside the target range give the most negative value of the width.
int DoubleToInt(double v);
int64_t DoubleToInt64(double v);

AnsiString sprintf3(double value, int digits);
AnsiString DoubleToStr(double value);   // "%.12g"
AnsiString DoubleToStr8(double value);  // "%.8g"
double StrToDouble(const AnsiString& text);
bool indig(const AnsiString& text, double& value);
bool indig_number(const AnsiString& text, SNumber* out, bool prefixes);

// -1, 0 or 1 as a is below, equal to within the tolerance (relative to the
// smaller magnitude), or above b. Inline: the run compares times at every
// step.
inline int CompareValuesRes(double a, double b, double tolerance)
{
    // std::min, not the library's fmin: with a NaN, a - b is NaN and the
    // test fails whichever magnitude is taken.
    if (std::fabs(a - b) <= std::min(std::fabs(a), std::fabs(b)) * tolerance)
        return 0;
    return b > a ? -1 : 1;
}
inline int CompareValues(double a, double b)
{
    return CompareValuesRes(a, b, DoubleResolution);
}
bool CompareDouble(double a, double b);
double IsTooSmall(double value, double reference);
bool IsGood(double value);

char* remove_spaces(char* text);
inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool is_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_underscore(unsigned char c) { return c == '_'; }

// ---- comma lists, summaries, commands, names ----------------------------

int get_csv_count(const AnsiString& text);
AnsiString get_csv(const AnsiString& text, int index);

void add_csv_name(AnsiString& summary, const AnsiString& name);
void add_csv(AnsiString& summary, const AnsiString& name, const AnsiString& value);
void add_csv_double(AnsiString& summary, const AnsiString& name, double value);
void add_csv_list(AnsiString& summary, const AnsiString& name, const AnsiString& list);
void add_csv_offon(AnsiString& summary, const AnsiString& name, bool flag);
void add_csv_text(AnsiString& summary, const AnsiString& name, const SText* text);

AnsiString extract_cmd(const AnsiString& text, bool plain);
void parse_params(const AnsiString& text, TStringList* list);
void parse_name_value(const AnsiString& text, AnsiString& name, AnsiString& value);

// Operator codes of find_equal_sign, applied by the assignment evaluator.
enum EAssignCode {
    acNone = 0,
    acOr = 17,
    acXor = 18,
    acAnd = 19,
    acAssign = 20,
    acShr = 26,
    acShl = 27,
    acAdd = 28,
    acSub = 29,
    acMul = 30,
    acDiv = 31,
    acMod = 32,
};
int find_equal_sign(const AnsiString& statement, AnsiString& target, AnsiString& value, AnsiString& index);

int skip_spaces(const AnsiString& text, int from, int to);
void remove_cr_lf_tab(AnsiString& text);

void parse_name(const AnsiString& text, AnsiString& name, AnsiString& rest);
// -1 not an identifier, 1 a reserved word, 0 a free name.
int is_valid_name(const char* text);
AnsiString find_name(const AnsiString& text, int from, int& position);
bool IsSame(const AnsiString& a, const AnsiString& b);

// ---- file names, text files, string lists --------------------------------

AnsiString extract_file_path(const AnsiString& name);
AnsiString extract_file_ext(const AnsiString& name);
AnsiString change_file_ext(const AnsiString& name, const AnsiString& ext);

bool LoadFromFile(TStringList* list, const char* file_name);
AnsiString GetStringListText(const TStringList* list);
void SetStringListText(TStringList* list, const AnsiString& text);
AnsiString get_line_number(const AnsiString& text, int position, int& line);
AnsiString GetStringListCommaText(const TStringList* list);
void SetStringListCommaText(TStringList* list, const AnsiString& text);

// table: rows of (frequency, magnitude, phase in degrees), ascending.
bool GetInterpolatedFreqData(const double* table, int rows, bool linear, double f, double* re, double* im);
