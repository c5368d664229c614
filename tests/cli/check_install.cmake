# Installs the build into a fresh prefix and checks that every installed piece is where the
# desktop looks for it. Run as: cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(f
        bin/ramifex
        share/applications/ramifex.desktop
        share/icons/hicolor/scalable/apps/ramifex.svg
        share/icons/hicolor/scalable/mimetypes/application-x-ramifex.svg
        share/mime/packages/ramifex.xml
        share/ramifex/help
        share/ramifex/img)
    if(NOT EXISTS "${PREFIX}/${f}")
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()
if(EXISTS "${PREFIX}/share/ramifex/img/.keep" OR EXISTS "${PREFIX}/share/ramifex/help/.keep")
    message(FATAL_ERROR "placeholder files installed")
endif()
# The install refreshes the prefix's file-type database, which then knows the map files.
find_program(update_mime update-mime-database)
if(NOT update_mime)
    message(FATAL_ERROR "update-mime-database is needed to check the file type: install shared-mime-info")
endif()
file(READ "${PREFIX}/share/mime/globs2" globs)
if(NOT globs MATCHES "application/x-ramifex:\\*\\.rfx")
    message(FATAL_ERROR "the file-type database of the prefix does not know *.rfx")
endif()
