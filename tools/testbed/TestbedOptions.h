#pragma once
// Command line of the testbed: which mouse, on which connections, in which state, and the
// command to run on the laid-out desk.

#include <string>
#include <vector>

namespace testbed {

struct TestbedOptions {
    std::string model;       // catalogue definition name; empty: the catalogue's first model
    bool cable = false;      // neither given: the cable when the model has one, else the receiver
    bool receiver = false;
    bool asleep = false;     // the mouse behind the receiver sleeps at start
    bool deny = false;       // the mouse's nodes exist but the user may not open them
    int unplugAfter = -1;    // the mouse's connection goes away when it has taken this many frames
    std::string control;     // a FIFO taking "remove", "add", "sleep", "wake", "dpi STAGE COUNT"
    std::string log;         // one line per event: O(pen), W(rite), R(ead) per node; C(ontrol)
    std::string state;       // keep the simulated firmware's state in this file (default: memory)
    std::string dataDir;     // catalogue folder (default: the programs' data folder)
    std::vector<std::string> command;
};

// False (with a message on standard error) when the arguments are wrong or ask for help.
bool ParseTestbedOptions(int argc, char** argv, TestbedOptions& options);

} // namespace testbed
