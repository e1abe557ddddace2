# Optimised builds get the hardening Debian builds its packages with (dpkg-buildflags):
# fortified libc calls, stack protector, read-only relocations bound at start, and
# position-independent programs. The sanitizer and fuzz builds bring their own instrumentation
# and stay unoptimised, so they are left as they are; a packager whose build already passes
# these flags (debhelper) can turn ours off.
option(MOUSECFG_HARDENING "Build optimised builds with the distribution's hardening flags" ON)
if(NOT MOUSECFG_HARDENING OR MOUSECFG_SANITIZE OR MOUSECFG_FUZZ)
    return()
endif()

set(mousecfg_hardened "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
# _FORTIFY_SOURCE needs the optimiser; undefine it first where a compiler already sets it.
add_compile_options("$<${mousecfg_hardened}:-U_FORTIFY_SOURCE>"
                    "$<${mousecfg_hardened}:-D_FORTIFY_SOURCE=2>"
                    "$<${mousecfg_hardened}:-fstack-protector-strong>")
add_link_options("$<${mousecfg_hardened}:LINKER:-z,relro,-z,now>")
# Stack clash protection, in Debian's flags from Debian 13 on; only where the compiler knows it.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-fstack-clash-protection MOUSECFG_HAS_STACK_CLASH_PROTECTION)
if(MOUSECFG_HAS_STACK_CLASH_PROTECTION)
    add_compile_options("$<${mousecfg_hardened}:-fstack-clash-protection>")
endif()

if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
