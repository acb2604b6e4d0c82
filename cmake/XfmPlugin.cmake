# add_xfm_plugin(NAME
#   DISPLAY_NAME Corvane  FILE_VERSION 1.2.0.0  [PRODUCT_VERSION 1.0.0.9]  ICON toolbar.bmp
#   MENU "Delay Effects\\Corvane"  SUMMARY "echo with ..."
#   CHANNELS mono stereo
#   SETTINGS settings_table.c [tempo_table.c]  [DIALOG dialog.c dialog.rc]  [OWN_ENTRY_POINTS]
#   [LV2_CLASS DelayPlugin LV2_SOURCES kernel.c ... lv2.c]
#   SOURCES settings.c engine.c ...)
#
# Declares what plug-in NAME is, for the catalogue (host/catalogue.h) that
# the command-line host, the LV2 bundle, the packages and the tests read, and
# builds NAME.xfm: on win32 a PE32 DLL exporting the eight entry points by
# ordinal (host/xfm.def) with its version block, TOOLBARICON bitmap and
# dialog template; on Linux a shared library whose ordinals the platform
# layer maps to names.
#
#   MENU, SUMMARY     its menu path (what its QueryXfm reports; the tests hold
#                     the two to each other) and what it does, for the texts
#                     of the packages
#   CHANNELS          the material it processes: mono, stereo, both, or any
#                     number of channels (any)
#   SETTINGS          its settings table (host/settings_table.h), and that of
#                     its controls beyond the block if it has them
#   DIALOG            its settings dialog: the description (host/dialog.h)
#                     and the template; XfmSetup and DIALOGMsgProc come from
#                     host/dialog_exports.c
#   OWN_ENTRY_POINTS  it defines QueryXfm, XfmInit, XfmDestroy, XfmUpdate and
#                     XfmDefaultPresets itself; otherwise they come from
#                     host/plugin_exports.c, made of its xfmPluginInfo
#   LV2_CLASS         it is also an LV2 plug-in of this class of the LV2 core,
#                     one for each of mono and stereo it processes, with the
#                     URIs urn:xfm:NAME:mono and urn:xfm:NAME:stereo; its
#                     kernel and adapter (lv2/effect.h) are LV2_SOURCES
set(XFM_PLUGIN_TEMPLATE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(add_xfm_plugin name)
  cmake_parse_arguments(P "OWN_ENTRY_POINTS"
                        "DISPLAY_NAME;FILE_VERSION;PRODUCT_VERSION;ICON;MENU;SUMMARY;LV2_CLASS"
                        "CHANNELS;SOURCES;SETTINGS;DIALOG;LV2_SOURCES" ${ARGN})
  foreach(required DISPLAY_NAME FILE_VERSION ICON MENU SUMMARY CHANNELS SETTINGS SOURCES)
    if(NOT P_${required})
      message(FATAL_ERROR "add_xfm_plugin(${name}): ${required} is missing")
    endif()
  endforeach()
  if(NOT P_PRODUCT_VERSION)
    set(P_PRODUCT_VERSION ${P_FILE_VERSION})
  endif()
  if(P_CHANNELS STREQUAL "mono")
    set(channels 1 1)
  elseif(P_CHANNELS STREQUAL "stereo")
    set(channels 2 2)
  elseif(P_CHANNELS STREQUAL "mono;stereo")
    set(channels 1 2)
  elseif(P_CHANNELS STREQUAL "any")
    set(channels 1 CATALOGUE_ANY_CHANNELS)
  else()
    message(FATAL_ERROR "add_xfm_plugin(${name}): CHANNELS is mono, stereo, mono stereo or any")
  endif()

  # The catalogue's entry.
  set_property(GLOBAL APPEND PROPERTY XFM_PLUGINS ${name})
  foreach(fact DISPLAY_NAME MENU SUMMARY LV2_CLASS DIALOG)
    set_property(GLOBAL PROPERTY XFM_PLUGIN_${name}_${fact} "${P_${fact}}")
  endforeach()
  set_property(GLOBAL PROPERTY XFM_PLUGIN_${name}_CHANNELS ${channels})
  set(tables ${P_SETTINGS})
  list(TRANSFORM tables PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set_property(GLOBAL APPEND PROPERTY XFM_SETTINGS_TABLES ${tables})
  if(P_LV2_CLASS)
    list(TRANSFORM P_LV2_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set_property(GLOBAL APPEND PROPERTY XFM_LV2_SOURCES ${P_LV2_SOURCES})
  endif()

  set(sources ${P_SOURCES} ${P_SETTINGS})
  set(P_RESOURCES "")
  foreach(file ${P_DIALOG})
    if(file MATCHES "\\.rc$")
      list(APPEND P_RESOURCES ${file})
    else()
      list(APPEND sources ${file})
    endif()
  endforeach()
  if(P_DIALOG)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/host/dialog_exports.c)
  endif()
  if(NOT P_OWN_ENTRY_POINTS)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/host/plugin_exports.c)
  endif()

  add_library(${name} MODULE ${sources})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".xfm" C_VISIBILITY_PRESET hidden)
  target_link_libraries(${name} PRIVATE xfmhost)

  # Extra resources (dialog templates): the same .rc files on both targets,
  # with the headers that name their control ids.
  set(XFM_EXTRA_RESOURCES "")
  set(rc_inputs "")
  foreach(rc ${P_RESOURCES})
    string(APPEND XFM_EXTRA_RESOURCES "#include \"${CMAKE_CURRENT_SOURCE_DIR}/${rc}\"\n")
    list(APPEND rc_inputs ${CMAKE_CURRENT_SOURCE_DIR}/${rc})
  endforeach()
  if(P_RESOURCES)
    file(GLOB id_headers ${CMAKE_CURRENT_SOURCE_DIR}/*_ids.h)
    list(APPEND rc_inputs ${id_headers} ${PROJECT_SOURCE_DIR}/host/dialog_ids.h)
  endif()
  if(WIN32)
    string(REPLACE "." "," XFM_FILE_VERSION_COMMAS ${P_FILE_VERSION})
    string(REPLACE "." "," XFM_PRODUCT_VERSION_COMMAS ${P_PRODUCT_VERSION})
    string(REGEX MATCH "^[0-9]+\\.[0-9]+" XFM_SHORT_VERSION ${P_FILE_VERSION})
    set(XFM_NAME ${name})
    set(XFM_DISPLAY_NAME ${P_DISPLAY_NAME})
    set(XFM_FILE_VERSION ${P_FILE_VERSION})
    set(XFM_ICON ${CMAKE_CURRENT_SOURCE_DIR}/${P_ICON})
    set(rc_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
    configure_file(${XFM_PLUGIN_TEMPLATE_DIR}/plugin.rc.in ${rc_file} @ONLY)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/host/xfm.def ${PROJECT_SOURCE_DIR}/host/dll_main.c ${rc_file})
    set_source_files_properties(${rc_file} PROPERTIES OBJECT_DEPENDS "${XFM_ICON};${rc_inputs}")
    # Only system DLLs may be imported: no libgcc or winpthread DLL.
    target_link_options(${name} PRIVATE -static-libgcc -Wl,--enable-stdcall-fixup)
    target_link_libraries(${name} PRIVATE user32 kernel32)
  else()
    # The extra resources (dialog templates) come from the same .rc files:
    # the mingw resource compiler makes a .res, linked in as data that the
    # platform stand-in's resource lookup reads as the Windows loader would.
    if(P_RESOURCES)
      find_program(XFM_WINDRES NAMES i686-w64-mingw32-windres x86_64-w64-mingw32-windres windres REQUIRED)
      set(rc_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.rc)
      file(GENERATE OUTPUT ${rc_file}
        CONTENT "// Resources of ${name}.xfm for the platform stand-in, generated by add_xfm_plugin.\n${XFM_EXTRA_RESOURCES}")
      set(res_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.res)
      set(res_source ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.c)
      add_custom_command(OUTPUT ${res_file}
        COMMAND ${XFM_WINDRES} -I ${CMAKE_CURRENT_SOURCE_DIR} -I ${PROJECT_SOURCE_DIR} -i ${rc_file} -O res -o ${res_file}
        DEPENDS ${rc_inputs} ${rc_file}
        COMMENT "Compiling the resources of ${name}")
      add_custom_command(OUTPUT ${res_source}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${res_file} -DOUTPUT=${res_source}
                -P ${XFM_PLUGIN_TEMPLATE_DIR}/EmbedResources.cmake
        DEPENDS ${res_file} ${XFM_PLUGIN_TEMPLATE_DIR}/EmbedResources.cmake)
      target_sources(${name} PRIVATE ${res_source})
    endif()
    set_target_properties(${name} PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
    # Under clang's sanitizers the runtime lives in the executable that
    # loads the plug-in, so a fuzz build leaves its symbols undefined here.
    if(NOT XFM_FUZZ)
      target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
    target_link_libraries(${name} PRIVATE m)
  endif()
endfunction()

# xfm_add_catalogue(): after every plug-in is declared, writes the catalogue's
# list (catalogue_list.h: the plug-ins in the order of XFM_ALL_PLUGINS, and
# the LV2 plug-ins among them, one for each of mono and stereo it processes)
# and builds the library xfmcatalogue of the catalogue, the settings tables
# and their controls.
function(xfm_add_catalogue)
  get_property(plugins GLOBAL PROPERTY XFM_PLUGINS)
  set(catalogue "")
  set(effects "")
  foreach(name ${plugins})
    foreach(fact DISPLAY_NAME MENU LV2_CLASS DIALOG CHANNELS)
      get_property(${fact} GLOBAL PROPERTY XFM_PLUGIN_${name}_${fact})
    endforeach()
    list(GET CHANNELS 0 fewest)
    list(GET CHANNELS 1 most)
    string(REPLACE "\\" "\\\\" menu "${MENU}")
    set(lv2_class NULL)
    if(LV2_CLASS)
      set(lv2_class "\"${LV2_CLASS}\"")
      foreach(layout mono stereo)
        if(layout STREQUAL "mono")
          set(count 1)
        else()
          set(count 2)
        endif()
        if(fewest LESS_EQUAL count AND (most STREQUAL "CATALOGUE_ANY_CHANNELS" OR most GREATER_EQUAL count))
          string(APPEND effects "    EFFECT(${name}, \"${DISPLAY_NAME}\", ${lv2_class}, ${layout}, ${count}) \\\n")
        endif()
      endforeach()
    endif()
    set(dialog 0)
    if(DIALOG)
      set(dialog 1)
    endif()
    string(APPEND catalogue
      "    PLUGIN(${name}, \"${DISPLAY_NAME}\", \"${menu}\", ${fewest}, ${most}, ${lv2_class}, ${dialog}) \\\n")
  endforeach()
  set(directory ${CMAKE_BINARY_DIR}/catalogue)
  file(CONFIGURE OUTPUT ${directory}/catalogue_list.h CONTENT
"/* The plug-ins of this build in menu order, as each declares itself with
 * add_xfm_plugin in its NAME/CMakeLists.txt: name, display name, menu path,
 * the fewest and most channels it processes, its LV2 class (NULL: none),
 * whether it has a settings dialog. Written by the build
 * (cmake/XfmPlugin.cmake): the declarations are the place to change. */
#ifndef XFM_CATALOGUE_LIST_H
#define XFM_CATALOGUE_LIST_H

#define XFM_CATALOGUE(PLUGIN) \\
${catalogue}
/* The LV2 plug-ins: each plug-in with an LV2 class in each layout it takes. */
#define XFM_LV2_EFFECTS(EFFECT) \\
${effects}
#endif
")
  get_property(tables GLOBAL PROPERTY XFM_SETTINGS_TABLES)
  add_library(xfmcatalogue STATIC ${PROJECT_SOURCE_DIR}/host/catalogue.c ${PROJECT_SOURCE_DIR}/host/controls.c
              ${PROJECT_SOURCE_DIR}/host/note_values.c
              ${tables})
  set_target_properties(xfmcatalogue PROPERTIES C_VISIBILITY_PRESET hidden)
  target_include_directories(xfmcatalogue PUBLIC ${PROJECT_SOURCE_DIR} ${directory})
  if(NOT WIN32)
    target_link_libraries(xfmcatalogue PUBLIC m)
  endif()
endfunction()
