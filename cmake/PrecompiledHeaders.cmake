# Precompiled headers for the targets whose files all include the same large headers (Qt Widgets,
# GoogleTest). They cut the compile time of those targets to about a third on a cold build. With
# ccache the two do not mix well (a changed header misses every object anyway), so by default they
# are used only where ccache is not found, as on a fresh build machine.
if(MOUSECFG_CCACHE)
    set(_mousecfg_pch_default OFF)
else()
    set(_mousecfg_pch_default ON)
endif()
option(MOUSECFG_PRECOMPILED_HEADERS "Precompile the Qt and GoogleTest headers" ${_mousecfg_pch_default})

set(_mousecfg_pch_std <algorithm> <cstdint> <functional> <map> <memory> <optional> <string> <vector>)
set(_mousecfg_pch_qt <QtCore/QObject> <QtCore/QString> <QtCore/QTimer> <QtGui/QPainter>
    <QtWidgets/QWidget> <QtWidgets/QApplication>)
set(_mousecfg_pch_test <gtest/gtest.h> <gmock/gmock.h>)
set(_mousecfg_pch_qt_test <QtTest/QTest> <QtTest/QSignalSpy>)

# mousecfg_precompile_headers(target QT|TEST|QT_TEST)
function(mousecfg_precompile_headers target kind)
    if(NOT MOUSECFG_PRECOMPILED_HEADERS)
        return()
    endif()
    set(headers ${_mousecfg_pch_std})
    if(kind MATCHES "QT")
        list(APPEND headers ${_mousecfg_pch_qt})
    endif()
    if(kind MATCHES "TEST")
        list(APPEND headers ${_mousecfg_pch_test})
    endif()
    if(kind STREQUAL "QT_TEST")
        list(APPEND headers ${_mousecfg_pch_qt_test})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
    # GCC 12 reports std::string copies inlined from a precompiled <string> as out of bounds
    # (its known false positives, kept quiet when the header is read as a system header).
    # Builds without precompiled headers keep these warnings.
    if(kind MATCHES "TEST" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overread
                               -Wno-stringop-overflow)
    endif()
endfunction()
