#pragma once
// The worker's task codes. Codes 7, 14 to 17, 19, 21, 22 and 25 are not used.

enum DeviceTask : int {
    kTaskScanAndRefresh = 1,    // start-up: rescan, select, full refresh
    kTaskDeviceArrival = 2,     // a catalogue interface arrived: as 1, 1 ms before the refresh
    kTaskDeviceRemoval = 3,     // a catalogue interface went away
    kTaskSelectWireless = 4,    // the user selected a mouse on its receiver
    kTaskWriteEverything = 5,   // a profile became current or was imported
    kTaskWriteButtons = 6,      // button table, after the macros its buttons play
    kTaskWriteLighting = 8,
    kTaskWriteDpiStages = 9,
    kTaskWriteDpiColours = 10,
    kTaskWriteReportRate = 11,
    kTaskWriteAdvanced = 12,    // lift-off distance and sensor options
    kTaskWritePower = 13,       // sleep, motion options, button response time
    kTaskRestoreDpiDefaults = 18,
    kTaskFactoryReset = 20,
    kTaskCheckSoftware = 23,
    kTaskCheckFirmware = 24,
    kTaskDownloadSoftware = 26,
    kTaskUpgradeFirmware = 27,
};
