# Installing kavro and its Debian package. Included last by the top-level CMakeLists.txt, so
# the programs' targets (the desktop program and the Moseley template among them, where they
# are built) exist when it is read.
include(GNUInstallDirs)

set(KAVRO_APP_ID org.kavro.Kavro)
set(KAVRO_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
# udev reads its rules below /usr/lib, not below /usr/local: a local install that should take
# effect sets this to an absolute path (/etc/udev/rules.d).
set(KAVRO_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING "Where the udev rule is installed")

foreach(program kavro kavro-cli kavro-sim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${KAVRO_PACKAGING_DIR}/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

if(TARGET mlaw_template)
  install(FILES ${KAVRO_MLAW} DESTINATION ${CMAKE_INSTALL_DATADIR}/kavro)
endif()

# The windows' translations; Qt's own come from qt6-translations-l10n.
install(FILES ${KAVRO_QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/kavro/translations)

install(FILES ${KAVRO_PACKAGING_DIR}/${KAVRO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KAVRO_PACKAGING_DIR}/${KAVRO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KAVRO_PACKAGING_DIR}/60-kavro.rules DESTINATION ${KAVRO_UDEV_RULES_DIR})

# The icon: the drawing itself, and pictures of it for the sizes menus ask for.
install(FILES ${KAVRO_PACKAGING_DIR}/kavro.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${KAVRO_APP_ID}.svg)
find_program(RSVG_CONVERT rsvg-convert)
set(icon_pngs)
if(RSVG_CONVERT)
  foreach(size 16 24 32 48 64 128 256)
    set(png ${PROJECT_BINARY_DIR}/icons/${size}/${KAVRO_APP_ID}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${KAVRO_PACKAGING_DIR}/kavro.svg
      DEPENDS ${KAVRO_PACKAGING_DIR}/kavro.svg
      VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(WARNING "rsvg-convert not found (librsvg2-bin): the icon is installed as SVG only")
endif()
add_custom_target(kavro_icons ALL DEPENDS ${icon_pngs})

# ---- the Debian package (scripts/package)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The kavro developers <kavro@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "operator program for a teaching X-ray apparatus, with its simulator")
set(CPACK_PACKAGE_DESCRIPTION
    "kavro runs angle scans and scalar measurements on a teaching X-ray apparatus reached\n\
through an FTDI USB serial converter. kavro-cli does the same without windows;\n\
kavro-sim simulates the apparatus on a pseudo-terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The shared libraries' packages come from dpkg-shlibdeps; Qt's platform plugins (kavro's
# windows, kavro-cli's pictures drawn offscreen) are loaded at run time, so they are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
if(KAVRO_PYTHON_DEPENDS) # the Python module, for the python3 it was built against
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${KAVRO_PYTHON_DEPENDS}")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${KAVRO_PACKAGING_DIR}/debian/postinst
                                      ${KAVRO_PACKAGING_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
