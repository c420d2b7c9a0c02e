// User DLL components: the record and file form, the data array and its
// guard as the test libraries see them, a transient run through the adder,
// the failure messages, where libraries are loaded from, attachments and
// initial conditions.

#include "ElemDll.h"

#include "CirTools.h"
#include "CustomElemType.h"
#include "ElemR.h"
#include "ElemTestUtil.h"
#include "ElemV.h"
#include "globals.h"
#include "globalsCipher.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_dll_test {

using elemtest::param_rows;
using elemtest::set_param;

namespace fs = std::filesystem;

// The record array ends with nullptr, which tells CElemSet where to stop. Both statics live until
// the program exits, so the address that CBench stores in m_elemset stays good for every bench. A
// test that adds another element type needs its record in this array first.
const CElemSet& registry()
{
    static const SElemType* const records[] = {&CElemDll::m_elemtype[0], &CElemR::m_elemtype[0],
                                               &CElemV::m_elemtype[0], nullptr};
    static const CElemSet set(records);
    return set;
}

// A folder of its own for each test, removed with it.
struct CTempDir {
    fs::path path;
    CTempDir()
    {
        // mkdtemp replaces the six X's inside the string it is given, so the template is built in
        // a mutable local and read back only after the call. If no folder can be made, path stays
        // empty.
        std::string t = (fs::temp_directory_path() / "zq9dlltest-XXXXXX").string();
        path = mkdtemp(t.data()) ? fs::path(t) : fs::path();
    }
    ~CTempDir()
    {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing, which
        // matters because an exception leaving a destructor would end the program.
        fs::remove_all(path, ec);
    }
    std::string str() const { return path.string(); }
};

// Runs the body with the working folder changed, and changes it back.
void in_folder(const fs::path& dir, const std::function<void()>& body)
{
    // The working folder belongs to the whole process, so relative paths in later tests depend on
    // the restore at the end. An ASSERT that fails inside the body returns from the body alone,
    // and the old folder is still put back.
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    body();
    fs::current_path(old);
}

// The adder's globals, reached through a handle of the test's own, which
// also keeps them alive across the component's load and unload.
class CAdder {
public:
    // Opening a library file that is already loaded gives the same object with a higher reference
    // count. A component that loads this path therefore shares its globals with this handle, and
    // its own unload leaves them readable for the checks after a run.
    void* h = dlopen(ZQ9_TEST_DLL_ADDER, RTLD_NOW | RTLD_LOCAL);
    CAdder()
    {
        EXPECT_NE(h, nullptr) << dlerror();
        // The counters are written, not assumed to be zero, because dlclose need not unload a
        // library and counts from an earlier test could still be there.
        for (const char* n : {"add_calls_init", "add_calls_main", "add_calls_pause", "add_calls_exit"})
            *Int(n) = 0;
        *Int("add_same_data") = 1;
        *static_cast<const double**>(dlsym(h, "add_first_data")) = nullptr;
    }
    ~CAdder()
    {
        if (h)
            dlclose(h);
    }
    // The symbol is looked up on every call and its address in the library is returned, so a test
    // reads the current count and the constructor can assign through it. The pointer is good only
    // while h is open.
    int* Int(const char* name) { return static_cast<int*>(dlsym(h, name)); }
    const double* Seen(const char* name) { return static_cast<const double*>(dlsym(h, name)); }
};

// Component shape of the worked example: inputs a, b; output y=1; state n=5.
void two_in_one_out(CCustomElemType& t)
{
    // The value is a pin mask, not a count: 3 has two bits set for the two inputs, where
    // one_in_one_out uses 1 for its single one. Variables are numbered inputs first, then outputs,
    // then state, so var() finds a at 0, b at 1, y at 2 and n at 3.
    t.m_left[0] = 3;
    t.m_right[0] = 1;
    t.m_inputs = "a,b";
    t.m_outputs = "y=1";
    t.m_vars = "n=5";
}

// With no state variable, x is variable 0 and y, starting at 4, is variable 1, so the guard
// follows directly after the output in the data array.
void one_in_one_out(CCustomElemType& t)
{
    t.m_left[0] = 1;
    t.m_right[0] = 1;
    t.m_inputs = "x";
    t.m_outputs = "y=4";
    t.m_vars = "";
}

class CBench : public CRunBench {
public:
    // The registry has to be in place before a component is added, because SerializeCmps and the
    // run work on this same component list.
    CBench() { doc->m_cmps->m_elemset = &registry(); }

    CCmp* Add(const char* id, const char* name, const std::vector<int>& nodes,
              std::initializer_list<std::pair<const char*, const char*>> params = {},
              const std::function<void(CCustomElemType&)>& shape = nullptr)
    {
        return elemtest::add_cmp(registry(), doc->m_cmps, id, name, nodes, 0, params, 0, shape);
    }

    // The component is named X1 here, which is why the expected messages start with "X1 : ". Nodes
    // are given in pin order: inputs, outputs, then the trigger pin if the shape has one. The
    // result is null if the new component is not a CElemDll.
    CElemDll* AddDll(std::initializer_list<std::pair<const char*, const char*>> params,
                     const std::function<void(CCustomElemType&)>& shape, const std::vector<int>& nodes)
    {
        return dynamic_cast<CElemDll*>(Add("X_DLL", "X1", nodes, params, shape));
    }

    // Set-up of a run as the solver does it (modes 1 and 0); the error text
    // when it fails.
    std::string Init()
    {
        // No circuit is solved here, so a test that goes on to call CalculateY fills calc.Y with
        // node values itself.
        calc.InitCalc(true);
        return calc.InitCmps(doc->m_cmps) ? std::string() : calc.error.str();
    }
    void End()
    {
        // Mode 1 is what calls the exit entry, unloads the library, empties the data array and
        // deletes an attachment's temporary file. The tests also call it after a failed Init, so
        // it has to cope with a component that was only partly set up.
        for (int i = 0; i < doc->m_cmps->GetCount(); ++i)
            doc->m_cmps->GetAt(i)->CalcFunc(&calc, 1, 0);
    }

};

double var(CElemDll* d, int i)
{
    SVar* v = d->vars.GetVar(i);
    // A missing variable gives -1e300, a value no test expects, so the comparison fails with a
    // readable number instead of a crash on a null pointer.
    return v ? v->elements[0].value.d : -1e300;
}

// The guard element's eight bytes as text.
std::string guard_text(const double& g)
{
    // The length is passed explicitly because no terminator follows the eight bytes. Comparing
    // them as text also avoids comparing the guard as a number.
    return std::string(reinterpret_cast<const char*>(&g), 8);
}

std::string file_bytes_hex(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each byte becomes two digits and one more character leaves room for a terminator, which the
    // resize then drops: 4 bytes use a buffer of 9 and return 8 characters. A file that cannot be
    // read gives an empty string.
    std::string hex(bytes.size() * 2 + 1, '\0');
    bin_to_hex(bytes.data(), hex.data(), static_cast<int>(bytes.size()));
    hex.resize(bytes.size() * 2);
    return hex;
}

// Parameter names and entry names alternate, and adder_params walks the list in pairs up to a
// fixed 8, so a new pair needs that bound raised too.
const char* const kAdderEntries[] = {"Init", "add_init", "Main", "add_main", "Pause", "add_pause", "Exit", "add_exit"};

void adder_params(CElemDll* d, const char* dll = ZQ9_TEST_DLL_ADDER)
{
    set_param(*d, "DLL", dll);
    for (int i = 0; i < 8; i += 2)
        set_param(*d, kAdderEntries[i], kAdderEntries[i + 1]);
}

// ---- record and file form ---------------------------------------------------------

TEST(ElemDll, RecordModelAndNewComponent)
{
    const SElemType& t = CElemDll::m_elemtype[0];
    EXPECT_STREQ(t.id, "X_DLL");
    EXPECT_EQ(t.number, tn_X_DLL);
    EXPECT_EQ(t.number, 93);
    EXPECT_STREQ(t.descr, "DLL");
    EXPECT_EQ(t.help, 10820);
    EXPECT_STREQ(t.models[0].name, "DLL");
    EXPECT_EQ(t.models[0].number, mn_DLL);
    EXPECT_EQ(t.models[0].main_param, -2);
    // A null name ends the model list, so this proves that DLL is the component's single model.
    EXPECT_EQ(t.models[1].name, nullptr);
    EXPECT_EQ(param_rows(t.models[0].params), param_rows(CElemDll::m_param_dll));

    CBench b;
    // Without a shape the component keeps its default form, three inputs and three outputs, which
    // is why six nodes are given.
    CElemDll* d = b.AddDll({}, nullptr, {1, 2, 3, 4, 5, 6});
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->input_count, 3);
    EXPECT_EQ(d->output_count, 3);
    EXPECT_EQ(d->triggered, 0);
    EXPECT_EQ(d->m_custom->m_inputs, AnsiString("x1,x2,x3"));
    EXPECT_EQ(d->m_custom->m_outputs, AnsiString("y1,y2,y3"));
    for (int pin = 0; pin < 6; ++pin)
        EXPECT_EQ(d->GetCmpPinType(pin), 2);
}

TEST(ElemDll, FileFormKeepsNamesAndWritesIcOnlyOnRequest)
{
    CBench b;
    CElemDll* d = b.AddDll({}, nullptr, {1, 2, 3, 4, 5, 6});
    // The comma in the library name would split it if the names were ever stored together as one
    // comma-separated value.
    adder_params(d, "lib/add,er.so");
    d->ic = "y=2";
    CXMLNode node("Cmp");
    ASSERT_TRUE(d->SerializeCmp(&node, false, false));
    EXPECT_FALSE(node.AttributeExists("ic"));
    EXPECT_EQ(node.GetAttributeSafe("dll", ""), AnsiString("lib/add,er.so"));
    EXPECT_EQ(node.GetAttributeSafe("dll_code", ""), AnsiString("add_main"));
    CXMLNode with("Cmp");
    ASSERT_TRUE(d->SerializeCmp(&with, false, true));
    AnsiString text;
    // The node goes through text and is parsed again, so quoting and escaping are covered as well
    // as the attributes themselves. SerializeCmp then works in the other direction, filling e from
    // the parsed node.
    with.WriteToString(text);
    CXMLNode back;
    ASSERT_GT(back.ExecuteNode(text, 1), 0);
    CBench b2;
    CElemDll* e = b2.AddDll({}, nullptr, {1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(e->SerializeCmp(&back, false, true));
    const std::pair<AnsiString*, AnsiString*> fields[] = {{&d->dll_name, &e->dll_name},   {&d->init_name, &e->init_name},
                                                          {&d->main_name, &e->main_name}, {&d->pause_name, &e->pause_name},
                                                          {&d->exit_name, &e->exit_name}, {&d->ic, &e->ic}};
    for (const auto& [a, c] : fields)
        EXPECT_EQ(*a, *c);
}

// ---- data array, guard and calls ------------------------------------------------

TEST(ElemDll, DataLayoutGuardAndCallsAtInitPauseExit)
{
    CAdder lib;
    CBench b;
    CElemDll* d = b.AddDll({}, two_in_one_out, {1, 2, 3});
    adder_params(d);
    ASSERT_EQ(b.Init(), "");
    // Two inputs (0 at init), y=1, n=5, then the guard.
    ASSERT_EQ(d->N(), 4);
    // The array holds the 4 values and 100 guard elements behind them. The guard therefore starts
    // at index 4, checked through what init saw, and ends at index 103, checked in the component's
    // own array.
    ASSERT_EQ(d->data.size(), 104u);
    const double* seen = lib.Seen("add_seen_init");
    const double expected[4] = {0, 0, 1, 5};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(seen[i], expected[i]) << i;
    EXPECT_EQ(guard_text(seen[4]), "__%n/a__");
    EXPECT_EQ(guard_text(seen[5]), "__%n/a__");
    EXPECT_EQ(guard_text(d->data[103]), "__%n/a__");
    EXPECT_EQ(*lib.Int("add_calls_init"), 1);

    // A second set-up within the run does nothing.
    d->m_last_model = d->m_model;
    ASSERT_TRUE(d->CalcFunc(&b.calc, 0, 0));
    EXPECT_EQ(*lib.Int("add_calls_init"), 1);

    // Mode 10 calls the pause entry and leaves the library loaded; exit follows later, with mode 1
    // from End.
    EXPECT_TRUE(d->CalcFunc(&b.calc, 10, 0));
    EXPECT_EQ(*lib.Int("add_calls_pause"), 1);
    EXPECT_EQ(*lib.Int("add_calls_exit"), 0);
    b.End();
    EXPECT_EQ(*lib.Int("add_calls_exit"), 1);
    EXPECT_EQ(d->library_handle, nullptr);
    EXPECT_TRUE(d->data.empty());
    // The variables keep their last values after the run.
    EXPECT_EQ(var(d, 3), 5);
}

TEST(ElemDll, AdderDrivesItsOutputDuringTransientRun)
{
    CAdder lib;
    CBench b;
    b.Add("V_V", "V1", {0, 1}, {{"V", "1.5"}});
    b.Add("V_V", "V2", {0, 2}, {{"V", "2.25"}});
    b.Add("R_R", "R1", {3, 0}, {{"R", "1k"}});
    CElemDll* d = b.AddDll({}, two_in_one_out, {1, 2, 3});
    adder_params(d);
    int points = 0;
    std::string err;
    ASSERT_TRUE(b.Run(1e-3, 10e-3, [&](double t) {
        // The initial point shows y's initial value; from the first step on
        // main has run: y = 1.5 + 2.25 exactly.
        EXPECT_NEAR(b.calc.Y[static_cast<size_t>(b.Node(d, 2))], t == 0 ? 1.0 : 3.75, 1e-12) << t;
        ++points;
    }, err)) << err;
    EXPECT_GT(points, 5);
    // The count is read after the run has ended, which works because the test's handle keeps the
    // library loaded. Run ends the component itself: exit has been called once below without a
    // call to End.
    const int calls = *lib.Int("add_calls_main");
    EXPECT_GT(calls, 5);
    // main saw the input node values and the same array every time; n
    // counted each call from 5.
    const double* seen = lib.Seen("add_seen_main");
    EXPECT_NEAR(seen[0], 1.5, 1e-12);
    EXPECT_NEAR(seen[1], 2.25, 1e-12);
    EXPECT_EQ(*lib.Int("add_same_data"), 1);
    // The state starts at 5 and main adds one per call, so 12 calls would leave 17. A reset of the
    // array or a lost write-back between steps would break this equality.
    EXPECT_EQ(var(d, 3), 5.0 + calls);
    EXPECT_NEAR(var(d, 2), 3.75, 1e-12);
    EXPECT_EQ(*lib.Int("add_calls_exit"), 1);
}

TEST(ElemDll, WithoutMainTheOutputsKeepTheirValues)
{
    CBench b;
    CElemDll* d = b.AddDll({{"DLL", ZQ9_TEST_DLL_ADDER}}, two_in_one_out, {1, 2, 3});
    ASSERT_EQ(b.Init(), "");
    // Every node is set to 2, the output's included. Input a takes the 2 while y stays at 1, which
    // shows that outputs are not read back from their nodes.
    b.calc.Y.assign(8, 2.0);
    ASSERT_TRUE(d->CalculateY(&b.calc, 0));
    EXPECT_EQ(var(d, 0), 2.0);
    EXPECT_EQ(var(d, 2), 1.0);
    EXPECT_EQ(var(d, 3), 5.0);
    b.End();
}

// ---- failures -----------------------------------------------------------------------

struct SFailCase {
    const char* label;
    const char* dll;
    const char* init;
    const char* main;
    const char* exit;
    const char* message;  // the text after "X1 : "; "*" ends a prefix
};

// These failures all happen during set-up. Loader wording differs between systems, so the cases
// that end in it give just the prefix, closed by an asterisk.
const SFailCase kFailCases[] = {
    {"InitCode", ZQ9_TEST_DLL_BAD_INIT, "bad_init", "", "", "Error initializing DLL. Code=3\n"},
    {"NoName", "", "", "", "", "No dll file name\n"},
    {"NoFile", "/nonexistent/zq9/adder.so", "", "", "", "Can't find /nonexistent/zq9/adder.so\n"},
    {"MissingMain", ZQ9_TEST_DLL_NO_ENTRY, "", "absent", "", "absent : *"},
    // Neither the object's own _init nor libc's exit is the user's entry.
    {"InitIsNotElfInit", ZQ9_TEST_DLL_ADDER, "init", "", "", "init : *"},
    {"ExitIsNotLibcExit", ZQ9_TEST_DLL_ADDER, "", "", "exit", "exit : *"},
};

class ElemDllFail : public ::testing::TestWithParam<SFailCase> {};

TEST_P(ElemDllFail, ReportsTheMessage)
{
    const SFailCase& c = GetParam();
    CBench b;
    CElemDll* d = b.AddDll({{"DLL", c.dll}, {"Init", c.init}, {"Main", c.main}, {"Exit", c.exit}}, two_in_one_out,
                           {1, 2, 3});
    const std::string err = b.Init();
    const std::string want = std::string("X1 : ") + c.message;
    // The asterisk itself is cut off before comparing: "X1 : absent : *" checks that the error
    // starts with "X1 : absent : ". The other cases compare the whole message including its line
    // break.
    if (want.back() == '*')
        EXPECT_EQ(err.substr(0, want.size() - 1), want.substr(0, want.size() - 1)) << err;
    else
        EXPECT_EQ(err.substr(0, want.size()), want) << err;
    EXPECT_EQ(var(d, 2), 1.0);
    b.End();
}

// The label becomes part of the test's name, so it may hold only letters and digits and must be
// unique within the table.
INSTANTIATE_TEST_SUITE_P(ElemDll, ElemDllFail, ::testing::ValuesIn(kFailCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ElemDll, MissingEntryAndBadLibraryCarryTheLoaderText)
{
    CTempDir dir;
    // The file exists but holds plain text, so the component gets past its "Can't find" check and
    // the failure comes from the loader.
    std::ofstream(dir.path / "junk.so") << "not a library";
    struct {
        const char* dll;
        const char* main;
        std::string prefix;
        const char* loader_part;
    } cases[] = {
        {ZQ9_TEST_DLL_NO_ENTRY, "absent", "X1 : absent : ", "undefined symbol: _absent"},
        {"junk.so", "", "X1 : junk.so : ", "junk.so"},
    };
    for (const auto& c : cases) {
        CBench b;
        b.doc->m_doc_file = (dir.path / "cir.sch").string();
        b.AddDll({{"DLL", c.dll}, {"Main", c.main}}, two_in_one_out, {1, 2, 3});
        const std::string err = b.Init();
        // Searching backwards from position 0 can match at the very start only, so this is a
        // starts-with test.
        EXPECT_EQ(err.rfind(c.prefix, 0), 0u) << err;
        EXPECT_NE(err.find(c.loader_part), std::string::npos) << err;
        b.End();
    }
}

TEST(ElemDll, MainCodeAndGuardOverrunKeepTheOutputs)
{
    struct {
        const char* dll;
        const char* init;
        const char* main;
        bool init_fails;
        const char* message;
    } cases[] = {
        {ZQ9_TEST_DLL_BAD_INIT, "", "bad_main", false, "X1 : error executing DLL. Code=7\n"},
        {ZQ9_TEST_DLL_OVERRUN, "fine_init", "over_main", false, "X1 : DLL writes above data array bounds\n"},
        {ZQ9_TEST_DLL_OVERRUN, "over_init", "", true, "X1 : DLL writes above data array bounds\n"},
    };
    for (const auto& c : cases) {
        CBench b;
        CElemDll* d = b.AddDll({{"DLL", c.dll}, {"Init", c.init}, {"Main", c.main}}, one_in_one_out, {1, 2});
        const std::string err = b.Init();
        if (c.init_fails) {
            EXPECT_EQ(err.substr(0, std::strlen(c.message)), c.message);
        } else {
            ASSERT_EQ(err, "");
            b.calc.Y.assign(4, 0.5);
            // The error text is emptied first, so the exact comparison below sees what CalculateY
            // reported and nothing left from set-up.
            b.calc.ClearError();
            EXPECT_FALSE(d->CalculateY(&b.calc, 0));
            EXPECT_EQ(b.calc.error.str(), c.message);
            // The input was taken, the output was not.
            EXPECT_EQ(var(d, 0), 0.5);
        }
        // The output keeps its initial 4 in all three cases, also where init itself wrote past the
        // array and main was never reached.
        EXPECT_EQ(var(d, 1), 4.0) << c.main;
        b.End();
    }
}

TEST(ElemDll, EntryFoundWithUnderscore)
{
    CBench b;
    // The library is asked for step, which resolves through the underscore form whose failure text
    // the loader test above checks. Here it succeeds: main_entry is set and one call puts 42 into
    // y.
    CElemDll* d = b.AddDll({{"DLL", ZQ9_TEST_DLL_NO_ENTRY}, {"Main", "step"}}, one_in_one_out, {1, 2});
    ASSERT_EQ(b.Init(), "");
    ASSERT_NE(d->main_entry, nullptr);
    b.calc.Y.assign(4, 0.0);
    ASSERT_TRUE(d->CalculateY(&b.calc, 0));
    EXPECT_EQ(var(d, 1), 42.0);
    b.End();
}

// ---- where libraries come from ------------------------------------------------------

TEST(ElemDll, LoadsByAbsolutePathOrFromTheSchematicFolderOnly)
{
    // The schematic and working folders are kept apart, with a differently named copy in each, so
    // a library that loads shows which folder was searched.
    CTempDir sch, cwd;
    fs::create_directories(sch.path / "lib");
    fs::copy_file(ZQ9_TEST_DLL_ADDER, sch.path / "lib" / "adder.so");
    fs::copy_file(ZQ9_TEST_DLL_ADDER, cwd.path / "here.so");
    struct {
        const char* label;
        bool with_doc;
        std::string dll;
        bool loads;
    } cases[] = {
        {"absolute", false, ZQ9_TEST_DLL_ADDER, true},
        {"relative to schematic", true, "lib/adder.so", true},
        {"relative without schematic", false, "lib/adder.so", false},
        {"working folder", true, "here.so", false},
        {"working folder, no schematic", false, "here.so", false},
        {"loader search path", false, "libc.so.6", false},
        {"loader search path, with schematic", true, "libc.so.6", false},
    };
    in_folder(cwd.path, [&] {
        for (const auto& c : cases) {
            CBench b;
            if (c.with_doc)
                b.doc->m_doc_file = (sch.path / "cir.sch").string();
            b.AddDll({{"DLL", c.dll.c_str()}, {"Main", "add_main"}}, two_in_one_out, {1, 2, 3});
            const std::string err = b.Init();
            if (c.loads)
                EXPECT_EQ(err, "") << c.label;
            else
                EXPECT_EQ(err.substr(0, 16 + c.dll.size()), "X1 : Can't find " + c.dll) << c.label << ": " << err;
            b.End();
        }
    });
}

TEST(ElemDll, AttachmentGoesToPrivateFileRemovedAfterRun)
{
    CAdder lib;
    CTempDir sch, cwd;
    // Copies of a library that fails at init, under the names a guessable
    // scheme would use, next to the schematic and in the working folder.
    for (const fs::path& folder : {sch.path, cwd.path})
        for (int i = 1; i <= 3; ++i)
            fs::copy_file(ZQ9_TEST_DLL_BAD_INIT, folder / ("temp" + std::to_string(i) + ".dll"));
    in_folder(cwd.path, [&] {
        CBench b;
        b.doc->m_doc_file = (sch.path / "cir.sch").string();
        CElemDll* d = b.AddDll({}, two_in_one_out, {1, 2, 3});
        adder_params(d, "");
        d->m_attachment = file_bytes_hex(ZQ9_TEST_DLL_ADDER);
        // An unreadable library would give an empty attachment, and the later comparison of file
        // and attachment would then prove little.
        ASSERT_GT(d->m_attachment.Length(), 1000);
        ASSERT_EQ(b.Init(), "");
        EXPECT_EQ(*lib.Int("add_calls_init"), 0);  // another copy was loaded, not the test's handle
        // The path is copied before End, because End empties temp_path and the checks that file
        // and folder are gone still need it.
        const fs::path file = d->temp_path.str();
        ASSERT_TRUE(fs::is_regular_file(file));
        // The file lies in a folder made for it inside the schematic's folder, hence two parent
        // steps. The mode check below requires that folder to be open to its owner alone.
        EXPECT_EQ(file.parent_path().parent_path(), sch.path);
        struct stat st {};
        ASSERT_EQ(stat(file.parent_path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(file_bytes_hex(file.c_str()), d->m_attachment.str());
        b.End();
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(fs::exists(file.parent_path()));
        EXPECT_TRUE(d->temp_path.IsEmpty());
        for (const fs::path& folder : {sch.path, cwd.path})
            EXPECT_TRUE(fs::exists(folder / "temp1.dll"));
    });
}

TEST(ElemDll, BadAttachmentsGiveTheirMessageAndLeaveNothing)
{
    CTempDir sch;
    // The first text fails because ZZ is not hexadecimal. The second decodes to four bytes, so it
    // gets as far as being loaded and is refused there. In both cases the schematic folder must
    // end up empty, with no temporary file or folder left.
    const struct {
        const char* hex;
        const char* message;
    } cases[] = {
        {"7F454C46ZZ", "X1 : Invalid format of DLL attachment\n"},
        {"7F454C46", "X1 : Attachment : "},
    };
    for (const auto& c : cases) {
        CBench b;
        b.doc->m_doc_file = (sch.path / "cir.sch").string();
        CElemDll* d = b.AddDll({{"Main", "add_main"}}, two_in_one_out, {1, 2, 3});
        d->m_attachment = c.hex;
        const std::string err = b.Init();
        EXPECT_EQ(err.substr(0, std::strlen(c.message)), c.message) << err;
        b.End();
        EXPECT_TRUE(fs::is_empty(sch.path)) << c.hex;
    }
}

// ---- initial conditions and commands ------------------------------------------------

TEST(ElemDll, SavedValuesReachInitAtTheNextRun)
{
    CAdder lib;
    CBench b;
    CElemDll* d = b.AddDll({}, two_in_one_out, {1, 2, 3});
    adder_params(d);
    ASSERT_EQ(b.Init(), "");
    b.calc.Y.assign(8, 0.0);
    // One call of main adds the inputs, 0.5 + 0.25 = 0.75, and moves n from 5 to 6. These are the
    // values SaveIC writes as 750e-3 and 6 and the next init must find.
    b.calc.Y[1] = 0.5;
    b.calc.Y[2] = 0.25;
    ASSERT_TRUE(d->CalculateY(&b.calc, 0));
    b.End();
    // With false SaveIC just names the parameter it would set; with true it stores the current
    // values in ic and returns the full text.
    EXPECT_EQ(d->SaveIC(false), AnsiString("IC"));
    EXPECT_EQ(d->SaveIC(true), AnsiString("IC={y=750e-3,n=6}"));
    EXPECT_EQ(d->ic, AnsiString("y=750e-3,n=6"));

    // Clearing the last model makes mode 0 set the component up again; otherwise it would count as
    // initialised and skip init.
    d->m_last_model = 0;
    ASSERT_EQ(b.Init(), "");
    const double* seen = lib.Seen("add_seen_init");
    EXPECT_EQ(seen[2], 0.75);
    EXPECT_EQ(seen[3], 6.0);
    b.End();

    SCirTools tools;
    tools.code = 1;
    d->CirTools(&tools);
    EXPECT_TRUE(d->ic.IsEmpty());
}

TEST(ElemDll, BadIcTextAndCommandIndicesAreReported)
{
    CBench b;
    CElemDll* d = b.AddDll({{"DLL", ZQ9_TEST_DLL_ADDER}}, two_in_one_out, {1, 2, 3});
    d->ic = "y=(";
    const std::string err = b.Init();
    EXPECT_EQ(err.rfind("X1 : ", 0), 0u);
    // The prefix alone is five characters, so this requires some actual description of the problem
    // after it.
    EXPECT_GT(err.size(), 6u);
    b.End();

    const struct {
        int index;
        const char* reply;
    } cases[] = {{-1, "X1.n: negative array index"}, {1, "X1.n: array index too high"}, {0, "5"}};
    // The variable n has a single element, so 0 is its one valid index. The reply 5 is its initial
    // value, since main has not run.
    for (const auto& c : cases) {
        AnsiString reply;
        bool ok = true;
        b.doc->m_cmps->ExecuteCommandCmps(0, "X1.n", c.index, "", reply, ok, nullptr, nullptr);
        EXPECT_EQ(reply, AnsiString(c.reply));
        EXPECT_EQ(ok, c.index == 0);
    }
}

TEST(ElemDll, TriggerRunsMainOncePerRisingEdgeAndUnnamedPinsGetNames)
{
    CAdder lib;
    CBench b;
    // The bottom pin makes the component triggered and takes the fourth node. The empty first
    // input name and the empty output list are replaced by generated names, numbered separately
    // for inputs and outputs.
    CElemDll* d = b.AddDll({}, [](CCustomElemType& t) {
        two_in_one_out(t);
        t.m_inputs = ",b";
        t.m_outputs = "";
        t.m_bottom = 1;
    }, {1, 2, 3, 4});
    adder_params(d);
    ASSERT_EQ(d->triggered, 1);
    ASSERT_EQ(b.Init(), "");
    EXPECT_EQ(d->GetPinName(0), AnsiString("unnamed_in_1"));
    EXPECT_EQ(d->GetPinName(2), AnsiString("unnamed_out_1"));
    b.calc.Y.assign(8, 0.0);
    // Mode 11 takes the starting logic level from the trigger node, here 0 V. Edges are judged
    // against this stored level, so the first 5 V below counts as a rise.
    d->CalcFunc(&b.calc, 11, 0);
    EXPECT_EQ(d->m_logic_state, 0);
    // Trigger node 4 at 0, 5, 5, 0, 5 V (threshold 2.5): two rising edges.
    int runs = 0;
    for (double v : {0.0, 5.0, 5.0, 0.0, 5.0}) {
        b.calc.Y[4] = v;
        bool changed = false;
        ASSERT_TRUE(d->CheckZone(&b.calc, true, changed));
        // The count goes 0, 1, 1, 1, 2 over the five voltages: a level that stays high and a
        // falling edge do not run main.
        runs = *lib.Int("add_calls_main");
    }
    EXPECT_EQ(runs, 2);
    // Mode 6 succeeds but leaves the count at 2, because a triggered component runs main on edges
    // alone.
    EXPECT_TRUE(d->CalcFunc(&b.calc, 6, 0));
    EXPECT_EQ(*lib.Int("add_calls_main"), 2);
    b.End();
}

// ---- the document's consent -----------------------------------------------------------

// A DLL component U1 of the library as a subcircuit's attachment holds it.
AnsiString attachment_with_dll(const std::string& library)
{
    CBench inner;
    CElemDll* u = inner.AddDll({}, two_in_one_out, {1, 2, 3});
    u->m_name = "U1";
    adder_params(u, library.c_str());
    CXMLNode root("ZQ9");
    // The nesting Doc, Cir, Cmps under the root is the form in which a subcircuit's attachment
    // carries its component list.
    inner.doc->m_cmps->SerializeCmps(root.CreateNode("Doc")->CreateNode("Cir")->CreateNode("Cmps"));
    AnsiString text;
    root.WriteToString(text);
    return text;
}

TEST(ElemDll, ARefusedDocumentFailsEveryRunBeforeALibraryIsLoaded)
{
    // A copy of its own, so that whether it was loaded can be asked.
    CTempDir dir;
    const std::string library = (dir.path / "refused.so").string();
    fs::copy_file(ZQ9_TEST_DLL_ADDER, library);
    const std::function<std::string(CBench&)> runs[] = {
        [](CBench& b) {
            std::string err;
            EXPECT_FALSE(b.Run(1e-3, 10e-3, [](double) {}, err));
            return err;
        },
        [](CBench& b) {
            b.calc.ac_start();
            EXPECT_FALSE(b.calc.ac_init(nullptr));
            // The error text is copied before ac_stop, so the clean-up cannot change what the test
            // compares.
            const std::string err = b.calc.error.str();
            b.calc.ac_stop();
            return err;
        },
    };
    for (bool nested : {false, true}) {
        for (size_t r = 0; r < std::size(runs); ++r) {
            SCOPED_TRACE(std::string(nested ? "inside a subcircuit, " : "in the document, ") + (r ? "AC" : "transient"));
            CBench b;
            b.doc->m_dllAllowed = false;
            b.Add("V_V", "V1", {0, 1}, {{"V", "1"}});
            if (nested) {
                // A resistor becomes a subcircuit by switching its model and giving it the
                // attachment. Its name X1 goes in front of the inner component's, hence "X1.U1" in
                // the expected message.
                CCmp* x = b.Add("R_R", "X1", {1, 0});
                x->m_model = mn_SubCir;
                x->m_attachment = attachment_with_dll(library);
            } else {
                CElemDll* u = b.AddDll({}, two_in_one_out, {1, 1, 2});
                u->m_name = "U1";
                adder_params(u, library.c_str());
            }
            const std::string err = runs[r](b);
            const std::string want = nested ? "X1.U1 : DLL component not allowed\n" : "U1 : DLL component not allowed\n";
            EXPECT_NE(err.find(want), std::string::npos) << err;
            // RTLD_NOLOAD loads nothing and returns a handle only if the library is already in the
            // process, so null proves it was never loaded. A handle that does come back adds a
            // reference, which is why it is closed.
            void* loaded = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
            EXPECT_EQ(loaded, nullptr);
            if (loaded)
                dlclose(loaded);
        }
    }
    // Allowed, the same document runs.
    CAdder lib;
    CBench b;
    b.Add("V_V", "V1", {0, 1}, {{"V", "1"}});
    adder_params(b.AddDll({}, two_in_one_out, {1, 1, 2}));
    std::string err;
    EXPECT_TRUE(b.Run(1e-3, 10e-3, [](double) {}, err)) << err;
    EXPECT_EQ(*lib.Int("add_calls_init"), 1);
}

}  // namespace elem_dll_test
