# The Windows program folder and its installer. Included last by the top-level
# CMakeLists.txt, so every program's target exists when it is read.

# Every executable carries the UTF-8 manifest (tests and build tools too: they open files by
# name as the programs do).
function(kavro_executables_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kavro_executables_in(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
kavro_executables_in(${PROJECT_SOURCE_DIR} kavro_windows_executables)
set(kavro_manifest_rc ${PROJECT_BINARY_DIR}/manifest.rc)
file(WRITE ${kavro_manifest_rc}.in
     "1 24 \"${CMAKE_CURRENT_LIST_DIR}/kavro.manifest\"\n")
configure_file(${kavro_manifest_rc}.in ${kavro_manifest_rc} COPYONLY)
foreach(t ${kavro_windows_executables})
  target_sources(${t} PRIVATE ${kavro_manifest_rc})
endforeach()

# The program folder, as `cmake --install` lays it out for the installer and the zip: the two
# programs, the DLLs and plugins they import (what windeployqt would copy), the C++ runtime's
# DLLs, the catalogues, the Moseley workbook, qt.conf and the licences.
set(kavro_windows_prefix ${KAVRO_WINDOWS_PREFIX})
install(TARGETS kavro kavro-cli RUNTIME DESTINATION .)
set(kavro_qt_dlls Core Gui Widgets PrintSupport Charts)
if(TARGET Qt6::Svg)
  list(APPEND kavro_qt_dlls Svg)
endif()
foreach(module ${kavro_qt_dlls})
  install(FILES ${kavro_windows_prefix}/bin/Qt6${module}.dll DESTINATION .)
endforeach()
# qwindows for the windows; qoffscreen for kavro-cli's pictures, drawn without a display.
install(FILES ${kavro_windows_prefix}/plugins/platforms/qwindows.dll
              ${kavro_windows_prefix}/plugins/platforms/qoffscreen.dll
        DESTINATION platforms)
install(FILES ${kavro_windows_prefix}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)
install(DIRECTORY ${kavro_windows_prefix}/plugins/imageformats/ DESTINATION imageformats
        FILES_MATCHING PATTERN "*.dll")
# zlib1.dll from Debian's libz-mingw-w64, for libzip and libxlsxwriter.
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll zlib1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                  OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  install(FILES ${runtime_path} DESTINATION .)
endforeach()
# Qt's own catalogues (buttons, file dialogs) from Debian's, the same Qt version.
install(FILES ${KAVRO_QM_FILES} DESTINATION translations)
foreach(code ${KAVRO_LANGUAGES})
  install(FILES /usr/share/qt6/translations/qtbase_${code}.qm DESTINATION translations
          OPTIONAL)
endforeach()
install(FILES ${KAVRO_MLAW} DESTINATION .)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/qt.conf DESTINATION .)
install(DIRECTORY ${kavro_windows_prefix}/licences/ DESTINATION licences)
install(FILES /usr/share/doc/libz-mingw-w64/copyright DESTINATION licences RENAME zlib.txt)
