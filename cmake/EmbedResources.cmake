# Embeds the program's resources (resources/manifest.txt) into a generated C++
# source. Files are looked up in the source resources/ folder first, then in
# the folder where the build generates art.
#
# A cross-build (Windows) runs no generator: it takes the card packs, pictures,
# sounds and embedded resources of a Linux build of the same source, as they
# are (TG_HOST_BUILD_DIR).
if(CMAKE_CROSSCOMPILING)
  set(TG_HOST_BUILD_DIR "" CACHE PATH "A Linux build of this source whose generated data the cross-build takes")
  set(TG_GENERATED_DIR ${TG_HOST_BUILD_DIR}/generated)
  foreach(made art.stamp program_resources.cpp resources/sounds/sounds.stamp Bin/Voice.zip)
    if(NOT EXISTS ${TG_GENERATED_DIR}/${made})
      message(FATAL_ERROR "A cross-build takes its generated data from a Linux build: ${TG_GENERATED_DIR}/${made} is missing (set TG_HOST_BUILD_DIR to a built Linux build folder)")
    endif()
  endforeach()
  function(tg_generate_art)
    add_custom_target(tg_art)
  endfunction()
  function(tg_generate_sounds)
  endfunction()
  function(tg_embed_resources target)
    target_sources(${target} PRIVATE ${TG_GENERATED_DIR}/program_resources.cpp)
  endfunction()
  return()
endif()

add_executable(embed_resources ${PROJECT_SOURCE_DIR}/tools/embed_resources.cpp)

set(TG_RESOURCE_MANIFEST ${PROJECT_SOURCE_DIR}/resources/manifest.txt)
set(TG_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
set(TG_GENERATED_RESOURCE_DIR ${TG_GENERATED_DIR}/resources)
set(TG_RESOURCES_CPP ${PROJECT_BINARY_DIR}/generated/program_resources.cpp)
file(MAKE_DIRECTORY ${TG_GENERATED_RESOURCE_DIR})

# The art generator draws the card packs and the program's own pictures; the
# stamp is written last, once everything is in place.
set(TG_ART_STAMP ${TG_GENERATED_DIR}/art.stamp)

# Call from the directory of the target that compiles the generated source:
# custom command outputs only reach targets of their own directory.
function(tg_generate_art)
  add_custom_command(
    OUTPUT ${TG_ART_STAMP}
    # The generator is a build tool: leaks of the libraries it uses must not fail a sanitizer build.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:make_art> ${TG_GENERATED_DIR}
    DEPENDS make_art
    COMMENT "Drawing the card packs and the program's pictures"
    VERBATIM)
  add_custom_target(tg_art ALL DEPENDS ${TG_ART_STAMP})
endfunction()

# The sound generator synthesises every recording of the program.
set(TG_SOUNDS_STAMP ${TG_GENERATED_RESOURCE_DIR}/sounds/sounds.stamp)

function(tg_generate_sounds)
  add_custom_command(
    OUTPUT ${TG_SOUNDS_STAMP}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:make_sounds> ${TG_GENERATED_RESOURCE_DIR}/sounds
    DEPENDS make_sounds
    COMMENT "Synthesising the program's sounds"
    VERBATIM)
endfunction()

function(tg_embed_resources target)
  file(GLOB_RECURSE resource_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*)
  add_custom_command(
    OUTPUT ${TG_RESOURCES_CPP}
    COMMAND embed_resources ${TG_RESOURCE_MANIFEST} ${PROJECT_SOURCE_DIR}/resources ${TG_GENERATED_RESOURCE_DIR} ${TG_RESOURCES_CPP}
    DEPENDS embed_resources ${TG_RESOURCE_MANIFEST} ${resource_files} ${ARGN}
    COMMENT "Embedding program resources"
    VERBATIM)
  target_sources(${target} PRIVATE ${TG_RESOURCES_CPP})
endfunction()
