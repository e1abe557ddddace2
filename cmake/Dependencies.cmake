# System libraries (Debian packages listed in scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
pkg_check_modules(UDEV REQUIRED IMPORTED_TARGET libudev)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
# Optional: the X11 active-window detector (automatic profile switching on X11).
pkg_check_modules(XCB QUIET IMPORTED_TARGET xcb)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)

if(MOUSECFG_BUILD_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
    # The tests read mousectl's JSON with a real parser (test-only dependency).
    find_package(nlohmann_json 3 REQUIRED)
endif()
if(MOUSECFG_BUILD_BENCH)
    find_package(benchmark QUIET)
endif()
if(MOUSECFG_BUILD_UI)
    # DBus: the desktop's services (the portal's light or dark preference).
    find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets DBus Test)
endif()
