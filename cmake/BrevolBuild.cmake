# Helpers shared by the CMakeLists.txt files of the project.

# Stops the configure when a folder beside the calling CMakeLists.txt has a
# CMakeLists.txt of its own but is not among `listed`: a folder added to the
# tree but not to the build would otherwise be dropped without a word.
function(brevol_require_listed_subdirectories)
    file(GLOB candidates LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(candidate ${candidates})
        get_filename_component(folder ${candidate} DIRECTORY)
        if(NOT folder IN_LIST ARGN)
            message(FATAL_ERROR
                "${CMAKE_CURRENT_SOURCE_DIR}/${folder} has a CMakeLists.txt but is not added "
                "in ${CMAKE_CURRENT_LIST_FILE}; add it (add_subdirectory) and to this list.")
        endif()
    endforeach()
endfunction()
