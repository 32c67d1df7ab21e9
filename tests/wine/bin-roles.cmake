# The Windows build's program folder against the document that sends the user
# there: each DLL named with its role (tests/wine/bin_roles_check.cmake). A
# plain CMake script, run when the whole build is there; it needs no Wine.
add_test(NAME windows_bin_roles
  COMMAND ${CMAKE_COMMAND} -DBIN=${CMAKE_BINARY_DIR}/bin -DDOC=${CMAKE_SOURCE_DIR}/docs/windows-install.md
          -P ${CMAKE_CURRENT_LIST_DIR}/bin_roles_check.cmake)
set_tests_properties(windows_bin_roles PROPERTIES TIMEOUT 60)
