# Embeds the program's resources (resources/manifest.txt) into a generated C++
# source. Files are looked up in the source resources/ folder first, then in
# the folder where the build generates art.
add_executable(embed_resources ${PROJECT_SOURCE_DIR}/tools/embed_resources.cpp)

set(TG_RESOURCE_MANIFEST ${PROJECT_SOURCE_DIR}/resources/manifest.txt)
set(TG_GENERATED_RESOURCE_DIR ${PROJECT_BINARY_DIR}/generated/resources)
set(TG_RESOURCES_CPP ${PROJECT_BINARY_DIR}/generated/program_resources.cpp)
file(MAKE_DIRECTORY ${TG_GENERATED_RESOURCE_DIR})

# Call from the directory of the target that compiles the generated source.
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
