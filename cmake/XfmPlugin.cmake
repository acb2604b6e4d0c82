# add_xfm_plugin(NAME
#   DISPLAY_NAME Corvane  FILE_VERSION 1.2.0.0  [PRODUCT_VERSION 1.0.0.9]
#   ICON corvane/toolbar.bmp  [RESOURCES extra.rc ...]  SOURCES a.c b.c ...)
#
# Builds NAME.xfm: on win32 a PE32 DLL exporting the eight entry points by
# ordinal (host/xfm.def) with its version block and TOOLBARICON bitmap; on
# Linux a shared library whose ordinals the platform layer maps to names.
set(XFM_PLUGIN_TEMPLATE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(add_xfm_plugin name)
  cmake_parse_arguments(P "" "DISPLAY_NAME;FILE_VERSION;PRODUCT_VERSION;ICON" "SOURCES;RESOURCES" ${ARGN})
  if(NOT P_PRODUCT_VERSION)
    set(P_PRODUCT_VERSION ${P_FILE_VERSION})
  endif()

  add_library(${name} MODULE ${P_SOURCES})
  xfm_register_plugin(${name})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".xfm" C_VISIBILITY_PRESET hidden)
  target_link_libraries(${name} PRIVATE xfmhost)

  if(WIN32)
    string(REPLACE "." "," XFM_FILE_VERSION_COMMAS ${P_FILE_VERSION})
    string(REPLACE "." "," XFM_PRODUCT_VERSION_COMMAS ${P_PRODUCT_VERSION})
    string(REGEX MATCH "^[0-9]+\\.[0-9]+" XFM_SHORT_VERSION ${P_FILE_VERSION})
    set(XFM_NAME ${name})
    set(XFM_DISPLAY_NAME ${P_DISPLAY_NAME})
    set(XFM_FILE_VERSION ${P_FILE_VERSION})
    set(XFM_ICON ${CMAKE_CURRENT_SOURCE_DIR}/${P_ICON})
    set(XFM_EXTRA_RESOURCES "")
    foreach(rc ${P_RESOURCES})
      string(APPEND XFM_EXTRA_RESOURCES "#include \"${CMAKE_CURRENT_SOURCE_DIR}/${rc}\"\n")
    endforeach()
    set(rc_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
    configure_file(${XFM_PLUGIN_TEMPLATE_DIR}/plugin.rc.in ${rc_file} @ONLY)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/host/xfm.def ${PROJECT_SOURCE_DIR}/host/dll_main.c ${rc_file})
    set_source_files_properties(${rc_file} PROPERTIES OBJECT_DEPENDS "${XFM_ICON}")
    # Only system DLLs may be imported: no libgcc or winpthread DLL.
    target_link_options(${name} PRIVATE -static-libgcc -Wl,--enable-stdcall-fixup)
    target_link_libraries(${name} PRIVATE user32 kernel32)
  else()
    set_target_properties(${name} PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
    target_link_libraries(${name} PRIVATE m)
  endif()
endfunction()

# Tests and tools depend on every plug-in being built.
function(xfm_register_plugin name)
  set_property(GLOBAL APPEND PROPERTY XFM_PLUGINS ${name})
endfunction()
