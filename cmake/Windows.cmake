# What a Windows build adds: the program's manifest, icon and version, and the
# files installed beside it that Linux takes from the system.

# The text faces: the same files the art was drawn with on the build machine.
set(TG_WINDOWS_FONT_FILES "")
foreach(face LiberationSans-Regular.ttf LiberationSans-Bold.ttf)
  find_file(TG_FONT_${face} ${face} PATHS /usr/share/fonts/truetype/liberation /usr/share/fonts/truetype/liberation2
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  list(APPEND TG_WINDOWS_FONT_FILES ${TG_FONT_${face}})
endforeach()

# SDL and its libraries are DLLs: the sound thread loads the mixer when it
# starts, and the mixer, the text renderer and the image reader must reach the
# program's own SDL.
set(TG_WINDOWS_DLLS "")
foreach(library SDL2.dll SDL2_image.dll SDL2_mixer.dll SDL2_ttf.dll)
  find_file(TG_DLL_${library} ${library} PATH_SUFFIXES bin REQUIRED)
  list(APPEND TG_WINDOWS_DLLS ${TG_DLL_${library}})
endforeach()

# The libraries' licences: SDL's as their builds installed them; the others
# (linked into the program or into SDL2_ttf) from Debian's copyright files of
# the same sources on the build machine, whose -dev packages the Linux build uses.
find_file(TG_WINDOWS_LICENSES licenses PATH_SUFFIXES share NO_DEFAULT_PATH PATHS ${CMAKE_PREFIX_PATH} NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(TG_WINDOWS_COPYRIGHTS "")
foreach(package libzip4 libfreetype6 libharfbuzz0b zlib1g libgif7 libsqlite3-0 nlohmann-json3-dev mingw-w64-common)
  set(file /usr/share/doc/${package}/copyright)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "The licence of a library linked into the Windows program is missing: ${file} (apt-get install ${package})")
  endif()
  list(APPEND TG_WINDOWS_COPYRIGHTS ${file})
endforeach()

# Which Debian source each library was built from. A mirror without the
# newest source of one made the build take an older one: said here, in the
# build's output, and in the installation's Licenses\versions.txt.
find_file(TG_WINDOWS_VERSIONS versions.txt NO_DEFAULT_PATH PATHS ${CMAKE_PREFIX_PATH} NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(STRINGS ${TG_WINDOWS_VERSIONS} TG_OLDER_SOURCES REGEX "^WARNING")
foreach(line IN LISTS TG_OLDER_SOURCES)
  message(WARNING "${line}")
endforeach()

# The icon, drawn from the same picture as the Linux desktop's.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)
set(TG_ICON_PNGS "")
foreach(size 16 32 48 256)
  list(APPEND TG_ICON_PNGS ${PROJECT_BINARY_DIR}/icon/tilegrove-${size}.png)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/icon/tilegrove-${size}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icon
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${PROJECT_BINARY_DIR}/icon/tilegrove-${size}.png ${PROJECT_SOURCE_DIR}/desktop/tilegrove.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/desktop/tilegrove.svg VERBATIM)
endforeach()
set(TG_ICON ${PROJECT_BINARY_DIR}/icon/tilegrove.ico)
add_custom_command(OUTPUT ${TG_ICON}
  COMMAND ${ICOTOOL} -c -o ${TG_ICON} ${TG_ICON_PNGS}
  DEPENDS ${TG_ICON_PNGS} VERBATIM)
add_custom_target(tg_windows_icon DEPENDS ${TG_ICON})

enable_language(RC)
set(TG_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0)
configure_file(${PROJECT_SOURCE_DIR}/platform/windows/tilegrove.rc.in ${PROJECT_BINARY_DIR}/windows/tilegrove.rc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/platform/windows/tilegrove.manifest ${PROJECT_BINARY_DIR}/windows/tilegrove.manifest COPYONLY)

# A program's version resource, with the publisher: what Explorer shows in
# the file's Details.
function(tg_windows_version target name description)
  set(TG_RC_NAME ${name})
  set(TG_RC_DESCRIPTION ${description})
  configure_file(${PROJECT_SOURCE_DIR}/platform/windows/version.rc.in ${PROJECT_BINARY_DIR}/windows/${target}-version.rc @ONLY)
  target_sources(${target} PRIVATE ${PROJECT_BINARY_DIR}/windows/${target}-version.rc)
endfunction()

# A program of the windowed subsystem (no console opens with it), with its
# manifest (per-monitor DPI: the full-screen window is drawn at the screen's
# own pixels, never stretched by the system), icon and version.
function(tg_windows_program target)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE TRUE)
  tg_windows_version(${target} ${target} "Tilegrove, a memory card game for young children")
  target_sources(${target} PRIVATE ${PROJECT_BINARY_DIR}/windows/tilegrove.rc)
  add_dependencies(${target} tg_windows_icon)
  target_link_libraries(${target} PRIVATE SDL2::SDL2main)
endfunction()

# The uninstaller, beside the program: removes what the installation's list
# names and returns when it has (an administrator's program, as the setup is).
configure_file(${PROJECT_SOURCE_DIR}/platform/windows/uninstall.rc.in ${PROJECT_BINARY_DIR}/windows/uninstall.rc @ONLY)
add_executable(tg_uninstall WIN32 ${PROJECT_SOURCE_DIR}/platform/windows/uninstaller.cpp ${PROJECT_BINARY_DIR}/windows/uninstall.rc)
set_target_properties(tg_uninstall PROPERTIES OUTPUT_NAME uninstall)
set_property(SOURCE ${PROJECT_BINARY_DIR}/windows/uninstall.rc APPEND PROPERTY OBJECT_DEPENDS
             ${PROJECT_SOURCE_DIR}/platform/windows/uninstall.manifest ${TG_ICON})
target_include_directories(tg_uninstall PRIVATE ${PROJECT_SOURCE_DIR})
target_link_options(tg_uninstall PRIVATE -municode)
target_link_libraries(tg_uninstall PRIVATE shell32 ole32 uuid)
add_dependencies(tg_uninstall tg_windows_icon)
tg_windows_version(tg_uninstall uninstall "Tilegrove uninstaller")
install(TARGETS tg_uninstall RUNTIME DESTINATION ${TG_INSTALL_PROGRAM_DIR})

# mingw-w64 declares the POSIX thread-safe time functions (localtime_r) only when asked.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS)

# The setup program: the installation, stripped, with the list of its own
# files (what a later setup and the uninstaller remove), packed by NSIS.
find_program(MAKENSIS makensis REQUIRED)
set(TG_SETUP ${PROJECT_BINARY_DIR}/tilegrove-${PROJECT_VERSION}-setup.exe)
set(TG_SETUP_STAGE ${PROJECT_BINARY_DIR}/setup-stage)
set(TG_SETUP_SOURCES
  ${PROJECT_SOURCE_DIR}/platform/windows/setup.nsi
  ${PROJECT_SOURCE_DIR}/platform/windows/installation.nsh
  ${PROJECT_SOURCE_DIR}/cmake/SetupFileList.cmake)
add_custom_command(OUTPUT ${TG_SETUP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TG_SETUP_STAGE}
  COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${TG_SETUP_STAGE} --strip
  COMMAND ${CMAKE_COMMAND} -DSTAGE=${TG_SETUP_STAGE} -P ${PROJECT_SOURCE_DIR}/cmake/SetupFileList.cmake
  COMMAND ${MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSTAGE=${TG_SETUP_STAGE} -DOUTFILE=${TG_SETUP}
          ${PROJECT_SOURCE_DIR}/platform/windows/setup.nsi
  DEPENDS tilegrove tgstore tg_uninstall ${TG_SETUP_SOURCES} ${PROJECT_SOURCE_DIR}/help/tghelp.html ${PROJECT_SOURCE_DIR}/COPYING
  COMMENT "Packing the setup program ${TG_SETUP}"
  VERBATIM)
add_custom_target(tg_setup ALL DEPENDS ${TG_SETUP})
