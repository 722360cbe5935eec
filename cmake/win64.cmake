# win64 build: the real program, the sample application, and the tests that run under Wine.
enable_language(RC)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")
set(CMAKE_RC_COMPILE_OBJECT "<CMAKE_RC_COMPILER> <DEFINES> <INCLUDES> <FLAGS> -O coff <SOURCE> <OBJECT>")
# The program imports KnownDLLs only (tests/build/check_imports.sh): any other DLL would be looked
# for beside the program before its first line runs. oleacc is loaded at run time from System32
# (platform/syslib_win.hpp); the tests link it.
set(win_libs gdi32 user32 shell32 ole32 oleaut32 uuid advapi32)
# Size budget: no exceptions, no RTTI; platform calls through import libraries.
# No -ffunction-sections: each function's section is padded to 16 bytes, which cost 3 KiB, while
# the few functions it let the linker drop were worth 344 bytes. No -fdata-sections: for PE targets
# GCC then puts zero-filled variables into .data (stored in the file: 2.7 KiB of fault-report
# buffers) instead of .bss, and no unused data was left to drop.
set(size_flags -Os)
set(program_flags ${warn} ${size_flags} -fno-exceptions -fno-rtti -municode
    -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0A00)
set(program_link -municode -Wl,--gc-sections -s)

# --- reproducible builds: the same source gives the same bytes in any folder, on any machine ----
# The linker stamps each PE file with the time of the link unless SOURCE_DATE_EPOCH names one:
# take it from the environment when set, else from the last commit (re-read when HEAD moves).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(epoch_origin "SOURCE_DATE_EPOCH")
else()
  execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND git rev-parse --absolute-git-dir WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(git_dir AND EXISTS "${git_dir}/logs/HEAD")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_dir}/logs/HEAD")
  endif()
  set(epoch_origin "the last commit")
endif()
if(NOT source_date_epoch MATCHES "^[0-9]+$")
  set(source_date_epoch 0)
  set(epoch_origin "no commit found and no SOURCE_DATE_EPOCH")
endif()
message(STATUS "PE time stamps: ${source_date_epoch} (${epoch_origin})")
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${source_date_epoch})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_C_LINKER_LAUNCHER})
# No build path in the program (__FILE__, assertions), whatever folder it is built in.
list(APPEND program_flags -ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)

# --- sample application: stand-in for the real product, default payload and test fixture -------
file(GLOB sample_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sample-app/*.cpp)
add_executable(sample_app WIN32 ${sample_sources})
set_target_properties(sample_app PROPERTIES OUTPUT_NAME OrvikSampleApp RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_compile_options(sample_app PRIVATE ${program_flags})
target_link_options(sample_app PRIVATE ${program_link} -mwindows)
target_link_libraries(sample_app PRIVATE user32 gdi32 shell32)
set(sample_exe ${CMAKE_BINARY_DIR}/OrvikSampleApp.exe)
# A folder payload's stand-in: a program that needs a DLL beside it (a fixture of the install tests).
add_library(folder_helper SHARED ${CMAKE_SOURCE_DIR}/sample-app/folder/helper.cpp)
set_target_properties(folder_helper PROPERTIES OUTPUT_NAME helper PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/folder-app)
target_link_options(folder_helper PRIVATE -static)
add_executable(folder_app ${CMAKE_SOURCE_DIR}/sample-app/folder/app.cpp)
set_target_properties(folder_app PROPERTIES OUTPUT_NAME app RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/folder-app)
target_link_options(folder_app PRIVATE -static)
target_link_libraries(folder_app PRIVATE folder_helper)

# --- payload ------------------------------------------------------------------------------------
# ORVIK_PAYLOAD=<file> embeds that file (a relative path is taken from the repository root), and
# ORVIK_PAYLOAD=<folder> the folder that holds the application's program file by its name with
# what lies beside it; ORVIK_PAYLOAD= (empty) builds with an empty payload; unset embeds the
# sample application. Checked here, so that a wrong value fails now with a message rather than
# later in the build.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(XZ_EXECUTABLE xz REQUIRED)
# The packer's x86-64 method packs its code with 7-Zip's LZMA encoder (Debian's 7zip).
find_program(SEVENZIP_EXECUTABLE 7zz REQUIRED)
set(packer ${CMAKE_SOURCE_DIR}/tools/pack-payload.py)
if(NOT DEFINED ORVIK_PAYLOAD)
  set(payload_file ${sample_exe})
  set(payload_deps sample_app ${sample_exe})
  message(STATUS "Payload: the sample application (${sample_exe})")
elseif(ORVIK_PAYLOAD STREQUAL "")
  file(WRITE ${gen_dir}/empty-payload.bin "")
  set(payload_file ${gen_dir}/empty-payload.bin)
  set(payload_deps ${payload_file})
  message(WARNING "ORVIK_PAYLOAD is empty: the setup program embeds no application, and every installation "
                  "fails at its first step. For the sample application: cmake -UORVIK_PAYLOAD ...")
  message(STATUS "Payload: none (ORVIK_PAYLOAD is empty)")
else()
  get_filename_component(payload_file "${ORVIK_PAYLOAD}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
  if(NOT EXISTS "${payload_file}")
    message(FATAL_ERROR "ORVIK_PAYLOAD: no such file: ${payload_file}")
  elseif(IS_DIRECTORY "${payload_file}")
    # Its names are held to the install folder's rules now: the packer says what is wrong.
    execute_process(COMMAND ${Python3_EXECUTABLE} ${packer} --check "${payload_file}"
                    RESULT_VARIABLE payload_check ERROR_VARIABLE payload_fault ERROR_STRIP_TRAILING_WHITESPACE)
    if(NOT payload_check EQUAL 0)
      message(FATAL_ERROR "ORVIK_PAYLOAD: ${payload_fault}")
    endif()
    # A file added, changed or removed packs the block anew.
    file(GLOB_RECURSE payload_deps CONFIGURE_DEPENDS LIST_DIRECTORIES false "${payload_file}/*")
  else()
    file(READ "${payload_file}" payload_head LIMIT 2 HEX)
    if(NOT payload_head STREQUAL "4d5a")
      message(FATAL_ERROR "ORVIK_PAYLOAD: ${payload_file} is not a Windows program (it does not start with \"MZ\")")
    endif()
    set(payload_deps "${payload_file}")
  endif()
  message(STATUS "Payload: ${payload_file}")
endif()
# The program carries the payload packed (tools/pack-payload.py: LZMA behind the x86 filter or
# behind the x86-64 code filter, whichever is smaller, or stored when neither gains anything, with
# its size and CRC-32s). windres reads the block at a fixed
# name in a folder of its own (generator expressions cannot reach the .rc text); it is packed
# anew whenever the payload or the packer changes. xz runs with pinned options, single-threaded:
# the same payload gives the same bytes.
function(orvik_payload_copy target file deps dir)
  add_custom_command(OUTPUT ${dir}/payload.bin
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND Python3::Interpreter ${packer} "${file}" ${dir}/payload.bin ${XZ_EXECUTABLE}
    DEPENDS ${deps} ${packer} ${CMAKE_SOURCE_DIR}/tools/x64code.py VERBATIM)
  add_custom_target(${target} DEPENDS ${dir}/payload.bin)
endfunction()
set(payload_bin ${gen_dir}/payload/payload.bin)
orvik_payload_copy(payload "${payload_file}" "${payload_deps}" ${gen_dir}/payload)

# --- the engine: all program code but the entry, shared by the program, the tests and the bench -
# The LZMA SDK's decoder: C, built with the program's size flags but not its C++ ones, and put into
# .boot: the program's first code unpacks the rest of it with this decoder (installer/main/unpack_win.cpp).
set(lzma_dec_obj ${gen_dir}/LzmaDec.boot.obj)
add_custom_command(OUTPUT ${lzma_dec_obj}
  COMMAND ${CMAKE_C_COMPILER} ${warn} ${size_flags} -c ${LZMA_SDK_DIR}/LzmaDec.c -o ${lzma_dec_obj}.tmp
  COMMAND ${CMAKE_OBJCOPY} --rename-section .text=.boot ${lzma_dec_obj}.tmp ${lzma_dec_obj}
  DEPENDS ${LZMA_SDK_DIR}/LzmaDec.c VERBATIM)
add_library(orvik_core STATIC ${all_sources} ${lzma_dec_obj})
add_dependencies(orvik_core gen_tables)
target_include_directories(orvik_core PUBLIC ${CMAKE_SOURCE_DIR}/installer ${gen_dir})
target_include_directories(orvik_core PRIVATE ${LZMA_SDK_DIR})
target_compile_options(orvik_core PRIVATE ${program_flags})
target_compile_definitions(orvik_core PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
target_link_libraries(orvik_core PUBLIC ${win_libs})
# One translation unit: in C++20 libstdc++ withholds its extern templates, so every source file
# stamps its own std::string and std::vector members, and GCC keeps them file-local (no LTO with
# this compiler: internal error). Compiled as one unit they exist once: 17 KiB less program.
set_target_properties(orvik_core PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)

# --- the seal ------------------------------------------------------------------------------------
# Every program that installs (the setup program, the tests' and the bench's) checks its own file
# against the CRC that tools/seal.py writes into it right after the link (engine/installation/seal_win.cpp).
# A program that carries another as a fixture (faulty.exe) holds that one's record too, which the
# script tells from its own once that one is sealed.
set(sealer ${CMAKE_SOURCE_DIR}/tools/seal.py)
function(orvik_seal target)
  add_custom_command(TARGET ${target} POST_BUILD COMMAND Python3::Interpreter ${sealer} ${ARGN} $<TARGET_FILE:${target}> VERBATIM)
endfunction()

# --- the program's own code, packed --------------------------------------------------------------
# The setup program carries its code and data packed (tools/pack-program.py, right after the link
# and before the seal): its first code, in .boot, unpacks them in place (installer/main/unpack_win.cpp).
# The file as linked stays beside it (linked: <name>.linked.exe), for the tests to compare with; it is
# sealed too, so that a test program carrying it holds no second record that looks like its own.
set(program_packer ${CMAKE_SOURCE_DIR}/tools/pack-program.py)
# The unpacker reaches the linker's __ImageBase directly: under GCC's default code model for
# Windows it would read its address from a .refptr slot in .rdata, which is packed.
set_source_files_properties(${CMAKE_SOURCE_DIR}/installer/main/unpack_win.cpp PROPERTIES COMPILE_OPTIONS -mcmodel=small)
function(orvik_pack target linked)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/installer/main/unpack_win.cpp)
  target_include_directories(${target} PRIVATE ${LZMA_SDK_DIR})
  target_link_options(${target} PRIVATE -Wl,--entry=unpackEntry -Wl,-T,${CMAKE_SOURCE_DIR}/cmake/boot-section.ld)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${linked}
    COMMAND Python3::Interpreter ${sealer} ${linked}
    COMMAND Python3::Interpreter ${program_packer} $<TARGET_FILE:${target}>
    BYPRODUCTS ${linked} VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${program_packer} ${CMAKE_SOURCE_DIR}/cmake/boot-section.ld)
endfunction()

# --- the program ----------------------------------------------------------------------------------
set(res_dir ${CMAKE_SOURCE_DIR}/installer/main/res)
# The manifest, with the version from ORVIK_VERSION; its comments stay in the source, not in the
# program (they would cost the size budget a kilobyte).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${res_dir}/app.manifest.in)
file(READ ${res_dir}/app.manifest.in manifest)
string(REGEX REPLACE "[ ]*<!--[^>]*-->\n" "" manifest "${manifest}")
file(CONFIGURE OUTPUT ${gen_dir}/app.manifest CONTENT "${manifest}" @ONLY)
file(GLOB main_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/installer/main/*.cpp)
list(FILTER main_sources EXCLUDE REGEX "/unpack_win\\.cpp$")   # orvik_pack adds it
# The .rc names "payload.bin": each program finds its own copy through its include folders.
function(orvik_setup_program name rc payload_dir payload_target out_dir)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
    "${payload_dir}/payload.bin;${res_dir}/app.ico;${gen_dir}/app.manifest;${gen_dir}/product.h;${CMAKE_SOURCE_DIR}/installer/engine/product/names.hpp")
  add_executable(${name} WIN32 ${main_sources} ${rc})
  add_dependencies(${name} ${payload_target})
  target_include_directories(${name} PRIVATE ${payload_dir} ${res_dir})
  target_compile_options(${name} PRIVATE ${program_flags})
  target_link_options(${name} PRIVATE ${program_link} -mwindows)
  target_link_libraries(${name} PRIVATE orvik_core)
  set_target_properties(${name} PROPERTIES OUTPUT_NAME OrvikGaugeSetup RUNTIME_OUTPUT_DIRECTORY ${out_dir})
  orvik_pack(${name} ${out_dir}/OrvikGaugeSetup.linked.exe)
  orvik_seal(${name})
endfunction()
orvik_setup_program(OrvikGaugeSetup ${CMAKE_SOURCE_DIR}/installer/main/setup.rc ${gen_dir}/payload payload ${CMAKE_BINARY_DIR})

# The tests always install the sample application: a maintainer's payload (perhaps 50 MB) must not
# go into every test program, and the end-to-end tests must not start the real application. With
# another payload the tests get a setup program of their own, built with the sample inside.
if(payload_file STREQUAL sample_exe)
  set(test_setup OrvikGaugeSetup)
  set(test_setup_exe ${CMAKE_BINARY_DIR}/OrvikGaugeSetup.exe)
  set(test_payload payload)
  set(test_payload_block ${payload_bin})
else()
  orvik_payload_copy(sample_payload ${sample_exe} "sample_app;${sample_exe}" ${gen_dir}/sample-payload)
  configure_file(${CMAKE_SOURCE_DIR}/installer/main/setup.rc ${gen_dir}/sample-setup.rc COPYONLY)
  orvik_setup_program(OrvikGaugeSetupSample ${gen_dir}/sample-setup.rc ${gen_dir}/sample-payload sample_payload
                      ${CMAKE_BINARY_DIR}/sample-setup)
  set(test_setup OrvikGaugeSetupSample)
  set(test_setup_exe ${CMAKE_BINARY_DIR}/sample-setup/OrvikGaugeSetup.exe)
  set(test_payload sample_payload)
  set(test_payload_block ${gen_dir}/sample-payload/payload.bin)
endif()

# --- tests under Wine -----------------------------------------------------------------------------
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Small programs the tests start: the recorder that stands in for system tools, and others.
file(GLOB tool_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/tools/*.cpp)
set(tool_targets "")
foreach(src IN LISTS tool_sources)
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_compile_options(${name} PRIVATE ${warn} -municode)
  target_compile_definitions(${name} PRIVATE UNICODE _UNICODE NOMINMAX)
  target_link_options(${name} PRIVATE -municode)
  target_link_libraries(${name} PRIVATE ${win_libs} version)
  list(APPEND tool_targets ${name})
endforeach()

# A DLL that leaves a mark when loaded, planted beside the setup program under system DLLs' names.
add_library(planted SHARED ${CMAKE_SOURCE_DIR}/tests/win/planted/planted.c)
target_compile_options(planted PRIVATE ${warn})
set_target_properties(planted PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# A program that faults on purpose under the program's own fault guard, also inside the real
# progress-only window of --passive.
add_executable(faulty WIN32 ${CMAKE_SOURCE_DIR}/tests/win/faulty/faulty.cpp
  ${CMAKE_SOURCE_DIR}/installer/main/fault_guard_win.cpp ${CMAKE_SOURCE_DIR}/installer/main/gcc_runtime_win.cpp
  ${CMAKE_SOURCE_DIR}/installer/main/quiet_win.cpp)
target_include_directories(faulty PRIVATE ${CMAKE_SOURCE_DIR}/installer/main)
target_compile_options(faulty PRIVATE ${program_flags})
target_link_options(faulty PRIVATE ${program_link} -mwindows)
target_link_libraries(faulty PRIVATE orvik_core)
orvik_pack(faulty ${CMAKE_BINARY_DIR}/faulty.linked.exe)   # its faults unwind through tables that were packed, as the setup program's do
orvik_seal(faulty)   # it carries the engine's seal record, and the test programs carry it
set_target_properties(faulty PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Test programs carry their fixtures as resources: Wine's Z: drive is gone, so a test cannot read
# the build folder; it writes what it needs into its own C: folders instead.
string(REGEX REPLACE "\\.exe$" ".linked.exe" test_setup_linked ${test_setup_exe})
configure_file(${CMAKE_SOURCE_DIR}/tests/win/fixtures.rc.in ${gen_dir}/fixtures.rc.in @ONLY)
file(GENERATE OUTPUT ${gen_dir}/fixtures.rc INPUT ${gen_dir}/fixtures.rc.in)
set_source_files_properties(${gen_dir}/fixtures.rc PROPERTIES OBJECT_DEPENDS
  "${sample_exe};${test_payload_block};${CMAKE_BINARY_DIR}/recorder.exe;${test_setup_exe};${test_setup_linked};${CMAKE_BINARY_DIR}/faulty.exe;${CMAKE_BINARY_DIR}/folder-app/app.exe;${CMAKE_BINARY_DIR}/folder-app/helper.dll")
add_library(win_fixtures OBJECT ${gen_dir}/fixtures.rc)
add_dependencies(win_fixtures sample_app folder_app folder_helper ${test_payload} ${test_setup} faulty ${tool_targets})

set(wine ${CMAKE_CROSSCOMPILING_EMULATOR})
add_test(NAME wine_up   COMMAND ${wine} --start)
add_test(NAME wine_down COMMAND ${wine} --stop)
set_tests_properties(wine_up   PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine_down PROPERTIES FIXTURES_CLEANUP wine)

# One binary per file. They share one Wine user: those that touch what is fixed for the whole user
# (the two shortcuts, %APPDATA%\Vistrel, windows and processes of the application's classes and
# name) take turns under ctest -j, and so do those that make windows or shell links: beside the
# application's test windows their calls wait (paints took 21 s instead of 3, shortcuts 44 s
# instead of 1). The others run side by side. The registration record is no such thing: each
# test keeps it below a scratch key of its own. The wizard's tests also look for its error boxes
# by their title, which a box of another test program would answer too.
set(userwide_tests appcontrol_test chain_test install_test launch_test locations_test uninstall_test
                   harness_test window_test keyboard_test paint_test fault_guard_test shortcut_test)
file(GLOB win_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/*_test.cpp)
foreach(src IN LISTS win_tests)
  get_filename_component(name ${src} NAME_WE)
  add_executable(win_${name} ${src} $<TARGET_OBJECTS:win_fixtures>)
  target_include_directories(win_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/win ${CMAKE_SOURCE_DIR}/tests/common)
  target_compile_options(win_${name} PRIVATE ${warn})
  target_link_libraries(win_${name} PRIVATE orvik_core GTest::gtest_main ${win_libs} oleacc version)
  orvik_seal(win_${name} --if-present)   # a test that installs nothing holds no record
  add_test(NAME win_${name} COMMAND win_${name} --gtest_brief=1)
  set_tests_properties(win_${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300)
  if(name IN_LIST userwide_tests)
    set_tests_properties(win_${name} PROPERTIES RESOURCE_LOCK wine_user)
  endif()
endforeach()

# The install worker on a drive that really runs full: a small tmpfs mounted and linked as a drive
# of the tests' prefix by full_disk.sh, which needs root.
add_executable(win_full_disk ${CMAKE_SOURCE_DIR}/tests/win/full_disk/full_disk.cpp $<TARGET_OBJECTS:win_fixtures>)
target_include_directories(win_full_disk PRIVATE ${CMAKE_SOURCE_DIR}/tests/win ${CMAKE_SOURCE_DIR}/tests/common)
target_compile_options(win_full_disk PRIVATE ${warn})
target_link_libraries(win_full_disk PRIVATE orvik_core GTest::gtest_main ${win_libs} version)
orvik_seal(win_full_disk)
add_test(NAME win_full_disk_test COMMAND sh ${CMAKE_SOURCE_DIR}/tests/win/full_disk/full_disk.sh
         ${CMAKE_SOURCE_DIR}/tools/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix $<TARGET_FILE:win_full_disk>)
set_tests_properties(win_full_disk_test PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300 RESOURCE_LOCK wine_user)

# The painter and the window at 144 and 192 DPI: the same test programs in a prefix of each DPI,
# on a screen as much larger (tools/wine-run.sh with ORVIK_WINE_DPI). Their own prefixes: the
# DPI is read when a prefix's server starts, and the others keep theirs at 96.
foreach(dpi 144 192)
  set(wine_dpi env ORVIK_WINE_DPI=${dpi} ${CMAKE_SOURCE_DIR}/tools/wine-run.sh --prefix=${CMAKE_BINARY_DIR}/wineprefix-${dpi})
  add_test(NAME wine_up_${dpi} COMMAND ${wine_dpi} --start)
  add_test(NAME wine_down_${dpi} COMMAND ${wine_dpi} --stop)
  set_tests_properties(wine_up_${dpi} PROPERTIES FIXTURES_SETUP wine_${dpi} TIMEOUT 300)
  set_tests_properties(wine_down_${dpi} PROPERTIES FIXTURES_CLEANUP wine_${dpi})
  foreach(name paint_test window_test keyboard_test)
    add_test(NAME win_${name}_${dpi} COMMAND ${wine_dpi} $<TARGET_FILE:win_${name}> --gtest_brief=1)
    set_tests_properties(win_${name}_${dpi} PROPERTIES FIXTURES_REQUIRED wine_${dpi} TIMEOUT 300
                         RESOURCE_LOCK wine_user_${dpi})
  endforeach()
endforeach()

# Pictures of the pages (docs/pages, shown in the README): the painter's drawings of every page
# at 96 DPI and of the folder page at 144 and 192, in the prefixes of those DPIs, against the
# committed ones; tools/dev pages writes them anew. They show the default version: with another
# one the checks are disabled.
add_executable(page_pictures ${CMAKE_SOURCE_DIR}/tests/pictures/page_pictures.cpp
               ${CMAKE_SOURCE_DIR}/tests/pictures/page_pictures.rc)
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/pictures/page_pictures.rc PROPERTIES OBJECT_DEPENDS
                            ${gen_dir}/app.manifest)
target_include_directories(page_pictures PRIVATE ${gen_dir})
target_compile_options(page_pictures PRIVATE ${warn})
target_link_libraries(page_pictures PRIVATE orvik_core ${win_libs})
foreach(dpi 96 144 192)
  set(fixture wine_${dpi})
  set(prefix ${CMAKE_BINARY_DIR}/wineprefix-${dpi})
  if(dpi EQUAL 96)
    set(fixture wine)
    set(prefix ${CMAKE_BINARY_DIR}/wineprefix)
  endif()
  add_test(NAME page_pictures_${dpi} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/pictures/check_pictures.sh
           $<TARGET_FILE:page_pictures> ${prefix} ${dpi} ${CMAKE_SOURCE_DIR}/docs/pages ${CMAKE_BINARY_DIR}/pages)
  set_tests_properties(page_pictures_${dpi} PROPERTIES FIXTURES_REQUIRED ${fixture} TIMEOUT 300)
  if(NOT ORVIK_VERSION STREQUAL orvik_default_version)
    set_tests_properties(page_pictures_${dpi} PROPERTIES DISABLED ON)
  endif()
endforeach()
# The window it opens takes turns with the other tests' windows in the shared prefix.
set_tests_properties(page_pictures_96 PROPERTIES RESOURCE_LOCK wine_user)

# Whole-program scenarios: the built program in fresh prefixes of their own, clicked by xdotool.
file(GLOB e2e_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*_test.sh)
foreach(src IN LISTS e2e_tests)
  get_filename_component(name ${src} NAME_WE)
  add_test(NAME e2e_${name} COMMAND bash ${src} ${test_setup_exe} ${CMAKE_BINARY_DIR}/e2e/${name})
  # Each in a prefix and on an Xvfb of its own, so scenarios run side by side: they mostly wait
  # for Wine. Not beside the unit tests, whose timing they would starve: tools/dev test runs the
  # label e2e as a second pass, with more jobs.
  set_tests_properties(e2e_${name} PROPERTIES TIMEOUT 600 LABELS e2e
    ENVIRONMENT "ORVIK_PAYLOAD_FILE=${sample_exe};ORVIK_PRODUCT_H=${gen_dir}/product.h;ORVIK_BUILD_DIR=${CMAKE_BINARY_DIR}")
endforeach()
# The release test builds the setup program three times (a release, a failed one, the same again):
# compiling beside the scenarios would starve them, so it runs with the build checks, alone.
set_tests_properties(e2e_release_test PROPERTIES TIMEOUT 1500 RUN_SERIAL ON LABELS build)

# The whole program at 192 DPI: scaled window, a click on the scaled Next, and a screenshot of the
# folder page (build/screens/folder-192.png). Every other scenario runs at 96, and the window,
# paint and keyboard tests run at 144 and 192 as well.
foreach(dpi 192)
  add_test(NAME e2e_dpi_${dpi} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/dpi_pages.sh ${test_setup_exe}
           ${CMAKE_BINARY_DIR}/e2e/dpi_${dpi} ${dpi})
  set_tests_properties(e2e_dpi_${dpi} PROPERTIES TIMEOUT 600 LABELS e2e
    ENVIRONMENT "ORVIK_PAYLOAD_FILE=${sample_exe};ORVIK_PRODUCT_H=${gen_dir}/product.h;ORVIK_BUILD_DIR=${CMAKE_BINARY_DIR}")
endforeach()

# Benchmark programs (tools/dev bench): built with everything else, so that a change that breaks
# them fails the build (tools/dev test) instead of the next benchmark run; they are only run by
# bench/run.sh.
include(${CMAKE_SOURCE_DIR}/bench/CMakeLists.txt)

# The program imports KnownDLLs only.
find_program(MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME program_imports COMMAND sh ${CMAKE_SOURCE_DIR}/tests/build/check_imports.sh ${MINGW_OBJDUMP}
         $<TARGET_FILE:OrvikGaugeSetup>)
# The check names what it refuses: the keyboard test imports oleacc, which is no KnownDLL.
add_test(NAME program_imports_refuses COMMAND sh ${CMAKE_SOURCE_DIR}/tests/build/check_imports.sh ${MINGW_OBJDUMP}
         $<TARGET_FILE:win_keyboard_test>)
set_tests_properties(program_imports_refuses PROPERTIES PASS_REGULAR_EXPRESSION "not a KnownDLL: oleacc.dll")

# The program's own code and resources (the file minus the packed application) within the size
# budget, a few KiB above what they take: growth is a decision, not a drift. The one number to
# change is this one. 154 -> 162: the progress-only window of --passive, the start through the
# desktop's shell (COM, oleaut32's variants) and the stop of the installation's own copy took the
# program's own part to 159.1 KiB, 5.1 KiB over the budget of the program without them. 162 -> 164:
# the merged round (handle owners, the split folder rules) stands at 160.6 KiB; the budget keeps
# a few KiB above it. 164 -> 168: the install plan beside its worker (+2.0 KiB) and the table of
# texts, whose composed sentences are functions (+3.5 KiB), take the program's own part to
# 165.6 KiB; the budget keeps a few KiB above it. 168 -> 174: every check before the first effect
# and one version after any outcome (+6.5 KiB, to 171.6 KiB): the room on the disk and the running
# application in the plan with its texts (+1.3), the worker's two new files taking their places
# together, put back after a failure, and the application ended and started again there (+1.7),
# the decoder in pieces through plain writes that names where a stream breaks (+1.7), unwind
# tables (+0.5); writing beside through WriteFile costs what the mapped write did. 174 -> 182:
# the same round takes it to 179.1 KiB: only the installation's own copy, found by
# its file's identity, with the pending removal's four states and its user-only mark (+2.0, while
# the tasklist and taskkill runs went); faults on every thread, the passive window that fits its
# text, the folder length rule, lone surrogates refused and the desktop start checked (+2.5); the
# seal, the program's whole file checked before the first effect (+2.0: the CRC's walk around what
# signing changes, the reader in pieces, the record, a text). 182 -> 196: a folder as the
# payload takes it to 193.1 KiB: the packed table read and its names checked, the stream split
# into files each checked, every file written beside and replaced all or none, the installed
# version's list read from its 卸载.exe, the files it drops, the uninstaller's removal by that
# list, their texts (+14.0 over the 179.1 of the round before, which the budget's margin held).
# 196 -> 199: with one folder decision and one running-application policy read by every face, the
# passive window drawn as a page (+1.5) and the x86-64 code filter's decoder (+2.1), 196.7 KiB; a
# faster CRC-32 whose tables are made at run time (-1.0); the uninstall as a list of steps, each
# with its status line and its rule for what stays, carried out by one switch (+1.5).
# 199 -> 97: the program's own code and data travel packed (LZMA behind the x86 filter) and its
# first code unpacks them in place: 95.2 KiB, of which the part kept as linked (.boot: the
# unpacker, the LZMA decoder that the payload shares, the x86 filter, the seal) is 8.5 KiB.
set(ORVIK_SIZE_BUDGET_KIB 97)
add_test(NAME program_size COMMAND sh ${CMAKE_SOURCE_DIR}/tests/build/check_size.sh $<TARGET_FILE:OrvikGaugeSetup>
         ${payload_bin} ${ORVIK_SIZE_BUDGET_KIB})
# The check refuses a program over its budget (here one of 50 KiB).
add_test(NAME program_size_refuses COMMAND sh ${CMAKE_SOURCE_DIR}/tests/build/check_size.sh $<TARGET_FILE:OrvikGaugeSetup>
         ${payload_bin} 50)
set_tests_properties(program_size_refuses PROPERTIES PASS_REGULAR_EXPRESSION "over the budget by [0-9]+ bytes")

# The program carries its seal, and the seal holds (damaged_setup_test shows the program itself
# refusing a copy with one byte changed).
add_test(NAME program_sealed COMMAND ${Python3_EXECUTABLE} ${sealer} --check $<TARGET_FILE:OrvikGaugeSetup>)

# The packer of the program's own code packs the program as linked and refuses, each for its
# reason, copies it cannot pack safely (what the loader reads first in the packed range, a 32-bit
# relocation there, another start, bytes after the sections, a program packed or without unpacker).
add_test(NAME pack_program_refuses COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/build/check_pack_program.py
         ${program_packer} ${CMAKE_BINARY_DIR}/OrvikGaugeSetup.linked.exe ${sample_exe})

# The program's first code reaches nothing that is still packed when it runs; the check refuses a
# .boot function that calls into .text and reads a constant through .rdata.
set(boot_check ${CMAKE_SOURCE_DIR}/tests/build/check_boot.py)
add_test(NAME boot_reaches_nothing_packed COMMAND ${Python3_EXECUTABLE} ${boot_check} ${CMAKE_OBJDUMP}
         $<TARGET_OBJECTS:OrvikGaugeSetup> $<TARGET_FILE:orvik_core>)
add_library(boot_reach_fixture OBJECT ${CMAKE_SOURCE_DIR}/tests/build/boot_reach_fixture.cpp)
target_include_directories(boot_reach_fixture PRIVATE ${CMAKE_SOURCE_DIR}/installer)
add_test(NAME boot_reach_refused COMMAND ${Python3_EXECUTABLE} ${boot_check} ${CMAKE_OBJDUMP}
         $<TARGET_OBJECTS:boot_reach_fixture>)
set_tests_properties(boot_reach_refused PROPERTIES
  PASS_REGULAR_EXPRESSION "reaches .*later.* in \\(not in these objects\\).*reaches .*greeting in \\.rdata")

# Checks of the build itself. They configure and build in folders of their own (the setup program
# only), alone: a compile beside the timed tests under Wine would starve them.
add_test(NAME build_configure_checks
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/build/configure_checks.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/configure-checks)
if(NOT DEFINED ORVIK_PAYLOAD)
  set(payload_setting -UORVIK_PAYLOAD)
else()
  set(payload_setting -DORVIK_PAYLOAD=${ORVIK_PAYLOAD})
endif()
add_test(NAME build_reproducible
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/build/reproducible.sh ${CMAKE_SOURCE_DIR} $<TARGET_FILE:OrvikGaugeSetup>
                 ${CMAKE_BINARY_DIR}/reproducible -DORVIK_VERSION=${ORVIK_VERSION} -DORVIK_PUBLISHER=${ORVIK_PUBLISHER}
                 ${payload_setting})
# The second build takes its time stamp as the first did: from SOURCE_DATE_EPOCH only if that set it.
if(epoch_origin STREQUAL "SOURCE_DATE_EPOCH")
  set(epoch_env "SOURCE_DATE_EPOCH=set:${source_date_epoch}")
else()
  set(epoch_env "SOURCE_DATE_EPOCH=unset:")
endif()
set_tests_properties(build_configure_checks build_reproducible PROPERTIES RUN_SERIAL ON TIMEOUT 600)
set_tests_properties(build_reproducible PROPERTIES ENVIRONMENT_MODIFICATION "${epoch_env}")
