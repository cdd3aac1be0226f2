# Generated skin resources of the desktop program: bitmaps, icon 128, dialog
# templates and string table, drawn by app/res/generate_skin.py into
# ${CMAKE_BINARY_DIR}/skin/.
#   SKIN_RC          resource script with all of them (no manifest)
#   SKIN_RC_DEPENDS  every generated file
# A target uses them with prismel_add_skin(<target>), or by adding ${SKIN_RC}
# to its sources together with add_dependencies(<target> skin).

# Debian's interpreter, which has python3-pil (a python3 earlier on PATH may not).
find_program(SKIN_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT SKIN_PYTHON)
  find_program(SKIN_PYTHON NAMES python3 REQUIRED)
endif()
set(SKIN_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc CACHE FILEPATH "CJK font for the skin captions")
set(SKIN_GENERATOR ${CMAKE_SOURCE_DIR}/app/res/generate_skin.py)
set(SKIN_DIR ${CMAKE_BINARY_DIR}/skin)
set(SKIN_RC ${SKIN_DIR}/skin.rc)

execute_process(COMMAND ${SKIN_PYTHON} ${SKIN_GENERATOR} ${SKIN_DIR} --font ${SKIN_FONT} --list
                OUTPUT_VARIABLE SKIN_RC_DEPENDS OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE skin_rc)
if(NOT skin_rc EQUAL 0)
  message(FATAL_ERROR "Skin generator failed (needs python3-pil and ${SKIN_FONT})")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SKIN_GENERATOR})

add_custom_command(OUTPUT ${SKIN_RC_DEPENDS}
  COMMAND ${SKIN_PYTHON} ${SKIN_GENERATOR} ${SKIN_DIR} --font ${SKIN_FONT}
  DEPENDS ${SKIN_GENERATOR}
  COMMENT "Drawing the skin resources"
  VERBATIM)
add_custom_target(skin DEPENDS ${SKIN_RC_DEPENDS})

function(prismel_add_skin target)
  target_sources(${target} PRIVATE ${SKIN_RC})
  add_dependencies(${target} skin)
endfunction()
