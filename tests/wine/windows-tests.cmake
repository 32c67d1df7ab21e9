# The Windows build of the tests: Windows programs linked statically against a
# GoogleTest built here with mingw-w64, run by CTest under wine64 in a private,
# headless Wine prefix inside the build directory.

# GoogleTest from its Debian source package, built with this toolchain.
set(VDLX_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${VDLX_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(t gtest gtest_main)
  # GoogleTest's own sources are not held to the project's warning set.
  target_compile_options(${t} PRIVATE -w)
endforeach()

# Wine: the wrapper that CTest runs every test program through.
find_program(VDLX_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VDLX_WINE NAMES wine64 wine REQUIRED)
get_filename_component(wine_dir ${VDLX_WINE} DIRECTORY)
find_program(VDLX_WINESERVER NAMES wineserver PATHS ${wine_dir} NO_DEFAULT_PATH)
find_program(VDLX_WINESERVER NAMES wineserver REQUIRED)
set(VDLX_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix of the tests")
set(VDLX_WINE_DISPLAY_FILE ${CMAKE_BINARY_DIR}/wine-display)
# The windowed tests run in this many lanes side by side, each lane with a
# prefix and a display of its own (see the end of this file). A lane's
# program mostly waits on Wine and the display and takes about half a
# processor; by default a lane for every two processors this machine gives
# the build (nproc, so a CPU-limited run counts what it has), at least two,
# at most four.
execute_process(COMMAND nproc OUTPUT_VARIABLE vdlx_processors OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE vdlx_nproc_status)
if(NOT vdlx_nproc_status EQUAL 0 OR NOT vdlx_processors MATCHES "^[0-9]+$")
  set(vdlx_processors 4)
endif()
math(EXPR vdlx_default_lanes "${vdlx_processors} / 2")
if(vdlx_default_lanes LESS 2)
  set(vdlx_default_lanes 2)
elseif(vdlx_default_lanes GREATER 4)
  set(vdlx_default_lanes 4)
endif()
set(VDLX_WINE_LANES ${vdlx_default_lanes} CACHE STRING "Lanes of the windowed Wine tests")
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(VDLX_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run.sh)
# The test programs run through it as every test program runs (VDLX_GTEST_RUN):
# one that ends before its tests are over fails.
set(VDLX_WINE_TEST_RUN ${VDLX_GTEST_RUN} ${VDLX_WINE_RUN})
# The tests' virtual X display: wine-display.sh starts Xvfb and records its
# display in the file below, which wine-run.sh reads; CTest runs its start and
# stop as the fixture every Wine test requires.
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-display.sh.in ${CMAKE_BINARY_DIR}/wine-display.sh @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
add_test(NAME wine_display_start COMMAND ${CMAKE_BINARY_DIR}/wine-display.sh start)
add_test(NAME wine_display_stop COMMAND ${CMAKE_BINARY_DIR}/wine-display.sh stop)
set_tests_properties(wine_display_start PROPERTIES FIXTURES_SETUP wine_display TIMEOUT 120)
set_tests_properties(wine_display_stop PROPERTIES FIXTURES_CLEANUP wine_display TIMEOUT 120)

set(VDLX_FIXTURES_DIR ${CMAKE_SOURCE_DIR}/fixtures)

add_library(testsupport STATIC support/scratch_fixture.cpp support/scratch_fixture_windows.cpp
  support/printer_fixture.cpp support/printer_fixture_windows.cpp)
target_link_libraries(testsupport PUBLIC gtest winspool)
target_include_directories(testsupport PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(testsupport PUBLIC UNICODE _UNICODE _WIN32_WINNT=0x0A00 WINVER=0x0A00
  VDLX_FIXTURES_DIR="${VDLX_FIXTURES_DIR}" VDLX_BIN_DIR="${CMAKE_BINARY_DIR}/bin")

# The long windowed programs run as several CTest entries, each a share of the
# program's cases (a GoogleTest filter), so no entry runs for long, a hung
# case is reported within its own entry's timeout and the lanes (end of this
# file) can be balanced. vdlx_wine_shares_PROGRAM lists its entries as
# NAME=FILTER; the entry PROGRAM.NAME runs the cases FILTER names (positive
# patterns only). The last entry is written NAME= and runs every case the
# others do not name, so a case added to the program is never left out.
set(vdlx_wine_shares_wine_ui_reopen_ui_test
  office=OfficeReopening.EveryDialog*
  office_alone=OfficeReopening.EachDialogClosedWithOkAloneChangesNoByte
  office_other=OfficeReopening.EachDialogClosedWithOkAloneChangesNoByteAfterOtherValues
  fuller_mm=Reopening.EveryDialogClosedWithOkChangesNoByteInMillimetres
  fuller_in=Reopening.EveryDialogClosedWithOkChangesNoByteInInches
  fuller_alone_basic=Pages/EachRoadReopening.EachDialogClosedWithOkAloneChangesNoByte/Basic
  fuller_alone_layout=Pages/EachRoadReopening.EachDialogClosedWithOkAloneChangesNoByte/LayoutAndFinishing
  fuller_alone_covers=Pages/EachRoadReopening.EachDialogClosedWithOkAloneChangesNoByte/CoversAndQuality
  fuller_other_basic=Pages/EachRoadReopening.EachDialogClosedWithOkAloneChangesNoByteAfterOtherValues/Basic
  fuller_other_layout=Pages/EachRoadReopening.EachDialogClosedWithOkAloneChangesNoByteAfterOtherValues/LayoutAndFinishing
  fuller_other_covers=Pages/EachRoadReopening.EachDialogClosedWithOkAloneChangesNoByteAfterOtherValues/CoversAndQuality
  typed_mm=Sizes/TypedSizeReopening.*/mm_*
  typed_in=Sizes/TypedSizeReopening.*/in_*
  rest=)
set(vdlx_wine_shares_wine_ui_number_ranges_ui_test
  copies=NumberRangesUi.CopiesAndScale*
  office_copies=OfficeNumberRangesUi.CopiesAndScale*
  stamp=*.TheTextStampSize*
  rest=)
set(vdlx_wine_shares_wine_ui_quality_size_ui_test
  custom_size=*.ACustomSize*
  colour=*.TheColour*:*.AUserSet*:*.ADeliveredSets*
  empty_rows=Roads/EmptyQualityRow.*
  rest=)
set(vdlx_wine_shares_wine_ui_feature_dialogs_ui_test
  size_buttons=Pages/FeatureDialogs.*/customsize*:Pages/FeatureDialogs.*/margins:Pages/FeatureDialogs.*/unitof*
  more_buttons=Pages/FeatureDialogs.*/perfectbinding:Pages/FeatureDialogs.*/colourmatching:Pages/FeatureDialogs.*/addcolourprofile:Pages/FeatureDialogs.*/authentication:Pages/FeatureDialogs.*/usercode
  confirmations=*.TheUserCode*:*.TheAuthentication*:*.TheNetworkKey*
  rest=)
set(vdlx_wine_shares_wine_ui_screenshots
  sheets=*.EveryPage:*.ConflictMessage:*.SubDialog:*.PresetMaintenanceSummary:*.OptionsDialog:*.PrinterPropertiesPages:*.NumericEdits
  dialogs=*.HintPopup:*.StampDialog:*.PagePreview
  pictures=*.ChapterDialog:*.CoverDialog:*.QualitySetAndColourBalance:*.ImageStampDialog
  feature_dialogs=*.FeatureDialogs
  rest=)
set(vdlx_wine_shares_wine_ui_printer_settings_ui_test
  roads=Roads/PrinterConfiguration.*
  rest=)
set(vdlx_wine_shares_wine_ui_preferences_test
  sheet=*.OpensAndCancel*:*.TheDriverAnswers*:*.CancelAfterApply*:*.CancelWrites*:*.OkReturns*:*.EveryPageOpens:*.ThePictureLists*:*.EveryControlShows*
  rest=)

# Adds program NAME (a target) as one CTest entry, or as its shares, each
# with the TIMEOUT, the RESOURCE_LOCKs and the ENVIRONMENT given.
function(vdlx_wine_program_test name)
  cmake_parse_arguments(arg "" "TIMEOUT;ENVIRONMENT" "RESOURCE_LOCK" ${ARGN})
  set(entries "")
  if(NOT DEFINED vdlx_wine_shares_${name})
    add_test(NAME ${name} COMMAND ${name})
    list(APPEND entries ${name})
  endif()
  set(named "")
  set(last "")
  foreach(share ${vdlx_wine_shares_${name}})
    if(last)
      message(FATAL_ERROR "${name}: the entry of the other cases (${last}=) must come last")
    endif()
    string(FIND "${share}" "=" at)
    string(SUBSTRING "${share}" 0 ${at} entry)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${share}" ${at} -1 filter)
    if(filter STREQUAL "")
      set(last ${entry})
      string(JOIN ":" others ${named})
      set(filter "-${others}")
    else()
      list(APPEND named "${filter}")
    endif()
    add_test(NAME ${name}.${entry} COMMAND ${name} --gtest_filter=${filter})
    list(APPEND entries ${name}.${entry})
  endforeach()
  if(DEFINED vdlx_wine_shares_${name} AND NOT last)
    message(FATAL_ERROR "${name}: no entry runs the cases its other entries do not name")
  endif()
  set_tests_properties(${entries} PROPERTIES TIMEOUT ${arg_TIMEOUT} RESOURCE_LOCK "${arg_RESOURCE_LOCK}")
  if(arg_ENVIRONMENT)
    set_tests_properties(${entries} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
endfunction()

# The portable tests as Windows programs, one per test source, each run whole
# as one CTest test (a Wine start costs about a second, many on a busy
# machine; the GoogleTest output lists every test and every skip). The tests
# that install printers share Wine's one spooler, so their programs never run
# at the same time.
function(vdlx_wine_tests)
  cmake_parse_arguments(arg "" "LOCK" "SOURCES;LIBRARIES" ${ARGN})
  foreach(f ${arg_SOURCES})
    get_filename_component(stem ${f} NAME_WE)
    set(name wine_${stem})
    add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} testsupport gtest_main)
    # Static C and C++ runtimes, so Wine needs no mingw-w64 DLL beside the program.
    target_link_options(${name} PRIVATE -static)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${VDLX_WINE_TEST_RUN}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
    if(arg_LOCK)
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${arg_LOCK})
    endif()
  endforeach()
endfunction()

# wine-run.sh hands a program's output to CTest until the program ends, not
# until every process that inherited it (Wine's services, its desktop
# process) has ended: a program that leaves such a process behind.
add_executable(wine_held_output ${CMAKE_CURRENT_LIST_DIR}/held_output.cpp)
target_link_libraries(wine_held_output PRIVATE shell32)
target_link_options(wine_held_output PRIVATE -static)
add_test(NAME wine_held_output COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/held_output_test.sh ${VDLX_WINE_RUN}
  $<TARGET_FILE:wine_held_output>)
set_tests_properties(wine_held_output PROPERTIES TIMEOUT 300)

# A program that fails before printing anything is started once more, once.
add_test(NAME wine_run_silent_failure COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/silent_failure_test.sh ${VDLX_WINE_RUN})
set_tests_properties(wine_run_silent_failure PROPERTIES TIMEOUT 120)

# A share whose case ends the process with status 0 fails under Wine as on
# Linux (GoogleTest's premature-exit file, handed on by wine-run.sh).
add_executable(wine_early_exit_probe ${CMAKE_SOURCE_DIR}/tests/support/early_exit_probe.cpp)
target_link_libraries(wine_early_exit_probe PRIVATE gtest_main)
target_link_options(wine_early_exit_probe PRIVATE -static)
add_test(NAME wine_test_runner_share_ending_early_fails
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/support/early_exit_test.sh $<TARGET_FILE:wine_early_exit_probe> ${VDLX_WINE_RUN})
set_tests_properties(wine_test_runner_share_ending_early_fails PROPERTIES TIMEOUT 300)

vdlx_wine_tests(SOURCES ${VDLX_PORTABLE_PLATFORM_TESTS})
vdlx_wine_tests(LOCK wine-spooler SOURCES ${VDLX_PORTABLE_SPOOLER_TESTS})

# The user-interface engine's tests that need windows (tests/wine-ui): each
# program is linked with Ostrel's code library (its code without the module
# entry) and the core, and runs under Wine like the portable tests. Every source of the
# folder is one program.
file(GLOB VDLX_WINE_UI_TESTS CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/wine-ui/*.cpp)
# The printing-preferences harness and its programs, and the engine's tests
# with resource libraries of their own, are built below.
list(FILTER VDLX_WINE_UI_TESTS EXCLUDE REGEX
  "wine-ui/(preferences_harness|preferences_test|chapter_entry_ui_test|display_test|harness_test|screenshots|message_box_answer|rule_acceptance_test|file_dialog_test|dialog_proc_test|page_refresh_test|choice_kinds_ui_test|control_window_test|choice_sheet_test|preset_list_test|quality_size_ui_test|conflict_sheet_test|control_hints_ui_test|picture_drawing_test|device_sheet_test|settings_summary_ui_test|summary_labels_ui_test|preview_ui_test|dependent_controls_ui_test|feature_dialogs_ui_test|printer_settings_ui_test|keyboard_values_ui_test|number_ranges_ui_test|reopen_ui_test)\\.cpp$")
if(VDLX_WINE_UI_TESTS)
  vdlx_wine_tests(LOCK wine-display SOURCES ${VDLX_WINE_UI_TESTS} LIBRARIES ostrel_code)
endif()

# The sample printer's resource library, compiled from the same script as on
# Linux into a resource-only DLL beside the test programs; the tests that
# install the sample printer copy it into the printer-driver directory.
include(${CMAKE_SOURCE_DIR}/cmake/resources.cmake)
file(GLOB VDLX_PICTURE_FILES CONFIGURE_DEPENDS ${VDLX_FIXTURES_DIR}/resources/pictures/ui/*.bmp)
vdlx_resource_library(Dalvexus ${VDLX_FIXTURES_DIR}/resources/core/Dalvexus.rc OUTPUT_NAME Dalvexus.dll
  DEPENDS ${VDLX_FIXTURES_DIR}/resources/core/VxCoreus.rc ${VDLX_FIXTURES_DIR}/resources/core/pages.rc
  ${VDLX_FIXTURES_DIR}/resources/core/pictures.rc ${VDLX_PICTURE_FILES})
# The sample driver's second resource library: the pictures of its ranges.
vdlx_resource_library(DalvCxXX ${VDLX_FIXTURES_DIR}/resources/second/DalvCxXX.rc OUTPUT_NAME DalvCxXX.dll
  DEPENDS ${VDLX_PICTURE_FILES})
get_property(vdlx_modules GLOBAL PROPERTY VDLX_DRIVER_MODULES)
foreach(f ${VDLX_PORTABLE_SPOOLER_TESTS})
  get_filename_component(stem ${f} NAME_WE)
  add_dependencies(wine_${stem} Dalvexus DalvCxXX ${vdlx_modules})
endforeach()

# The load test of the driver modules (tests/windows) runs with them.
if(TARGET vdlx_load_test)
  set_target_properties(vdlx_load_test PROPERTIES CROSSCOMPILING_EMULATOR "${VDLX_WINE_TEST_RUN}")
  add_test(NAME wine_load_test COMMAND vdlx_load_test)
  set_tests_properties(wine_load_test PROPERTIES TIMEOUT 300)
endif()

# The application interface's outside program in C as a Windows program,
# and the test that runs it on the sample printer installed in Wine's
# spooler (it loads the build's Vimbar.dll beside it).
add_executable(vdlx_api_c_program ${CMAKE_CURRENT_SOURCE_DIR}/exclude/c_program/api_round_trip.c)
target_include_directories(vdlx_api_c_program PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(vdlx_api_c_program PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_link_options(vdlx_api_c_program PRIVATE -static)
add_executable(wine_c_program_test ${CMAKE_CURRENT_SOURCE_DIR}/wine/c_program_test.cpp)
target_link_libraries(wine_c_program_test PRIVATE testsupport gtest_main)
target_link_options(wine_c_program_test PRIVATE -static)
set_target_properties(wine_c_program_test PROPERTIES CROSSCOMPILING_EMULATOR "${VDLX_WINE_TEST_RUN}")
add_dependencies(wine_c_program_test vdlx_api_c_program Dalvexus DalvCxXX ${vdlx_modules})
add_test(NAME wine_c_program_test COMMAND wine_c_program_test)
set_tests_properties(wine_c_program_test PROPERTIES TIMEOUT 300 RESOURCE_LOCK wine-spooler)

# The printing-preferences tests (tests/wine-ui): Windows programs only, on
# the tests' virtual X display, through the harness that opens the sample
# printer's preferences as an application does. They install the sample
# printer and give the display real input, so they hold the spooler lock.
set(VDLX_WINE_PREFERENCES_TESTS
  display_test.cpp
  harness_test.cpp
  preferences_test.cpp
  choice_sheet_test.cpp
  conflict_sheet_test.cpp
  device_sheet_test.cpp
  preview_ui_test.cpp
  dependent_controls_ui_test.cpp
  feature_dialogs_ui_test.cpp
  printer_settings_ui_test.cpp
  keyboard_values_ui_test.cpp
  number_ranges_ui_test.cpp
  reopen_ui_test.cpp
)
add_library(wine_ui_harness STATIC ${CMAKE_SOURCE_DIR}/tests/wine-ui/preferences_harness.cpp)
target_link_libraries(wine_ui_harness PUBLIC testsupport comctl32 gdi32 user32)
foreach(f ${VDLX_WINE_PREFERENCES_TESTS})
  get_filename_component(stem ${f} NAME_WE)
  set(name wine_ui_${stem})
  add_executable(${name} ${CMAKE_SOURCE_DIR}/tests/wine-ui/${f})
  target_link_libraries(${name} PRIVATE wine_ui_harness gtest_main)
  target_link_options(${name} PRIVATE -static)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${VDLX_WINE_TEST_RUN}")
  add_dependencies(${name} Dalvexus DalvCxXX ${vdlx_modules})
  vdlx_wine_program_test(${name} TIMEOUT 600 RESOURCE_LOCK "wine-spooler;wine-display")
endforeach()

# The user-interface engine's own windowed tests (tests/wine-ui): Ostrel's
# code library (its code without the module entry) linked into each program, the dialogs from
# the tests' resource libraries beside them, a bare context without printer.
# Paths are relative to tests/. Wine's user32 and comctl32 are real: dialogs are created,
# messages sent, controls read.
set(VDLX_WINE_UI_ENGINE_TESTS
  wine-ui/dialog_proc_test.cpp
  wine-ui/page_refresh_test.cpp
  wine-ui/control_hints_ui_test.cpp
  wine-ui/choice_kinds_ui_test.cpp
  wine-ui/control_window_test.cpp
  wine-ui/rule_acceptance_test.cpp
  wine-ui/picture_drawing_test.cpp
  wine-ui/file_dialog_test.cpp
  wine-ui/settings_summary_ui_test.cpp
  wine-ui/summary_labels_ui_test.cpp
  ui64/engine/choice_kinds_test.cpp
)
vdlx_resource_library(EngineDialogs ${CMAKE_SOURCE_DIR}/tests/wine-ui/engine_dialogs.rc)
vdlx_resource_library(ChoiceStrings ${CMAKE_CURRENT_SOURCE_DIR}/wine-ui/choice_strings.rc OUTPUT_NAME ChoiceStrings.dll)
# The page refresh's page and the please-wait dialog.
vdlx_resource_library(VxEngineTest ${VDLX_FIXTURES_DIR}/resources/engine/VxEngineTest.rc)
foreach(f ${VDLX_WINE_UI_ENGINE_TESTS})
  get_filename_component(stem ${f} NAME_WE)
  set(name wine_ui_${stem})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  target_link_libraries(${name} PRIVATE ostrel_code testsupport gtest_main)
  if(stem STREQUAL "rule_acceptance_test" OR stem STREQUAL "dialog_proc_test")
    target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/wine-ui/message_box_answer.cpp)
  endif()
  # Real presses of the display's pointer go through the harness's xdotool runner.
  if(stem STREQUAL "control_window_test" OR stem STREQUAL "file_dialog_test" OR stem STREQUAL "control_hints_ui_test")
    target_link_libraries(${name} PRIVATE wine_ui_harness)
  endif()
  target_link_options(${name} PRIVATE -static)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${VDLX_WINE_TEST_RUN}")
  add_dependencies(${name} EngineDialogs ChoiceStrings VxEngineTest)
  # The pictures are the sample resource library's.
  if(stem STREQUAL "picture_drawing_test" OR stem STREQUAL "settings_summary_ui_test" OR
     stem STREQUAL "summary_labels_ui_test" OR stem STREQUAL "control_window_test")
    add_dependencies(${name} Dalvexus)
  endif()
  # Windows of two programs on the one display could cover each other's
  # controls from real clicks and focus: one windowed program at a time.
  set(locks wine-display)
  # The hints' tests also drive the sample printer's printing preferences.
  if(stem STREQUAL "control_hints_ui_test")
    add_dependencies(${name} Dalvexus DalvCxXX ${vdlx_modules})
    set(locks "wine-spooler;wine-display")
  endif()
  vdlx_wine_program_test(${name} TIMEOUT 300 RESOURCE_LOCK "${locks}")
endforeach()

# The pictures of docs/screenshots: a picture of every page of the sample
# printer's printing preferences, written by this program into the folder
# that VDLX_SCREENSHOT_DIR names. make screenshots takes them into
# docs/screenshots; the Windows tests take them too (this test, on the
# display and prefix the run already has), into the build's screenshots/,
# so that a run never changes the checkout and every picture is seen to be
# taken.
add_executable(wine_ui_screenshots ${CMAKE_CURRENT_SOURCE_DIR}/wine-ui/screenshots.cpp)
target_link_libraries(wine_ui_screenshots PRIVATE wine_ui_harness common gtest_main)
target_link_options(wine_ui_screenshots PRIVATE -static)
set_target_properties(wine_ui_screenshots PROPERTIES CROSSCOMPILING_EMULATOR "${VDLX_WINE_TEST_RUN}")
add_dependencies(wine_ui_screenshots Dalvexus DalvCxXX ${vdlx_modules})
vdlx_wine_program_test(wine_ui_screenshots TIMEOUT 600 RESOURCE_LOCK "wine-spooler;wine-display"
  ENVIRONMENT VDLX_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots)

# The device sheet's tests, and those of the feature modules' dialogs, mark the
# printer's preset list refreshed with the core.
target_link_libraries(wine_ui_device_sheet_test PRIVATE common)
target_link_libraries(wine_ui_feature_dialogs_ui_test PRIVATE common)
target_link_libraries(wine_ui_printer_settings_ui_test PRIVATE common)
# The reopening tests find where settings lie in the device mode with the core.
target_link_libraries(wine_ui_reopen_ui_test PRIVATE common)

# The preset list through the printing preferences: the harness and the core
# (the test stores presets for its printer as the product does). It installs
# printers and answers real message boxes on the display.
add_executable(wine_ui_preset_list_test ${CMAKE_CURRENT_SOURCE_DIR}/wine-ui/preset_list_test.cpp)
target_link_libraries(wine_ui_preset_list_test PRIVATE wine_ui_harness common gtest_main)
target_link_options(wine_ui_preset_list_test PRIVATE -static)
set_target_properties(wine_ui_preset_list_test PROPERTIES CROSSCOMPILING_EMULATOR "${VDLX_WINE_TEST_RUN}")
add_dependencies(wine_ui_preset_list_test Dalvexus DalvCxXX ${vdlx_modules})
vdlx_wine_program_test(wine_ui_preset_list_test TIMEOUT 600 RESOURCE_LOCK "wine-spooler;wine-display")

# The print-server management library (fixtures/libs/daradoru.cpp) as Windows
# DLLs beside the test programs, whole and without one entry point, and the
# test that binds it by its full path in Wine's system directory and fetches
# files through it with the real file calls.
foreach(variant DARADORU DARADORU_Partial)
  add_library(${variant} SHARED ${VDLX_FIXTURES_DIR}/libs/daradoru.cpp)
  set_target_properties(${variant} PROPERTIES PREFIX "" OUTPUT_NAME ${variant})
  target_link_options(${variant} PRIVATE -static)
endforeach()
target_compile_definitions(DARADORU_Partial PRIVATE DARADORU_WITHOUT_DISCONNECT)
add_executable(wine_server_sync_test ${CMAKE_CURRENT_SOURCE_DIR}/wine/server_sync_test.cpp)
target_link_libraries(wine_server_sync_test PRIVATE ostrel_code testsupport gtest_main)
target_link_options(wine_server_sync_test PRIVATE -static)
set_target_properties(wine_server_sync_test PROPERTIES CROSSCOMPILING_EMULATOR "${VDLX_WINE_TEST_RUN}")
add_dependencies(wine_server_sync_test DARADORU DARADORU_Partial)
add_test(NAME wine_server_sync_test COMMAND wine_server_sync_test)
set_tests_properties(wine_server_sync_test PROPERTIES TIMEOUT 300)

# The sample driver installed by an outside program into Wine's spooler,
# which sends no initialise event: the driver's first use on that road.
add_executable(wine_first_use_test ${CMAKE_CURRENT_SOURCE_DIR}/wine/first_use_test.cpp)
target_link_libraries(wine_first_use_test PRIVATE testsupport gtest_main)
target_link_options(wine_first_use_test PRIVATE -static)
set_target_properties(wine_first_use_test PROPERTIES CROSSCOMPILING_EMULATOR "${VDLX_WINE_TEST_RUN}")
add_dependencies(wine_first_use_test Dalvexus DalvCxXX ${vdlx_modules})
add_test(NAME wine_first_use_test COMMAND wine_first_use_test)
set_tests_properties(wine_first_use_test PROPERTIES TIMEOUT 300 RESOURCE_LOCK wine-spooler)

# Chapter points typed into the real chapter dialog: the harness and the core
# (the test gives the sample printer its chapter limits in its data file).
add_executable(wine_ui_chapter_entry_ui_test ${CMAKE_CURRENT_SOURCE_DIR}/wine-ui/chapter_entry_ui_test.cpp)
target_link_libraries(wine_ui_chapter_entry_ui_test PRIVATE wine_ui_harness common gtest_main)
target_link_options(wine_ui_chapter_entry_ui_test PRIVATE -static)
set_target_properties(wine_ui_chapter_entry_ui_test PROPERTIES CROSSCOMPILING_EMULATOR "${VDLX_WINE_TEST_RUN}")
add_dependencies(wine_ui_chapter_entry_ui_test Dalvexus DalvCxXX ${vdlx_modules})
vdlx_wine_program_test(wine_ui_chapter_entry_ui_test TIMEOUT 600 RESOURCE_LOCK "wine-spooler;wine-display")

# The core's initialisation-file writers on Windows' own profile functions:
# the settings-file mutex around both ways of writing one file.
add_executable(wine_ini_lock_test ${CMAKE_CURRENT_SOURCE_DIR}/wine/ini_lock_test.cpp)
target_link_libraries(wine_ini_lock_test PRIVATE common testsupport gtest_main)
target_link_options(wine_ini_lock_test PRIVATE -static)
set_target_properties(wine_ini_lock_test PROPERTIES CROSSCOMPILING_EMULATOR "${VDLX_WINE_TEST_RUN}")
add_test(NAME wine_ini_lock_test COMMAND wine_ini_lock_test)
set_tests_properties(wine_ini_lock_test PROPERTIES TIMEOUT 300)

# Printers named outside the ANSI code page, installed through the spooler,
# keep their data in the data file as Windows' profile functions read it.
add_executable(wine_printer_names_test ${CMAKE_CURRENT_SOURCE_DIR}/wine/printer_names_test.cpp)
target_link_libraries(wine_printer_names_test PRIVATE common testsupport gtest_main)
target_link_options(wine_printer_names_test PRIVATE -static)
set_target_properties(wine_printer_names_test PROPERTIES CROSSCOMPILING_EMULATOR "${VDLX_WINE_TEST_RUN}")
add_dependencies(wine_printer_names_test Dalvexus DalvCxXX ${vdlx_modules})
add_test(NAME wine_printer_names_test COMMAND wine_printer_names_test)
set_tests_properties(wine_printer_names_test PROPERTIES TIMEOUT 300 RESOURCE_LOCK wine-spooler)

# The custom paper size and quality dialogs through the printing preferences:
# the harness and the core (the test reads the custom size's place in the
# printer's device mode). It installs printers of model variants and types
# on the display.
add_executable(wine_ui_quality_size_ui_test ${CMAKE_CURRENT_SOURCE_DIR}/wine-ui/quality_size_ui_test.cpp)
target_link_libraries(wine_ui_quality_size_ui_test PRIVATE wine_ui_harness common gtest_main)
target_link_options(wine_ui_quality_size_ui_test PRIVATE -static)
set_target_properties(wine_ui_quality_size_ui_test PROPERTIES CROSSCOMPILING_EMULATOR "${VDLX_WINE_TEST_RUN}")
add_dependencies(wine_ui_quality_size_ui_test Dalvexus DalvCxXX ${vdlx_modules})
vdlx_wine_program_test(wine_ui_quality_size_ui_test TIMEOUT 600 RESOURCE_LOCK "wine-spooler;wine-display")

# Every Wine test runs on the tests' display (the fixture's set-up comes first).
get_property(vdlx_wine_all DIRECTORY PROPERTY TESTS)
list(REMOVE_ITEM vdlx_wine_all wine_display_start wine_display_stop)
set_tests_properties(${vdlx_wine_all} PROPERTIES FIXTURES_REQUIRED wine_display)

# The windowed tests (those that hold the display) in lanes: two programs on
# one display and one Wine desktop could cover each other's controls from
# real clicks and take each other's focus, so a lane runs one at a time, but
# the lanes, each with a Wine prefix and an X display of its own
# (VDLX_WINE_LANE, wine-run.sh), run side by side. A lane's prefix has its
# own spooler, so the lane's lock stands for the spooler lock too. Each entry
# goes to the lane with the least work so far, the longest first; the costs
# are the longest wall seconds of each entry in five runs of make test in a
# row (ctest -j 8, four lanes) on an otherwise idle 8-core machine, rounded
# up; 5 for an entry not listed. An entry's timeout is four times its cost,
# at least 300 seconds: a loaded machine takes about twice as long.
set(vdlx_wine_lane_costs
  wine_ui_reopen_ui_test.fuller_in=141 wine_ui_reopen_ui_test.fuller_mm=140
  wine_ui_reopen_ui_test.fuller_alone_covers=123 wine_ui_reopen_ui_test.fuller_other_covers=123
  wine_ui_reopen_ui_test.fuller_other_basic=106 wine_ui_reopen_ui_test.fuller_alone_basic=105
  wine_ui_reopen_ui_test.fuller_alone_layout=99 wine_ui_reopen_ui_test.fuller_other_layout=98
  wine_ui_reopen_ui_test.office_alone=86 wine_ui_reopen_ui_test.office_other=85
  wine_ui_screenshots.feature_dialogs=80 wine_ui_control_window_test=73 wine_ui_reopen_ui_test.rest=73
  wine_ui_screenshots.rest=57 wine_ui_reopen_ui_test.typed_in=52 wine_ui_printer_settings_ui_test.rest=51
  wine_ui_preferences_test.rest=50 wine_ui_quality_size_ui_test.custom_size=48 wine_ui_screenshots.sheets=48
  wine_ui_feature_dialogs_ui_test.rest=44 wine_ui_feature_dialogs_ui_test.size_buttons=43
  wine_ui_printer_settings_ui_test.roads=43 wine_ui_number_ranges_ui_test.rest=42
  wine_ui_quality_size_ui_test.empty_rows=42 wine_ui_control_hints_ui_test=40 wine_ui_preview_ui_test=39
  wine_ui_device_sheet_test=38 wine_ui_feature_dialogs_ui_test.confirmations=38 wine_ui_preferences_test.sheet=38
  wine_ui_keyboard_values_ui_test=37 wine_ui_screenshots.pictures=36 wine_ui_reopen_ui_test.office=35
  wine_ui_conflict_sheet_test=34 wine_ui_feature_dialogs_ui_test.more_buttons=34 wine_ui_preset_list_test=33
  wine_ui_quality_size_ui_test.colour=33 wine_ui_number_ranges_ui_test.stamp=32 wine_ui_harness_test=31
  wine_ui_screenshots.dialogs=31 wine_ui_choice_sheet_test=29 wine_ui_dependent_controls_ui_test=29
  wine_ui_page_refresh_test=28 wine_ui_quality_size_ui_test.rest=27 wine_ui_rule_acceptance_test=22
  wine_ui_number_ranges_ui_test.copies=19 wine_ui_chapter_entry_ui_test=18
  wine_ui_number_ranges_ui_test.office_copies=18 wine_ui_dialog_proc_test=15 wine_ui_reopen_ui_test.typed_mm=15
  wine_ui_display_test=14 wine_ui_file_dialog_test=10 wine_ui_choice_kinds_ui_test=6 wine_ui_summary_labels_ui_test=3
  wine_ui_choice_kinds_test=1 wine_ui_picture_drawing_test=1 wine_ui_settings_summary_ui_test=1)
get_property(vdlx_wine_all_tests DIRECTORY PROPERTY TESTS)
set(vdlx_windowed "")
foreach(entry ${vdlx_wine_lane_costs})
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 test)
  if(test IN_LIST vdlx_wine_all_tests)
    list(APPEND vdlx_windowed ${entry})
  endif()
endforeach()
foreach(test ${vdlx_wine_all_tests})
  get_test_property(${test} RESOURCE_LOCK locks)
  string(REPLACE "." "\\." pattern "${test}")
  if(locks AND "wine-display" IN_LIST locks AND NOT "${vdlx_windowed}" MATCHES "(^|;)${pattern}=")
    list(APPEND vdlx_windowed ${test}=5)
  endif()
endforeach()
# The longest first.
set(vdlx_by_cost "")
foreach(entry ${vdlx_windowed})
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 test)
  list(GET pair 1 cost)
  list(APPEND vdlx_by_cost "${cost}|${test}")
endforeach()
list(SORT vdlx_by_cost COMPARE NATURAL ORDER DESCENDING)
set(vdlx_windowed "")
foreach(entry ${vdlx_by_cost})
  string(REPLACE "|" ";" pair "${entry}")
  list(GET pair 0 cost)
  list(GET pair 1 test)
  list(APPEND vdlx_windowed ${test}=${cost})
endforeach()
if(VDLX_WINE_LANES LESS 1)
  message(FATAL_ERROR "VDLX_WINE_LANES must be 1 or more")
endif()
set(vdlx_lane_load "")
foreach(lane RANGE 1 ${VDLX_WINE_LANES})
  list(APPEND vdlx_lane_load 0)
endforeach()
foreach(entry ${vdlx_windowed})
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 test)
  list(GET pair 1 cost)
  get_test_property(${test} RESOURCE_LOCK locks)
  if(NOT locks OR NOT "wine-display" IN_LIST locks)
    message(FATAL_ERROR "${test} is timed for a lane but does not hold the display")
  endif()
  # The lane with the least work so far (the first of equals).
  set(best -1)
  set(i 0)
  foreach(load ${vdlx_lane_load})
    if(best EQUAL -1 OR load LESS least)
      set(best ${i})
      set(least ${load})
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  math(EXPR least "${least} + ${cost}")
  list(REMOVE_AT vdlx_lane_load ${best})
  list(INSERT vdlx_lane_load ${best} ${least})
  math(EXPR lane "${best} + 1")
  list(REMOVE_ITEM locks wine-display wine-spooler)
  list(APPEND locks wine-lane-${lane})
  math(EXPR timeout "${cost} * 4")
  if(timeout LESS 300)
    set(timeout 300)
  endif()
  set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "${locks}" TIMEOUT ${timeout})
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT VDLX_WINE_LANE=${lane})
endforeach()
string(REPLACE ";" " / " vdlx_lane_load "${vdlx_lane_load}")
message(STATUS "Windowed Wine tests in ${VDLX_WINE_LANES} lanes: ${vdlx_lane_load} s of work")

# Every DLL of the program folder named with its role in the Windows document.
include(${CMAKE_CURRENT_LIST_DIR}/bin-roles.cmake)

# Windows' headers and GoogleTest's are most of what a test source parses
# under mingw-w64 (five to seven seconds a source): they are precompiled once,
# with the test support library, and every program or library of the folder
# built over that library (so with its definitions) takes that header.
target_precompile_headers(testsupport PRIVATE <windows.h> <gtest/gtest.h> <string> <vector> <functional>)
get_property(vdlx_wine_targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
foreach(t ${vdlx_wine_targets})
  get_target_property(libraries ${t} LINK_LIBRARIES)
  if(NOT libraries)
    continue()
  endif()
  list(FIND libraries testsupport with_support)
  list(FIND libraries wine_ui_harness with_harness)
  if(with_support GREATER -1 OR with_harness GREATER -1)
    target_precompile_headers(${t} REUSE_FROM testsupport)
  endif()
endforeach()
