#pragma once
// CDataBlock: 256 consecutive samples of one data set (CData).
//
// A block never owns its storage: m_data points into a chunk of 256 blocks
// that the data set allocated, so appending never moves a stored sample and
// a sample's address follows from its index alone. Plain data keeps m_stride
// doubles per point (x, y for transient data; frequency, magnitude, phase for
// AC data). Coded data keeps one raw sample of m_pointSize bytes per point on
// a linear x axis: x = m_xZero + slot * m_xScale, and the decoded y is
// (raw - m_yOffset) * m_yScale + m_yZero.

#include <cmath>
#include <cstddef>

class CTrace;

// Sample codings (m_coding).
enum EDataCoding : int {
    dcPlain = 0,   // doubles, m_stride per point
    dcInt8 = 1,
    dcUInt8 = 2,
    dcInt16 = 3,
    dcUInt16 = 4,
    dcCode4a = 5,  // four-byte codes without a decoding rule
    dcCode4b = 6,
    dcFloat = 7,   // IEEE single precision
    dcCode8 = 8,   // eight-byte code without a decoding rule
};

constexpr int kBlockPoints = 256;  // points per block
constexpr int kChunkBlocks = 256;  // blocks per chunk

class CDataBlock {
public:
    int m_coding = dcPlain;
    int m_stride = 2;
    int m_pointSize = 16;
    double m_xZero = 0;
    double m_xScale = 1;
    double m_yZero = 0;
    double m_yScale = 1;
    double m_yOffset = 0;
    unsigned char* m_data = nullptr;
    int m_count = 0;
    unsigned char* m_chunk = nullptr;
    int m_chunkIndex = 0;
    // Extent of y (AC: of the magnitude), kept by the appending operations.
    double m_maxY = 0;
    double m_minY = 0;
    // Summary of CalcBlock; m_sumValid when it covers slots 0 to 255 for the
    // trace settings it was made with.
    double m_sumMin = 0;
    double m_sumMax = 0;
    double m_sumIntegral = 0;
    double m_sumSquare = 0;
    double m_sumPhaseMin = 0;
    double m_sumPhaseMax = 0;
    bool m_sumValid = false;

    CDataBlock(int coding, int stride, int point_size);
    CDataBlock(const CDataBlock&) = delete;
    CDataBlock& operator=(const CDataBlock&) = delete;
    virtual ~CDataBlock() = default;

    // Bytes per sample of each coding 0 to 8 as a trace description gives
    // it; 0 outside that range.
    static int SampleSize(int coding);
    // Whether samples of the coding can be stored and decoded: plain data
    // and the integer and float codings.
    static bool IsKnownCoding(int coding);

    // Plain data: the doubles of a point.
    double* Point(int slot) { return reinterpret_cast<double*>(m_data) + static_cast<ptrdiff_t>(slot) * m_stride; }
    const double* Point(int slot) const
    {
        return reinterpret_cast<const double*>(m_data) + static_cast<ptrdiff_t>(slot) * m_stride;
    }
    // x and y of a slot as stored (coded: on the block's axis and decoded;
    // AC: frequency and magnitude); no trace shift.
    double X(int slot) const;
    double Y(int slot) const;

    // Widens m_minY and m_maxY by y; slot 0 sets them. A NaN sample leaves
    // the extent NaN for good (NaN compares false), so that readers walk
    // such a block point by point.
    void Widen(int slot, double y)
    {
        if (slot == 0 || std::isnan(y)) {
            m_minY = m_maxY = y;
            return;
        }
        if (y > m_maxY)
            m_maxY = y;
        if (y < m_minY)
            m_minY = y;
    }
    // Recomputes m_minY and m_maxY over the points held.
    void CreateBlockFD();
    // The summary over slots from..to, x moved by the trace's shift plus
    // shift, y in the trace's display form. Only a whole full block keeps
    // it as valid.
    void CalcBlock(int from, int to, CTrace* trace, double shift);
    // Slots from..to as straight lines between their stored values,
    // whatever the trace shows; writes nothing.
    struct SLineSums {
        double min = 0, max = 0, integral = 0, square = 0;
    };
    SLineSums SumLines(int from, int to) const;
};
