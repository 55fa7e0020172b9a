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
