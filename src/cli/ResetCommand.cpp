// reset: the factory reset of the mouse and of every profile.

#include "cli/CliOutput.h"
#include "cli/CliSession.h"
#include "cli/CommandTable.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>

int CmdReset(CommandContext& context, CliArgs& args) {
    args.End();
    CliSession& session = context.session;
    session.Connect();
    session.RequireAwake(args.Name()); // the mouse itself is reset, not only the store
    if (!context.options.yes && isatty(STDIN_FILENO)) {
        std::printf("Reset the mouse and every profile to the factory settings? [y/N] ");
        std::fflush(stdout);
        std::string answer;
        std::getline(std::cin, answer);
        if (answer != "y" && answer != "Y" && answer != "yes") {
            PrintText("Nothing was changed");
            return kExitOk;
        }
    }
    // Like the window: settings are read back from the mouse after the reset.
    session.Core().State().ForgetSettingsRead();
    if (!session.RunDeviceTask(kTaskFactoryReset, true)) {
        throw CliError(args.Name() +
                           ": the mouse did not accept the factory reset; check the connection and "
                           "run it again",
                       kExitFailed);
    }
    PrintText("The mouse and every profile are back to the factory settings");
    return kExitOk;
}
