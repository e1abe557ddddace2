# Where `cmake --install` and the Debian package put each file: the GNU layout, plus the
# folders udev and the shells read. A folder given relative is taken below the install prefix
# (so `cmake --install build --prefix P` keeps everything inside P); an absolute one as it is.
include(GNUInstallDirs)

# The desktop entry's id (reverse DNS): names the desktop entry, the icons and the metainfo, and
# the program hands it to Qt so the desktop matches its windows to the entry.
set(MOUSECFG_APP_ID "org.mousecfg.configurator")

# A folder that pkg-config reports for a system package, made relative to the prefix: "/usr/"
# or "/" is dropped from its front ("/lib/udev" -> "lib/udev"). Empty when pkg-config has none.
function(mousecfg_pkg_folder out package variable)
    set(folder "")
    pkg_get_variable(reported ${package} ${variable})
    if(reported)
        string(REGEX REPLACE "^/(usr/)?" "" folder "${reported}")
    endif()
    set(${out} "${folder}" PARENT_SCOPE)
endfunction()

mousecfg_pkg_folder(udev_dir udev udevdir)
if(NOT udev_dir)
    set(udev_dir "lib/udev")
endif()
set(MOUSECFG_UDEV_RULES_DIR "${udev_dir}/rules.d" CACHE STRING
    "Folder of the udev rules (relative: below the install prefix)")
option(MOUSECFG_INSTALL_GROUP_RULE
    "Also install the rule giving the plugdev group the mice (for use over SSH)" OFF)

mousecfg_pkg_folder(bash_completion_dir bash-completion completionsdir)
if(NOT bash_completion_dir)
    set(bash_completion_dir "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")
endif()
set(MOUSECFG_BASH_COMPLETION_DIR "${bash_completion_dir}" CACHE STRING
    "Folder of the bash completions")
# Debian's zsh reads vendor-completions; other systems read site-functions.
if(EXISTS "/etc/debian_version")
    set(zsh_completion_dir "${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions")
else()
    set(zsh_completion_dir "${CMAKE_INSTALL_DATADIR}/zsh/site-functions")
endif()
set(MOUSECFG_ZSH_COMPLETION_DIR "${zsh_completion_dir}" CACHE STRING
    "Folder of the zsh completions")
set(MOUSECFG_FISH_COMPLETION_DIR "${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d" CACHE STRING
    "Folder of the fish completions")

# Where a program finds its data, relative to its own folder (see platform/Paths).
file(RELATIVE_PATH MOUSECFG_INSTALLED_DATA_DIR "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/mousecfg")

# Installs a program; Release builds install it stripped.
function(mousecfg_install_program target)
    install(TARGETS ${target} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
    if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$" AND CMAKE_STRIP)
        install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>\"
            RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR \"could not strip ${target}\")
        endif()")
    endif()
endfunction()

# Compresses `source` into the build folder as Debian ships manual pages and changelogs
# (gzip -9n: best compression, no name or time stamp, so the package is reproducible); sets
# `out` to the compressed file. Done at configure time, so any subset of targets can install.
function(mousecfg_gzipped out source)
    get_filename_component(name "${source}" NAME)
    set(compressed "${CMAKE_BINARY_DIR}/gzipped/${name}.gz")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/gzipped")
    execute_process(COMMAND gzip -9n -c "${source}" OUTPUT_FILE "${compressed}" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "could not compress ${source} (is gzip installed?)")
    endif()
    set(${out} "${compressed}" PARENT_SCOPE)
endfunction()

# The files beside the programs: data, udev rules, manual pages, completions, and for the
# desktop program its entry, icons and metainfo.
function(mousecfg_install_files)
    set(dist "${CMAKE_SOURCE_DIR}/dist")
    install(DIRECTORY "${CMAKE_SOURCE_DIR}/data/"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/mousecfg"
            PATTERN "udev" EXCLUDE)
    install(FILES "${CMAKE_SOURCE_DIR}/data/udev/70-mousecfg.rules"
            DESTINATION "${MOUSECFG_UDEV_RULES_DIR}")
    set(group_rule "${CMAKE_SOURCE_DIR}/data/udev/71-mousecfg-plugdev.rules")
    if(MOUSECFG_INSTALL_GROUP_RULE)
        install(FILES "${group_rule}" DESTINATION "${MOUSECFG_UDEV_RULES_DIR}")
    else()
        install(FILES "${group_rule}" DESTINATION "${CMAKE_INSTALL_DOCDIR}/examples")
    endif()

    install(FILES "${CMAKE_SOURCE_DIR}/docs/mousectl-json.md"
                  "${CMAKE_SOURCE_DIR}/docs/model-files.md"
                  "${CMAKE_SOURCE_DIR}/docs/recording-format.md"
            DESTINATION "${CMAKE_INSTALL_DOCDIR}")
    # The copyright (machine-readable format) and the changelog, where Debian policy wants them.
    mousecfg_gzipped(changelog "${dist}/debian/changelog")
    install(FILES "${dist}/debian/copyright" "${changelog}" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
    mousecfg_gzipped(mousectl_page "${dist}/man/mousectl.1")
    install(FILES "${mousectl_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
    install(FILES "${dist}/completions/mousectl.bash" RENAME mousectl
            DESTINATION "${MOUSECFG_BASH_COMPLETION_DIR}")
    install(FILES "${dist}/completions/_mousectl" DESTINATION "${MOUSECFG_ZSH_COMPLETION_DIR}")
    install(FILES "${dist}/completions/mousectl.fish"
            DESTINATION "${MOUSECFG_FISH_COMPLETION_DIR}")

    if(MOUSECFG_BUILD_UI)
        mousecfg_gzipped(mousecfg_page "${dist}/man/mousecfg.1")
        install(FILES "${mousecfg_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
        install(FILES "${dist}/${MOUSECFG_APP_ID}.desktop"
                DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
        install(FILES "${dist}/${MOUSECFG_APP_ID}.metainfo.xml"
                DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
        install(DIRECTORY "${dist}/icons/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
        # Automatic profiles on Wayland: the KWin script the program loads by path, and the
        # GNOME Shell extension users enable once.
        install(DIRECTORY "${dist}/kwin/" DESTINATION "${CMAKE_INSTALL_DATADIR}/mousecfg/kwin")
        # Both formats of the extension (GNOME Shell 43-44, and 45 on) under one uuid; the shell's
        # extension folder gets a link to the one the installed shell loads. The Debian package
        # leaves that link to its maintainer scripts (the shell may change after us), so it is
        # a component of its own that CPack does not take (cmake/Package.cmake).
        install(DIRECTORY "${dist}/gnome-shell/shell-43" "${dist}/gnome-shell/shell-45"
                DESTINATION "${CMAKE_INSTALL_DATADIR}/mousecfg/gnome-shell")
        install(PROGRAMS "${dist}/gnome-shell/select-extension"
                DESTINATION "${CMAKE_INSTALL_DATADIR}/mousecfg/gnome-shell")
        install(CODE "execute_process(COMMAND sh \"${dist}/gnome-shell/select-extension\"
                --share \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\"
            RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR \"could not link the GNOME Shell extension\")
        endif()" COMPONENT gnome_extension_link)
    endif()
endfunction()
