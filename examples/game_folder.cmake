# What the builds of the demo (demo/) and of the guide's example game (examples/) share.

# velmora_game_folder(TARGET name FOLDER dir SOURCE srcdir DEPENDS archive... COMMENT text)
# Lays a game folder out in the shape of a player's copy: the program and its dll/ folder,
# copied (not linked) so that the folder can be moved, SOURCE's archive.dat as data/archive.dat,
# its System.ini and Velmora.version, beside the archives the build made (DEPENDS). The
# end-to-end tests play the folder, so it is built before them; the tests are read after the
# games, so that dependency is made once the whole project has been read.
function(velmora_game_folder)
  cmake_parse_arguments(G "" "TARGET;FOLDER;SOURCE;COMMENT" "DEPENDS" ${ARGN})
  add_custom_command(
    OUTPUT ${G_FOLDER}/data/archive.dat ${G_FOLDER}/System.ini ${G_FOLDER}/Velmora.version
    COMMAND ${CMAKE_COMMAND} -E make_directory ${G_FOLDER}/data
    COMMAND ${CMAKE_COMMAND} -E copy ${G_SOURCE}/archive.dat ${G_FOLDER}/data/archive.dat
    COMMAND ${CMAKE_COMMAND} -E copy ${G_SOURCE}/System.ini ${G_FOLDER}/System.ini
    COMMAND ${CMAKE_COMMAND} -E copy ${G_SOURCE}/Velmora.version ${G_FOLDER}/Velmora.version
    DEPENDS ${G_SOURCE}/archive.dat ${G_SOURCE}/System.ini ${G_SOURCE}/Velmora.version)
  add_custom_target(${G_TARGET} ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${G_FOLDER}/dll
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Velmora> ${G_FOLDER}/Velmora
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${VELMORA_DLL_DIR} ${G_FOLDER}/dll
    DEPENDS ${G_DEPENDS} ${G_FOLDER}/data/archive.dat Velmora Orv
    COMMENT "${G_COMMENT}")
  # A deferred call reads its arguments when it runs: the target's name is written in now.
  set(call "velmora_game_folder_before_tests ${G_TARGET}")
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL ${call})")
endfunction()

function(velmora_game_folder_before_tests target)
  if(TARGET test_e2e)
    add_dependencies(test_e2e ${target})
  endif()
endfunction()

# velmora_choice_item_commands(VAR convert ge_writer width png tga)
# Sets VAR to the commands that draw a choice menu's item picture with ImageMagick (convert)
# and keep it as a GE file of cells (width x 40) under the name tga: a PNG has no cells, and the
# loader knows a GE file by its first bytes whatever the extension. Rows 0-2 draw an item that
# can be picked (normal, hovered, a third look the menu does not use), rows 3-5 one that
# cannot, greyed.
function(velmora_choice_item_commands var convert ge_writer width png tga)
  math(EXPR w "${width} - 2")
  set(${var}
    COMMAND ${convert} -size ${width}x240 xc:none -strokewidth 2
            -fill "#1C2E5CD8" -stroke "#A8C0E8" -draw "roundrectangle 1,1 ${w},38 10,10"
            -fill "#3C64B4F0" -stroke "#FFE08A" -draw "roundrectangle 1,41 ${w},78 10,10"
            -fill "#1C2E5CD8" -stroke "#A8C0E8" -draw "roundrectangle 1,81 ${w},118 10,10"
            -fill "#38383CB0" -stroke "#707074" -draw "roundrectangle 1,121 ${w},158 10,10"
            -draw "roundrectangle 1,161 ${w},198 10,10" -draw "roundrectangle 1,201 ${w},238 10,10"
            -strip ${png}
    COMMAND ${ge_writer} ${png} ${tga} 3 0 0 ${width} 40
    PARENT_SCOPE)
endfunction()
