# The programs of the Windows build's test (tests/windows/run builds them, in both builds): the key
# probe, which prints the keystrokes the desktop back end hands the game, and the check of a window's
# picture against a screen of the headless runner.
if(WIN32 AND TARGET kovra_sdl)
  # MinGW declares the POSIX localtime_r only on request.
  target_compile_definitions(kovra_sdl PRIVATE _POSIX_THREAD_SAFE_FUNCTIONS=200112L)
endif()
if(TARGET kovra_sdl)
  add_executable(kovra-key-probe EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/windows/programs/key_probe.cpp)
  target_link_libraries(kovra-key-probe PRIVATE kovra_sdl)
  set_target_properties(kovra-key-probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  if(WIN32)
    target_link_options(kovra-key-probe PRIVATE -static)
  endif()
endif()
if(NOT WIN32)
  add_executable(kovra-shot-check EXCLUDE_FROM_ALL
    ${CMAKE_SOURCE_DIR}/tests/windows/programs/shot_check.cpp)
  target_include_directories(kovra-shot-check PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  set_target_properties(kovra-shot-check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()
if(NOT WIN32 OR NOT TARGET kovra)
  return()
endif()

# The Windows release (script/windows), cross-built with MinGW-w64: one self-contained kovra.exe (SDL2,
# the C++ runtime and threads linked in statically, a GUI program with no console window, the game's
# icon, a high-DPI manifest and version details as resources) and the zip players download.
if(NOT KOVRA_WINDOWS_ICON OR NOT EXISTS "${KOVRA_WINDOWS_ICON}")
  message(FATAL_ERROR "KOVRA_WINDOWS_ICON must name the game's .ico file (script/windows makes it)")
endif()

set(KOVRA_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
set(KOVRA_WINDOWS_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(KOVRA_WINDOWS_MANIFEST ${KOVRA_WINDOWS_DIR}/kovra.manifest)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/kovra.manifest ${KOVRA_WINDOWS_MANIFEST} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/kovra.rc.in ${KOVRA_WINDOWS_DIR}/kovra.rc @ONLY)
set_property(SOURCE ${KOVRA_WINDOWS_DIR}/kovra.rc APPEND PROPERTY OBJECT_DEPENDS
             ${KOVRA_WINDOWS_ICON} ${KOVRA_WINDOWS_MANIFEST})

file(GLOB windows_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/windows/*.cpp)
target_sources(kovra PRIVATE ${windows_sources} ${KOVRA_WINDOWS_DIR}/kovra.rc)
set_target_properties(kovra PROPERTIES WIN32_EXECUTABLE ON)
# Everything static, so that kovra.exe needs no DLL beside it; stripped; no time stamp, so that the same
# sources give the same file.
target_link_options(kovra PRIVATE -static -s -Wl,--no-insert-timestamp)

# The zip: the program, the players' README and the licences, as text files with Windows line ends.
set(KOVRA_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/kovra-${PROJECT_VERSION}-windows-x86_64.zip)
set(zip_dir ${KOVRA_WINDOWS_DIR}/zip)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README.txt ${zip_dir}/README.txt @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${zip_dir}/LICENSE.txt COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/src/platform/fonts/LICENSES.md ${zip_dir}/FONT-LICENSES.txt COPYONLY)
find_program(ZIP_PROGRAM zip REQUIRED)
set(zip_files kovra.exe README.txt LICENSE.txt FONT-LICENSES.txt)
set(stamp_files)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  # The same sources give the same zip: every file dated at the sources' time.
  set(stamp_files COMMAND touch -d "@$ENV{SOURCE_DATE_EPOCH}" ${zip_files})
endif()
add_custom_command(OUTPUT ${KOVRA_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:kovra> ${zip_dir}/kovra.exe
  COMMAND ${CMAKE_COMMAND} -E rm -f ${KOVRA_WINDOWS_ZIP}
  ${stamp_files}
  COMMAND ${ZIP_PROGRAM} -q -X -9 ${KOVRA_WINDOWS_ZIP} kovra.exe
  COMMAND ${ZIP_PROGRAM} -q -X -9 -l ${KOVRA_WINDOWS_ZIP} README.txt LICENSE.txt FONT-LICENSES.txt
  WORKING_DIRECTORY ${zip_dir}
  DEPENDS kovra ${zip_dir}/README.txt ${zip_dir}/LICENSE.txt ${zip_dir}/FONT-LICENSES.txt
  VERBATIM)
add_custom_target(kovra_windows_zip ALL DEPENDS ${KOVRA_WINDOWS_ZIP})
