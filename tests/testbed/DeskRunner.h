#pragma once
// Runs mousectl on the testbed's desk (tools/testbed) in a fresh temporary home, and reads the
// testbed's log of what reached each node.

#include "cli/CliRunner.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef MOUSECFG_HAVE_TESTBED
#define SKIP_WITHOUT_TESTBED() (void)0
#else
#define SKIP_WITHOUT_TESTBED() GTEST_SKIP() << "umockdev is not installed (libumockdev-dev umockdev): no testbed"
#endif

// One line of the testbed's log: kind O(pen), W(rite), R(ead) or C(ontrol), the node, the bytes.
struct NodeEvent {
    char kind = 0;
    std::string node;
    std::string bytes; // hex as logged, " 00 10 ..."
};

class Desk {
public:
    // Desk options (--model, --receiver...) for the runs that follow.
    std::vector<std::string> options;

    // mousectl WORDS on the desk; the log of this run only.
    RunResult Run(const std::vector<std::string>& words) {
        std::filesystem::remove(LogPath());
        std::vector<std::string> all = options;
        all.insert(all.end(), {"--log", LogPath(), "--state", home.File("desk.state"), "--", REAL_MOUSECTL});
        all.insert(all.end(), words.begin(), words.end());
        return home.Run(all);
    }
    // mousectl --simulate WORDS (no desk involved: the testbed only starts it).
    RunResult Simulated(const std::vector<std::string>& words) {
        std::vector<std::string> all = {"--", REAL_MOUSECTL, "--simulate"};
        all.insert(all.end(), words.begin(), words.end());
        return home.Run(all);
    }

    std::vector<NodeEvent> Log() const {
        std::vector<NodeEvent> events;
        std::istringstream lines(ReadText(LogPath()));
        for (std::string line; std::getline(lines, line);) {
            if (line.size() < 3 || line[1] != ' ') {
                continue;
            }
            NodeEvent event;
            event.kind = line[0];
            const std::size_t space = line.find(' ', 2);
            event.node = line.substr(2, space == std::string::npos ? std::string::npos : space - 2);
            event.bytes = space == std::string::npos ? "" : line.substr(space);
            events.push_back(event);
        }
        return events;
    }
    // Nodes that saw an event of this kind.
    std::set<std::string> NodesWith(char kind) const {
        std::set<std::string> nodes;
        for (const NodeEvent& event : Log()) {
            if (event.kind == kind) {
                nodes.insert(event.node);
            }
        }
        return nodes;
    }
    std::string LogPath() const { return home.File("desk.log"); }

    CliHome home;
};
