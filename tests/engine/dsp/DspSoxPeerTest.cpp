// The engine's signal processing measured by sox: sox makes the input, the
// dsp_pipe tool runs our code on it, sox measures what comes out.
#include "tests/support/PeerProcess.h"
#include "tests/support/SoxStat.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kTool = ORVI_DSP_PIPE_TOOL;

// Raw files carry no header, so sox has to be told the rate, channel count and sample format. It
// applies these options to the next file name, so callers put that name directly after them.
std::vector<std::string> Raw(int rateHz, int channels) {
    return {"-t", "raw",
            "-r", std::to_string(rateHz),
            "-c", std::to_string(channels),
            "-e", "signed-integer",
            "-b", "32"};
}

// A void function, because ASSERT_EQ returns from the function it stands in. It leaves just this
// helper: the calling test is marked failed but goes on with its next line.
void RunOk(const std::string &program, const std::vector<std::string> &args) {
    std::string output;
    const int code = testsupport::RunProgram(program, args, &output);
    ASSERT_EQ(code, 0) << program << " failed:\n" << output;
}

// A sine of `seconds` at `dbfs` into a raw file.
void MakeSine(const std::string &path, int rateHz, double seconds, int frequencyHz, double dbfs) {
    // With -n as its input sox reads no file, and synth supplies the signal.
    std::vector<std::string> args = {"-n"};
    for (const auto &a : Raw(rateHz, 1)) {
        args.push_back(a);
    }
    // The output name follows its format options and the effects come last. synth works at full
    // scale, so vol sets the level: -6 dB gives a peak of about 0.5.
    args.insert(args.end(), {path, "synth", std::to_string(seconds), "sine",
                             std::to_string(frequencyHz), "vol", std::to_string(dbfs) + "dB"});
    RunOk("sox", args);
}

// Returns a value, so a failed run is reported with EXPECT_EQ; ASSERT_EQ would not compile here.
testsupport::SoxStat Stat(const std::string &path, int rateHz) {
    std::vector<std::string> args = Raw(rateHz, 1);
    args.insert(args.end(), {path, "-n", "stat"});
    std::string output;
    const int code = testsupport::RunProgram("sox", args, &output);
    EXPECT_EQ(code, 0) << output;
    return testsupport::ParseSoxStat(output);
}

std::vector<int32_t> ReadSamples(const std::string &path) {
    const std::string bytes = testsupport::ReadFile(path);
    // The division drops an incomplete sample at the end. Copying the bytes avoids reading the
    // string's buffer through an int32_t pointer.
    std::vector<int32_t> samples(bytes.size() / sizeof(int32_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int32_t));
    return samples;
}

void WriteSamples(const std::string &path, const std::vector<int32_t> &samples) {
    testsupport::WriteFile(path, std::string(reinterpret_cast<const char *>(samples.data()),
                                             samples.size() * sizeof(int32_t)));
}

// Fits a sin + b cos + c at the given frequency by least squares and returns
// what remains; *toneRms gets the fitted tone's RMS.
std::vector<int32_t> RemoveTone(const std::vector<int32_t> &x, double frequencyHz, int rateHz,
                                double *toneRms) {
    // Phase step per sample in radians: 1000 Hz at 48000 Hz gives 2 pi / 48.
    const double w = 2 * M_PI * frequencyHz / rateHz;
    // Columns 0 to 2 hold the sums of basis products, column 3 the sums of basis times signal.
    double m[3][4] = {};
    for (size_t i = 0; i < x.size(); ++i) {
        const double basis[3] = {std::sin(w * i), std::cos(w * i), 1.0};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                m[r][c] += basis[r] * basis[c];
            }
            m[r][3] += basis[r] * x[i];
        }
    }
    for (int p = 0; p < 3; ++p) { // Gauss-Jordan on the 3x3 normal equations
        for (int r = 0; r < 3; ++r) {
            if (r != p) {
                // There is no row exchange, so the pivot must not be zero. Over many periods the
                // diagonal is about n/2, n/2 and n, while the other sums stay small.
                const double f = m[r][p] / m[p][p];
                for (int c = 0; c < 4; ++c) {
                    m[r][c] -= f * m[p][c];
                }
            }
        }
    }
    // Only the diagonal is left of the 3x3 part, so each unknown is a single quotient.
    const double a = m[0][3] / m[0][0], b = m[1][3] / m[1][1], dc = m[2][3] / m[2][2];
    *toneRms = std::sqrt((a * a + b * b) / 2);
    std::vector<int32_t> rest(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        // Rounding to whole samples adds at most half a unit of error, far below the residue limit
        // tested here.
        rest[i] = static_cast<int32_t>(
            std::lround(x[i] - a * std::sin(w * i) - b * std::cos(w * i) - dc));
    }
    return rest;
}

// The figures of `sox ... stats`: "DC offset", "Pk lev dB", ... (one channel).
std::map<std::string, double> Stats(const std::string &path, int rateHz,
                                    const std::vector<std::string> &effects = {}) {
    std::vector<std::string> args = Raw(rateHz, 1);
    args.push_back(path);
    args.push_back("-n");
    // Effects run in the order given, so a trim placed before stats keeps the start of the file
    // out of the figures.
    args.insert(args.end(), effects.begin(), effects.end());
    args.push_back("stats");
    std::string output;
    EXPECT_EQ(testsupport::RunProgram("sox", args, &output), 0) << output;
    std::map<std::string, double> figures;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // The figure is what follows the last space; the label before it may contain spaces
        // itself, as in "Pk lev dB".
        const size_t cut = line.find_last_of(' ');
        if (cut == std::string::npos) {
            continue;
        }
        std::string key = line.substr(0, cut);
        // Removes the padding between label and figure, so that lookups can use the plain label.
        key.erase(key.find_last_not_of(' ') + 1);
        try {
            // std::stod reads a leading number and ignores the rest, so "96.0k" would be stored as
            // 96. Lines without a number throw and are left out, which is why callers check
            // count() before at().
            figures[key] = std::stod(line.substr(cut + 1));
        } catch (const std::exception &) {
        }
    }
    return figures;
}

struct SrcCase {
    // Passed on to dsp_pipe, where it picks how blocks are handed over. It does not tell which
    // rate is higher: "up" is also run from 48000 to 44100.
    const char *direction;
    int inRate, outRate;
    double rmsRatio, rmsTolerance;
};

// GoogleTest finds this by its name and signature and uses it to print the parameter of a failing
// case.
void PrintTo(const SrcCase &c, std::ostream *os) {
    *os << c.direction << " " << c.inRate << " -> " << c.outRate;
}

class SrcSox : public testing::TestWithParam<SrcCase> {};

TEST_P(SrcSox, KeepsTheToneAndAddsNothingAudible) {
    const SrcCase c = GetParam();
    testsupport::TempDir dir;
    const std::string in = dir.File("in.raw"), out = dir.File("out.raw");
    constexpr double kSeconds = 4;
    MakeSine(in, c.inRate, kSeconds, 1000, -6);
    RunOk(kTool,
          {"src", c.direction, std::to_string(c.inRate), std::to_string(c.outRate), "1", in, out});

    const auto inStat = Stat(in, c.inRate);
    const auto outStat = Stat(out, c.outRate);
    // The keys keep the runs of spaces that sox prints inside its labels.
    EXPECT_NEAR(outStat.Get("Rough   frequency"), 1000, 2);
    EXPECT_NEAR(outStat.Get("RMS     amplitude") / inStat.Get("RMS     amplitude"), c.rmsRatio,
                c.rmsTolerance);
    const double lengthRatio = outStat.Get("Samples read") / inStat.Get("Samples read");
    // The tolerance leaves room for the frames at the end that the tool cannot turn into output:
    // 0.0005 of 192000 input frames is 96.
    EXPECT_NEAR(lengthRatio, double(c.outRate) / c.inRate, 0.0005);

    double toneRms = 0;
    // Removing the fitted tone leaves distortion, images and noise. A plain level change or delay
    // goes into the fit and does not count as residue.
    const auto rest = RemoveTone(ReadSamples(out), 1000, c.outRate, &toneRms);
    WriteSamples(dir.File("rest.raw"), rest);
    const double restRms = Stat(dir.File("rest.raw"), c.outRate).Get("RMS     amplitude");
    const double toneSox = toneRms / 2147483648.0; // sox scales to +-1
    const double db = 20 * std::log10(restRms / toneSox);
    std::printf("%s %d -> %d: residue %.1f dB below the tone\n", c.direction, c.inRate, c.outRate,
                -db);
    // -70 dB means that the residue is at most about 1/3160 of the tone.
    EXPECT_LE(db, -70);
}

// 44100 / 48000 is 0.919: in both cases with a higher output rate the tone is expected to come out
// lower by the ratio of the rates. From 48000 to 44100 it keeps its level.
INSTANTIATE_TEST_SUITE_P(Rates, SrcSox,
                         testing::Values(SrcCase{"up", 48000, 44100, 1.00, 0.01},
                                         SrcCase{"down", 44100, 48000, 0.919, 0.005},
                                         SrcCase{"up", 44100, 48000, 0.919, 0.005}),
                         [](const testing::TestParamInfo<SrcCase> &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // PrintTo text with its arrow cannot serve. The first case becomes
                             // up_48000_to_44100.
                             return std::string(info.param.direction) + "_" +
                                    std::to_string(info.param.inRate) + "_to_" +
                                    std::to_string(info.param.outRate);
                         });

TEST(ChainSox, TwentyDecibelsOnAFullScaleSinePeakAtTheLimiterHold) {
    testsupport::TempDir dir;
    const std::string in = dir.File("in.raw"), out = dir.File("out.raw");
    // Without a vol effect the sine is at full scale; 20 dB then multiplies it by 10, well into
    // the limiter's range.
    RunOk("sox", {"-n", "-t", "raw", "-r", "48000", "-c", "1", "-e", "signed-integer", "-b", "32",
                  in, "synth", "2", "sine", "1000"});
    RunOk(kTool, {"chain", "20", "48000", "1", in, out});
    // After the limiter has caught up: in the first quarter period the
    // envelope rises with the sine and the truncated table index lets the
    // peaks out up to about 1 % high.
    const auto figures = Stats(out, 48000, {"trim", "0.1"});
    // at() throws on a missing key, so the test stops here if sox printed no such figure.
    ASSERT_EQ(figures.count("Pk lev dB"), 1u);
    // 0x7C0000 of 0x800000 is -0.28 dB; the index truncated to a step of 2^18
    // lets a peak of 2^23 x 10 out up to 0.03 dB higher.
    EXPECT_NEAR(figures.at("Pk lev dB"), -0.28, 0.03);
}

TEST(ChainSox, ConstantInputLeavesNoOffset) {
    for (const char *level : {"0.5", "-0.99"}) {
        testsupport::TempDir dir;
        const std::string in = dir.File("in.raw"), out = dir.File("out.raw");
        // A sine of 0 Hz is silence, which dcshift moves to the constant level.
        RunOk("sox", {"-n", "-t", "raw", "-r", "48000", "-c", "1", "-e", "signed-integer", "-b",
                      "32", in, "synth", "2", "sine", "0", "dcshift", level});
        // Both rounds read the same input; the tool truncates out.raw when it opens it, so nothing
        // of the first round remains.
        for (bool lowCut : {false, true}) {
            std::vector<std::string> args = {"chain", "0", "48000", "1", in, out};
            // The optional last argument makes the tool set the EQ flag and one low-cut band at 80
            // Hz.
            if (lowCut) {
                args.push_back("80");
            }
            RunOk(kTool, args);
            // The step at the start passes the DC filter and decays, so the first half second is
            // not measured.
            const auto figures = Stats(out, 48000, {"trim", "0.5"});
            ASSERT_EQ(figures.count("DC offset"), 1u);
            EXPECT_LT(std::fabs(figures.at("DC offset")), 0.001)
                << "level " << level << (lowCut ? " with low-cut" : "");
        }
    }
}

} // namespace
