// The playout check from the command line, for figures from many runs:
//
//   playout_check [--condition NAME|all] [--runs N] [--seconds S]
//                 [--phase same|half|alternate|free] [--seed N] [--keep DIR]
//
// One line per run (PlayoutCheck.h), then a summary per condition; the exit
// code is 1 when any run failed. With --keep, each run keeps its capture,
// logs and trace in DIR/run-N. Paths of the driver and the relay are
// built in.
#include "tests/controller/PlayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

// Returns 2 so that a calling script can tell bad arguments from the 1 of a failed run; main hands
// it straight on, before any run has started.
int Usage() {
    std::fprintf(stderr, "usage: playout_check [--condition NAME|all] [--runs N] [--seconds S] "
                         "[--phase same|half|alternate|free] [--seed N] [--keep DIR]\n");
    return 2;
}

// One condition's figures over its runs. Counts are added up, while longestHoleMs,
// worstDeviationMs and widestSpreadMs keep the worst single run. A run that did not get to its end
// still counts in runs, but not in passed or withoutHoles.
struct Summary {
    int runs = 0, passed = 0, withoutHoles = 0, holes = 0;
    double longestHoleMs = 0, worstDeviationMs = 0;
    long lost = 0, concealed = 0, widestSpreadMs = 0;
};

} // namespace

int main(int argc, char **argv) {
    // seed and keep have no entry here: whether they were given is told by their being in the map
    // at all.
    std::map<std::string, std::string> flags = {
        {"condition", "all"}, {"runs", "1"}, {"seconds", "20"}, {"phase", "alternate"}};
    // Flags come in pairs of name and value, hence the step of two; a name without a value ends in
    // the usage text. A flag given twice keeps its last value.
    for (int i = 1; i < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0 || i + 1 >= argc) {
            return Usage();
        }
        flags[arg.substr(2)] = argv[i + 1];
    }
    std::vector<playoutcheck::Condition> chosen;
    if (flags["condition"] == "all") {
        chosen = playoutcheck::Conditions();
    } else if (const playoutcheck::Condition *c = playoutcheck::FindCondition(flags["condition"])) {
        chosen.push_back(*c);
    } else {
        return Usage();
    }
    // atoi gives 0 for text that is no number, so the range check below turns that away as well.
    const int runs = std::atoi(flags["runs"].c_str());
    playoutcheck::Setup setup;
    setup.driver = CONTROLLER_DRIVER;
    setup.relay = RTP_RELAY;
    setup.seconds = std::atoi(flags["seconds"].c_str());
    // A given seed is used for every run and condition; 0 leaves each run to a random one.
    setup.seed = flags.count("seed") != 0 ? std::strtoul(flags["seed"].c_str(), nullptr, 10) : 0;
    const std::string keepDir = flags.count("keep") != 0 ? flags["keep"] : "";
    if (runs < 1 || setup.seconds < 2) {
        return Usage();
    }

    std::map<std::string, Summary> summaries;
    bool allPassed = true;
    for (int run = 0; run < runs; ++run) {
        for (const playoutcheck::Condition &c : chosen) {
            // Alternate goes by the run's number: runs 0 and 2 are "same", run 1 is "half". With
            // the default single run, only "same" is tried.
            setup.phase =
                flags["phase"] == "alternate" ? (run % 2 == 0 ? "same" : "half") : flags["phase"];
            if (!keepDir.empty()) {
                // The conditions of one run share this directory, which may therefore exist
                // already; create_directories accepts that.
                setup.keepDir = keepDir + "/run-" + std::to_string(run);
                std::filesystem::create_directories(setup.keepDir);
            }
            const playoutcheck::Result r = playoutcheck::Run(c, setup);
            std::printf("%s\n", playoutcheck::Describe(c, setup, r).c_str());
            if (!r.ran) {
                std::printf("  %s\n", r.error.c_str());
            }
            std::fflush(stdout);
            Summary &s = summaries[c.name];
            ++s.runs;
            s.passed += r.ran && r.passed ? 1 : 0;
            // r.ran has to be asked too: a Result that was never filled in has 0 holes and would
            // pass for a clean run.
            s.withoutHoles += r.ran && r.holes == 0 ? 1 : 0;
            s.holes += r.holes;
            s.longestHoleMs = std::max(s.longestHoleMs, r.longestHoleMs);
            // Too long and too short count alike: 20.000 s sent and 20.012 s played is a deviation
            // of 12 ms, as 19.988 s would be.
            s.worstDeviationMs =
                std::max(s.worstDeviationMs, std::fabs(r.playedSeconds - r.sentSeconds) * 1000.0);
            s.widestSpreadMs = std::max(s.widestSpreadMs, r.senderSpreadMs);
            s.lost += r.lostPackets;
            s.concealed += r.concealed;
            allPassed = allPassed && r.ran && r.passed;
        }
    }
    std::printf("\n| condition | runs | passed | runs with 0 holes | holes | longest hole ms | "
                "max length deviation ms | lost packets | concealed | widest sender spread ms |\n"
                "|---|---|---|---|---|---|---|---|---|---|\n");
    // Goes through chosen rather than the map, which would put the rows in alphabetical order.
    for (const playoutcheck::Condition &c : chosen) {
        const Summary &s = summaries[c.name];
        std::printf("| %s | %d | %d | %d | %d | %.1f | %.1f | %ld | %ld | %ld |\n", c.name.c_str(),
                    s.runs, s.passed, s.withoutHoles, s.holes, s.longestHoleMs, s.worstDeviationMs,
                    s.lost, s.concealed, s.widestSpreadMs);
    }
    return allPassed ? 0 : 1;
}
