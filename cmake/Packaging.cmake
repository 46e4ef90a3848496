# Installing the game like real software: the binary, a desktop entry, icons made from the title
# artwork, the manual page, the licence and font credits, and a Debian package through CPack.
include(GNUInstallDirs)

set(KOVRA_PKG_DIR ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${KOVRA_PKG_DIR})

# The manual page and the changelog carry the version; Debian wants both compressed.
configure_file(${CMAKE_SOURCE_DIR}/packaging/kovra.6 ${KOVRA_PKG_DIR}/kovra.6 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${KOVRA_PKG_DIR}/changelog @ONLY)
find_program(GZIP_PROGRAM gzip)
foreach(f kovra.6 changelog)
  add_custom_command(OUTPUT ${KOVRA_PKG_DIR}/${f}.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${KOVRA_PKG_DIR}/${f} > ${KOVRA_PKG_DIR}/${f}.gz
    DEPENDS ${KOVRA_PKG_DIR}/${f} VERBATIM)
endforeach()

# The icons: a screenshot of the title by the headless runner, cut and scaled by kovra-icon.
set(KOVRA_ICON_SIZES 16 32 48 64 128 256)
set(icon_outputs)
set(icon_args)
foreach(size IN LISTS KOVRA_ICON_SIZES)
  list(APPEND icon_outputs ${KOVRA_PKG_DIR}/icon-${size}.png)
  list(APPEND icon_args ${size} ${KOVRA_PKG_DIR}/icon-${size}.png)
endforeach()
if(PNG_FOUND)
  add_executable(kovra-icon tools/kovra_icon/main.cpp)
  target_link_libraries(kovra-icon PRIVATE PNG::PNG)
  add_custom_command(OUTPUT ${KOVRA_PKG_DIR}/title.pgm
    COMMAND $<TARGET_FILE:kovra-run> --keys ${CMAKE_SOURCE_DIR}/packaging/icon.keys
            --shot wait:1:${KOVRA_PKG_DIR}/title.pgm > ${KOVRA_PKG_DIR}/title-run.log
    DEPENDS kovra-run ${CMAKE_SOURCE_DIR}/packaging/icon.keys VERBATIM)
  add_custom_command(OUTPUT ${icon_outputs}
    COMMAND $<TARGET_FILE:kovra-icon> ${KOVRA_PKG_DIR}/title.pgm ${icon_args}
    DEPENDS kovra-icon ${KOVRA_PKG_DIR}/title.pgm VERBATIM)
else()
  message(STATUS "libpng not found: no icons are made, and cmake --install and the package leave "
                 "them out (Debian: libpng-dev)")
  set(icon_outputs)
endif()
# The ordinary build makes them, so that `cmake --install` after `cmake --build` finds them (a
# cross build cannot run its own runner, and leaves them to the host's build).
if(CMAKE_CROSSCOMPILING)
  set(package_files_all)
else()
  set(package_files_all ALL)
endif()
add_custom_target(kovra_package_files ${package_files_all}
  DEPENDS ${KOVRA_PKG_DIR}/kovra.6.gz ${KOVRA_PKG_DIR}/changelog.gz ${icon_outputs})

if(TARGET kovra)
  # The made files come from the build: in a tree where only the game was built (script/play) the
  # install says what to run, before it has installed anything.
  set(made_files ${KOVRA_PKG_DIR}/kovra.6.gz ${KOVRA_PKG_DIR}/changelog.gz ${icon_outputs})
  install(CODE "
    set(made_files \"${made_files}\")
    foreach(f IN LISTS made_files)
      if(NOT EXISTS \"\${f}\")
        message(\"\${f} is made by the build: run `cmake --build ${CMAKE_BINARY_DIR}` before installing\")
        message(FATAL_ERROR \"nothing was installed\")
      endif()
    endforeach()" COMPONENT data)
  # `cmake --install` puts the game in bin/; the Debian package puts it in games/, where Debian keeps
  # its games (and /usr/games is on every Debian user's PATH).
  install(TARGETS kovra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT bin)
  install(TARGETS kovra RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/kovra.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT data)
  # The replays' file type, which the desktop entry opens: a double-click on a replay watches it.
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/kovra-replay.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME kovra.xml COMPONENT data)
  if(icon_outputs)
    foreach(size IN LISTS KOVRA_ICON_SIZES)
      install(FILES ${KOVRA_PKG_DIR}/icon-${size}.png
              DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
              RENAME kovra.png COMPONENT data)
    endforeach()
  endif()
  install(FILES ${KOVRA_PKG_DIR}/kovra.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT data)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${KOVRA_PKG_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kovra COMPONENT data)
  file(GLOB font_credits ${CMAKE_SOURCE_DIR}/src/platform/fonts/*.md)
  if(font_credits)
    install(FILES ${font_credits} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kovra/fonts COMPONENT data)
  endif()
endif()

# The Debian package. Installing (and so CPack) builds nothing: script/package and the package test
# build what the package holds, and CPack's own build step would otherwise build every test and
# benchmark of the tree, one at a time.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kovra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kovra developers")
set(CPACK_PACKAGE_CONTACT "Kovra developers <kovra@packages.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time space combat in a cargo freighter")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Kovra is a single-player, real-time space-combat game. You fly a cargo
freighter whose communications laser has been turned into a weapon across
the ten sectors of the Small Magellanic Cloud, burn triads of K'frelish ships
with the laser aimed by a crosshair, warp between locations, refuel at each
gate and watch six gauges. It shows a 640x350, 16-colour picture in its own
window and plays speaker tones.")
# One package of the game's files, with the binary in games/.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL data debian)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)

# The package's own test, in the ordinary build only (it builds and unpacks the package).
if(KOVRA_TESTS AND NOT KOVRA_SANITIZE AND TARGET kovra)
  add_test(NAME package.debian
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/package_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  set_tests_properties(package.debian PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE LABELS package)
  # script/play's build on a new folder with googletest and Google Benchmark hidden, then a plain
  # build and `cmake --install` of that folder.
  add_test(NAME setup.play_build
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/play_build_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  add_test(NAME setup.install
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/install_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  set_tests_properties(setup.play_build PROPERTIES TIMEOUT 600 FIXTURES_SETUP setup_play_tree LABELS package)
  set_tests_properties(setup.install PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED setup_play_tree LABELS package)
endif()
