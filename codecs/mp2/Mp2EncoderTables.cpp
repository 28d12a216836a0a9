/*
 * Supplies the constant data of the Layer II encoder and derives the parts that follow from other
 * numbers. The quantiser arrays share one index, the quantisation class 0 to 17, and an allocation
 * table turns a subband and its allocation value into that class. AllocationTable assembles five
 * such tables from short rows, while Windows computes the filterbank's window and cosines from the
 * synthesis window. Both keep their results in function-local statics, built on the first call and
 * constant afterwards.
 */
#include "codecs/mp2/Mp2EncoderTables.h"

#include <cmath>

namespace mp2enc {

// Three index steps halve the value: index 0 is 2.0, index 3 is 1.0 (8388608) and index 6 is 0.5.
// The smallest index among several therefore marks the loudest part.
const int32_t scalefactori[kScaleFactors] = {
    16777216, 13316085, 10568983, 8388608, 6658042, 5284491, 4194304, 3329021, 2642245, 2097152,
    1664510,  1321122,  1048576,  832255,  660561,  524288,  416127,  330280,  262144,  208063,
    165140,   131072,   104031,   82570,   65536,   52015,   41285,   32768,   26007,   20642,
    16384,    13003,    10321,    8192,    6501,    5160,    4096,    3250,    2580,    2048,
    1625,     1290,     1024,     812,     645,     512,     406,     322,     256,     203,
    161,      127,      101,      80,      63,      50,      40,      32,      25,      20,
    15,       12,       10,       8};

// The Layer II quantiser coefficients A x 2^15 and B x 32767 (truncated) per
// class, ISO/IEC 11172-3 Annex C.
const int32_t ai[kClasses] = {0,     24576, 20480, 28672, 18432, 30720, 31744, 32256, 32512,
                              32640, 32704, 32736, 32752, 32760, 32764, 32766, 32767, 32767};
// B of class 1 is -0.25, so -8191.75 is stored as -8191. For classes 16 and 17 the product is
// below 1 in size and becomes 0.
const int32_t bi[kClasses] = {0,    -8191, -12287, -4095, -14335, -2047, -1023, -511, -255,
                              -127, -63,   -31,    -15,   -7,     -3,    -1,    0,    0};

// Rises with the class. From class 6 up, one more bit per sample brings about 6 dB: 3159 at 5
// bits, 3775 at 6.
const int32_t classSnr[kClasses] = {0,    700,  1100, 1600, 2084, 2528, 3159, 3775, 4384,
                                    4989, 5593, 6196, 6798, 7401, 8003, 8605, 9201, 9801};

// Steps of each class (ISO/IEC 11172-3 Table 3-B.4): 3, 5 and 9 steps send
// three samples in one grouped word of 5, 7 and 10 bits.
const QuantClass quantClasses[kClasses] = {
    {0, 0, false, 0},       {3, 5, true, 1},       {5, 7, true, 2},       {7, 3, false, 2},
    {9, 10, true, 3},       {15, 4, false, 3},     {31, 5, false, 4},     {63, 6, false, 5},
    {127, 7, false, 6},     {255, 8, false, 7},    {511, 9, false, 8},    {1023, 10, false, 9},
    {2047, 11, false, 10},  {4095, 12, false, 11}, {8191, 13, false, 12}, {16383, 14, false, 13},
    {32767, 15, false, 14}, {65535, 16, false, 15}};

// Not monotonic: value 0 sends one factor per part, value 2 a single one for the frame, values 1
// and 3 two. At 6 bits a factor that costs 18, 12, 6 and 12 bits.
const int scaleFactorsPerSelect[4] = {3, 2, 1, 2};

namespace {

// Allocation values to quantisation classes, one row per kind of subband.
// Class numbers: 1 = 3 steps, 2 = 5, 3 = 7, 4 = 9, 5 = 15, 6 = 31, ... 17 = 65535.
constexpr uint8_t kHighLowRow[16] = {0, 1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
// The jump from class 14 to 17 keeps the finest quantiser reachable, as the 4-bit field has no
// room for classes 15 and 16.
constexpr uint8_t kHighMidRow[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17};
constexpr uint8_t kHighUpperRow[8] = {0, 1, 2, 3, 4, 5, 6, 17};
constexpr uint8_t kHighTopRow[4] = {0, 1, 2, 17};
// Leaves out class 3 (7 steps) and ends at class 16, so 32767 steps is the finest choice.
constexpr uint8_t kLowLowRow[16] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr uint8_t kLowUpperRow[8] = {0, 1, 2, 4, 5, 6, 7, 8};
constexpr uint8_t kLsfLowRow[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// Classes 1, 2 and 4 are the grouped ones, so a subband with this row sends one word for three
// samples whenever it sends samples.
constexpr uint8_t kLsfTopRow[4] = {0, 1, 2, 4};

// Both ends are inclusive. row must hold at least 2^nbal classes, since MakeTable reads that many.
struct RowSpan {
    int firstSubband;
    int lastSubband;
    int nbal;
    const uint8_t *row;
};

// The spans have to cover subbands 0 to sblimit - 1 without a gap; a subband that no span names
// would keep a field width of 0.
AllocTable MakeTable(int sblimit, const RowSpan *spans, int spanCount) {
    // The zero fill is relied on: subbands from sblimit up keep width 0 and class 0 (nothing
    // sent), as do values beyond a narrow field.
    AllocTable table{};
    table.sblimit = sblimit;
    for (int s = 0; s < spanCount; ++s) {
        for (int sb = spans[s].firstSubband; sb <= spans[s].lastSubband; ++sb) {
            table.nbal[sb] = static_cast<uint8_t>(spans[s].nbal);
            for (int v = 0; v < (1 << spans[s].nbal); ++v) {
                table.classOf[sb][v] = spans[s].row[v];
            }
        }
    }
    return table;
}

// The field widths add up to 11 x 4 + 12 x 3 + 4 x 2 = 88 allocation bits per channel.
AllocTable MakeTableA() {
    // ISO/IEC 11172-3 Table 3-B.2a: 27 subbands.
    const RowSpan spans[] = {{0, 2, 4, kHighLowRow},
                             {3, 10, 4, kHighMidRow},
                             {11, 22, 3, kHighUpperRow},
                             {23, 26, 2, kHighTopRow}};
    return MakeTable(27, spans, 4);
}

// Table A with the last span carried three subbands further, which makes 94 bits.
AllocTable MakeTableB() {
    // ISO/IEC 11172-3 Table 3-B.2b: 30 subbands.
    const RowSpan spans[] = {{0, 2, 4, kHighLowRow},
                             {3, 10, 4, kHighMidRow},
                             {11, 22, 3, kHighUpperRow},
                             {23, 29, 2, kHighTopRow}};
    return MakeTable(30, spans, 4);
}

AllocTable MakeTableC() {
    // ISO/IEC 11172-3 Table 3-B.2c: 8 subbands.
    const RowSpan spans[] = {{0, 1, 4, kLowLowRow}, {2, 7, 3, kLowUpperRow}};
    return MakeTable(8, spans, 2);
}

AllocTable MakeTableD() {
    // ISO/IEC 11172-3 Table 3-B.2d: 12 subbands.
    const RowSpan spans[] = {{0, 1, 4, kLowLowRow}, {2, 11, 3, kLowUpperRow}};
    return MakeTable(12, spans, 2);
}

// 4 x 4 + 7 x 3 + 19 x 2 = 75 allocation bits per channel.
AllocTable MakeTableLsf() {
    // ISO/IEC 13818-3 Table B.1 (half sampling rates): 30 subbands.
    const RowSpan spans[] = {
        {0, 3, 4, kLsfLowRow}, {4, 10, 3, kLowUpperRow}, {11, 29, 2, kLsfTopRow}};
    return MakeTable(30, spans, 3);
}

// int16_t holds the window because its peak, 75038 / 4, truncates to 18759.
struct WindowTables {
    int16_t enwindow[512];
    int32_t filter[16][32];
    WindowTables() {
        for (int i = 0; i < 512; ++i) {
            // The printed C[i]: D[i] / 32 to nine decimals.
            const double c = kSynthesisWindowTimes65536[i] / 2097152.0;
            // The rounding changes results: entry -208 would scale to exactly -52, but as
            // -0.000099182 it scales to -51.99993 and truncates to -51.
            const double printed = std::round(c * 1e9) / 1e9;
            enwindow[i] = static_cast<int16_t>(std::trunc(printed * 524288.0));
        }
        const double pi = std::acos(-1.0);
        // Sixteen rows serve 32 subbands: row 31 - i equals row i at even k and its negative at
        // odd k, which WindowFilterSubband uses by adding and subtracting two partial sums. For i
        // = 0, k = 16 the entry is 4096 x cos(pi / 4), truncated to 2896.
        for (int i = 0; i < 16; ++i) {
            for (int k = 0; k < 32; ++k) {
                filter[i][k] = static_cast<int32_t>(
                    std::trunc(4096.0 * std::cos((2 * i + 1) * k * pi / 64.0)));
            }
        }
    }
};

// The language lets one thread build the static while others wait. The source array is defined
// further down but is constant initialised, so its values are in place by then.
const WindowTables &Windows() {
    static const WindowTables tables;
    return tables;
}

} // namespace

// The initialisers follow the order of AllocTableId, so the two must change together. tableId is
// used directly as the index and has to be 0 to 4. The reference stays valid until the program
// exits, so a caller can keep a pointer to it.
const AllocTable &AllocationTable(int tableId) {
    static const AllocTable tables[5] = {MakeTableA(), MakeTableB(), MakeTableC(), MakeTableD(),
                                         MakeTableLsf()};
    return tables[tableId];
}

const int16_t *EnWindowI() { return Windows().enwindow; }

// Indexed [i][k]: the subband's row first, then the matrix input.
const FilterRow *FilterI() { return Windows().filter; }

// ISO/IEC 11172-3 Table 3-B.3, D[0] .. D[511], each value x 2^16.
const int32_t kSynthesisWindowTimes65536[512] = {
    0,      -1,     -1,     -1,     -1,     -1,     -1,     -2,     -2,     -2,     -2,     -3,
    -3,     -4,     -4,     -5,     -5,     -6,     -7,     -7,     -8,     -9,     -10,    -11,
    -13,    -14,    -16,    -17,    -19,    -21,    -24,    -26,    -29,    -31,    -35,    -38,
    -41,    -45,    -49,    -53,    -58,    -63,    -68,    -73,    -79,    -85,    -91,    -97,
    -104,   -111,   -117,   -125,   -132,   -139,   -147,   -154,   -161,   -169,   -176,   -183,
    -190,   -196,   -202,   -208,   213,    218,    222,    225,    227,    228,    228,    227,
    224,    221,    215,    208,    200,    189,    177,    163,    146,    127,    106,    83,
    57,     29,     -2,     -36,    -72,    -111,   -153,   -197,   -244,   -294,   -347,   -401,
    -459,   -519,   -581,   -645,   -711,   -779,   -848,   -919,   -991,   -1064,  -1137,  -1210,
    -1283,  -1356,  -1428,  -1498,  -1567,  -1634,  -1698,  -1759,  -1817,  -1870,  -1919,  -1962,
    -2001,  -2032,  -2057,  -2075,  -2085,  -2087,  -2080,  -2063,  2037,   2000,   1952,   1893,
    1822,   1739,   1644,   1535,   1414,   1280,   1131,   970,    794,    605,    402,    185,
    -45,    -288,   -545,   -814,   -1095,  -1388,  -1692,  -2006,  -2330,  -2663,  -3004,  -3351,
    -3705,  -4063,  -4425,  -4788,  -5153,  -5517,  -5879,  -6237,  -6589,  -6935,  -7271,  -7597,
    -7910,  -8209,  -8491,  -8755,  -8998,  -9219,  -9416,  -9585,  -9727,  -9838,  -9916,  -9959,
    -9966,  -9935,  -9863,  -9750,  -9592,  -9389,  -9139,  -8840,  -8492,  -8092,  -7640,  -7134,
    6574,   5959,   5288,   4561,   3776,   2935,   2037,   1082,   70,     -998,   -2122,  -3300,
    -4533,  -5818,  -7154,  -8540,  -9975,  -11455, -12980, -14548, -16155, -17799, -19478, -21189,
    -22929, -24694, -26482, -28289, -30112, -31947, -33791, -35640, -37489, -39336, -41176, -43006,
    -44821, -46617, -48390, -50137, -51853, -53534, -55178, -56778, -58333, -59838, -61289, -62684,
    -64019, -65290, -66494, -67629, -68692, -69679, -70590, -71420, -72169, -72835, -73415, -73908,
    -74313, -74630, -74856, -74992, 75038,  74992,  74856,  74630,  74313,  73908,  73415,  72835,
    72169,  71420,  70590,  69679,  68692,  67629,  66494,  65290,  64019,  62684,  61289,  59838,
    58333,  56778,  55178,  53534,  51853,  50137,  48390,  46617,  44821,  43006,  41176,  39336,
    37489,  35640,  33791,  31947,  30112,  28289,  26482,  24694,  22929,  21189,  19478,  17799,
    16155,  14548,  12980,  11455,  9975,   8540,   7154,   5818,   4533,   3300,   2122,   998,
    -70,    -1082,  -2037,  -2935,  -3776,  -4561,  -5288,  -5959,  6574,   7134,   7640,   8092,
    8492,   8840,   9139,   9389,   9592,   9750,   9863,   9935,   9966,   9959,   9916,   9838,
    9727,   9585,   9416,   9219,   8998,   8755,   8491,   8209,   7910,   7597,   7271,   6935,
    6589,   6237,   5879,   5517,   5153,   4788,   4425,   4063,   3705,   3351,   3004,   2663,
    2330,   2006,   1692,   1388,   1095,   814,    545,    288,    45,     -185,   -402,   -605,
    -794,   -970,   -1131,  -1280,  -1414,  -1535,  -1644,  -1739,  -1822,  -1893,  -1952,  -2000,
    2037,   2063,   2080,   2087,   2085,   2075,   2057,   2032,   2001,   1962,   1919,   1870,
    1817,   1759,   1698,   1634,   1567,   1498,   1428,   1356,   1283,   1210,   1137,   1064,
    991,    919,    848,    779,    711,    645,    581,    519,    459,    401,    347,    294,
    244,    197,    153,    111,    72,     36,     2,      -29,    -57,    -83,    -106,   -127,
    -146,   -163,   -177,   -189,   -200,   -208,   -215,   -221,   -224,   -227,   -228,   -228,
    -227,   -225,   -222,   -218,   213,    208,    202,    196,    190,    183,    176,    169,
    161,    154,    147,    139,    132,    125,    117,    111,    104,    97,     91,     85,
    79,     73,     68,     63,     58,     53,     49,     45,     41,     38,     35,     31,
    29,     26,     24,     21,     19,     17,     16,     14,     13,     11,     10,     9,
    8,      7,      7,      6,      5,      5,      4,      4,      3,      3,      2,      2,
    2,      2,      1,      1,      1,      1,      1,      1,
};

} // namespace mp2enc
