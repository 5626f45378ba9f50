# What the builds of the demo (demo/) and of the guide's example game (examples/) share.

# velmora_game_files(VAR folder)
# Sets VAR to the folder where the build makes the files of the game folder `folder`, all but the
# program and dll/: built-games/NAME/ beside it. The game folder is a player's copy, which the
# game writes into as it runs (save/ and whatever else it keeps there); this folder only the
# build writes, so the end-to-end tests take their games from it (tests/e2e/built_game.h finds
# it by the same rule).
function(velmora_game_files var folder)
  get_filename_component(parent ${folder} DIRECTORY)
  get_filename_component(name ${folder} NAME)
  set(${var} ${parent}/built-games/${name} PARENT_SCOPE)
endfunction()

# velmora_game_folder(TARGET name FOLDER dir SOURCE srcdir DEPENDS archive... COMMENT text)
# Lays a game folder out in the shape of a player's copy: the program and its dll/ folder,
# copied (not linked) so that the folder can be moved, and the game's files made into
# velmora_game_files' folder: SOURCE's archive.dat as data/archive.dat, its System.ini and
# Velmora.version, beside the archives the build made there (DEPENDS). The end-to-end tests play
# the game, so it is built before them; the tests are read after the games, so that dependency
# is made once the whole project has been read.
function(velmora_game_folder)
  cmake_parse_arguments(G "" "TARGET;FOLDER;SOURCE;COMMENT" "DEPENDS" ${ARGN})
  velmora_game_files(files ${G_FOLDER})
  add_custom_command(
    OUTPUT ${files}/data/archive.dat ${files}/System.ini ${files}/Velmora.version
    COMMAND ${CMAKE_COMMAND} -E make_directory ${files}/data
    COMMAND ${CMAKE_COMMAND} -E copy ${G_SOURCE}/archive.dat ${files}/data/archive.dat
    COMMAND ${CMAKE_COMMAND} -E copy ${G_SOURCE}/System.ini ${files}/System.ini
    COMMAND ${CMAKE_COMMAND} -E copy ${G_SOURCE}/Velmora.version ${files}/Velmora.version
    DEPENDS ${G_SOURCE}/archive.dat ${G_SOURCE}/System.ini ${G_SOURCE}/Velmora.version)
  add_custom_target(${G_TARGET} ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${G_FOLDER}/dll
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Velmora> ${G_FOLDER}/Velmora
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${VELMORA_DLL_DIR} ${G_FOLDER}/dll
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${files} ${G_FOLDER}
    DEPENDS ${G_DEPENDS} ${files}/data/archive.dat ${files}/System.ini ${files}/Velmora.version
            Velmora Orv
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
