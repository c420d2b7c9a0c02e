#pragma once
// The PWL editor's table without widgets: intervals as cell texts made
// from the PWL text, their validation and normalisation, the
// characteristic they give, table files, and the commands that fill the
// table from the sampled function (CApprox). Messages and questions go
// through the two callbacks, so the dialog shows them and tests read them.

#include "AnsiString.h"
#include "PWLApprox.h"

#include <functional>
#include <vector>

class CExprDoc;

namespace pwl {

struct SRow {
    AnsiString from;
    AnsiString value;
    AnsiString to;
};

struct SSegment {
    double value = 0;
    double to = 0;
    double y = 0;
};

// What the table needs of the edited characteristic.
struct SCaptions {
    AnsiString x;
    AnsiString value;
    AnsiString func;
    AnsiString integral;  // empty: the element offers one kind
    bool inverse = false;
};

// The range, function and options of the approximation commands, as typed.
struct SApprInput {
    AnsiString function;
    int mode = 0;  // 0 the function gives the value, 1 the characteristic
    AnsiString from = "0";
    AnsiString to = "1";
    AnsiString intervals = "10";
};

class CTable {
public:
    CTable();

    SCaptions m_captions;
    CExprDoc* m_doc = nullptr;
    std::vector<SRow> m_rows;
    int m_selRow = 0;
    int m_zeroRow = -1;
    bool m_symmetric = true;
    std::vector<SRow> m_negRows;
    std::vector<SSegment> m_segments;  // the last valid table
    bool m_segSymmetric = true;
    double m_startX = 0;
    double m_startY = 0;
    CApprox m_approx;

    // Error box (caption, text) and Yes/No question (text); true is Yes.
    std::function<void(const AnsiString&, const AnsiString&)> m_err;
    std::function<bool(const AnsiString&)> m_ask;

    int Rows() const { return static_cast<int>(m_rows.size()); }

    void CreateList(const AnsiString& text);
    // Validates and normalises; false when a cell was refused (the message
    // shown, the last valid table back).
    bool UpdateList();
    // UpdateList, the automatic approximation when asked, the samples of
    // the function; false as UpdateList.
    bool UpdateAll(const SApprInput& input, bool autoApprox);

    double get_PWL(double x) const;
    // val1,x1,...,valn of the cells as they stand.
    AnsiString Text() const;
    // The text as the engine parses it for the element; false with its
    // message.
    bool EngineAccepts(const AnsiString& text, AnsiString& error) const;

    void Split();
    void Remove();
    void Clear();
    void SetSymmetric(bool symmetric);

    AnsiString FileData() const;
    bool SaveFile(const AnsiString& path) const;
    // Replaces the rows by the file's; false (message shown, rows kept)
    // when it cannot be read or has no usable lines.
    bool LoadFile(const AnsiString& path);
    bool LoadLines(const std::vector<AnsiString>& lines);

    // The three commands; each runs no update itself. False when the table
    // stayed as it was.
    bool ApproximateInRange(const SApprInput& input);
    bool ApproximateFunction(const SApprInput& input);
    bool AcceptInterval(const AnsiString& from, const AnsiString& to);
    bool AddPoints(const AnsiString& from, const AnsiString& to, const AnsiString& step);
    bool RemovePoints(const AnsiString& from, const AnsiString& to);
    void AddInterval(double from, double to, double step);
    void RemoveInterval(double from, double to);

    bool Sample(const SApprInput& input);

private:
    void Err(const AnsiString& text, const AnsiString& caption = AnsiString()) const;
    bool Ask(const AnsiString& text) const;
    bool Integrating() const { return !m_captions.integral.IsEmpty(); }
    void SetDefault();
    void RestoreLastValid(int pass);
    bool ValidateCells(std::vector<double>& values, std::vector<double>& tos, AnsiString& error);
    void SortRows(std::vector<double>& values, std::vector<double>& tos);
    void SplitAtZero(std::vector<double>& values, std::vector<double>& tos);
    void FitTableGrid(const std::vector<double>& tos);
    void BuildSegments(const std::vector<double>& values, const std::vector<double>& tos);
    void RenumberFroms();
    void InsertCopyBelow(int row, const AnsiString& to);
    void EraseRow(int row);
    bool ReadRange(const AnsiString& text, const char* name, double& out) const;
    void WriteSymmetric(const std::vector<double>& x, int m);
    void WriteNonSymmetric(const std::vector<double>& x, int np, const std::vector<double>& y, int nm);
    double Chord(double a, double b) const;
};

}  // namespace pwl
