# vg_generate_catalogue(<catalogue> CLASS <class> INPUT_DIR <dir> OUTPUT_DIR <dir>
#                       INCLUDE_PREFIX <prefix> [SCOPE_ACCESSOR] OUT_SOURCES <var>)
# Generates the C++ classes of one message catalogue from the language files
# <INPUT_DIR>/<catalogue>_<language>.json and returns the generated sources in <var>.
# The headers land in <OUTPUT_DIR> and are included as "<INCLUDE_PREFIX>/<file>.h".
# A language is added by adding its file: the glob re-runs at configure time.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VG_CATALOGUE_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/generator/generate_catalogue.py CACHE INTERNAL "The message catalogue generator")

function(vg_generate_catalogue catalogue)
  cmake_parse_arguments(ARG "SCOPE_ACCESSOR" "CLASS;INPUT_DIR;OUTPUT_DIR;INCLUDE_PREFIX;OUT_SOURCES"
                        "" ${ARGN})
  file(GLOB inputs CONFIGURE_DEPENDS ${ARG_INPUT_DIR}/${catalogue}_*.json)
  list(SORT inputs)
  set(outputs
      ${ARG_OUTPUT_DIR}/${catalogue}_localizations.h
      ${ARG_OUTPUT_DIR}/${catalogue}_localizations.cpp)
  set(sources ${ARG_OUTPUT_DIR}/${catalogue}_localizations.cpp)
  foreach(input ${inputs})
    get_filename_component(name ${input} NAME_WE)
    string(LENGTH "${catalogue}_" prefix_length)
    string(SUBSTRING ${name} ${prefix_length} -1 language)
    string(TOLOWER ${language} language)
    list(APPEND outputs
         ${ARG_OUTPUT_DIR}/${catalogue}_localizations_${language}.h
         ${ARG_OUTPUT_DIR}/${catalogue}_localizations_${language}.cpp)
    list(APPEND sources ${ARG_OUTPUT_DIR}/${catalogue}_localizations_${language}.cpp)
  endforeach()
  set(flags)
  if(ARG_SCOPE_ACCESSOR)
    set(flags --scope-accessor)
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${Python3_EXECUTABLE} ${VG_CATALOGUE_GENERATOR}
            --catalogue ${catalogue} --class ${ARG_CLASS}
            --output-dir ${ARG_OUTPUT_DIR} --include-prefix ${ARG_INCLUDE_PREFIX}
            ${flags} ${inputs}
    DEPENDS ${VG_CATALOGUE_GENERATOR} ${inputs}
    COMMENT "Generating the ${ARG_CLASS} message catalogue"
    VERBATIM)
  set_source_files_properties(${outputs} PROPERTIES GENERATED TRUE SKIP_AUTOMOC TRUE)
  set(${ARG_OUT_SOURCES} ${sources} PARENT_SCOPE)
endfunction()
