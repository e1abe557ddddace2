// Several mousectl runs at once on one simulated mouse: each holds the mouse for its exchange
// sequences, so none interleaves frames or loses another's change. Every process sets its own
// value over and over; at the end the store and the mouse hold each process's last value.

#include "cli/CliRunner.h"
#include "device/DpiCodec.h"

#include <fcntl.h>
#include <regex>

namespace {

constexpr int kProcesses = 8;
constexpr int kStageProcesses = 6; // one per DPI stage; the other two set a colour and a time
#ifdef MOUSECFG_SANITIZED_BUILD
constexpr int kRounds = 12; // the same race, fewer rounds: each run is many times slower
#else
constexpr int kRounds = 50;
#endif

int StageDpi(int process, int round) {
    return 400 + 100 * ((round * 7 + process * 3) % 40);
}
int Colour(int round) {
    return 0x102030 + round * 0x010101;
}
int Response(int round) {
    return 4 + round % 17;
}

std::vector<std::string> Words(int process, int round) {
    if (process < kStageProcesses) {
        return {"dpi", "set", std::to_string(process + 1),
                std::to_string(StageDpi(process, round))};
    }
    if (process == kStageProcesses) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06X", Colour(round));
        return {"dpi", "colour", "1", hex};
    }
    return {"response", std::to_string(Response(round))};
}

// One process: its rounds one after the other; the exit status counts the failed runs.
[[noreturn]] void RunRounds(const CliHome& home, int process) {
    int failed = 0;
    for (int round = 0; round < kRounds; ++round) {
        const pid_t child = fork();
        if (child == 0) {
            setenv("HOME", home.File("home").c_str(), 1);
            setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", home.File("run").c_str(), 1);
            setenv("MOUSECFG_DATA_DIR", MOUSECFG_TEST_DATA_DIR, 1);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            std::vector<std::string> words = Words(process, round);
            words.insert(words.begin(), "--simulate");
            std::vector<char*> argv{const_cast<char*>(MOUSECTL_BINARY)};
            for (std::string& word : words) {
                argv.push_back(word.data());
            }
            argv.push_back(nullptr);
            execv(MOUSECTL_BINARY, argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        failed += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
    }
    _exit(std::min(failed, 100));
}

int JsonInt(const std::string& json, const std::string& name) {
    const std::size_t at = json.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::stoi(json.substr(at + name.size() + 3));
}

TEST(CliParallel, EachProcessEndsWithItsLastValueInTheStoreAndOnTheMouse) {
    CliHome home;
    EXPECT_RUN_OK(home.Sim({"show"})); // the store and the mouse exist before the race

    std::vector<pid_t> processes;
    for (int process = 0; process < kProcesses; ++process) {
        const pid_t pid = fork();
        if (pid == 0) {
            RunRounds(home, process);
        }
        processes.push_back(pid);
    }
    for (pid_t pid : processes) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "failed runs: " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }

    const RunResult shown = home.Sim({"--trace", "--json", "show"});
    EXPECT_RUN_OK(shown);
    const int last = kRounds - 1;
    std::vector<int> expected;
    for (int stage = 0; stage < kStageProcesses; ++stage) {
        expected.push_back(StageDpi(stage, last));
    }
    std::vector<int> stages;
    std::string firstColour;
    const std::regex stageEntry(R"re("stage":\d+,"dpi":(\d+),"colour":"([0-9A-F]{6})")re");
    for (std::sregex_iterator it(shown.out.begin(), shown.out.end(), stageEntry), end; it != end;
         ++it) {
        stages.push_back(std::stoi((*it)[1]));
        firstColour = firstColour.empty() ? (*it)[2].str() : firstColour;
    }
    EXPECT_EQ(stages, expected);
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", Colour(last));
    EXPECT_EQ(firstColour, colour);
    EXPECT_EQ(JsonInt(shown.out, "response_ms"), Response(last)) << shown.out;

    // The mouse reports the same: its DPI stages read back (0x13) in the sensor's units.
    const int sensor = JsonInt(home.Sim({"--json", "info"}).out, "sensor");
    const std::vector<std::string> reads = shown.ErrLines("R 13");
    ASSERT_EQ(reads.size(), 1u) << shown.err;
    const std::vector<int> reply = TraceBytes(reads[0]);
    constexpr int kStageOffsets[] = {7, 9, 13, 17, 21, 25};
    for (int stage = 0; stage < kStageProcesses; ++stage) {
        const int at = kStageOffsets[stage];
        EXPECT_EQ(reply.at(at) | (reply.at(at + 1) << 8), EncodeDpi(sensor, StageDpi(stage, last)))
            << "stage " << stage + 1;
    }
}

} // namespace
